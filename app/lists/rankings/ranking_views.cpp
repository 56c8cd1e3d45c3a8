/*
 * Gives the view manager the class for view type 27 and has the two other ranking views register
 * themselves, so the manager can know them by type.
 */
#include "app/lists/rankings/ranking_views.h"

#include "app/lists/quote/quote_single.h"
#include "app/lists/rankings/block_ranking_list_view.h"
#include "app/lists/rankings/integrate_sort_view.h"
#include "app/lists/rankings/symbol_ranking_view.h"
#include "app/pages/view_manager.h"

void RegisterRankingViews()
{
    quote_lists::single<CViewManager>().RegisterViewClass(27, RUNTIME_CLASS(CNIntegrateSortView));
    RegisterBlockRankingListView();
    RegisterSymbolRankingView();
}
