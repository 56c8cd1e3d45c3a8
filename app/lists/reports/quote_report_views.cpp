/*
 * Fills the ready-made reports with their tabs. Each OnCreate first runs the container's, which
 * makes the strip, then adds tabs from left to right and last selects a starting page, which
 * brings up the child view. Which market tabs appear is decided by QuoApi::MarketExist at
 * creation. RegisterQuoteReportViews ties the classes to their view type numbers and so has to run
 * before the factory is asked for one of them.
 */
#include "app/lists/reports/quote_report_views.h"

#include "app/pages/view_manager.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CQuoteReportView, CQuoteTabbedView)
IMPLEMENT_DYNCREATE(CSelfSymbolReportView, CQuoteTabbedView)
IMPLEMENT_DYNCREATE(CFutruesReportView, CQuoteTabbedView)

namespace {

constexpr uint8_t kShanghaiShenzhenMarket = 2;

}  // namespace

void RegisterQuoteReportViews()
{
    CViewManager& factory = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    factory.RegisterViewClass(2, RUNTIME_CLASS(CQuoteTabbedView));
    factory.RegisterViewClass(4, RUNTIME_CLASS(CQuoteReportView));
    factory.RegisterViewClass(22, RUNTIME_CLASS(CSelfSymbolReportView));
    factory.RegisterViewClass(32, RUNTIME_CLASS(CFutruesReportView));
}

int CQuoteReportView::OnCreate(LPCREATESTRUCT cs)
{
    // The base has to succeed first: it makes the strip, and AddTab gives a tab a button only when
    // the strip's window exists.
    if (CQuoteTabbedView::OnCreate(cs) == -1) return -1;
    const bool market = QuoApi::MarketExist(kShanghaiShenzhenMarket);
    if (market) {
        AddMarketMenuTab(L"分类▼");
        const struct {
            const wchar_t* caption;
            int page;
        } pages[] = {{L"沪深A股", 1204}, {L"沪深B股", 1205}, {L"沪深京A股", 1238}, {L"沪深指数", 1214},
                     {L"中小板", 1209},  {L"创业", 1210},    {L"科创板", 1208},    {L"ETF", 1206},
                     {L"可转债", 1235}};
        for (const auto& p : pages) AddPageTab(p.caption, p.page);
        // Adds no tab when the section has no page id between 1501 and 3000; the report then
        // simply goes without it.
        AddSectionTab(L"板块指数", kBlockIndexSection);
        AddPageTab(L"板块轮动", 1249);
        AddPageTab(L"风险", 1207);
        AddCategoryMenuTab(L"板块▼");
    }
    AddSelfBlockMenuTab(L"自选股▼");
    AddCustomBlockMenuTab(L"自定▼");
    AddPageTab(L"组合商品", 1237);
    // Without the market page 0 is selected: ChildTypeOfPage gives it the general list view of
    // type 3, and the first tab whose own page is 0, here the self-selected menu tab, is
    // highlighted.
    SelectPage(market ? 1204 : 0);
    return 0;
}

int CSelfSymbolReportView::OnCreate(LPCREATESTRUCT cs)
{
    if (CQuoteTabbedView::OnCreate(cs) == -1) return -1;
    AddSelfBlockMenuTab(L"自选股▼");
    AddCustomBlockMenuTab(L"自定▼");
    AddPageTab(L"临时选股", UserListPage("临时选股"));
    // The id comes from the block's name; the highlight falls on the menu tab whose page list
    // holds that id.
    SelectPage(UserListPage("自选股"));
    return 0;
}

int CFutruesReportView::OnCreate(LPCREATESTRUCT cs)
{
    if (CQuoteTabbedView::OnCreate(cs) == -1) return -1;
    // The exchanges in the order of their list pages, each only where the installation has its
    // market; the lists over all exchanges follow when there is one. Without futures the report
    // stays empty until it is sent a page.
    const struct {
        const wchar_t* caption;
        int page;
        uint8_t market;
    } exchanges[] = {{L"上海期货", 1222, 5}, {L"大商所", 1223, 6},   {L"郑商所", 1224, 7},
                     {L"中金所", 1225, 8},   {L"能源中心", 1226, 9}, {L"广州期货", 1247, 11}};
    // 0 also means that no exchange was found. With only markets 6 and 8 present, two exchange
    // tabs are added and first stays 1223.
    int first = 0;
    for (const auto& e : exchanges) {
        if (!QuoApi::MarketExist(e.market)) continue;
        AddPageTab(e.caption, e.page);
        if (!first) first = e.page;
    }
    if (!first) return 0;
    AddPageTab(L"期货连续", 1228);
    AddPageTab(L"主力合约", 1229);
    AddPageTab(L"期货指数", 1230);
    SelectPage(first);
    return 0;
}
