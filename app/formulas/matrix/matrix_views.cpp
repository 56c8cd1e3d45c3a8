/*
 * Pairs four view type numbers with their MFC runtime classes in the process-wide CViewManager.
 * Each number is the class's own kViewType, so a changed number needs no edit here.
 */
#include "app/formulas/matrix/matrix_views.h"

#include "app/formulas/matrix/matrix_list_view.h"
#include "app/formulas/matrix/matrix_symbol_list_view.h"
#include "app/formulas/matrix/matrix_ta_view.h"
#include "app/formulas/matrix/matrix_tabbed_view.h"
#include "app/pages/view_manager.h"

#include <boost/serialization/singleton.hpp>

void RegisterMatrixViews()
{
    auto& views = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    views.RegisterViewClass(CMatrixListView::kViewType, RUNTIME_CLASS(CMatrixListView));
    // CMatrixTabbedView answers GetViewType with this same constant, 37, so a live view reports
    // the number it was registered under.
    views.RegisterViewClass(CMatrixTabbedView::kViewType, RUNTIME_CLASS(CMatrixTabbedView));
    views.RegisterViewClass(CMatrixSymbolListView::kViewType, RUNTIME_CLASS(CMatrixSymbolListView));
    views.RegisterViewClass(CMatrixTAView::kViewType, RUNTIME_CLASS(CMatrixTAView));
}
