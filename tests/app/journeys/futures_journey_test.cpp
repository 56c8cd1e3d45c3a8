// 期货行情 chosen from the 版面 menu: the page shows the first futures exchange's contracts with
// their prices, and a click on another exchange's tab lists that exchange's.
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "dmc/QuoApi.h"
#include "tests/app/journeys/journey_world.h"

#include <algorithm>
#include <set>

using namespace qen::winui::testing;

namespace futures_journey {

constexpr int kPagesMenu = 1;
constexpr UINT kFuturesPage = 4423;

class FuturesJourney : public journey::journey_world {
protected:
    // The markets of the rows the page's list shows.
    static std::set<uint8_t> listed_markets(CFutruesReportView* report)
    {
        std::set<uint8_t> markets;
        auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
        if (!list || !list->GetCurrentSource()) return markets;
        std::vector<symbol_info> symbols;
        list->GetCurrentSource()->GetSymbols(symbols);
        for (const symbol_info& s : symbols) markets.insert(s.market);
        return markets;
    }

    // A click on the tab with the caption, scrolled into view by the strip's right arrow.
    static void click_tab(CFutruesReportView* report, const wchar_t* caption)
    {
        int tab = -1;
        for (size_t i = 0; i < report->GetTabs().size(); ++i)
            if (report->GetTabs()[i].caption == XStr::UNC2ASC(caption)) tab = static_cast<int>(i);
        ASSERT_GE(tab, 0) << "the tab is there";
        CSTabbedPanel& strip = report->GetStrip();
        CRect client;
        strip.GetClientRect(&client);
        CPoint on_tab(-1, -1);
        for (int click = 0; click < 20 && on_tab.x < 0; ++click) {
            for (int x = client.left; x < client.right && on_tab.x < 0; ++x)
                if (strip.HitTestItem(CPoint(x, client.CenterPoint().y)) == tab) on_tab = CPoint(x + 4, client.CenterPoint().y);
            if (on_tab.x < 0) Click(&strip, CPoint(client.right - 2, client.CenterPoint().y));
        }
        ASSERT_GE(on_tab.x, 0);
        Click(&strip, on_tab);
        Pump(200);
    }

    // 期货行情 from the 版面 menu, once its list shows the rows of an exchange.
    CFutruesReportView* open_futures_page()
    {
        AnswerPopupMenus([](HMENU, UINT, POINT) { return kFuturesPage; });
        press_title(main->GetTitleBar()->GetMenuItemRect(kPagesMenu));
        AnswerPopupMenus({});
        return wait_for_view<CFutruesReportView>([](CFutruesReportView* r) { return !listed_markets(r).empty(); });
    }
};

TEST_F(FuturesJourney, ThePageListsTheFirstExchangeAndItsTabsTheOthers)
{
    ASSERT_TRUE(start());
    auto* report = open_futures_page();
    ASSERT_NE(report, nullptr) << "期货行情 shows a list";
    EXPECT_EQ(listed_markets(report), (std::set<uint8_t>{5})) << "上海期货 first";
    auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return list->GetCurrentSource()->GetRowCount() > 0; }, 30000));

    click_tab(report, L"中金所");
    EXPECT_TRUE(PumpUntil([&] { return listed_markets(report) == std::set<uint8_t>{8}; }, 30000))
        << "中金所 lists its own contracts";
}

TEST_F(FuturesJourney, EachContractShowsTodaysChangeOfOpenInterestBesideItsOpenInterest)
{
    ASSERT_TRUE(start());
    auto* report = open_futures_page();
    ASSERT_NE(report, nullptr);
    auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    const symbol_info contract{5, "CU2401"};
    // The row of the contract once its open interest is shown.
    auto row_of = [&] {
        std::vector<symbol_info> symbols;
        list->GetCurrentSource()->GetSymbols(symbols);
        const auto at = std::find(symbols.begin(), symbols.end(), contract);
        return at == symbols.end() ? -1 : static_cast<int>(at - symbols.begin());
    };
    CString held, change;
    COLORREF colour = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const int row = row_of();
            return row >= 0 && list->GetCurrentSource()->GetCellText(row, 323, held, colour) && !held.IsEmpty() &&
                   held != L"--" && list->GetCurrentSource()->GetCellText(row, 324, change, colour);
        },
        30000))
        << "the contract's open interest is shown";
    EXPECT_NE(change, held) << "today's change, not the whole open interest";

    // The change is counted from the day before's open interest, which the server sends.
    qen::rs::recordset rs;
    ASSERT_EQ(QuoApi::GetMemoryRecordsetByItemno(rs, std::vector<symbol_info>{contract}, {322, 323, 324}), 0);
    ASSERT_EQ(rs.get_reccount(), 1u);
    double yesterday = 0, now = 0, moved = 0;
    rs.get_field(0, rs.get_fieldinfo_pos(322)).get(yesterday);
    rs.get_field(0, rs.get_fieldinfo_pos(323)).get(now);
    rs.get_field(0, rs.get_fieldinfo_pos(324)).get(moved);
    EXPECT_GT(yesterday, 0);
    EXPECT_EQ(moved, now - yesterday);
}

}  // namespace futures_journey
