// The K-line view's right-button menu and its sub-menus as the user sees them: which entries
// each pane, market and view type gets, which are greyed and which ticked; and the display-scheme
// menu, which lists no scheme it has no command for.
#include "app/chartviews/lago_ta_view.h"
#include "app/charts/ta_study.h"
#include "app/formulas/store/formula_store.h"
#include "tests/app/chartviews/menu_probe.h"
#include "tests/app/chartviews/ta_view_probe.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <gtest/gtest.h>

namespace ta_view_test {
namespace {

using Ids = std::vector<UINT>;
using Texts = std::vector<std::wstring>;

class TAViewMenus : public TAViewWorld {
protected:
    // As a member it is built before SetUp runs and outlives TearDown, so the formulas are there
    // for the view's whole life.
    SampleFormulas formulas;
    // The context menu of the view for its active pane, recorded and dismissed.
    MenuLines ContextMenu()
    {
        // The probe must exist before the menu opens in order to record it. The lines are returned
        // by value because the probe ends with this call.
        MenuProbe probe;
        view->ShowContextMenu(CPoint(200, 200));
        EXPECT_EQ(probe.shown.size(), 1u);
        return probe.Last();
    }
    // The cast is unchecked: call this only in a test that made its view with
    // MakeViewOf<ProbeView>.
    ProbeView* Probe() { return static_cast<ProbeView*>(view); }
};

bool has(const MenuLines& lines, UINT id) { return FindId(lines, id) != nullptr; }

TEST_F(TAViewMenus, TheMainPaneGetsItsOwnSubMenusTheOthersOnlyTheCommonOnes)
{
    ASSERT_TRUE(MakeViewOf<ProbeView>(200));
    const MenuLines main = ContextMenu();
    EXPECT_EQ(SubMenuTexts(main), (Texts{L"切换操作", L"主图指标", L"叠加品种", L"固定品种", L"系统指示", L"主图坐标",
                                         L"主图设置", L"分析周期", L"指标窗口个数", L"复权处理"}));
    // This list and the one for pane 1 below differ only at the head: 6101 and 6103 here, 6102
    // there.
    EXPECT_EQ(ItemIds(FindText(main, L"主图指标")->sub), (Ids{6101, 6103, 6118, 0, 6104, 6105, 0, 6106, 6107, 6108}));
    // The tagging drawings' switches sit in the menu itself, before "系统指示".
    for (const UINT id : {39122u, 39124u, 6197u, 6112u, 6111u, 6113u, 6114u, 1103u, 4208u, 1012u, 6122u})
        EXPECT_TRUE(has(main, id)) << id;

    Probe()->SetActivePane(1);
    const MenuLines other = ContextMenu();
    EXPECT_EQ(SubMenuTexts(other), (Texts{L"切换操作", L"副图指标", L"分析周期", L"指标窗口个数", L"复权处理"}));
    EXPECT_EQ(ItemIds(FindText(other, L"副图指标")->sub), (Ids{6102, 6118, 0, 6104, 6105, 0, 6106, 6107, 6108}));
    EXPECT_FALSE(has(other, 39122));
    EXPECT_FALSE(has(other, 6109));
}

TEST_F(TAViewMenus, TheMarketChoosesTheQuoteEntryAndTheSecondPeriods)
{
    ASSERT_TRUE(MakeViewOf<ProbeView>(200));
    frame->screen = 9;  // a screen that no list was chosen for
    struct Case {
        // Wider than the symbol's own market field so that SCOPED_TRACE prints a number; a uint8_t
        // would be streamed as a character.
        uint16_t market;
        Ids quote;
        bool seconds;
    };
    // The quote entry and the second periods are decided separately: market 16 shares entry 4423
    // with 5 and 11 but has no second periods.
    for (const Case& c : {Case{1, {4401, 4433}, false}, Case{5, {4423}, true}, Case{11, {4423}, true},
                          Case{16, {4423}, false}}) {
        SCOPED_TRACE(c.market);
        Probe()->SetSymbol(symbol_info{static_cast<uint8_t>(c.market), "X1"});
        const MenuLines menu = ContextMenu();
        const MenuLines& switches = FindText(menu, L"切换操作")->sub;
        Ids expected{4201, 4202, 4203, 0};
        // The quote entries go between the fixed ones, so market 5 expects 4201, 4202, 4203, 0,
        // 4423, 4402, 4405, 4406.
        expected.insert(expected.end(), c.quote.begin(), c.quote.end());
        expected.insert(expected.end(), {4402, 4405, 4406});
        EXPECT_EQ(ItemIds(switches), expected);
        // No list of the screen holds the symbol: neither neighbour can be reached.
        EXPECT_TRUE(FindId(switches, 4202)->grayed);
        EXPECT_TRUE(FindId(switches, 4203)->grayed);
        const MenuLines& periods = FindText(menu, L"分析周期")->sub;
        for (const UINT id : {6360u, 6362u, 6363u}) EXPECT_EQ(has(periods, id), c.seconds) << id;
    }
}

TEST_F(TAViewMenus, TicksFollowAxisShapePeriodWindowsAndExRights)
{
    ASSERT_TRUE(MakeViewOf<ProbeView>(200));
    view->OnCommand(6153);   // equal parts
    view->OnCommand(6158);   // logarithmic
    view->OnCommand(6173);   // bars
    view->OnCommand(6185);   // five windows
    Probe()->SetHisType(102);
    Probe()->SetDivMode(2);
    const MenuLines menu = ContextMenu();
    struct Case {
        const wchar_t* submenu;
        Ids ticked;
    };
    // The ids are compared in menu order, not in the order the commands were given, so 6158 comes
    // before 6153. The axis sub-menu has two independent choices and therefore two ticks.
    for (const Case& c : {Case{L"主图坐标", {6158, 6153}}, Case{L"主图设置", {6173}}, Case{L"分析周期", {6356}},
                          Case{L"指标窗口个数", {6185}}, Case{L"复权处理", {6195}}}) {
        SCOPED_TRACE(c.ticked.front());
        // Every ticked line is collected, so a tick left on the previous choice fails the test
        // just as a missing one does.
        Ids ticked;
        for (const MenuLine& line : FindText(menu, c.submenu)->sub)
            if (line.checked) ticked.push_back(line.id);
        EXPECT_EQ(ticked, c.ticked);
    }
}

TEST_F(TAViewMenus, TheFixedSymbolItemsAreGreyedWhenTheyWouldDoNothing)
{
    ASSERT_TRUE(MakeViewOf<ProbeView>(200));
    MenuLines menu = ContextMenu();
    EXPECT_TRUE(FindId(menu, 6129)->grayed) << "no fixed symbol to cancel";
    EXPECT_FALSE(FindId(menu, 6130)->grayed);
    view->FixCurrentSymbol();
    // The lines are a recording of one opening, so the menu has to be opened again to show the new
    // state.
    menu = ContextMenu();
    EXPECT_FALSE(FindId(menu, 6129)->grayed);
    EXPECT_TRUE(FindId(menu, 6130)->grayed) << "the current symbol is the fixed one";
    view->OnCommand(6129);
    EXPECT_EQ(view->GetFixedSymbol(), symbol_info());
}

TEST_F(TAViewMenus, OneTaggingParameterItemPerDistinctName)
{
    ASSERT_TRUE(MakeViewOf<ProbeView>(200));
    EXPECT_EQ(FindText(ContextMenu(), L"标注指标参数"), nullptr) << "no taggings, no sub-menu";
    Probe()->SetTaggings({"MACD", "KDJ", "MACD", "RSI"});
    // Kept in a variable because FindText returns a pointer into these lines, which is used in the
    // checks below.
    const MenuLines menu = ContextMenu();
    const MenuLine* params = FindText(menu, L"标注指标参数");
    ASSERT_NE(params, nullptr);
    // The id follows the position in the list of taggings, not in the menu: MACD at 0 gives 39111,
    // KDJ at 1 gives 39112, the second MACD at 2 is skipped, and RSI at 3 gives 39114.
    EXPECT_EQ(ItemIds(params->sub), (Ids{39111, 39112, 39114}));
    EXPECT_EQ(params->sub[2].text, L"RSI");
}

TEST_F(TAViewMenus, ThePastYearsViewHasNoAlertsNoTaggingsAndImportsInsteadOfRefreshing)
{
    // The view is no ProbeView here, so Probe() must not be used in this test.
    ASSERT_TRUE(MakeViewOf<CLAgoTAView>(200));
    const MenuLines menu = ContextMenu();
    for (const UINT id : {1103u, 6124u, 6125u, 39122u, 39124u, 1012u}) EXPECT_FALSE(has(menu, id)) << id;
    EXPECT_TRUE(has(menu, 1023));
    EXPECT_EQ(FindId(menu, 1023)->text, L"导入0508历史数据");
    // An ordinary entry that is still present shows that the missing ones were left out one by one
    // and that the menu was really built.
    EXPECT_TRUE(has(menu, 6115));
}

TEST_F(TAViewMenus, TheSchemeMenuListsAtMostElevenSchemes)
{
    ASSERT_TRUE(MakeViewOf<ProbeView>(200));
    // Schemes are stored per formula, so they are put under the main pane's first formula for the
    // menu to find them.
    const std::string formula = view->GetPane(0)->GetFormulaName(0);
    std::vector<TAF_ShowScheme> schemes(12);
    // Twelve schemes, S0 to S11, are one more than there are commands: S0 takes 6223, S10 takes
    // 6233, and S11 would need 6234.
    for (size_t n = 0; n < schemes.size(); ++n) schemes[n].name = "S" + std::to_string(n);
    auto& store = page_test::single<TAF_Manager>();
    ASSERT_TRUE(store.SetShowSchemes(formula, schemes, false));
    MenuProbe probe;
    view->ShowSchemeMenu();
    // The schemes are removed as soon as the menu is recorded and before anything is checked,
    // since the store is not part of the fixture and would carry them into other tests.
    store.SetShowSchemes(formula, {}, false);
    const Ids ids = ItemIds(probe.Last());
    // Scheme commands end at 6233: the twelfth scheme would choose nothing.
    EXPECT_EQ(ids, (Ids{6223, 6224, 6225, 6226, 6227, 6228, 6229, 6230, 6231, 6232, 6233, 0, 6221, 6118, 6222}));
}

}  // namespace
}  // namespace ta_view_test
