// 期货行情 chosen from the 版面 menu: the page shows the first futures exchange's contracts with
// their prices, and a click on another exchange's tab lists that exchange's.
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "tests/app/journeys/journey_world.h"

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
};

TEST_F(FuturesJourney, ThePageListsTheFirstExchangeAndItsTabsTheOthers)
{
    ASSERT_TRUE(start());
    AnswerPopupMenus([](HMENU, UINT, POINT) { return kFuturesPage; });
    press_title(main->GetTitleBar()->GetMenuItemRect(kPagesMenu));
    AnswerPopupMenus({});

    auto* report = wait_for_view<CFutruesReportView>(
        [](CFutruesReportView* r) { return !listed_markets(r).empty(); });
    ASSERT_NE(report, nullptr) << "期货行情 shows a list";
    EXPECT_EQ(listed_markets(report), (std::set<uint8_t>{5})) << "上海期货 first";
    auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return list->GetCurrentSource()->GetRowCount() > 0; }, 30000));

    click_tab(report, L"中金所");
    EXPECT_TRUE(PumpUntil([&] { return listed_markets(report) == std::set<uint8_t>{8}; }, 30000))
        << "中金所 lists its own contracts";
}

}  // namespace futures_journey
