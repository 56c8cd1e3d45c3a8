// The K-line matrix (type 35): the interval of the K-line view beside it (when tasks are
// resubmitted, the day axis), the chart state it follows, the settings of its layout, the
// price-adjustment choice and the parameters it edits.
#include "app/charts/xw_matrix_study.h"
#include "app/chartviews/chart_state.h"
#include "app/chartviews/ta_view.h"
#include "app/shell/shell_messages.h"
#include "app/formulas/dialogs/formula_param_dlg.h"
#include "app/formulas/matrix/matrix_ta_view.h"
#include "data/xtadata.h"
#include "tests/app/formulas/matrix/matrix_list_world.h"

#include <boost/property_tree/ptree.hpp>

namespace matrix_test {
namespace {

using formula_test::store;

// The list view's calculator is also the one the K-line matrix queues its tasks in, which is why
// the counts below can be read from here.
TAF_AsynCalc& Service() { return CMatrixListView::Calculator(); }

// A frame that passes every in-process message on to the views of its page, as the main frame
// does, and keeps the chart states among them.
class PageRelayFrame : public page_test::TestFrame {
public:
    // Plain pointers to child windows, not owned here. While the list is empty nothing is passed
    // on, so a test decides when the relay starts by filling it.
    std::vector<CWnd*> pageViews;
    std::vector<ChartState> states;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == QEN_XWM_XMESSAGE) {
            if (auto* msg = reinterpret_cast<XMessage*>(lp)) {
                ChartState state;
                // ReadChartState returns false for a message that is not a chart state, so only
                // chart states are kept, in the order they arrive.
                if (ReadChartState(*msg, state)) states.push_back(state);
                for (CWnd* view : pageViews) {
                    // Each posted copy needs its own reference, because it is handled after this
                    // procedure has returned and the sender may have released the message by then.
                    // A failed post has no receiver to give the reference back, so it is released
                    // here.
                    msg->AddRef();
                    if (!view->PostMessage(QEN_XWM_XMESSAGE, 0, lp)) msg->Release();
                }
            }
        }
        return TestFrame::WindowProc(message, wp, lp);
    }
};

// Tests drive the view directly through ShowInterval, OnMessage, LoadSettings and RunMenuCommand,
// and judge it mostly by how many tasks land in the calculator's queue. The calculator does not
// run by itself here, so a task stays queued until RunQueued takes it, and a result reaches a view
// only when a test hands it over.
class MatrixTAViewTest : public MatrixListWorld {
protected:
    void SetUp() override
    {
        MatrixListWorld::SetUp();
        // Forty weekdays give valid indexes 0 to 39 for Day, which throws beyond them.
        days = Weekdays(40);
        GiveDays(kStockA, days);
    }

    CMatrixTAView* MakeView()
    {
        auto* view = CreateViewOf<CMatrixTAView>(frame, CRect(0, 0, 800, 300));
        if (!view) return nullptr;
        // Formula and symbol are in place before the request. No interval is set yet, so a view
        // fresh from here has queued nothing.
        view->SetStudy("CM");
        view->ChangeSymbol(kStockA);
        view->RequestData(true);
        qen::winui::testing::Pump();
        return view;
    }
    qen::xdatetime Day(size_t i) const { return qen::xdatetime(qen::xdate(days.at(i)), qen::xtime()); }
    // How many calculations the action asked for (the service is not running: nothing leaves
    // its queue meanwhile).
    template <class Action>
    static size_t Asked(Action act)
    {
        const size_t before = Service().QueuedCount();
        act();
        return Service().QueuedCount() - before;
    }
    // Runs the queued calculations once each.
    static void RunQueued()
    {
        // The count is fixed on entry, so tasks queued while the loop runs are left for later and
        // the loop ends.
        for (size_t n = Service().QueuedCount(); n > 0; --n) Service().OnTimer();
    }
    // Gives a default date and time when there are no bars, so a comparison fails instead of
    // reading an empty buffer.
    static qen::xdatetime FirstBar(CMatrixTAView* view)
    {
        const qen::xdatetime* times = view->GetBars().GetDateTimeBuffer();
        return times && view->GetBars().GetSize() > 0 ? times[0] : qen::xdatetime();
    }
    static XMessage* ChartStateMessage(const ChartState& state)
    {
        // The caller owns the returned message and must release it once the view has handled it.
        auto* msg = new XMessage(kChartStateCode);
        for (const auto& p : ChartStateParams(state)) msg->AddParam(p);
        return msg;
    }

    std::vector<uint32_t> days;
};

TEST_F(MatrixTAViewTest, AnEarlierStartResubmitsEveryPeriodALaterOneOnlyReloads)
{
    CMatrixTAView* view = MakeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Service().QueuedCount(), 0u) << "no interval yet: nothing asked";
    const size_t periods = view->GetPeriods().size();
    struct Step {
        const char* what;
        unsigned short type;
        size_t start, end;
        size_t submitted;
        size_t kept_start;  // the interval start afterwards
    };
    // The steps build on one another in this order. Starting at 10 submits a task for each period.
    // Moving on to 15 submits nothing, since the earlier tasks already reach back further, but the
    // bars are read anew. Going back to 5 needs older data, so the periods are submitted again.
    // The reversed interval from 30 to 20 is ignored and leaves the start at 5.
    const Step steps[] = {
        {"the first interval", 101, 10, 30, periods, 10},
        {"the same interval again", 101, 10, 30, 0, 10},
        {"a later start", 101, 15, 35, 0, 15},
        {"an earlier start", 101, 5, 35, periods, 5},
        {"a reversed interval", 101, 30, 20, 0, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(Asked([&] { view->ShowInterval(s.type, Day(s.start), Day(s.end)); }), s.submitted);
        EXPECT_EQ(view->GetIntervalStart(), Day(s.kept_start));
        EXPECT_EQ(FirstBar(view).get_date(), Day(s.kept_start).get_date()) << "the bars are read from the start";
    }
    // The interval's end does not cut the bars off. From index 5 to the last of the 40 there are
    // 35 bars, whereas stopping at index 35 would give 31.
    EXPECT_EQ(view->GetBars().GetSize(), 35);

    view->ShowInterval(0, Day(2), Day(20));
    EXPECT_EQ(view->GetBasePeriod(), 101) << "an interval of type 0 puts the axis on days";
    EXPECT_EQ(FirstBar(view).get_date(), Day(2).get_date());
}

TEST_F(MatrixTAViewTest, TheChartStateOfTheOwnSymbolCarriesTheBarCountAndTheCrossHair)
{
    CMatrixTAView* view = MakeView();
    ASSERT_NE(view, nullptr);
    // With a single period, the one result delivered below covers the whole matrix.
    view->SetPeriods({101});
    view->ShowInterval(101, Day(10), Day(39));
    RunQueued();
    // The result is made by hand with the view's own symbol, formula, period and mode, because a
    // result that differs in these need not be taken as its own.
    auto done = std::make_shared<app_evt_asyn_calc_result>();
    done->symbol = kStockA;
    done->formula = "CM";
    done->kind = kCalcMatrix;
    done->period = 101;
    done->divMode.mode = 1;
    view->OnAsynCalcResultEvent(done);
    // The pane is painted before the mouse point is read, so that the starting point is one the
    // drawn layout has settled on.
    view->RedrawWindow();
    qen::winui::testing::Pump(50);
    const POINT before = view->GetPane().GetMousePoint();

    struct Case {
        const char* what;
        symbol_info symbol;
        int origin;
        int bars;      // the K-line view's visible count
        int count;     // the matrix's afterwards
        bool cross;    // shown afterwards
        bool moved;    // the cross-hair point
    };
    // The order matters, since the view keeps its state between cases. A state for another symbol
    // changes nothing, so the count stays 0 instead of 12. Origin 0 sets the count to 20 and shows
    // the cross-hair but leaves its point alone. Only origin 1 moves the point, which is measured
    // against the position before the first case.
    const Case cases[] = {
        {"another symbol", kStockB, 1, 12, 0, false, false},
        {"an answer to code 19", kStockA, 0, 20, 20, true, false},
        {"the K-line view's own cross-hair", kStockA, 1, 20, 20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartState state;
        state.symbol = c.symbol;
        state.historyType = 101;
        state.time = Day(20);  // among the 20 bars shown from the start
        state.barCount = c.bars;
        state.cross = true;
        state.origin = c.origin;
        XMessage* msg = ChartStateMessage(state);
        // The message is handed over directly and the reference from ChartStateMessage is dropped
        // afterwards; the pump then lets any posted follow-up run before the checks.
        view->OnMessage(msg);
        msg->Release();
        qen::winui::testing::Pump(50);
        EXPECT_EQ(view->GetVisibleCount(), c.count);
        EXPECT_EQ(view->GetPane().IsCrossShown(), c.cross);
        const POINT now = view->GetPane().GetMousePoint();
        EXPECT_EQ(now.x != before.x || now.y != before.y, c.moved);
    }
}

TEST_F(MatrixTAViewTest, TheLayoutGivesAtMostEightRowsAndAMissingPeriodListKeepsThePeriods)
{
    CMatrixTAView* view = MakeView();
    ASSERT_NE(view, nullptr);
    // Ten periods against a limit of eight rows: the pane uses eight, while the view still keeps
    // the full list.
    const std::vector<uint16_t> ten = {1, 2, 3, 4, 5, 6, 101, 102, 103, 104};
    boost::property_tree::ptree layout;
    layout.put("<xmlattr>.ViewType", 35);
    layout.put("<xmlattr>.DivMode", 0);
    auto& history = layout.add_child("History", boost::property_tree::ptree{});
    // add_child is needed here because the H nodes repeat under one key.
    for (uint16_t period : ten) history.add_child("H", boost::property_tree::ptree{}).put("<xmlattr>.HisType", period);
    ASSERT_TRUE(view->LoadSettings(layout));
    EXPECT_EQ(view->GetPeriods(), ten);
    EXPECT_EQ(view->GetPane().RowsInUse(), 8);
    EXPECT_EQ(view->GetDivMode().mode, 0);
    EXPECT_EQ(view->GetPane().GetName(), "CM") << "a layout naming no formula keeps the view's";

    // Tasks follow the period list and not the visible rows, so ten are queued although eight rows
    // are in use.
    EXPECT_EQ(Asked([&] { view->ShowInterval(101, Day(10), Day(30)); }), 10u) << "every period holds a task";

    boost::property_tree::ptree without_history;
    without_history.put("<xmlattr>.ViewType", 35);
    without_history.put("<xmlattr>.Study", "CM");
    // A property tree throws when a required child is missing, so the load has to cope with an
    // absent History node and leave the periods as they were.
    EXPECT_NO_THROW(EXPECT_TRUE(view->LoadSettings(without_history)));
    EXPECT_EQ(view->GetPeriods(), ten);

    boost::property_tree::ptree saved;
    ASSERT_TRUE(view->SaveSettings(saved));
    CMatrixTAView* again = MakeView();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->LoadSettings(saved));
    EXPECT_EQ(again->GetPeriods(), ten);
    // The adjustment mode 0 of the first layout does not come back: the second layout named no
    // mode, and the view restored from the save ends on 1.
    EXPECT_EQ(again->GetDivMode().mode, 1);
}

TEST_F(MatrixTAViewTest, ChoosingTheCurrentPriceAdjustmentAsksNothing)
{
    CMatrixTAView* view = MakeView();
    ASSERT_NE(view, nullptr);
    view->ShowInterval(101, Day(10), Day(30));
    RunQueued();
    const size_t periods = view->GetPeriods().size();
    // The choices run in sequence from mode 1. Unadjusted differs and asks for each period,
    // choosing it again asks for nothing, and backward differs once more and leaves mode 2.
    const std::pair<UINT, size_t> choices[] = {
        {CMatrixTAView::kUnadjusted, periods}, {CMatrixTAView::kUnadjusted, 0}, {CMatrixTAView::kBackward, periods}};
    // The init capture copies the command, because a C++17 lambda cannot capture a structured
    // binding by name.
    for (const auto& [command, asked] : choices) EXPECT_EQ(Asked([&, c = command] { view->RunMenuCommand(c); }), asked) << command;
    EXPECT_EQ(view->GetDivMode().mode, 2);
    // The pane keeps a mode of its own, which has to follow the view's.
    EXPECT_EQ(view->GetPane().GetDividenMode().mode, 2);
}

TEST_F(MatrixTAViewTest, EditedParametersAreSavedUnderTheBasePeriodTheyWereReadFrom)
{
    // The value 5 is stored for period 102 alone and differs from the default 3, so the dialog's
    // text tells which of the two it was filled from.
    ASSERT_TRUE(store().SetParams("CM", kUsageKLine, {5}, 102));
    CMatrixTAView* view = MakeView();
    ASSERT_NE(view, nullptr);
    view->ShowInterval(102, Day(0), Day(39));
    ASSERT_EQ(view->GetBasePeriod(), 102);
    RunQueued();
    std::wstring shown;
    // RunMenuCommand does not return until the dialog closes, so the edit is done from inside the
    // modal loop. The cast skips windows that are not the parameter dialog, and the OK command
    // ends the loop.
    qen::winui::testing::OnModalLoop([&](CWnd* d) {
        auto* dialog = dynamic_cast<CFormulaParamDlg*>(d);
        if (!dialog) return;
        shown = dialog->GetGrid().GetItemText(1, 3).GetString();
        dialog->GetGrid().SetItemText(1, 3, L"9");
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const size_t asked = Asked([&] { view->RunMenuCommand(CMatrixTAView::kEditParams); });
    // The handler holds a reference to a local variable, so it is removed before the test goes on
    // and cannot be called later.
    qen::winui::testing::OnModalLoop({});
    EXPECT_EQ(shown, L"5") << "the dialog starts from the base period's values";
    std::vector<double> stored;
    // Reading with the same usage and period as the first SetParams shows that 9 replaced 5 in
    // that very slot.
    store().GetStudyParams("CM", kUsageKLine, stored, 102);
    EXPECT_EQ(stored, std::vector<double>{9});
    EXPECT_EQ(asked, view->GetPeriods().size()) << "asked again with the new values";
}

TEST_F(MatrixTAViewTest, AnActivatedMatrixAsksTheKLineViewBesideItForItsChartState)
{
    auto* page = new PageRelayFrame;
    ASSERT_TRUE(page->Create(nullptr, L"page", WS_POPUP | WS_VISIBLE, CRect(20, 20, 820, 620)));
    frames.push_back(page);
    auto* chart = CreateViewOf<CTAView>(page, CRect(0, 0, 800, 300));
    auto* matrix = CreateViewOf<CMatrixTAView>(page, CRect(0, 300, 800, 600));
    ASSERT_TRUE(chart && matrix);
    chart->OpenSymbol(kStockA);
    chart->RequestData(true);
    matrix->SetStudy("CM");
    matrix->ChangeSymbol(kStockA);
    matrix->RequestData(true);
    qen::winui::testing::Pump();
    // The page passes messages on from now: what the chart said while it was made is gone.
    page->pageViews = {chart, matrix};
    // Codes and states recorded while the views were made are dropped, so what is counted below
    // comes from the activation alone.
    page->Forget();
    page->states.clear();
    ASSERT_EQ(matrix->GetVisibleCount(), 0);

    matrix->Activate();
    // The exchange runs through posted messages: the matrix sends code 19 to the page, the page
    // relays it to the chart, and the chart's answer returns by the same way, so messages must be
    // pumped until it arrives.
    ASSERT_TRUE(qen::winui::testing::PumpUntil([&] { return !page->states.empty(); }, 10000)) << "no chart state came back";
    // The page records the state before the relayed copy has reached the matrix, so a further pump
    // is needed before the matrix is checked.
    qen::winui::testing::Pump();
    const std::vector<int> codes = page->Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), 19), codes.end()) << "the request went to the page";
    ASSERT_EQ(page->states.size(), 1u) << "one K-line view, one answer";
    const ChartState& answer = page->states.front();
    EXPECT_EQ(answer.origin, 0) << "an answer, not a move of the chart's own cross-hair";
    EXPECT_EQ(answer.symbol, kStockA);
    // The matrix started at 0, so a positive count is needed for the next comparison to prove that
    // anything was taken over.
    ASSERT_GT(answer.barCount, 0);
    EXPECT_EQ(matrix->GetVisibleCount(), answer.barCount) << "the matrix took over the chart's bar count";
    EXPECT_EQ(matrix->GetPane().IsCrossShown(), answer.cross);
    matrix->Deactivate();
}

}  // namespace
}  // namespace matrix_test
