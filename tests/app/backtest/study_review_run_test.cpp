// The single back-test run over small stored histories: what stops a start, the equity points and
// trade marks per bar, the orders of signals and stops, the date range, futures modes, the
// progress dialog it runs, a stop, the results against the multi-indicator task's, and its
// settings in Interface.xml.
#include "tests/app/backtest/backtest_world.h"

#include "app/backtest/study_review_run.h"
#include "app/config/config.h"
#include "app/config/interface_config.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "platform/codec/dm_rec_info.h"
#include "tools/quote-server/record_builder.h"

#include <boost/serialization/singleton.hpp>

#include <fstream>
#include <thread>

namespace backtest_test {
namespace {

namespace testing_ui = qen::winui::testing;

// Replays small stored histories through XStudyReviewRun and compares fills, marks and equity
// points with tables worked out by hand or with the multi-indicator task's results. The Run
// fixture collects message boxes in boxes, and Prepare resets a run's settings before RunReview,
// which returns after the progress dialog has closed. Fills are cut down to this struct by
// fills_of, so that they can be compared and printed. RefusingBook takes the place of the paper
// book through SetBookMaker to provoke failures, and hooks on the modal loop watch the dialog or
// press its buttons while a replay is going on.
struct Fill {
    uint32_t date;
    uint8_t type;
    uint8_t reason;
    float price;
    uint32_t quantity;
    friend bool operator==(const Fill&, const Fill&) = default;
};
std::ostream& operator<<(std::ostream& o, const Fill& f)
{
    // The casts matter: a uint8_t would be streamed as a character.
    return o << "{" << f.date << " type " << int(f.type) << " reason " << int(f.reason) << " at " << f.price << " x "
             << f.quantity << "}";
}

std::vector<Fill> fills_of(const std::vector<SimFill>& fills)
{
    std::vector<Fill> out;
    // Order ids, fees and the time of day are left out, so fills that differ in these alone
    // compare equal.
    for (const SimFill& f : fills) out.push_back({f.time.get_date().get_date(), f.type, f.reason, f.price, f.quantity});
    return out;
}

// A book that refuses what the paper book never does: its set-up, or the first orders.
class RefusingBook : public XSimTrade {
public:
    RefusingBook(bool refuseInit, int refusedOrders) : m_refuseInit(refuseInit), m_refusedOrders(refusedOrders) {}
    // A refused Init does not reach the paper book at all, so nothing in it has been set up.
    int Init(uint8_t futures) override { return m_refuseInit ? 1 : XSimTrade::Init(futures); }
    int PlaceOrder(int32_t id, uint8_t market, const std::string& code, uint8_t type, uint8_t reason, float price,
                   uint32_t qty, int32_t& orderId) override
    {
        // Refused orders are counted down and never passed on: they take no id and reserve no
        // cash, and orderId is left as it was. Once the count is used up, the paper book answers.
        if (m_refusedOrders > 0) {
            --m_refusedOrders;
            return 1;
        }
        return XSimTrade::PlaceOrder(id, market, code, type, reason, price, qty, orderId);
    }

private:
    const bool m_refuseInit;
    int m_refusedOrders;
};

class Run : public BacktestWorld {
protected:
    void SetUp() override
    {
        BacktestWorld::SetUp();
        testing_ui::AnswerMessageBoxes([this](const testing_ui::MessageBoxCall& call) {
            boxes.push_back(qen::text::wide_to_utf8(call.text));
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The hooks capture the fixture or locals of a test, so none may stay behind for the next
        // one.
        testing_ui::ResetHooks();
        BacktestWorld::TearDown();
    }

    // A day run without adjustment, fee or stored settings, over the last `bars` bars.
    static void Prepare(XStudyReviewRun& run, const symbol_info& s, const char* formula, int bars = 500)
    {
        StudyReviewSetting& set = run.Setting();
        // A new run takes its settings from the interface configuration; replacing them all keeps
        // a stored value from changing the expected figures.
        set = StudyReviewSetting();
        set.adjustMode = 0;
        set.feeRate = 0;
        set.initialCapital = 120000;
        set.symbol = s;
        // With the default of 500 the short histories of these tests are replayed whole.
        set.barCount = bars;
        set.formulaName = gbk(formula);
    }

    std::vector<std::string> boxes;
};

TEST_F(Run, AStartEndsBeforeTheReplayWithoutHistoryFormulaOrBook)
{
    const symbol_info s = Stocks().at(0);
    AddFormula("测试", "BUY(C>=12);");
    XStudyReviewRun run;
    bool finished = false;
    // The handler stays on the run, so the same flag shows below that the good start calls it and
    // the failed ones do not.
    run.SetFinishedHandler([&] { finished = true; });
    Prepare(run, s, "测试");
    EXPECT_FALSE(run.RunReview(nullptr));
    EXPECT_EQ(boxes, std::vector<std::string>{"请先下载历史数据"});
    EXPECT_TRUE(run.HasStudy()) << "the formula loads before the data";

    // Stored after the first failure, so that the next start can fail on the unknown formula alone
    // and the later one on the first run can succeed.
    GiveBars(s, {flat(20240311, 10)});
    boxes.clear();
    XStudyReviewRun other;
    Prepare(other, s, "没有");
    EXPECT_FALSE(other.RunReview(nullptr));
    EXPECT_TRUE(boxes.empty()) << "an unknown formula ends the start silently";
    EXPECT_FALSE(other.HasStudy());
    EXPECT_FALSE(finished);

    // A book that cannot be set up: the run before it stays whole.
    ASSERT_TRUE(run.RunReview(nullptr));
    ASSERT_TRUE(finished);
    finished = false;
    // The maker is called at the next start, so it can be exchanged on a run that already has
    // results.
    run.SetBookMaker([] { return std::make_unique<RefusingBook>(true, 0); });
    boxes.clear();
    EXPECT_FALSE(run.RunReview(nullptr));
    EXPECT_EQ(boxes, std::vector<std::string>{"初始化交易失败"});
    // The one point belongs to the earlier successful run over the single bar; the failed start
    // must not clear it.
    EXPECT_EQ(run.GetEquityCurve().size(), 1u);
    EXPECT_FALSE(finished);
}

// The book refuses the first two orders: the replay goes on, the buy is tried again at the next
// bar with the signal, and "委托失败" is told once, on the UI thread, after the run: the progress
// dialog is closed and the results are whole by then.
TEST_F(Run, RefusedOrdersAreToldOnceOnTheUIThreadAfterTheRun)
{
    const symbol_info s = Stocks().at(0);
    GiveBars(s, {flat(20240311, 12), flat(20240312, 12), flat(20240313, 9), flat(20240314, 12), flat(20240315, 13)});
    AddFormula("测试", "BUY(C>=12);SELL(C<=9);");
    XStudyReviewRun run;
    Prepare(run, s, "测试");
    // The two refusals meet the buy signals of the 11th and 12th. On the 13th there is nothing to
    // sell, so the first fill is the buy of the 14th.
    run.SetBookMaker([] { return std::make_unique<RefusingBook>(false, 2); });
    struct told {
        std::string text;
        bool onUiThread;
        bool dialogClosed;
        size_t innerPoints;
    };
    std::vector<told> seen;
    const std::thread::id ui = std::this_thread::get_id();
    testing_ui::AnswerMessageBoxes([&](const testing_ui::MessageBoxCall& call) {
        // The state is taken while the box is being shown. Looked at after RunReview, the dialog
        // would be closed and the points complete whatever the order had been.
        seen.push_back({qen::text::wide_to_utf8(call.text), std::this_thread::get_id() == ui,
                        run.GetProgressDialog().GetSafeHwnd() == nullptr, run.GetData()->m_vAuxDouble.size()});
        return IDOK;
    });
    ASSERT_TRUE(run.RunReview(nullptr));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "委托失败");
    EXPECT_TRUE(seen[0].onUiThread);
    EXPECT_TRUE(seen[0].dialogClosed);
    EXPECT_EQ(seen[0].innerPoints, 5u);
    EXPECT_EQ(fills_of(run.GetFills()), (std::vector<Fill>{{20240314, kOrderBuy, 0, 12, 10000}}));
    // The refused bars have the mark 0: a mark stands for a fill, not for a signal.
    EXPECT_EQ(run.GetTradeMarks(), (std::vector<int32_t>{0, 0, 0, 10, 0}));
    EXPECT_EQ(run.GetBuyCount(), 1);
}

TEST_F(Run, EveryBarGetsAPointAndAMarkAndOnlyBarsInRangeTrade)
{
    constexpr uint8_t B = kOrderBuy, S = kOrderSell;
    struct row {
        const char* what;
        std::string formula;
        std::vector<Bar> bars;
        qen::xdate start, end;
        std::vector<Fill> fills;
        // One number for each bar: 10 for an opening fill, 1 for a closing one and their sum when
        // a bar has both.
        std::vector<int32_t> marks;
        // Total return on the initial capital in percent, at the close of each bar, rounded to two
        // decimals.
        std::vector<double> points;
    };
    // First row: the 90000 left after the sale at 9 buys 7500 at 12, and selling those at 13 makes
    // 97500, or -18.75 %. Second row: 95000 / 12 is 7916, rounded down to 7900 by lots of 100,
    // with 200 left in cash; selling at 13 makes 102900, or -14.25 %. There the fourth bar opens
    // at 12.5 and reaches 14, so the level of 13 lies inside it. Third row: the buy signal of the
    // 11th is passed over, and the last bar has nothing left to sell.
    const std::vector<row> rows = {
        {"a repeated buy signal buys once", "BUY(C>=12);SELL(C<=9 OR C=13);",
         {flat(20240311, 12), flat(20240312, 12), flat(20240313, 9), flat(20240314, 12), flat(20240315, 13)},
         {}, {},
         {{20240311, B, 0, 12, 10000}, {20240313, S, 0, 9, 10000}, {20240314, B, 0, 12, 7500}, {20240315, S, 0, 13, 7500}},
         {10, 0, 1, 10, 1},
         {0, 0, -25, -25, -18.75}},
        {"a stop-loss through a gap sells at the open, a stop-profit at its level", "REGRESSTEST(C=12,0,10,13);",
         {flat(20240311, 12), {20240312, 9.5, 9.8, 9, 9.6}, flat(20240313, 12), {20240314, 12.5, 14, 12, 13.5}},
         {}, {},
         {{20240311, B, 0, 12, 10000}, {20240312, S, 1, 9.5f, 10000}, {20240313, B, 0, 12, 7900},
          {20240314, S, 2, 13, 7900}},
         {10, 1, 10, 1},
         {0, -20.83, -20.83, -14.25}},
        {"bars before the start date get points and marks but no orders", "BUY(C>=12);SELL(C<=9);",
         {flat(20240311, 12), flat(20240312, 9), flat(20240313, 12), flat(20240314, 9), flat(20240315, 9)},
         qen::xdate(20240313u), {},
         {{20240313, B, 0, 12, 10000}, {20240314, S, 0, 9, 10000}},
         {0, 0, 10, 1, 0},
         {0, 0, 0, -25, -25}},
    };
    const std::vector<symbol_info> s = Stocks();
    for (size_t i = 0; i < rows.size(); ++i) {
        const row& r = rows[i];
        // Each row has a stock of its own, so bars stored for one row cannot turn up in another's
        // history.
        GiveBars(s.at(i), r.bars);
        // The rows share one formula name, so the previous row's formula has to go before the new
        // one is added.
        formula_test::store().RemoveStudy(gbk("测试"));
        AddFormula("测试", r.formula);
        XStudyReviewRun run;
        Prepare(run, s.at(i), "测试");
        run.Setting().startDate = r.start;
        run.Setting().endDate = r.end;
        ASSERT_TRUE(run.RunReview(nullptr)) << r.what;
        EXPECT_EQ(fills_of(run.GetFills()), r.fills) << r.what;
        EXPECT_EQ(run.GetTradeMarks(), r.marks) << r.what;
        std::vector<double> points;
        // Values such as -20.8333 have no short exact form; the comparison with the data object
        // below uses the unrounded points.
        for (const double p : run.GetEquityCurve()) points.push_back(std::round(p * 100) / 100);
        EXPECT_EQ(points, r.points) << r.what;
        // The chart reads the curve and the marks from the data object.
        const XStudyReviewTAData& d = *run.GetData();
        EXPECT_EQ(d.m_vAuxDouble, run.GetEquityCurve()) << r.what;
        EXPECT_EQ(std::vector<int32_t>(d.m_vAuxInt.begin(), d.m_vAuxInt.end()), r.marks) << r.what;
        // Sales made by a stop count as sales here, as the second row shows.
        EXPECT_EQ(run.GetBuyCount() + run.GetSellCount(), static_cast<int32_t>(r.fills.size())) << r.what;
        EXPECT_TRUE(boxes.empty()) << r.what;
    }
}

TEST_F(Run, FuturesModesTradeTheirSides)
{
    const symbol_info f = Futures().at(0);
    GiveBars(f, {flat(20240311, 100), flat(20240312, 110), flat(20240313, 100)});
    // BUY and SELL open and close the long side, BUYK and SELLK the short side. With closes of
    // 100, 110 and 100, the short opens on the first bar and the long on the second. Mode 1
    // follows the long pair, mode 2 the short pair and mode 3 both, so in mode 3 the second and
    // third bars each close one side and open the other.
    AddFormula("双向", "BUY(C>=110);SELL(C<=100);BUYK(C<=100);SELLK(C>=110);");
    struct row {
        uint8_t mode;
        std::vector<uint8_t> types;
        std::vector<int32_t> marks;
    };
    // Mode 3 closes the short and opens the long on the second bar: mark 11.
    const std::vector<row> rows = {
        {1, {kOrderOpenLong, kOrderCloseLong}, {0, 10, 1}},
        {2, {kOrderOpenShort, kOrderCloseShort, kOrderOpenShort}, {10, 1, 10}},
        {3, {kOrderOpenShort, kOrderCloseShort, kOrderOpenLong, kOrderCloseLong, kOrderOpenShort}, {10, 11, 11}},
    };
    for (const row& r : rows) {
        XStudyReviewRun run;
        Prepare(run, f, "双向");
        run.Setting().futuresMode = r.mode;
        ASSERT_TRUE(run.RunReview(nullptr));
        std::vector<uint8_t> types;
        for (const SimFill& fill : run.GetFills()) types.push_back(fill.type);
        EXPECT_EQ(types, r.types) << "mode " << int(r.mode);
        EXPECT_EQ(run.GetTradeMarks(), r.marks) << "mode " << int(r.mode);
    }
}

TEST_F(Run, ResultsEqualThoseOfTheMultiIndicatorTaskOnTheSameBars)
{
    const symbol_info s = Stocks().at(0);
    GiveBars(s, random_walk(7, 300));
    AddFormula("均线", "MA5:=MA(C,5);MA20:=MA(C,20);REGRESSTEST(CROSS(MA5,MA20),CROSS(MA20,MA5),C*0.93,C*1.2);");

    XMultiStudyReviewTask task;
    ReviewParams p = Params({s}, {"均线"});
    task.SetParams(p);
    RunToEnd(task);
    ASSERT_EQ(task.GetResults()->size(), 1u);
    // A reference into the task's results, not a copy, so the task has to stay alive and must not
    // be run again before the comparisons are done.
    const ReviewResult& expected = task.GetResults()->front();

    XStudyReviewRun run;
    Prepare(run, s, "均线");
    // Prepare has set a fee of 0 and its own capital; both engines need the same figures, or
    // quantities and assets would drift apart.
    run.Setting().feeRate = p.feeRate;
    run.Setting().initialCapital = p.initialCapital;
    ASSERT_TRUE(run.RunReview(nullptr));
    const ReviewResult& got = run.GetResult();
    // Guards against an empty comparison: without trades all the checks below would hold
    // trivially.
    ASSERT_GT(expected.fills.size(), 4u) << "the walk must trade";
    EXPECT_EQ(fills_of(got.fills), fills_of(expected.fills));
    // Compared exactly, since the same fills worked out in the same order must give the same sum.
    // The rates below are allowed gtest's few units in the last place.
    EXPECT_EQ(got.fund.totalAssets, expected.fund.totalAssets);
    EXPECT_EQ(std::make_tuple(got.winCount, got.lossCount, got.maxWinStreak, got.maxLossStreak),
              std::make_tuple(expected.winCount, expected.lossCount, expected.maxWinStreak, expected.maxLossStreak));
    for (const auto& [a, b] : std::vector<std::pair<double, double>>{
             {got.successRate, expected.successRate}, {got.maxProfitRate, expected.maxProfitRate},
             {got.avgLossRate, expected.avgLossRate}, {got.maxStreakLoss, expected.maxStreakLoss},
             {got.maxProfitShare, expected.maxProfitShare}, {got.annualReturn, expected.annualReturn}})
        EXPECT_DOUBLE_EQ(a, b);
    // Every replayed month has a row, with the task's figures.
    ASSERT_EQ(got.months.size(), expected.months.size());
    // Needs the equal sizes asserted above, as both lists are read with one index.
    for (size_t i = 0; i < got.months.size(); ++i) {
        EXPECT_EQ(got.months[i].key, expected.months[i].key);
        EXPECT_EQ(got.months[i].tradeCount, expected.months[i].tradeCount);
        EXPECT_DOUBLE_EQ(got.months[i].closingAssets, expected.months[i].closingAssets);
    }
    EXPECT_EQ(got.years.size(), expected.years.size());
}

TEST_F(Run, TheProgressDialogCountsEveryBarAndClosesItselfAndStopEndsTheReplay)
{
    const symbol_info s = Stocks().at(0);
    std::vector<Bar> bars;
    // With a close of 10 throughout, the buy condition C>=12 is never met, so the replay does
    // nothing but count bars.
    for (const uint32_t day : kline_test::weekdays_before(20240315, 500)) bars.push_back(flat(day, 10));
    GiveBars(s, bars);
    AddFormula("测试", "BUY(C>=12);");
    XStudyReviewRun run;
    Prepare(run, s, "测试");
    // What each of the run's messages leaves the dialog showing: the first bar's count, in
    // between at most a few, the last. The first message may come before the dialog's loop has
    // started (this hook runs then): it is the only one that can.
    std::vector<std::string> shown;
    const auto status = [&run] { return qen::text::wide_to_utf8(run.GetProgressDialog().m_status.GetString()); };
    testing_ui::OnModalLoop([&](CWnd* d) {
        // Picks up a count that was set before the hook below is in place; otherwise the first
        // entry could be a later bar.
        if (!status().empty()) shown.push_back(status());
        // The hook passes the message to the dialog itself, so that the label is read after it has
        // been updated, and returns true so that the message is not handled twice. Other messages
        // return false and take their normal way.
        qen::winui::SetWindowMessageHook(d->GetSafeHwnd(), [&, d](UINT message, WPARAM wp, LPARAM lp, LRESULT& result) {
            if (message != CProgressDlg::UpdateMessage() || wp != CProgressDlg::kSetPosition) return false;
            result = d->WindowProc(message, wp, lp);
            shown.push_back(status());
            return true;
        });
    });
    ASSERT_TRUE(run.RunReview(nullptr));
    // The hook refers to this run and to shown; without removing it, later dialogs would add to
    // the list.
    testing_ui::OnModalLoop({});
    CProgressDlg& dialog = run.GetProgressDialog();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), "运算中...(1/500)");
    EXPECT_EQ(shown.back(), "运算中...(500/500)");
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << "closed by the run's end";
    EXPECT_EQ(run.GetEquityCurve().size(), 500u);

    // "停止" as soon as the dialog shows: the replay ends after its bar, the results are whole.
    testing_ui::OnModalLoop([](CWnd* d) { d->SendMessage(WM_COMMAND, MAKEWPARAM(CProgressDlg::kStop, BN_CLICKED), 0); });
    ASSERT_TRUE(run.RunReview(nullptr));
    // Counts on the stop being handled before all 500 bars have been replayed, which is why the
    // history is this long.
    EXPECT_LT(run.GetEquityCurve().size(), 500u);
    // Stopped or not, a replayed bar has both a point and a mark, so the two lists stay equally
    // long.
    EXPECT_EQ(run.GetTradeMarks().size(), run.GetEquityCurve().size());
    EXPECT_EQ(run.GetData()->m_vAuxDouble.size(), run.GetEquityCurve().size()) << "finished before RunReview returned";
}

TEST_F(Run, TheDialogShowsTheWorkersCountAndIgnoresEnterEscapeAndLateMessages)
{
    CProgressDlg dialog;
    // No run stands behind this dialog, so the total shown after the slash is set by hand.
    dialog.m_total = 500;
    std::vector<std::string> shown;
    std::thread worker;
    HWND window = nullptr;
    testing_ui::OnModalLoop([&](CWnd* d) {
        // Enter and Escape leave it open.
        d->SendMessage(WM_COMMAND, IDOK, 0);
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_NE(dialog.LiveWindow(), nullptr);
        // The worker gets the bare window handle and does not touch the dialog object, which
        // belongs to this thread. The copy in window outlives the dialog for the late message at
        // the end.
        const HWND h = window = d->GetSafeHwnd();
        // SendMessage to another thread's window waits until that thread has handled it, so the
        // counts arrive in order and kClose comes after the 500th.
        worker = std::thread([h] {
            for (int i = 1; i <= 500; ++i) ::SendMessage(h, CProgressDlg::UpdateMessage(), CProgressDlg::kSetPosition, i);
            ::SendMessage(h, CProgressDlg::UpdateMessage(), CProgressDlg::kClose, 0);
        });
        // The messages have to be pumped here, since the worker is held in its first SendMessage
        // until this thread handles it. How many get through before the pump ends is open, so the
        // text caught next is checked by its prefix alone.
        ASSERT_TRUE(testing_ui::PumpUntil([&] { return dialog.m_position >= 1; }, 60000));
        shown.push_back(qen::text::wide_to_utf8(dialog.m_status.GetString()));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Joined after the modal loop has ended. Joining inside the hook would deadlock, with the
    // worker waiting for this thread to take its message.
    worker.join();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("运算中...(", 0), 0u);
    EXPECT_EQ(qen::text::wide_to_utf8(dialog.m_status.GetString()), "运算中...(500/500)");
    ::SendMessage(window, CProgressDlg::UpdateMessage(), CProgressDlg::kSetPosition, 7);
    EXPECT_EQ(dialog.m_position, 500) << "a message after closing changes nothing";
}

TEST_F(Run, TheSettingsRoundTripThroughInterfaceXmlAndTheMinuteFlagComesFromSimulateMin)
{
    CInterfaceConfig& config = boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig();
    // The configuration is one object for the whole process, so its old value is kept here and put
    // back and saved at the end.
    const StudyReviewInput before = config.StudyReview;
    {
        XStudyReviewRun run;
        StudyReviewSetting& set = run.Setting();
        set.period = 3;
        set.adjustMode = 2;
        set.startDate = qen::xdate(20230102u);
        set.endDate = qen::xdate(20231229u);
        set.barCount = 0;
        set.initialCapital = 500000;
        set.feeRate = 0.0003;
        set.futuresMode = 3;
        set.symbol = symbol_info{2, "300001"};
        set.formulaName = gbk("均线交叉");
        // Writes the settings to the configuration file; changing Setting() alone does not show
        // that anything was stored.
        ASSERT_TRUE(run.SaveSetting());
    }
    // A fresh object loaded from disk, so the values found must have gone through the file and not
    // just through the shared object in memory.
    CInterfaceConfig reread;
    reread.Load();
    EXPECT_EQ(reread.StudyReview.study, gbk("均线交叉"));
    // The next run takes its settings from the shared configuration, so what was read from disk is
    // put there first.
    config = reread;
    {
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the run below is constructed.
        std::ofstream(XPath::GetSysPath(0) + "/SimulateMin.ini") << "[Simulate]\nMin=1\n";
        XStudyReviewRun run;
        const StudyReviewSetting& set = run.Setting();
        EXPECT_EQ(std::make_tuple(set.period, set.adjustMode, set.startDate.get_date(), set.endDate.get_date(), set.barCount,
                                  set.initialCapital, set.feeRate, set.futuresMode, set.symbol, set.formulaName),
                  std::make_tuple(uint16_t(3), uint8_t(2), 20230102u, 20231229u, 0, 500000.0, 0.0003, uint8_t(3),
                                  (symbol_info{2, "300001"}), gbk("均线交叉")));
        EXPECT_TRUE(run.IsMinuteReplay());
        // Left in place, the file would turn the runs of later tests into minute replays.
        std::remove((XPath::GetSysPath(0) + "/SimulateMin.ini").c_str());
    }
    config.StudyReview = before;
    config.Save();
}

TEST_F(Run, TheChartFormulasAreAddedOnce)
{
    XStudyReviewRun::RegisterStudies();
    XStudyReviewRun::RegisterStudies();
    TAF_StudyPtr curve, marks;
    ASSERT_TRUE(formula_test::store().FindStudy(gbk("收益曲线"), curve));
    ASSERT_TRUE(formula_test::store().FindStudy(gbk("标记回测买卖点"), marks));
    // The curve's source is compared word for word, whereas for the marks it is enough that the
    // formula compiles.
    EXPECT_EQ(curve->source, gbk("收益率:__INNER(0);"));
    TAF_CompileResultPtr compiled;
    EXPECT_TRUE(formula_test::store().GetCompileResult(gbk("标记回测买卖点"), compiled));
}

// Date and time are plain decimal numbers: 20240314 and 93500 stand for 09:35:00 on 14 March 2024.
struct MinuteBar {
    uint32_t date, time;
    double close;
};

// Five-minute bars (flat at their close) stored as the symbol's history of that period.
void GiveFiveMinuteBars(const symbol_info& symbol, const std::vector<MinuteBar>& bars)
{
    dm_rec_info fields;
    // The fields have to be named before the records are made, because the put calls below write
    // into existing columns: 102 is the date and 101 the time.
    fields.append({102, 101, 104, 107, 108, 105, 211, 214});
    qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
        const int row = static_cast<int>(i);
        const MinuteBar& b = bars[i];
        quote_server::put_date(rs, row, 102, qen::xdate(b.date));
        quote_server::put_time(rs, row, 101, qen::xtime(b.time));
        quote_server::put_bar(rs, row, {b.close, b.close, b.close, b.close, 1000, 1000 * b.close});
    }
    // The import's result counts as success below 100. The last argument is the period, and a run
    // reads these bars only with its own period set to 2 as well.
    ASSERT_LT(QuoApi::ImportHistory(symbol, rs, 2), 100) << symbol.code;
}

TEST_F(Run, AMinuteRunSellsOnlyAfterTheBuyingDayAndAShortRunCountsAsOneDay)
{
    AddFormula("测试", "BUY(C>=12);SELL(C<=9);");
    struct row {
        const char* what;
        std::vector<MinuteBar> bars;
        std::vector<Fill> fills;
    };
    // A sell signal later on the buying day places no order; the next day's first bar sells.
    const std::vector<row> rows = {
        {"two days",
         {{20240314, 93500, 12}, {20240314, 94000, 9}, {20240314, 94500, 9}, {20240315, 93500, 9}},
         {{20240314, kOrderBuy, 0, 12, 10000}, {20240315, kOrderSell, 0, 9, 10000}}},
        {"one morning", {{20240315, 93500, 12}, {20240315, 94000, 9}, {20240315, 94500, 12.6}},
         {{20240315, kOrderBuy, 0, 12, 10000}}},
    };
    const std::vector<symbol_info> stocks = Stocks();
    for (size_t i = 0; i < rows.size(); ++i) {
        const row& r = rows[i];
        SCOPED_TRACE(r.what);
        GiveFiveMinuteBars(stocks.at(i), r.bars);
        XStudyReviewRun run;
        Prepare(run, stocks.at(i), "测试");
        // Prepare leaves the default period, so it is changed to the one under which the bars were
        // stored.
        run.Setting().period = 2;
        ASSERT_TRUE(run.RunReview(nullptr));
        EXPECT_EQ(fills_of(run.GetFills()), r.fills);
        EXPECT_TRUE(boxes.empty()) << "no order was even placed on the buying day";
    }
    // The morning ends 5 % up, an hour's span: annualised over one day, not over none.
    XStudyReviewRun run;
    // Uses the second row's stock again, whose three bars are still stored from the loop.
    Prepare(run, stocks.at(1), "测试");
    run.Setting().period = 2;
    ASSERT_TRUE(run.RunReview(nullptr));
    const double ratio = run.GetResult().fund.profitRatio;
    // Bought at 12 and valued at 12.6: 126000 / 120000 - 1 = 0.05. The tolerance takes up the
    // rounding of the stored price.
    EXPECT_NEAR(ratio, 0.05, 1e-6);
    // The exponent is 365 / 1. As 1.05 to the power of 365 is about 54 million, a fixed small
    // tolerance would be finer than a double can hold, so it grows with the value.
    EXPECT_NEAR(run.GetResult().annualReturn, std::pow(1 + ratio, 365) - 1, 1e-9 * std::pow(1 + ratio, 365));
}

}  // namespace
}  // namespace backtest_test
