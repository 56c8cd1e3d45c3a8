// The K-line view's quick bars, chart commands and keys: what the bars offer for a view, market
// and configuration; which period and ex-rights commands post what to the view; templates,
// linkage and the pane the sub-chart picker works on; F8, Ctrl+B and Alt+digit; and the right
// button's drag statistics, menus and formula menu.
#include "app/chartviews/lago_ta_view.h"
#include "app/chartviews/ta_region_dlg.h"
#include "app/charts/chart_axis.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/config/config.h"
#include "app/formulas/dialogs/cycle_config_dlg.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/formulas/templates/template_manager.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "platform/winui/stdctrls.h"
#include "dmc/BlockApi.h"
#include "tests/app/chartviews/menu_probe.h"
#include "tests/app/chartviews/ta_view_probe.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <boost/make_shared.hpp>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace ta_view_test {
namespace {

using qen::winui::testing::Pump;
using Posted = std::vector<std::string>;

// Keeps the order of the bar, which the scheme button test compares.
std::vector<int> entry_ids(const XWQuickBar& bar)
{
    std::vector<int> ids;
    for (const XQuickBarItem& item : bar.GetItems()) ids.push_back(item.id);
    return ids;
}

bool has_entry(const XWQuickBar& bar, int id) { return bar.IndexOf(id) >= 0; }

class TAViewDispatch : public TAViewWorld {
protected:
    SampleFormulas formulas;
    // Opens a view that records what it posts to itself. The record is cleared because messages
    // from opening the view would otherwise turn up in the first Delivered. Returns null when the
    // view could not be made, so callers assert on it.
    ProbeView* MakeProbe(int bars = 300)
    {
        ProbeView* made = MakeViewOf<ProbeView>(bars);
        if (made) made->posted.clear();
        return made;
    }
    // What the view posted to itself, once delivered; forgotten afterwards.
    Posted Delivered()
    {
        // The messages are recorded on delivery, so the queue is run before the record is copied
        // and emptied. The casts need a view made by MakeProbe.
        Pump();
        Posted posted = static_cast<ProbeView*>(view)->posted;
        static_cast<ProbeView*>(view)->posted.clear();
        return posted;
    }
};

// ---- bars ----

TEST_F(TAViewDispatch, ThePeriodBarOffersWhatTheViewAndMarketTrade)
{
    struct Case {
        const char* name;
        bool pastYears;
        int workMode;
        uint16_t market;
        bool intraday, seconds;
    };
    // Entry 20 needs an ordinary view in work mode 0, whatever the market; the entries 33 to 35
    // appear for market 5 alone.
    for (const Case& c : {Case{"plain", false, 0, 1, true, false}, Case{"work mode 2", false, 2, 1, false, false},
                          Case{"work mode 3", false, 3, 1, false, false}, Case{"past years", true, 0, 1, false, false},
                          Case{"settlement market", false, 0, 5, true, true}, Case{"market 16", false, 0, 16, true, false}}) {
        SCOPED_TRACE(c.name);
        CTAView* v = c.pastYears ? static_cast<CTAView*>(MakeViewOf<CLAgoTAView>(50)) : MakeProbe(50);
        ASSERT_TRUE(v);
        v->SetWorkMode(c.workMode);
        // The view of past years is no ProbeView, so the cast must not be reached for it.
        if (!c.pastYears) static_cast<ProbeView*>(v)->SetSymbol(symbol_info{static_cast<uint8_t>(c.market), "X1"});
        // The bar is built again because the work mode and symbol were changed after the view was
        // opened.
        v->BuildPeriodBar();
        const XWQuickBar& bar = *v->GetPeriodBar();
        EXPECT_EQ(has_entry(bar, 20), c.intraday);
        for (const int id : {33, 34, 35}) EXPECT_EQ(has_entry(bar, id), c.seconds) << id;
        EXPECT_TRUE(has_entry(bar, 27) && has_entry(bar, 36));
        EXPECT_EQ(bar.GetItems()[static_cast<size_t>(bar.IndexOf(27))].state, XWQuickBar::kChecked) << "the day chart";
    }
}

TEST_F(TAViewDispatch, PeriodSettingsOpenFromMenuAndBarAndTheBarFollows)
{
    ASSERT_TRUE(MakeProbe());
    struct Case {
        const char* how;
        std::function<void()> open;
        std::wstring name;
    };
    const Case cases[] = {
        {"menu 6121", [&] { view->OnCommand(6121); }, L"7日"},
        {"period menu 6500", [&] { view->OnCommand(6500); }, L"8日"},
        {"bar entry 36", [&] { view->OnQuickBarCommand(36); }, L"9日"},
    };
    // Counts up in step with the names in the table, so each way of opening the dialog adds a
    // period of its own.
    int times = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        bool opened = false;
        qen::winui::testing::OnModalLoop([&](CWnd* d) {
            auto* dlg = dynamic_cast<CCycleConfigDlg*>(d);
            // Leaves other dialogs alone; opened then stays false and the round fails.
            if (!dlg) return;
            opened = true;
            dlg->GetBase().SetCurSel(1);
            dlg->GetDlgItem(CCycleConfigDlg::kName)->SetWindowText(c.name.c_str());
            dlg->GetDlgItem(CCycleConfigDlg::kTimes)->SetWindowText(std::to_wstring(times).c_str());
            dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CCycleConfigDlg::kAdd, BN_CLICKED), 0);
            dlg->EndDialog(IDCANCEL);  // the period stays: it was stored when added
        });
        c.open();
        qen::winui::testing::OnModalLoop({});
        EXPECT_TRUE(opened);
        // The key the dialog must have stored: base entry 1 gives 2000 plus the multiple, so the
        // first round looks for 2007 with the name in narrow characters.
        const UserCycleKey cycle{2000 + times, XStr::UNC2ASC(c.name.c_str())};
        const int command = GetUserCycleCmdId(cycle);
        ASSERT_GE(command, 6400);
        // Commands of user periods start at 6400 and their bar entries at 500, hence the
        // difference of 5900.
        EXPECT_TRUE(has_entry(*view->GetPeriodBar(), command - 5900));
        RemoveUserCycleCmdId(cycle);
        ++times;
    }
    // Adding a period also wrote it to the user's file. Removing the file and loading again drops
    // the three periods from disk and from the shared configuration, so later tests start without
    // them.
    std::filesystem::remove(XPath::GetUserPath() + "/SelfPeriod.xml");
    boost::serialization::singleton<CConfig>::get_mutable_instance().GetSelfPeriodConfig().Load();
}

TEST_F(TAViewDispatch, UserPeriodsGetEntriesFrom500AndPostTheirPeriod)
{
    ASSERT_TRUE(MakeProbe());
    const UserCycleKey cycle{1003, "3日"};
    ASSERT_TRUE(AddUserCycleCmdId(cycle));
    const int command = GetUserCycleCmdId(cycle);
    ASSERT_GE(command, 6400);
    view->BuildPeriodBar();
    const XWQuickBar& bar = *view->GetPeriodBar();
    const int entry = command - 5900;
    ASSERT_TRUE(has_entry(bar, entry));
    // The entry carries its full command as item data, for example 6400 on entry 500.
    EXPECT_EQ(bar.GetItemData(entry), static_cast<uint32_t>(command));
    view->OnQuickBarCommand(static_cast<unsigned long>(entry));
    EXPECT_EQ(Delivered(), (Posted{"type 1003", "force 1"}));
    // Moves the check mark to the period that the delivered message has just set.
    view->SelectPeriodButton();
    EXPECT_EQ(bar.GetItems()[static_cast<size_t>(bar.IndexOf(entry))].state, XWQuickBar::kChecked);
    view->OnQuickBarCommand(static_cast<unsigned long>(entry));
    EXPECT_TRUE(Delivered().empty()) << "the period shown";
    // The command table is shared by all views, so the period has to be taken out again.
    RemoveUserCycleCmdId(cycle);
}

TEST_F(TAViewDispatch, AtMostFourSchemeButtonsInReverseOrderBeforeTheCommands)
{
    ASSERT_TRUE(MakeProbe());
    // Schemes are stored under a formula's name, so they are given to the formula the main pane
    // shows.
    const std::string formula = view->GetPane(0)->GetFormulaName(0);
    std::vector<TAF_ShowScheme> schemes(6);
    for (size_t n = 0; n < schemes.size(); ++n) {
        schemes[n].name = "S" + std::to_string(n);
        schemes[n].shortcut = n == 1 ? 0 : 1;  // the second is not on the bar
    }
    auto& store = page_test::single<TAF_Manager>();
    ASSERT_TRUE(store.SetShowSchemes(formula, schemes, false));
    EXPECT_TRUE(view->UpdateSchemeButtons(true));
    EXPECT_FALSE(view->UpdateSchemeButtons(false)) << "the same formula";
    // Empties the singleton store before the checks, so a failure leaves nothing behind. The
    // buttons already built stay on the bar.
    store.SetShowSchemes(formula, {}, false);
    const std::vector<int> ids = entry_ids(*view->GetCommandBar());
    // Button ids are 6223 plus the scheme's index. S1 is left out, S0, S2, S3 and S4 take the four
    // places and S5 finds none; reversed, that gives 6227, 6226, 6225, 6223. The first ordinary
    // command, 116, follows them.
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 5), (std::vector<int>{6227, 6226, 6225, 6223, 116}));
}

TEST_F(TAViewDispatch, TheWatchListButtonAddsAndRemovesTheSymbol)
{
    ASSERT_TRUE(MakeProbe());
    auto& symbols = page_test::single<CSymbolManager>();
    // The first watch list is a block of the category of the same name; a new installation has it.
    const std::string watchList = symbols.GetSelfBlockName(0);
    BlockApi::Create(watchList, watchList);
    const symbol_info symbol{1, "600000"};
    // Starts from a known state, since the list may already hold the symbol; the button's text is
    // then brought up to date by hand.
    symbols.RemoveSelfSymbol(symbol, 0);
    view->UpdateSelfSelectButton();
    const XWQuickBar& bar = *view->GetCommandBar();
    EXPECT_EQ(bar.GetItemText(114), L"+自选");
    boxAnswer = IDOK;
    view->OnQuickBarCommand(114);
    EXPECT_TRUE(symbols.IsSelfSymbol(symbol, 0));
    EXPECT_EQ(bar.GetItemText(114), L"-自选");
    view->OnQuickBarCommand(114);
    EXPECT_FALSE(symbols.IsSelfSymbol(symbol, 0));
    EXPECT_EQ(bar.GetItemText(114), L"+自选");
}

// ---- commands ----

TEST_F(TAViewDispatch, PeriodAndExRightsCommandsPostOnlyAChange)
{
    ASSERT_TRUE(MakeProbe());
    struct Case {
        UINT command;
        Posted posted;
    };
    // The view starts on day bars with the backward ex-rights mode.
    for (const Case& c : {Case{6355, {}}, Case{6356, {"type 102", "force 1"}}, Case{6364, {"type 6", "force 1"}},
                          Case{6194, {}}, Case{6195, {"mode 2", "force 1"}}, Case{6193, {"mode 0", "force 1"}},
                          Case{6196, {}}}) {
        view->OnCommand(c.command);
        EXPECT_EQ(Delivered(), c.posted) << c.command;
    }
}

TEST_F(TAViewDispatch, ATemplateAppliesTwelveWindowsItsOverlaysBelowItsCountAndItsPeriod)
{
    ASSERT_TRUE(MakeProbe());
    auto tmpl = boost::make_shared<TAF_Template>();
    tmpl->name = "T13";
    tmpl->hisType = 102;
    // Thirteen formulas for at most twelve windows: PSY lands in pane 11 and ROC is dropped.
    tmpl->windowFormulas = {"MA", "VOL", "MACD", "KDJ", "RSI", "BOLL", "DMI", "WR", "CCI", "BIAS", "OBV", "PSY", "ROC"};
    // Windows count from zero, so of 1, 12 and -1 only the first lies within 0 to 11; the other
    // two must be passed over.
    tmpl->overlayFormulas = {{1, "MACD"}, {12, "KDJ"}, {-1, "RSI"}};
    view->ApplyTemplate(*tmpl);
    EXPECT_EQ(view->GetTemplateName(), "T13");
    EXPECT_EQ(view->GetWindowCount(), 12);
    EXPECT_EQ(view->GetPane(11)->GetFormulaName(0), "PSY");
    EXPECT_TRUE(view->GetPane(1)->HasOverlayFormula("MACD"));
    // A template posts its period with force 0, where the period commands post force 1.
    EXPECT_EQ(Delivered(), (Posted{"type 102", "force 0"}));

    // Fewer windows: an overlay of a window the template does not show is ignored.
    tmpl->windowFormulas = {"MA", "VOL"};
    tmpl->overlayFormulas = {{2, "KDJ"}};
    // Zero stands for no period of its own, so applying the template posts nothing.
    tmpl->hisType = 0;
    view->ApplyTemplate(*tmpl);
    EXPECT_EQ(view->GetWindowCount(), 2);
    EXPECT_FALSE(view->GetPane(2)->HasOverlayFormula("KDJ"));
    EXPECT_FALSE(view->GetPane(1)->HasOverlayFormula("MACD")) << "the windows lose their overlays";
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(TAViewDispatch, ASubChartFormulaChosenOnTheMainPaneGoesToPaneTwo)
{
    ASSERT_TRUE(MakeProbe());
    // With a single window the main pane is the active one and pane 2 is not shown, so the choice
    // below has to raise the count to three.
    view->OnCommand(6181);
    std::wstring title;
    qen::winui::testing::OnModalLoop([&](CWnd* wnd) {
        auto* picker = dynamic_cast<CSelectStudyDlg*>(wnd);
        if (!picker) return;
        CString caption;
        picker->GetWindowText(caption);
        title = caption.GetString();
        CTreeCtrl& tree = picker->GetTree();
        // The tree has two levels, groups and the formulas in them. The text must begin with "KDJ"
        // and a space, so a longer name with the same start does not match.
        for (HTREEITEM group = tree.GetRootItem(); group; group = tree.GetNextSiblingItem(group))
            for (HTREEITEM item = tree.GetChildItem(group); item; item = tree.GetNextSiblingItem(item))
                if (tree.GetItemText(item).Find(L"KDJ ") == 0) tree.SelectItem(item);
        picker->SendMessage(WM_COMMAND, IDOK, 0);
    });
    // Returns only after the callback has closed the picker, so the title and the new formula can
    // be checked right after it.
    view->OnCommand(6102);
    qen::winui::testing::OnModalLoop({});
    EXPECT_EQ(title, L"选择副图指标");
    EXPECT_EQ(view->GetActivePane(), view->GetPane(2));
    EXPECT_EQ(view->GetWindowCount(), 3);
    EXPECT_EQ(view->GetPane(2)->GetFormulaName(0), "KDJ");
    EXPECT_TRUE(view->IsCalcPending(2));
}

TEST_F(TAViewDispatch, LinkageAsksFirstAndACancelKeepsTheMode)
{
    ASSERT_TRUE(MakeProbe());
    boxAnswer = IDCANCEL;
    view->OnCommand(6122);
    EXPECT_FALSE(view->IsLinkage());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, L"联动模式");
    boxAnswer = IDOK;
    view->OnCommand(6122);
    EXPECT_TRUE(view->IsLinkage());
    // The bar still exists in linkage, but its rectangle has no height.
    EXPECT_EQ(view->GetPeriodBar()->GetRect()->bottom, view->GetPeriodBar()->GetRect()->top) << "no bars in linkage";
    boxAnswer = IDCANCEL;
    // The other linkage command asks as well, and a cancel must leave the mode on.
    view->OnCommand(6123);
    EXPECT_TRUE(view->IsLinkage());
}

// ---- keys ----

TEST_F(TAViewDispatch, F8StepsThroughThePeriodsAndLeavesOthersAlone)
{
    ASSERT_TRUE(MakeProbe());
    struct Case {
        unsigned short from;
        Posted posted;
    };
    // The order of the periods is not that of their numbers: 6 leads to 101, 105 to 1 and 106 back
    // to 105. 201 and 1003 are not among the steps, so the key posts nothing.
    for (const Case& c : {Case{6, {"type 101", "force 1"}}, Case{105, {"type 1", "force 1"}}, Case{106, {"type 105", "force 1"}},
                          Case{201, {}}, Case{1003, {}}}) {
        // Sets the period directly, so each case is independent of the one before.
        static_cast<ProbeView*>(view)->SetHisType(c.from);
        view->OnKey(VK_F8);
        EXPECT_EQ(Delivered(), c.posted) << c.from;
    }
}

TEST_F(TAViewDispatch, CtrlBPostsTheForwardModeOnceAndAltDigitsChooseTheWindows)
{
    ASSERT_TRUE(MakeProbe());
    using namespace qen::winui::testing;
    // OnKey receives only the key itself; Ctrl and Alt are read from the keyboard state, which has
    // to be set around the calls. Ctrl is released before Alt goes down, so the digits are not
    // seen with both.
    KeyDown(VK_CONTROL);
    view->OnKey('B');
    EXPECT_EQ(Delivered(), (Posted{"mode 2", "force 1"}));
    view->OnKey('B');
    EXPECT_TRUE(Delivered().empty()) << "already in mode 2";
    view->OnKey('N');
    EXPECT_EQ(Delivered(), (Posted{"mode 0", "force 1"}));
    KeyUp(VK_CONTROL);
    KeyDown(VK_MENU);
    view->OnKey('0');
    // The digit 0 stands for ten windows.
    EXPECT_EQ(view->GetWindowCount(), 10);
    view->OnKey('4');
    EXPECT_EQ(view->GetWindowCount(), 4);
    KeyUp(VK_MENU);
    view->OnKey('7');
    EXPECT_EQ(view->GetWindowCount(), 4) << "a digit without Alt";
}

// ---- right button ----

class TAViewRightButton : public TAViewDispatch {
protected:
    // A right-button drag in the main pane's plot from x0 to x1 at height y.
    void RightDrag(int x0, int x1, int y)
    {
        using namespace qen::winui::testing;
        // The moves are needed as well as the buttons: the first puts the mouse in the pane, the
        // second makes the drag. All points are in the view's client coordinates.
        MouseMove(view, CPoint(x0, y));
        MouseDown(view, CPoint(x0, y), MouseButton::Right);
        MouseMove(view, CPoint(x1, y));
        MouseUp(view, CPoint(x1, y), MouseButton::Right);
        Pump();
    }
};

TEST_F(TAViewRightButton, ALongDragInTheFirstPaneShowsTheStatisticsOfTheDraggedBars)
{
    ASSERT_TRUE(MakeProbe(500));
    int first = -1, count = -1;
    qen::winui::testing::OnModalLoop([&](CWnd* wnd) {
        if (auto* dlg = dynamic_cast<CTARegionDlg*>(wnd)) {
            first = dlg->GetFirst();
            count = dlg->GetCount();
        }
        wnd->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    // Records the menus from here on, so the test can tell a menu from the statistics dialog.
    MenuProbe menus;
    XWTAStudy* main = view->GetPane(0);
    CRect plot(*main->GetAxis()->GetPlotRect());
    // The axis gives the plot relative to its pane, while the mouse events need the view's
    // coordinates.
    main->LocalToClient(&plot);
    const int y = plot.CenterPoint().y;
    const POINT from{plot.left + 300, y}, to{plot.left + 100, y};
    // Taken before the drag, while the view is surely unchanged. The drag runs leftwards, so c is
    // the smaller slot.
    const int b = main->IndexFromPoint(&from), c = main->IndexFromPoint(&to);
    RightDrag(from.x, to.x, y);
    qen::winui::testing::OnModalLoop({});
    // Slots count from the first visible bar and both ends belong to the range: slots 60 and 20
    // with first bar 200 give first 220 and count 41.
    EXPECT_EQ(first, std::min(b, c) + view->GetFirstIndex());
    EXPECT_EQ(count, std::abs(c - b) + 1);
    EXPECT_TRUE(menus.shown.empty()) << "statistics instead of the menu";

    // Three pixels are too few for a drag, so the same movement opens the main pane's menu.
    RightDrag(plot.left + 200, plot.left + 203, y);
    ASSERT_EQ(menus.shown.size(), 1u) << "a short drag is a right click";
    EXPECT_NE(FindText(menus.Last(), L"主图指标"), nullptr);
}

TEST_F(TAViewRightButton, ATitleOpensTheFormulaMenu)
{
    ASSERT_TRUE(MakeProbe(500));
    MenuProbe menus;
    XWTAStudy* pane = view->GetPane(1);
    const CRect title(pane->GetTitleRect());
    // Eight pixels in from the left edge should lie on the formula's name; HitTitle confirms it
    // with kind 1 before the click is made.
    const CPoint at(title.left + 8, title.CenterPoint().y);
    int kind = 0, value = 0;
    ASSERT_TRUE(pane->HitTitle(at, kind, value));
    ASSERT_EQ(kind, 1);
    using namespace qen::winui::testing;
    MouseMove(view, at);
    MouseDown(view, at, MouseButton::Right);
    MouseUp(view, at, MouseButton::Right);
    Pump();
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(ItemIds(menus.Last()), (std::vector<UINT>{6106, 6107, 6108}));
    // The right click also makes the pane active, so the formula commands of the menu have a pane
    // to work on.
    EXPECT_EQ(view->GetActivePane(), pane);
}

}  // namespace
}  // namespace ta_view_test
