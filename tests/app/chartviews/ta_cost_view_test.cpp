// The chip-distribution view in the page tests' world: the program's cost settings and their
// file, the K-line chart state that drives the view (reload, recalculation, re-mapping), and its
// four buttons, over bars made in memory.
#include "app/chartviews/cost_settings.h"
#include "app/chartviews/ta_cost_view.h"

#include "app/charts/xw_cost.h"
#include "app/formulas/dialogs/cost_set_dlg.h"
#include "platform/winui/stdctrls.h"
#include "base/common/xpath.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cost_view_test {

using ta_view_test::ChartFrame;
using ta_view_test::MemoryBars;

const symbol_info kSymbol{1, "600000"};
// Both the far and the near list start out as this. The leading 0 is part of the stored list, but
// the settings dialog does not show it as a row.
const std::vector<int> kDefaultCycles{0, 5, 10, 20, 30, 60, 100};

// Puts the program-wide cost settings back to their defaults around each test and supplies the
// frame, the chip view and the chart states the tests feed it. The settings are one shared object,
// so a cost type chosen in one test would otherwise be the starting point of the next.
class CostViewWorld : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        // An output stream does not create missing folders, so the user folder has to exist before
        // settings are written.
        std::filesystem::create_directories(XPath::GetUserPath());
        ProgramCostSettings() = CostSettings{};
    }
    void TearDown() override
    {
        PageWorld::TearDown();
        ProgramCostSettings() = CostSettings{};
    }

    std::string SettingsFile() const { return CostSettingsPath(); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // following Load reads it.
    void WriteSettings(const std::string& text) const { std::ofstream(SettingsFile()) << text; }
    std::string ReadSettings() const
    {
        std::ifstream in(SettingsFile());
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Returns null after recording a failure, so callers assert on the result before they use it.
    ChartFrame* MakeChartFrame()
    {
        auto* frame = new ChartFrame;
        if (!frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE, CRect(20, 20, 820, 620))) {
            delete frame;
            ADD_FAILURE() << "no frame window";
            return nullptr;
        }
        frames.push_back(frame);
        return frame;
    }

    // A 300×600 chip view of kSymbol over `bars` bars in memory.
    CTACostView* MakeCostView(ChartFrame* frame, int bars = 1000)
    {
        auto* view = CreateViewOf<CTACostView>(frame, CRect(0, 0, 300, 600));
        if (!view) return nullptr;
        auto data = boost::shared_ptr<MemoryBars>(new MemoryBars);
        data->available = bars;
        // The memory bars are put in before the symbol is chosen, so whatever the view reads for
        // kSymbol comes from them. Making the view reads nothing yet: the chart state test finds
        // exactly one read after its first state.
        view->ReplaceTAData(data);
        view->ChangeSymbol(kSymbol);
        qen::winui::testing::Pump();
        datas.push_back(data);
        return view;
    }

    // The chart state of a K-line view over `count` day bars, its cursor on bar day `day`.
    static ChartState State(int count, int day)
    {
        ChartState s;
        s.symbol = kSymbol;
        s.historyType = 101;
        s.divMode.mode = 1;
        s.count = count;
        s.top = 60, s.bottom = 400;
        s.minPrice = 8, s.maxPrice = 12, s.cursorPrice = 10;
        // Day 0 is 2024-01-01 00:00 UTC and each day adds 86400 seconds. The product is taken in
        // 64 bits, since 32 would overflow from day 24856 on.
        s.time.set_datetime(1704067200 + static_cast<int64_t>(day) * 86400);
        return s;
    }

    // One entry per view, in the order the views were made. Holding them here keeps a reference
    // such as *datas.back() valid for the whole test.
    std::vector<boost::shared_ptr<MemoryBars>> datas;
};

TEST(CostCycleList, BlanksAndCommasEndPiecesAndWrittenListsReadBack)
{
    struct Case {
        const char* text;
        std::vector<int> cycles;
    };
    // Every separator closes a piece, even an empty one, and a piece that is no number counts as
    // 0. In "5, 10" the comma closes 5, the blank closes an empty piece and the rest is 10, which
    // gives {5, 0, 10}.
    const Case cases[] = {
        {"5, 10", {5, 0, 10}},
        {"0,5,10,20,30,60,100", {0, 5, 10, 20, 30, 60, 100}},
        {"7,x,9", {7, 0, 9}},
        {"", {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCycleList(c.text), c.cycles) << c.text;
    EXPECT_EQ(FormatCycleList(kDefaultCycles), "0,5,10,20,30,60,100");
    EXPECT_EQ(FormatCycleList({}), "");
}

TEST(HistoryFamily, MinutesWithMinutesAndSecondsWithSeconds)
{
    struct Case {
        unsigned short a, b;
        bool same;
    };
    // The relation is not plain equality: a day type (101) is not in one family even with itself.
    // Types 1, 6, 1005 and 1999 count as minutes, 202 and 204 as seconds, while 205 already falls
    // outside the seconds.
    const Case cases[] = {{1, 1005, true}, {202, 204, true}, {6, 1999, true}, {1, 201, false},
                          {101, 101, false}, {0, 0, false}, {205, 201, false}};
    for (const Case& c : cases) EXPECT_EQ(IsSameHistoryFamily(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(CostViewWorld, SettingsFileFallsBackToDefaultsAndClampsTheType)
{
    struct Case {
        const char* file;  // null: no file
        int costType, calcType;
        double ratio;
        std::vector<int> far, near;
    };
    // RYCycle fills the far list and BGCycle the near one. A missing or empty attribute keeps the
    // default list, although ParseCycleList alone would turn "" into {0}. A cost type out of range
    // goes back to the default 1, not to the nearest valid value: 7 becomes 1, not 2.
    const Case cases[] = {
        {nullptr, 1, 0, 1.0, kDefaultCycles, kDefaultCycles},
        {R"(<?xml version="1.0"?><Other CostType="2"/>)", 1, 0, 1.0, kDefaultCycles, kDefaultCycles},
        {"not xml <", 1, 0, 1.0, kDefaultCycles, kDefaultCycles},
        {R"(<Cost CostType="2" CalcType="1" TradeRateRatio="0.5" RYCycle="5, 10" BGCycle=""/>)", 2, 1, 0.5, {5, 0, 10},
         kDefaultCycles},
        // A type beyond the three buttons would index past them.
        {R"(<Cost CostType="7"/>)", 1, 0, 1.0, kDefaultCycles, kDefaultCycles},
        {R"(<Cost CostType="-1" BGCycle="3"/>)", 1, 0, 1.0, kDefaultCycles, {3}},
    };
    for (const Case& c : cases) {
        // Removing the file left by the previous case is what makes the null case run without one;
        // removing a file that is not there is no error.
        std::filesystem::remove(SettingsFile());
        if (c.file) WriteSettings(c.file);
        CostSettings s;
        s.Load(SettingsFile());
        const std::string what = c.file ? c.file : "no file";
        EXPECT_EQ(s.costType, c.costType) << what;
        EXPECT_EQ(s.calcType, c.calcType) << what;
        EXPECT_DOUBLE_EQ(s.tradeRateRatio, c.ratio) << what;
        EXPECT_EQ(s.farCycles, c.far) << what;
        EXPECT_EQ(s.nearCycles, c.near) << what;
        // These two do not come from the file, so they must be the same in every case.
        EXPECT_EQ(s.priceLevels, 600);
        EXPECT_FLOAT_EQ(static_cast<float>(s.fallbackTurnover), 0.003f);
    }
}

TEST_F(CostViewWorld, SettingsAreWrittenWholeThroughATemporaryFileAndReadBack)
{
    // Saving before any Load is refused, so the defaults of an unread object cannot replace what
    // the user has on disk.
    CostSettings unloaded;
    EXPECT_FALSE(unloaded.Save(SettingsFile())) << "settings never loaded are not written";
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));

    WriteSettings(R"(<Cost CostType="0"/>)");
    CostSettings s;
    s.Load(SettingsFile());
    s.costType = 2;
    s.calcType = 1;
    s.tradeRateRatio = 2.5;
    s.farCycles = {0, 5, 10, 20, 30, 60, 100};
    s.nearCycles = {3, 8};
    ASSERT_TRUE(s.Save(SettingsFile()));
    // The temporary file must be gone after a successful save, leaving just the settings file.
    EXPECT_FALSE(std::filesystem::exists(SettingsFile() + ".tmp"));
    // The list is written without blanks after the commas, because a blank would read back as an
    // extra 0 between the numbers.
    EXPECT_NE(ReadSettings().find(R"(RYCycle="0,5,10,20,30,60,100")"), std::string::npos) << ReadSettings();

    // A second object loads the file, so the values compared come from disk and not from the
    // memory of the one that saved.
    CostSettings back;
    back.Load(SettingsFile());
    EXPECT_EQ(back.costType, 2);
    EXPECT_EQ(back.calcType, 1);
    EXPECT_DOUBLE_EQ(back.tradeRateRatio, 2.5);
    EXPECT_EQ(back.farCycles, s.farCycles);
    EXPECT_EQ(back.nearCycles, s.nearCycles);
}

TEST_F(CostViewWorld, ChartStateReloadsRecalculatesOrOnlyRemaps)
{
    ChartFrame* frame = MakeChartFrame();
    ASSERT_NE(frame, nullptr);
    CTACostView* view = MakeCostView(frame);
    ASSERT_NE(view, nullptr);
    MemoryBars& bars = *datas.back();

    // The first state brings a bar count: Count + 200 bars are read and the distribution made.
    auto post = [&](const ChartState& s) {
        // The test drops its own reference once the message is posted; the view handles the
        // message during the Pump that follows.
        auto* msg = new XMessage(kChartStateCode);
        for (auto& p : ChartStateParams(s)) msg->AddParam(p);
        XMsgSender(view).Post(msg);
        msg->Release();
        qen::winui::testing::Pump();
    };
    post(State(300, 2900));
    ASSERT_EQ(bars.reads.size(), 1u);
    // 300 bars of the chart and 200 more make 500.
    EXPECT_EQ(bars.reads[0], std::make_pair(500, 0));
    EXPECT_EQ(view->GetCount(), 300);
    // The count after loading serves as the baseline, so the steps below check only what each
    // state adds.
    const int afterLoad = view->GetCalculations();
    EXPECT_GT(view->GetPane().GetWindowCount(), 0);

    struct Step {
        const char* what;
        ChartState state;
        int reads, calculations;
    };
    ChartState moved = State(300, 2950);
    ChartState scrolled = moved;
    // Only the vertical mapping of prices to pixels changes here; symbol, bar count and cursor
    // time stay as they were.
    scrolled.minPrice = 9, scrolled.maxPrice = 11, scrolled.top = 80;
    ChartState other = State(400, 2950);
    // The bar count differs too (400 against 300), so this state would cause a reload if the
    // symbol were not checked first.
    other.symbol = symbol_info{2, "000001"};
    // The steps build on each other and the expected numbers are running totals. Each state is
    // judged against what the one before left behind, so reordering them changes the results.
    const Step steps[] = {
        {"the cursor on another bar recalculates", moved, 1, afterLoad + 1},
        {"the same state does nothing", moved, 1, afterLoad + 1},
        {"a scrolled price range only re-maps", scrolled, 1, afterLoad + 1},
        {"another symbol is ignored", other, 1, afterLoad + 1},
        {"a new bar count reloads", State(350, 2950), 2, afterLoad + 2},
    };
    for (const Step& s : steps) {
        post(s.state);
        EXPECT_EQ(static_cast<int>(bars.reads.size()), s.reads) << s.what;
        EXPECT_EQ(view->GetCalculations(), s.calculations) << s.what;
    }
    EXPECT_EQ(bars.reads.back(), std::make_pair(550, 0));
    // The last state has the cursor on the same day as the moved one, so the bar time and the date
    // of the pane survive the reload.
    EXPECT_EQ(view->GetBarTime(), moved.time);
    EXPECT_EQ(view->GetPane().GetDate(), moved.time);
}

TEST_F(CostViewWorld, ButtonsChooseTheProgramsCostTypeSaveAndRecalculate)
{
    ChartFrame* frame = MakeChartFrame();
    ASSERT_NE(frame, nullptr);
    CTACostView* view = MakeCostView(frame);
    ASSERT_NE(view, nullptr);
    std::vector<int> lefts;
    for (const CRect& r : view->GetButtonRects()) {
        lefts.push_back(r.left);
        EXPECT_EQ(r.Size(), CSize(16, 16));
        EXPECT_EQ(r.top, 2);
    }
    // Buttons of 16 pixels with gaps of 2 stand 18 apart; the last one ends at 282 in the view of
    // 300.
    EXPECT_EQ(lefts, (std::vector<int>{212, 230, 248, 266}));
    EXPECT_EQ(view->GetSelectedButton(), 1) << "the far-term bands by default";

    const int before = view->GetCalculations();
    // The index of a cost button is also the cost type it stores, so the third button gives type
    // 2.
    qen::winui::testing::Click(view, view->GetButtonRects()[2].CenterPoint());
    EXPECT_EQ(view->GetSelectedButton(), 2);
    EXPECT_EQ(ProgramCostSettings().costType, 2);
    EXPECT_EQ(view->GetCalculations(), before + 1);
    EXPECT_EQ(view->GetPane().GetPeriods(), kDefaultCycles);
    EXPECT_NE(ReadSettings().find(R"(CostType="2")"), std::string::npos) << ReadSettings();

    qen::winui::testing::Click(view, view->GetButtonRects()[2].CenterPoint());
    EXPECT_EQ(view->GetCalculations(), before + 1) << "the selected button again changes nothing";

    // The settings dialog's OK: lists and calculation saved and used at once.
    view->ApplyDialogChoice({{0, 5}, {0, 7, 9}, 1, 2.0});
    // The two lists, the calculation type and the ratio arrive together and cost one
    // recalculation, not one each.
    EXPECT_EQ(view->GetCalculations(), before + 2);
    EXPECT_EQ(view->GetPane().GetPeriods(), (std::vector<int>{0, 7, 9})) << "near-term bands in force";
    CostSettings back;
    back.Load(SettingsFile());
    EXPECT_EQ(back.farCycles, (std::vector<int>{0, 5}));
    EXPECT_EQ(back.nearCycles, (std::vector<int>{0, 7, 9}));
    EXPECT_EQ(back.calcType, 1);
    EXPECT_DOUBLE_EQ(back.tradeRateRatio, 2.0);
}

TEST_F(CostViewWorld, SettingsButtonEditsTheProgramsSettingsInTheDialog)
{
    ChartFrame* frame = MakeChartFrame();
    ASSERT_NE(frame, nullptr);
    CTACostView* view = MakeCostView(frame);
    ASSERT_NE(view, nullptr);
    // Sends what a real button click sends to its parent, including the handle of the button.
    auto press = [](CWnd* dlg, int id) {
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dlg->GetDlgItem(id)->GetSafeHwnd()));
    };
    // Stays -1 if the dialog never opens, so the check for 6 rows also proves that the hook ran.
    int far_rows = -1;
    // The hook has to be in place before the click, since the click runs the modal dialog and does
    // not return until it is closed.
    qen::winui::testing::OnModalLoop([&](CWnd* d) {
        auto* dlg = dynamic_cast<CCostSetDlg*>(d);
        if (!dlg) return;
        far_rows = dlg->GetFarPage().GetList().GetCount();
        // Row 0 shows 5, because the stored leading 0 has no row. Deleting it turns {0, 5, 10,
        // ...} into {0, 10, ...}.
        dlg->GetFarPage().GetList().SetCurSel(0);
        press(&dlg->GetFarPage(), CCostPageDlg::kDelete);
        press(dlg, CCostSetDlg::kTriangle);
        dlg->GetDlgItem(CCostSetDlg::kRatio)->SetWindowText(L"2.5");
        press(dlg, IDOK);
    });
    const int before = view->GetCalculations();
    qen::winui::testing::Click(view, view->GetButtonRects()[CTACostView::kSettingsButton].CenterPoint());
    EXPECT_EQ(far_rows, 6) << "the default far list after its leading 0";
    EXPECT_EQ(ProgramCostSettings().farCycles, (std::vector<int>{0, 10, 20, 30, 60, 100}));
    EXPECT_EQ(ProgramCostSettings().calcType, 1);
    EXPECT_DOUBLE_EQ(ProgramCostSettings().tradeRateRatio, 2.5);
    EXPECT_EQ(view->GetCalculations(), before + 1);
    EXPECT_EQ(view->GetSelectedButton(), 1) << "the settings button chooses no cost type";

    // Cancel keeps the settings and calculates nothing.
    qen::winui::testing::OnModalLoop([&](CWnd* d) {
        if (auto* dlg = dynamic_cast<CCostSetDlg*>(d)) {
            // The page is changed before the cancel, so the test shows that an edit inside the
            // dialog does not reach the program settings.
            press(&dlg->GetFarPage(), CCostPageDlg::kAdd);
            press(dlg, IDCANCEL);
        }
    });
    qen::winui::testing::Click(view, view->GetButtonRects()[CTACostView::kSettingsButton].CenterPoint());
    // Clears the hook before the test ends, because its lambda refers to the local press.
    qen::winui::testing::OnModalLoop({});
    EXPECT_EQ(ProgramCostSettings().farCycles, (std::vector<int>{0, 10, 20, 30, 60, 100}));
    EXPECT_EQ(view->GetCalculations(), before + 1);
}

TEST_F(CostViewWorld, TwoViewsShareTheSettingsAndActivationAsksForTheChartState)
{
    ChartFrame* frame = MakeChartFrame();
    ASSERT_NE(frame, nullptr);
    CTACostView* first = MakeCostView(frame);
    CTACostView* second = MakeCostView(frame);
    ASSERT_TRUE(first && second);
    // Forgets the messages that creating the two views sent to the frame, so that only the request
    // made by the activation is counted.
    frame->Forget();
    second->Activate();
    qen::winui::testing::Pump();
    const std::vector<int> codes = frame->Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CTACostView::kAskChartStateCode), 1);

    EXPECT_EQ(second->GetSelectedButton(), 1);
    qen::winui::testing::Click(first, first->GetButtonRects()[0].CenterPoint());
    // The click went to the first view; the second takes over the shared cost type when it applies
    // the cost again.
    second->ApplyCost();
    EXPECT_EQ(second->GetSelectedButton(), 0);
}

}  // namespace cost_view_test
