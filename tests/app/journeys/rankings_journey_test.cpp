// 综合排名 opened the three ways a trader opens it: from the 版面 menu, from the navigation bar and
// by the keyboard wizard's 80. Each way shows the board with all nine rankings of the market
// filled from the server, not an empty grid.
#include "app/lists/rankings/integrate_sort_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "tests/app/journeys/journey_world.h"

using namespace qen::winui::testing;

namespace rankings_journey {

constexpr int kPagesMenu = 1;
// One command number serves as the menu answer, the navigation bar's button and the page command
// the test waits for.
constexpr UINT kRankingPage = 4419;
constexpr int kShanghaiShenzhenA = 3107;

enum class Way { pages_menu, navigation_bar, keyboard_wizard };

class RankingsJourney : public journey::journey_world, public testing::WithParamInterface<Way> {
protected:
    // Only sets the page change going: the caller waits until the page is current and its lists
    // are filled.
    void open_the_board(Way way)
    {
        switch (way) {
            case Way::pages_menu:
                // The answer is set before the click that opens the menu, and cleared after it so
                // that no later pop-up is answered with this command.
                AnswerPopupMenus([](HMENU, UINT, POINT) { return kRankingPage; });
                press_title(main->GetTitleBar()->GetMenuItemRect(kPagesMenu));
                AnswerPopupMenus({});
                break;
            case Way::navigation_bar: click_navigation(kRankingPage); break;
            case Way::keyboard_wizard: {
                // The wizard is typed on the report's child view, so that view must exist before
                // it can take the focus.
                auto* report =
                    wait_for_view<CQuoteReportView>([](CQuoteReportView* r) { return r->GetCurrentChild() != nullptr; });
                ASSERT_NE(report, nullptr) << "the program opens on the quote list";
                ASSERT_NE(wizard_for(report->GetCurrentChild(), L"80"), nullptr) << "the wizard offers 80";
                // Enter goes to whatever has the focus by now; focusing the list view again first
                // could take the key away from the wizard.
                press_key(VK_RETURN);
                break;
            }
        }
    }

    // Polled by wait_for_view while the rows arrive: a single empty source among 0 to 8 keeps the
    // wait going.
    static bool all_lists_ranked(CNIntegrateSortView* board)
    {
        for (int n = 0; n < 9; ++n)
            if (board->GetSource(n).GetRowCount() == 0) return false;
        return true;
    }
};

TEST_P(RankingsJourney, OpensWithAllNineRankingsOfTheMarket)
{
    ASSERT_TRUE(start());
    open_the_board(GetParam());
    ASSERT_TRUE(PumpUntil([&] { return main->GetPageFrame()->GetCurrentPageCmd() == static_cast<int>(kRankingPage); },
                          30000));
    CNIntegrateSortView* board = wait_for_view<CNIntegrateSortView>(all_lists_ranked);
    ASSERT_NE(board, nullptr) << "the nine rankings are filled";
    EXPECT_EQ(board->GetCategory(), kShanghaiShenzhenA) << "沪深A股";
    VRSheetCell cell;
    // Item 2 of the first row is the code. Only its length is checked, as which stock leads
    // depends on the served prices.
    ASSERT_TRUE(board->GetCell(CNIntegrateSortView::kFirstSheetId, 0, 0, 2, &cell));
    EXPECT_EQ(cell.text.GetLength(), 6) << "the first riser's code";
}

INSTANTIATE_TEST_SUITE_P(Ways, RankingsJourney,
                         testing::Values(Way::pages_menu, Way::navigation_bar, Way::keyboard_wizard),
                         [](const testing::TestParamInfo<Way>& info) {
                             // The names end the test's full name, as in
                             // Ways/RankingsJourney.OpensWithAllNineRankingsOfTheMarket/PagesMenu,
                             // so they must be unique and without spaces.
                             switch (info.param) {
                                 case Way::pages_menu: return std::string("PagesMenu");
                                 case Way::navigation_bar: return std::string("NavigationBar");
                                 case Way::keyboard_wizard: return std::string("KeyboardWizard");
                             }
                             return std::string();
                         });

}  // namespace rankings_journey
