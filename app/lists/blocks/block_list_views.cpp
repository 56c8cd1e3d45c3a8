/*
 * Fills the shared view manager with the runtime classes of the four block-related list views
 * under their numeric types; MakeFactoryList asks the same singleton for type 24, so registration
 * has to come before such views are created.
 */
#include "app/lists/blocks/block_list_views.h"

#include "app/lists/blocks/block_index_list_view.h"
#include "app/lists/blocks/combo_symbol_list_view.h"
#include "app/lists/blocks/related_symbols_view.h"
#include "app/pages/view_manager.h"

#include <boost/serialization/singleton.hpp>

void RegisterBlockListViews()
{
    auto& views = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    views.RegisterViewClass(23, RUNTIME_CLASS(CBlockIndexListView));
    views.RegisterViewClass(24, RUNTIME_CLASS(CBlockMemberListView));
    views.RegisterViewClass(43, RUNTIME_CLASS(CRelatedSymbolsView));
    views.RegisterViewClass(47, RUNTIME_CLASS(CComboSymbolListView));
}
