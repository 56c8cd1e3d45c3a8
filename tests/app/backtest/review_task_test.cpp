// The back-test task over small stored histories: what stops a start, the notices of a run, the
// orders its formulas' signals and stops make, the date range, futures modes, and a stop.
#include "tests/app/backtest/backtest_world.h"

#include "app/backtest/sim_trade_api.h"

#include <atomic>
#include <optional>

namespace backtest_test {
namespace {

using Task = BacktestWorld;

// The task hands its error out as wide text. It is taken through the narrow code page to UTF-8 so
// that it compares directly with the literals in these tests.
std::string last_error(const XMultiStudyReviewTask& task)
{
    CString text;
    task.GetLastError(text);
    return XStr::GBK2UTF8(XStr::UNC2ASC(text));
}

TEST_F(Task, AStartStopsAtTheFirstSymbolWithoutHistoryOrAnUnknownFormula)
{
    const std::vector<symbol_info> s = Stocks();
    ASSERT_GE(s.size(), 3u);
    GiveBars(s[0], {flat(20240311, 10), flat(20240312, 10)});
    // The third symbol has bars and the second has none, so the start has to stop in the middle of
    // the list. The expected lines below end with the second symbol's failure and hold no line for
    // the third.
    GiveBars(s[2], {flat(20240311, 10), flat(20240312, 10)});
    AddFormula("买卖", "BUY(C>=12);SELL(C<=9);");

    XMultiStudyReviewTask task;
    task.SetNotifyWindow(window.GetSafeHwnd());
    task.SetParams(Params({s[0], s[1], s[2]}, {"买卖"}));
    EXPECT_FALSE(task.Start());
    EXPECT_EQ(last_error(task), "请先下载历史数据");
    EXPECT_EQ(window.Lines(), (std::vector<std::string>{"开始回归测试(共3个品种对1个指标)", "读取K线数据(" + s[0].code + ")...成功",
                                                        "读取K线数据(" + s[1].code + ")...失败"}));
    EXPECT_FALSE(task.IsRunning());

    // The symbol now has its history and the first formula exists, so the missing second formula
    // is the one thing left to stop the start.
    task.SetParams(Params({s[0]}, {"买卖", "没有"}));
    EXPECT_FALSE(task.Start());
    EXPECT_EQ(last_error(task), "无法取得指标信息");
}

// The world's clock, its monotonic time a frame (16 ms) further on at every reading.
class FrameAReadingClock final : public qen::clock {
public:
    // Keeps a reference, so the wrapped clock must outlive this one.
    explicit FrameAReadingClock(const qen::clock& world) : m_world(world) {}
    wall_point wall() const override { return m_world.wall(); }
    // The count goes up before it is used, so the first reading is already 16 ms ahead, the second
    // 32 ms, and no two readings fall within the same frame.
    mono_point mono() const override { return m_world.mono() + std::chrono::milliseconds(16) * ++m_readings; }

private:
    const qen::clock& m_world;
    // Mutable because reading the time is a const call, and atomic because the run's worker thread
    // can read the clock at the same time as the test's thread.
    mutable std::atomic<int64_t> m_readings{0};
};

// The bars revealed within one frame are told in one progress notice; the symbol's first and
// last count always are, so the window's label ends at every symbol's total.
TEST_F(Task, ARunSendsItsNoticesInOrderAndAtMostOneProgressAFrame)
{
    const std::vector<symbol_info> s = Stocks();
    ASSERT_GE(s.size(), 2u);
    GiveBars(s[0], {flat(20240311, 10), flat(20240312, 10), flat(20240313, 10)});
    GiveBars(s[1], {flat(20240311, 10), flat(20240312, 10), flat(20240313, 10), flat(20240314, 10)});
    // The formula has an output line but no signal, so no order can add a notice to the expected
    // sequences.
    AddFormula("空", "X:C;");
    using Notices = std::vector<std::pair<int, int>>;
    // Pairs of a notice's kind and value. The three text lines of kind 2 are the opening line and
    // one reading line for each of the two symbols, and they come before the notice of kind 0.
    const Notices start = {{2, 0}, {2, 0}, {2, 0}, {0, 0}};
    struct Case {
        const char* name;
        bool framePerReading;
        Notices first, second;  // each symbol's notices from its first line to its last
    };
    // In each sequence the value with kind 4 is the symbol's bar count, and kind 3 counts the bars
    // up from 0. With three bars the still clock lets only 0 and 3 through, because 1 and 2 fall
    // in the same frame. With the stepping clock all of 0, 1, 2 and 3 are sent.
    const Case cases[] = {
        {"a still clock: every symbol's first and last count", false,
         {{2, 0}, {4, 3}, {3, 0}, {3, 3}, {2, 0}}, {{2, 0}, {4, 4}, {3, 0}, {3, 4}, {2, 0}}},
        {"a frame between bars: every bar's count", true,
         {{2, 0}, {4, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 0}},
         {{2, 0}, {4, 4}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameAReadingClock stepping(clock);
        // Stays empty in the first case, which leaves the world's own clock in place. It is
        // declared after the stepping clock and before the task, so the task is destroyed first,
        // then the installation, then the clock it points to.
        std::optional<qen::scoped_clock> installed;
        if (c.framePerReading) installed.emplace(stepping);
        // Both cases report to the same window, so the notices of the case before must go.
        window.notices.clear();
        XMultiStudyReviewTask task;
        task.SetParams(Params({s[0], s[1]}, {"空"}));
        RunToEnd(task);
        Notices got;
        for (const auto& n : window.notices) got.emplace_back(n.kind, n.value);
        Notices expected = start;
        expected.insert(expected.end(), c.first.begin(), c.first.end());
        expected.insert(expected.end(), c.second.begin(), c.second.end());
        // Two notices close the run once, after the last symbol and not after each one. The second
        // of them is the closing line checked below.
        expected.insert(expected.end(), {{1, 0}, {2, 0}});
        EXPECT_EQ(got, expected);
        EXPECT_EQ(window.Lines().back(), "全部品种测试完成");
        const std::vector<ReviewResult>* results = task.GetResults();
        ASSERT_NE(results, nullptr);
        ASSERT_EQ(results->size(), 2u);
        EXPECT_TRUE(results->front().fills.empty()) << "a formula that never signals";
        // The equity has one point for each bar, 3 and 4, even though nothing was traded.
        EXPECT_EQ(results->front().equity.size(), 3u);
        EXPECT_EQ(results->back().equity.size(), 4u);
    }
}

TEST_F(Task, AStartWhileRunningFailsAndAStopEndsTheRunWithoutItsClosingLine)
{
    const symbol_info s = Stocks().at(0);
    GiveBars(s, {flat(20240311, 10), flat(20240312, 10), flat(20240313, 10)});
    AddFormula("空", "X:C;");
    XMultiStudyReviewTask task;
    task.SetParams(Params({s}, {"空"}));
    task.SetNotifyWindow(window.GetSafeHwnd());
    ASSERT_TRUE(task.Start());
    // The worker waits in its first notice until this thread handles it.
    EXPECT_TRUE(task.IsRunning());
    EXPECT_EQ(task.GetResults(), nullptr) << "no results while a run is active";
    EXPECT_FALSE(task.ExportAll(CString(L"/nowhere")));
    // The refused start must not disturb the run that is active; it leaves only its error text.
    EXPECT_FALSE(task.Start());
    EXPECT_EQ(last_error(task), "运行中");
    // Nothing has pumped this thread's messages since the start, so the worker may still be
    // waiting on it. Stop() has to end the run from that state, and the run must be over when it
    // returns.
    EXPECT_TRUE(task.Stop());
    EXPECT_FALSE(task.IsRunning());
    // Handles the notices still queued for the window, so the last line and the last kind read
    // below really are the final ones.
    qen::winui::testing::Pump();
    const std::vector<std::string> lines = window.Lines();
    EXPECT_EQ(lines.back(), "运算过程被用户中止");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "全部品种测试完成"), 0);
    const std::vector<int> kinds = window.Kinds();
    // A stopped run still sends its ended notice, so the window can tell that it is over, but not
    // the finished one.
    EXPECT_EQ(kinds.back(), XMultiStudyReviewTask::kEnded);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), XMultiStudyReviewTask::kFinished), 0);
}

// The part of a fill these tests compare. Equality is exact, prices included, so an expected price
// has to be the very float the simulation stores.
struct Fill {
    uint32_t date;
    uint8_t type;
    uint8_t reason;
    float price;
    uint32_t quantity;
    friend bool operator==(const Fill&, const Fill&) = default;
};
// Lets a failed comparison print the fills. The two byte fields are cast to int because a stream
// would print them as characters.
std::ostream& operator<<(std::ostream& o, const Fill& f)
{
    return o << "{" << f.date << " type " << int(f.type) << " reason " << int(f.reason) << " at " << f.price << " x "
             << f.quantity << "}";
}

std::vector<Fill> fills_of(const ReviewResult& r)
{
    std::vector<Fill> out;
    for (const SimFill& f : r.fills) out.push_back({f.time.get_date().get_date(), f.type, f.reason, f.price, f.quantity});
    return out;
}

// Runs one formula over one symbol's bars with no fee and a capital of 120000, and gives the fills.
class Orders : public BacktestWorld {
protected:
    std::vector<Fill> Run(const symbol_info& s, const std::string& formula, const std::vector<Bar>& bars,
                          const std::function<void(ReviewParams&)>& adjust = {})
    {
        GiveBars(s, bars);
        // Each call reuses one formula name with a different source, so the formula of the call
        // before is removed first.
        formula_test::store().RemoveStudy(gbk("测试"));
        AddFormula("测试", formula);
        XMultiStudyReviewTask task;
        ReviewParams p = Params({s}, {"测试"});
        p.feeRate = 0;
        p.initialCapital = 120000;
        if (adjust) adjust(p);
        task.SetParams(p);
        RunToEnd(task);
        // Kept even when the run completes: a refused order leaves its text here without ending
        // the run, which the first row of the table relies on.
        error = last_error(task);
        const std::vector<ReviewResult>* results = task.GetResults();
        // A run that gives no result returns an empty list. The callers all expect at least one
        // fill, so this shows up as a mismatch and not as a pass.
        if (!results || results->size() != 1) return {};
        return fills_of(results->front());
    }
    std::string error;
};

TEST_F(Orders, SignalsAndStopsMakeTheseOrders)
{
    constexpr uint8_t B = kOrderBuy, S = kOrderSell;
    // An empty error means that the row does not check the error text, not that there must be
    // none.
    struct row {
        const char* what;
        std::string formula;
        std::vector<Bar> bars;
        std::vector<Fill> fills;
        std::string error;
    };
    // The third and fourth arguments of REGRESSTEST are the stop-loss and stop-profit levels, and
    // reasons 1 and 2 in the fills tell which one sold. With a stop-loss at 10, a bar opening at
    // 9.5 sells at 9.5, while one opening at 10.5 with a low of 9 sells at 10. In the second row
    // 120000 / 1300 is only 92 shares, less than a lot of 100, so the buy has to wait for the next
    // bar. In the last row the low of 9 passes the level, but the close of 12 signals again and
    // keeps the holding.
    const std::vector<row> rows = {
        {"a sell without a holding fails, then buy and sell", "BUY(C>=12);SELL(C<=9);",
         {flat(20240311, 9), flat(20240312, 12), flat(20240313, 9)},
         {{20240312, B, 0, 12, 10000}, {20240313, S, 0, 9, 10000}},
         "委托失败(可交易数量为0)"},
        {"a buy the cash cannot pay is tried again on the next bar", "BUY(C>=12);",
         {flat(20240311, 1300), flat(20240312, 12)},
         {{20240312, B, 0, 12, 10000}},
         ""},
        {"a stop-loss on a bar that gaps below it sells at the open", "REGRESSTEST(C=12,0,10,0);",
         {flat(20240311, 12), {20240312, 9.5, 9.8, 9, 9.6}},
         {{20240311, B, 0, 12, 10000}, {20240312, S, 1, 9.5f, 10000}},
         ""},
        {"a stop-loss reached inside the bar sells at the level", "REGRESSTEST(C=12,0,10,0);",
         {flat(20240311, 12), {20240312, 10.5, 10.6, 9, 9.5}},
         {{20240311, B, 0, 12, 10000}, {20240312, S, 1, 10, 10000}},
         ""},
        {"a stop-profit sells at the level", "REGRESSTEST(C=12,0,0,13);",
         {flat(20240311, 12), {20240312, 12.5, 14, 12, 13.5}},
         {{20240311, B, 0, 12, 10000}, {20240312, S, 2, 13, 10000}},
         ""},
        {"an absent level is no stop", "REGRESSTEST(C=12,0,DRAWNULL,0);",
         {flat(20240311, 12), {20240312, 11, 11.5, 10.5, 11}},
         {{20240311, B, 0, 12, 10000}},
         ""},
        {"no stop is looked at on a bar whose signal is 1", "REGRESSTEST(C>=12,0,10,0);",
         {flat(20240311, 12), {20240312, 12, 12.5, 9, 12}},
         {{20240311, B, 0, 12, 10000}},
         ""},
    };
    const std::vector<symbol_info> s = Stocks();
    for (size_t i = 0; i < rows.size(); ++i) {
        const row& r = rows[i];
        // Each row has a symbol of its own, so bars stored for one row cannot mix with another's.
        // at() throws if there are fewer stocks than rows.
        EXPECT_EQ(Run(s.at(i), r.formula, r.bars), r.fills) << r.what;
        if (!r.error.empty()) EXPECT_EQ(error, r.error) << r.what;
    }
}

TEST_F(Orders, BarsBeforeTheStartDateAreFedButNotTraded)
{
    const symbol_info s = Stocks().at(0);
    // The first two bars would buy at 12 and sell at 9. Had they been traded, 90000 would be left
    // and the buy on 20240313 would be 7500 shares. The full 10000 shows that the cash was
    // untouched.
    const std::vector<Bar> bars = {flat(20240311, 12), flat(20240312, 9), flat(20240313, 12), flat(20240314, 9)};
    const std::vector<Fill> fills = Run(s, "BUY(C>=12);SELL(C<=9);", bars, [](ReviewParams& p) {
        p.startDate = qen::xdate(20240313u);
        p.endDate = qen::xdate(20240314u);
    });
    EXPECT_EQ(fills, (std::vector<Fill>{{20240313, kOrderBuy, 0, 12, 10000}, {20240314, kOrderSell, 0, 9, 10000}}));
}

TEST_F(Orders, EverySymbolStartsFlat)
{
    const std::vector<symbol_info> s = Stocks();
    // The first symbol spends all its cash on its last bar and still holds at the end. With an
    // account shared between symbols, the second could not buy at all.
    GiveBars(s[0], {flat(20240311, 10), flat(20240312, 12)});
    GiveBars(s[1], {flat(20240311, 12), flat(20240312, 12)});
    AddFormula("测试", "BUY(C>=12);");
    XMultiStudyReviewTask task;
    ReviewParams p = Params({s[0], s[1]}, {"测试"});
    p.feeRate = 0;
    p.initialCapital = 120000;
    task.SetParams(p);
    RunToEnd(task);
    const std::vector<ReviewResult>* results = task.GetResults();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ(fills_of((*results)[0]), (std::vector<Fill>{{20240312, kOrderBuy, 0, 12, 10000}}));
    EXPECT_EQ(fills_of((*results)[1]), (std::vector<Fill>{{20240311, kOrderBuy, 0, 12, 10000}}))
        << "the second symbol buys at its first signal, with its own cash";
}

TEST_F(Orders, FuturesModesChooseTheSides)
{
    const symbol_info f = Futures().at(0);
    const std::vector<Bar> bars = {flat(20240311, 12), flat(20240312, 9), flat(20240313, 12)};
    const std::string formula = "BUY(C>=12);SELL(C<=9);BUYK(C<=9);SELLK(C>=12);";
    struct row {
        int mode;
        std::vector<uint8_t> types;
    };
    // The closes 12, 9, 12 fire BUY with SELLK, then SELL with BUYK, then BUY with SELLK. Mode 1
    // takes the BUY and SELL side, giving 10, 12, 10. Mode 2 takes the other: its first SELLK
    // finds nothing to close, then 11 and 13 follow. Mode 3 takes both, and on a bar with two
    // orders the closing one comes first: 12 before 11, and 13 before 10.
    for (const row& r : {row{1, {10, 12, 10}}, row{2, {11, 13}}, row{3, {10, 12, 11, 13, 10}}}) {
        std::vector<uint8_t> types;
        for (const Fill& fill : Run(f, formula, bars, [&](ReviewParams& p) { p.futuresMode = r.mode; }))
            types.push_back(fill.type);
        EXPECT_EQ(types, r.types) << "mode " << r.mode;
    }
}

}  // namespace
}  // namespace backtest_test
