// The back-test against an oracle written from the trading rules alone: all-cash buys in
// hundreds at the bar's close (as floats), stock sellable the day after, stops that sell at the
// open when the bar gaps through them, closed trades valued with both fees on the cost side,
// and the month and year tables. The oracle reads the formula's signal and level series from
// one calculation over the whole series (the formulas are causal), while the task calculates
// bar by bar; their fills, statistics and tables must agree.
#include "tests/app/backtest/backtest_world.h"

#include "data/no_value.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/calc/study_data.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <map>
#include <random>

namespace backtest_test {
namespace {

// The length of the generated walk, of the task's run and of the oracle's history read. They must
// match, because signals and bars are paired by index.
constexpr int kBars = 500;
// Also the base for the first month and the first year, which have no earlier row to compare with.
constexpr double kCapital = 1000000;
constexpr double kFeeRate = 0.00015;

// One value per bar. Run reads these by the bar's index, so they must be as long as the bar list;
// a bar without a signal or level may hold the no-value mark.
struct Series {
    std::vector<double> longSide, shortSide, levelA, levelB;
};

// The formula's trade series over the whole history, from one calculation.
Series whole_series(const symbol_info& symbol, const std::string& name)
{
    auto data = boost::make_shared<XTAData>();
    data->m_symbol = symbol;
    data->ReadSymbolInfo();
    EXPECT_TRUE(data->ReadHistoryData(kBars, 0));
    TAF_CompileResultPtr compiled;
    EXPECT_TRUE(formula_test::store().GetCompileResult(name, compiled));
    TAF_Context context;
    context.m_nLocalOnly = 1;
    context.m_pSymbolData = data;
    TAF_StudyData out;
    TAF_Calculator calc;
    EXPECT_TRUE(calc.CalcStudyFormula(&context, {}, compiled.get(), &out));
    // Copies the numbers out, since out and its buffers end with this function.
    auto vec = [](const qen::block<double>& b) { return std::vector<double>(b.data(), b.data() + b.size()); };
    // The order must follow the members of Series. The third buffer serves as the stop-loss level
    // and the fourth as the take-profit level.
    return {vec(out.m_bufBuySell), vec(out.m_bufKBuySell), vec(out.m_bufRegressA), vec(out.m_bufRegressB)};
}

struct OracleFill {
    uint32_t date;
    uint8_t type, reason;
    float price;
    uint32_t qty;
    double amount, fee;
};

struct OracleResult {
    std::vector<OracleFill> fills;
    std::map<uint32_t, double> equity;  // date -> total assets
    double cash = kCapital, total = 0;
    // counted holds the closes that could be paired with an opening. Wins and losses may add up to
    // less, because a trade with zero profit is neither.
    int opens = 0, closes = 0, wins = 0, losses = 0, counted = 0;
    // Losses are kept as positive amounts and rates throughout, so the maximum is the worst one.
    double maxProfitRate = 0, maxLossRate = 0, sumProfitRates = 0, sumLossRates = 0, totalProfit = 0, totalLoss = 0,
           largestProfit = 0, largestLoss = 0;
    int maxWinStreak = 0, maxLossStreak = 0;
    double maxStreakProfit = 0, maxStreakLoss = 0, maxStreakProfitRate = 0, maxStreakLossRate = 0;
    struct Row {
        double closing = 0, profit = 0, loss = 0;
        int trades = 0, wins = 0;
    };
    // Keyed by yyyymm and yyyy, so the maps run in date order like the tables they are compared
    // with.
    std::map<int, Row> months, years;
};

// The paper account of one formula on one symbol, replayed by the rules.
class Oracle {
public:
    Oracle(const std::vector<Bar>& bars, bool futures, int mode) : m_bars(bars), m_futures(futures), m_mode(mode) {}

    // Plays the bars once from the starting cash. The account is not reset, so each run needs a
    // new Oracle.
    OracleResult Run(const Series& s)
    {
        uint32_t day = 0;
        double last = 0;
        for (size_t i = 0; i < m_bars.size(); ++i) {
            const Bar& b = m_bars[i];
            // The first bar of a new day settles the day before at that day's last close, which is
            // why last is updated after this block.
            if (b.date > day) {
                if (day) Settle(day, last);
                day = b.date;
            }
            last = b.close;
            const int l = signal(s.longSide[i]), k = signal(s.shortSide[i]);
            if (m_futures)
                StepFutures(b, l, k);
            else
                StepStock(b, l, level(s.levelA[i]), level(s.levelB[i]));
        }
        // No later bar follows to settle the last day, so it is done here; the next line reads its
        // equity.
        Settle(day, last);
        m_r.total = m_r.equity[day];
        Statistics();
        return m_r;
    }

private:
    // No value counts as 0, meaning no signal; 1 enters and -1 leaves.
    static int signal(double v) { return is_no_value(v) ? 0 : static_cast<int>(v); }
    // A missing level becomes 0, which StepStock takes as no stop on that side.
    static double level(double v) { return is_no_value(v) ? 0 : v; }

    void Settle(uint32_t day, double last)
    {
        // Shares bought during the day become sellable now. This is how the rule that stock can be
        // sold the day after is kept.
        m_held += m_today;
        m_today = 0;
        m_r.equity[day] = m_r.cash + Value(last);
    }
    double Value(double last) const
    {
        // A short counts as the amount set aside at opening plus its gain. With 100 short at 10
        // and a last price of 9, that is 1000 + 100 = 1100.
        return static_cast<double>(m_held + m_today + m_long) * last + m_short * (m_shortOpen - last) + m_shortOpen * m_short;
    }
    uint32_t Affordable(float price) const
    {
        if (price <= 0.001f) return 0;
        // With 1000000 in cash and a price of 12.34, 999850 / 12.34 gives 81025 shares, cut to
        // 81000. Taking the fee off the cash first keeps the cost with fee within the cash, since
        // (1 - fee) * (1 + fee) is below 1.
        const double shares = (1.0 - m_fee) * m_r.cash / price;
        // Converting a negative double to an unsigned type is undefined, so overdrawn cash gives 0
        // before the cast.
        return shares < 0 ? 0 : static_cast<uint32_t>(shares) / 100 * 100;
    }
    void Record(const Bar& b, uint8_t type, uint8_t reason, float price, uint32_t qty)
    {
        const double amount = static_cast<double>(price) * qty;
        m_r.fills.push_back({b.date, type, reason, price, qty, amount, m_fee * amount});
    }
    // Puts all the cash in at the close. It returns false and changes nothing when not even one
    // hundred can be paid for, so the caller keeps its state and a later signal can try again.
    bool Buy(const Bar& b, uint8_t type)
    {
        // Rounded to float before the quantity is worked out, because compare demands exactly
        // equal prices and quantities.
        const float p = static_cast<float>(b.close);
        const uint32_t q = Affordable(p);
        if (!q) return false;
        m_r.cash -= static_cast<double>(p) * q * (1 + m_fee);
        // Stock goes to m_today and stays locked until Settle, while a futures long can be closed
        // on the same day.
        if (type == kOrderBuy) m_today += q;
        if (type == kOrderOpenLong) m_long += q;
        // Opening a short takes its full amount and fee out of cash just as a long does; the price
        // is kept to work out the gain at closing.
        if (type == kOrderOpenShort) {
            m_short = q;
            m_shortOpen = p;
        }
        Record(b, type, 0, p, q);
        return true;
    }
    bool Sell(const Bar& b, uint8_t type, uint8_t reason, double price)
    {
        const float p = static_cast<float>(price);
        // A sale closes the whole holding of its side. For stock that is m_held alone, so shares
        // bought the same day are not sold.
        uint32_t& held = type == kOrderSell ? m_held : (type == kOrderCloseLong ? m_long : m_short);
        const uint32_t q = held;
        if (!q) return false;
        if (type == kOrderCloseShort) {
            // Closing a short returns the amount set aside, adds the gain and takes the closing
            // fee. With 100 opened at 10 and closed at 9, cash rises by 1000 + 100, less the fee
            // on 900.
            m_r.cash += q * m_shortOpen;
            m_r.cash += q * (m_shortOpen - p);
            m_r.cash -= q * static_cast<double>(p) * m_fee;
            m_shortOpen = 0;
        } else {
            m_r.cash += static_cast<double>(p) * q * (1 - m_fee);
        }
        held = 0;
        Record(b, type, reason, p, q);
        return true;
    }
    void StepStock(const Bar& b, int s, double a, double z)
    {
        // Stops come before the signal and are skipped on a bar that signals a buy, or whose
        // close, high or low is zero.
        if (s != 1 && b.close != 0 && b.high != 0 && b.low != 0) {
            bool sold = false;
            // With a stop at 9.50, an open of 9.20 sells at 9.20, while an open of 9.80 with a low
            // of 9.40 sells at 9.50. If the bar passes both levels, the loss stop is the one
            // taken.
            if (m_loss != 0 && b.low < m_loss)
                sold = Sell(b, kOrderSell, 1, b.open < m_loss ? b.open : std::min(b.high, m_loss));
            else if (m_profit != 0 && b.high > m_profit)
                sold = Sell(b, kOrderSell, 2, b.open > m_profit ? b.open : std::max(b.low, m_profit));
            // The state becomes -1, so a sell signal on the same bar does nothing more, and the
            // levels are cleared until the next buy.
            if (sold) {
                m_longState = -1;
                m_loss = m_profit = 0;
            }
        }
        // A repeated signal is ignored. State and levels change only when the order fills, so a
        // sell with nothing held leaves them as they were.
        if (s != 0 && s != m_longState) {
            if (s == 1 ? Buy(b, kOrderBuy) : Sell(b, kOrderSell, 0, b.close)) {
                m_longState = s;
                // The levels are those of the buying bar and stay fixed while the shares are held.
                // With C*0.95 and C*1.08, a buy at 10 sets 9.50 and 10.80.
                m_loss = s == 1 ? a : 0;
                m_profit = s == 1 ? z : 0;
            }
        }
    }
    void StepFutures(const Bar& b, int l, int k)
    {
        // The mode is a pair of bits: 1 allows longs, 2 allows shorts, 3 allows both.
        const bool longs = m_mode & 1, shorts = m_mode & 2;
        // Closings come before openings, so cash freed by one side can pay for the other on the
        // same bar, as happens when one crossing ends a long and starts a short.
        if (l == -1 && m_longState != -1 && longs && Sell(b, kOrderCloseLong, 0, b.close)) m_longState = -1;
        if (k == -1 && m_shortState != -1 && shorts && Sell(b, kOrderCloseShort, 0, b.close)) m_shortState = -1;
        if (l == 1 && m_longState != 1 && longs && Buy(b, kOrderOpenLong)) m_longState = 1;
        if (k == 1 && m_shortState != 1 && shorts && Buy(b, kOrderOpenShort)) m_shortState = 1;
    }
    // Closed trades: each side's closing fill against that side's last opening fill.
    void Statistics()
    {
        // Dates come in rising order, so the last write to a row is the closing value of its last
        // day; 20230103 falls in month 202301 and year 2023.
        for (const auto& [date, total] : m_r.equity) {
            m_r.months[static_cast<int>(date / 100)].closing = total;
            m_r.years[static_cast<int>(date / 10000)].closing = total;
        }
        const OracleFill* openLong = nullptr;
        const OracleFill* openShort = nullptr;
        int winStreak = 0, lossStreak = 0;
        double streakProfit = 0, streakLoss = 0, streakProfitRate = 0, streakLossRate = 0;
        for (const OracleFill& f : m_r.fills) {
            const bool opening = f.type == 1 || f.type == 10 || f.type == 11;
            // A reference to the side's pointer, so that setting or clearing open below acts on
            // that side.
            const OracleFill*& open = (f.type == 11 || f.type == 13) ? openShort : openLong;
            if (opening) {
                ++m_r.opens;
                open = &f;
                continue;
            }
            ++m_r.closes;
            // A close without an opening counts as a close but not as a trade, and it ends both
            // streaks.
            if (!open) {
                winStreak = lossStreak = 0;
                continue;
            }
            const double outlay = open->amount + open->fee;
            // A long bought for 1000 and sold for 1100 at a fee of 0.00015 makes 1099.835 -
            // 1000.15 = 99.685. A short opened for 1000 and closed for 900 makes 999.85 - 900.135
            // = 99.715. Both equal the change in cash from Buy and Sell.
            const double p = f.type == 13 ? (open->amount - open->fee) - (f.amount + f.fee)
                                          : (f.amount - f.fee) - outlay;
            open = nullptr;
            ++m_r.counted;
            // A trade belongs to the month and year in which it closes, even if it was opened
            // earlier.
            OracleResult::Row& m = m_r.months[static_cast<int>(f.date / 100)];
            OracleResult::Row& y = m_r.years[static_cast<int>(f.date / 10000)];
            ++m.trades;
            ++y.trades;
            // Long and short trades share one run of streaks, in the order they close. A zero
            // profit enters neither branch and leaves the streaks as they stand.
            if (p > 0) {
                ++m_r.wins;
                m_r.maxProfitRate = std::max(m_r.maxProfitRate, p / outlay);
                m_r.sumProfitRates += p / outlay;
                ++winStreak;
                lossStreak = 0;
                m_r.maxWinStreak = std::max(m_r.maxWinStreak, winStreak);
                streakProfit += p;
                streakLoss = 0;
                m_r.maxStreakProfit = std::max(m_r.maxStreakProfit, streakProfit);
                streakProfitRate += p / outlay;
                streakLossRate = 0;
                m_r.maxStreakProfitRate = std::max(m_r.maxStreakProfitRate, streakProfitRate);
                m_r.totalProfit += p;
                m_r.largestProfit = std::max(m_r.largestProfit, p);
                m.profit += p;
                y.profit += p;
                ++m.wins;
                ++y.wins;
            } else if (p < 0) {
                ++m_r.losses;
                m_r.maxLossRate = std::max(m_r.maxLossRate, -p / outlay);
                m_r.sumLossRates += -p / outlay;
                ++lossStreak;
                winStreak = 0;
                m_r.maxLossStreak = std::max(m_r.maxLossStreak, lossStreak);
                streakLoss += -p;
                streakProfit = 0;
                m_r.maxStreakLoss = std::max(m_r.maxStreakLoss, streakLoss);
                streakLossRate += -p / outlay;
                streakProfitRate = 0;
                m_r.maxStreakLossRate = std::max(m_r.maxStreakLossRate, streakLossRate);
                m_r.totalLoss += -p;
                m_r.largestLoss = std::max(m_r.largestLoss, -p);
                m.loss += -p;
                y.loss += -p;
            }
        }
    }

    // A reference, so the caller's bars must outlive the Oracle.
    const std::vector<Bar>& m_bars;
    const bool m_futures;
    const int m_mode;
    // Rounded to float first. A float's precision is coarser than the 1e-9 used by EXPECT_CLOSE,
    // so the plain double rate could give visibly different fees.
    const double m_fee = static_cast<float>(kFeeRate);
    OracleResult m_r;
    uint32_t m_held = 0, m_today = 0, m_long = 0, m_short = 0;
    double m_shortOpen = 0, m_loss = 0, m_profit = 0;
    // 0 before the first fill, 1 while the side is open, -1 once it has been closed.
    int m_longState = 0, m_shortState = 0;
};

// The symbol's price change over a period: from the first bar's previous close (its open for the
// first bar of all) to the close of the period's last bar.
double market_change(const std::vector<Bar>& bars, uint32_t from, uint32_t to)
{
    // The period runs from from up to but not including to, and the bars must be in date order. A
    // period without bars gives 0.
    size_t start = 0;
    while (start < bars.size() && bars[start].date < from) ++start;
    size_t end = start;
    while (end < bars.size() && bars[end].date < to) ++end;
    if (start >= bars.size() || end == start) return 0;
    const double base = start > 0 ? bars[start - 1].close : bars[start].open;
    return (bars[end - 1].close - base) / base;
}

// The tolerance is relative to b above 1 and a flat 1e-9 below it. Put the expected value second;
// it is evaluated more than once.
#define EXPECT_CLOSE(a, b, what) EXPECT_NEAR(a, b, 1e-9 * std::max(1.0, std::fabs(b))) << what

void compare(const ReviewResult& got, const OracleResult& want, const std::vector<Bar>& bars, const std::string& what)
{
    // Stops this comparison when the counts differ, since the loop below uses one index for both
    // lists.
    ASSERT_EQ(got.fills.size(), want.fills.size()) << what;
    for (size_t i = 0; i < want.fills.size(); ++i) {
        const SimFill& g = got.fills[i];
        const OracleFill& w = want.fills[i];
        const std::string at = what + " fill " + std::to_string(i);
        EXPECT_EQ(g.time.get_date().get_date(), w.date) << at;
        EXPECT_EQ(g.type, w.type) << at;
        EXPECT_EQ(g.reason, w.reason) << at;
        EXPECT_EQ(g.price, w.price) << at;
        EXPECT_EQ(g.quantity, w.qty) << at;
        EXPECT_CLOSE(g.fee, w.fee, at);
    }
    EXPECT_CLOSE(got.fund.cash, want.cash, what);
    EXPECT_CLOSE(got.fund.totalAssets, want.total, what);
    EXPECT_EQ(got.openCount, want.opens) << what;
    EXPECT_EQ(got.closeCount, want.closes) << what;
    EXPECT_EQ(got.winCount, want.wins) << what;
    EXPECT_EQ(got.lossCount, want.losses) << what;
    // The rate is taken over the paired trades, not over all closes; the guards here and below
    // give 0 where there is nothing to divide by.
    EXPECT_CLOSE(got.successRate, want.counted ? double(want.wins) / want.counted : 0, what);
    EXPECT_CLOSE(got.maxProfitRate, want.maxProfitRate, what);
    EXPECT_CLOSE(got.avgProfitRate, want.wins ? want.sumProfitRates / want.wins : 0, what);
    EXPECT_CLOSE(got.maxLossRate, want.maxLossRate, what);
    EXPECT_CLOSE(got.avgLossRate, want.losses ? want.sumLossRates / want.losses : 0, what);
    EXPECT_CLOSE(got.maxProfitShare, want.totalProfit > 0 ? want.largestProfit / want.totalProfit : 0, what);
    EXPECT_CLOSE(got.maxLossShare, want.totalLoss > 0 ? want.largestLoss / want.totalLoss : 0, what);
    EXPECT_EQ(got.maxWinStreak, want.maxWinStreak) << what;
    EXPECT_EQ(got.maxLossStreak, want.maxLossStreak) << what;
    EXPECT_CLOSE(got.maxStreakProfit, want.maxStreakProfit, what);
    EXPECT_CLOSE(got.maxStreakLoss, want.maxStreakLoss, what);
    EXPECT_CLOSE(got.maxStreakProfitRate, want.maxStreakProfitRate, what);
    EXPECT_CLOSE(got.maxStreakLossRate, want.maxStreakLossRate, what);

    // Month and year rows, in date order, each return a fraction of the row before.
    auto rows = [&](const std::vector<ReviewPeriod>& table, const std::map<int, OracleResult::Row>& oracle, bool years) {
        ASSERT_EQ(table.size(), oracle.size()) << what;
        double previous = kCapital;
        size_t i = 0;
        for (const auto& [key, row] : oracle) {
            const ReviewPeriod& g = table[i++];
            const std::string at = what + " period " + std::to_string(key);
            EXPECT_EQ(g.key, key) << at;
            EXPECT_CLOSE(g.closingAssets, row.closing, at);
            EXPECT_CLOSE(g.netProfit, row.closing - previous, at);
            EXPECT_CLOSE(g.returnRate, (row.closing - previous) / previous, at);
            EXPECT_CLOSE(g.totalProfit, row.profit, at);
            EXPECT_CLOSE(g.totalLoss, row.loss, at);
            EXPECT_EQ(g.tradeCount, row.trades) << at;
            EXPECT_CLOSE(g.winRate, row.trades ? double(row.wins) / row.trades : 0, at);
            const uint32_t from = years ? key * 10000 + 101 : key * 100 + 1;
            // The end is the first day of the next period: month 202305 runs to 20230601, month
            // 202312 to 20240101 and year 2023 to 20240101.
            const uint32_t to = years ? (key + 1) * 10000 + 101 : (key % 100 == 12 ? (key / 100 + 1) * 10000 + 101 : (key + 1) * 100 + 1);
            EXPECT_CLOSE(g.marketChange, market_change(bars, from, to), at);
            previous = row.closing;
        }
    };
    rows(got.months, want.months, false);
    rows(got.years, want.years, true);

    // The closed trades' profits are the cash they moved: the cash change less what the trade
    // still open took out.
    double closed = 0;
    // Each closed trade is booked in exactly one year, so the year rows add up to all the closed
    // profits.
    for (const ReviewPeriod& y : got.years) closed += y.totalProfit - y.totalLoss;
    double stillOpen = 0;
    std::map<bool, const SimFill*> open;
    for (const SimFill& f : got.fills) {
        const bool shortSide = f.type == kOrderOpenShort || f.type == kOrderCloseShort;
        // The last fill on each side decides: an opening is still open, and a close clears the
        // entry.
        open[shortSide] = IsOpeningType(f.type) ? &f : nullptr;
    }
    for (const auto& [side, f] : open)
        if (f) stillOpen += f->amount + f->fee;
    // An absolute tolerance, because rounding errors from many large cash movements add up on both
    // sides.
    EXPECT_NEAR(closed, got.fund.cash - kCapital + stillOpen, 1e-6) << what;
}

using CrossCheck = BacktestWorld;

TEST_F(CrossCheck, StocksWithAndWithoutStopsAgreeWithTheOracle)
{
    const std::vector<symbol_info> stocks = Stocks();
    ASSERT_GE(stocks.size(), 20u);
    std::vector<symbol_info> symbols(stocks.begin(), stocks.begin() + 20);
    std::map<std::string, std::vector<Bar>> bars;
    for (size_t i = 0; i < symbols.size(); ++i) {
        // Each symbol gets its own fixed seed, so the series differ between symbols but repeat
        // from run to run.
        bars[symbols[i].code] = random_walk(static_cast<uint32_t>(100 + i), kBars);
        GiveBars(symbols[i], bars[symbols[i].code]);
    }
    AddFormula("均线交叉", "BUY(CROSS(MA(C,5),MA(C,20)));SELL(CROSS(MA(C,20),MA(C,5)));");
    AddFormula("均线交叉止损", "REGRESSTEST(CROSS(MA(C,5),MA(C,20)),CROSS(MA(C,20),MA(C,5)),C*0.95,C*1.08);");
    XMultiStudyReviewTask task;
    ReviewParams p = Params(symbols, {"均线交叉", "均线交叉止损"}, kBars);
    p.feeRate = kFeeRate;
    p.initialCapital = kCapital;
    task.SetParams(p);
    RunToEnd(task);
    const std::vector<ReviewResult>* results = task.GetResults();
    ASSERT_NE(results, nullptr);
    // One result for each pair of formula and symbol. The loop below finds the bars and the
    // formula from the result itself, so it does not rely on their order.
    ASSERT_EQ(results->size(), 2 * symbols.size());
    int stops = 0;
    for (const ReviewResult& r : *results) {
        const std::vector<Bar>& b = bars[r.data->m_symbol.code];
        const OracleResult want = Oracle(b, false, 1).Run(whole_series(r.data->m_symbol, r.name));
        compare(r, want, b, r.data->m_symbol.code + " " + XStr::GBK2UTF8(r.name));
        for (const OracleFill& f : want.fills) stops += f.reason != 0;
    }
    // Makes sure the stop rules were really used; without a stop fill the agreement would say
    // nothing about them.
    EXPECT_GT(stops, 0) << "the stops were met";
}

TEST_F(CrossCheck, FuturesInEachModeAgreeWithTheOracle)
{
    std::vector<symbol_info> futures = Futures();
    ASSERT_FALSE(futures.empty());
    if (futures.size() > 3) futures.resize(3);
    std::map<std::string, std::vector<Bar>> bars;
    for (size_t i = 0; i < futures.size(); ++i) {
        bars[futures[i].code] = random_walk(static_cast<uint32_t>(300 + i), kBars);
        GiveBars(futures[i], bars[futures[i].code]);
    }
    // The 5-bar average crossing above the 20-bar one enters a long and leaves a short, and the
    // opposite crossing does the reverse, so in mode 3 both sides can trade on one bar.
    AddFormula("多空", "BUY(CROSS(MA(C,5),MA(C,20)));SELL(CROSS(MA(C,20),MA(C,5)));"
                       "BUYK(CROSS(MA(C,20),MA(C,5)));SELLK(CROSS(MA(C,5),MA(C,20)));");
    for (const int mode : {1, 2, 3}) {
        // A new task for each mode, so nothing carries over from the run before.
        XMultiStudyReviewTask task;
        ReviewParams p = Params(futures, {"多空"}, kBars);
        p.feeRate = kFeeRate;
        p.initialCapital = kCapital;
        p.futuresMode = mode;
        task.SetParams(p);
        RunToEnd(task);
        const std::vector<ReviewResult>* results = task.GetResults();
        ASSERT_NE(results, nullptr);
        ASSERT_EQ(results->size(), futures.size());
        for (const ReviewResult& r : *results) {
            const std::vector<Bar>& b = bars[r.data->m_symbol.code];
            const OracleResult want = Oracle(b, true, mode).Run(whole_series(r.data->m_symbol, r.name));
            // Two empty fill lists would agree without testing anything, so each mode must trade
            // on each contract.
            EXPECT_FALSE(want.fills.empty());
            compare(r, want, b, r.data->m_symbol.code + " mode " + std::to_string(mode));
        }
    }
}

}  // namespace
}  // namespace backtest_test
