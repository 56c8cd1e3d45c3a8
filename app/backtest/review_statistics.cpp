// The results of one symbol: each formula's fills, equity and valued fund, its trade statistics
// and its month and year tables.
#include "app/backtest/review_statistics.h"

#include "app/backtest/review_task.h"
#include "app/backtest/trade_profit.h"
#include "data/no_value.h"
#include "data/xstudy_review_tadata.h"

#include <algorithm>
#include <cmath>

namespace {
// Half a second in days: the bar span is rounded to whole days.
constexpr double kHalfSecondDays = 0.5 / 86400.0;

// Days from one bar time to another, with fractions.
double days_between(const qen::xdatetime& from, const qen::xdatetime& to)
{
    // Whole days come from the Julian day numbers, so month and year ends need no special care.
    // The time-of-day part may be negative and then takes away from the day count.
    int32_t a = 0, b = 0;
    qen::xdate::Jul_fromDate(a, from.get_date());
    qen::xdate::Jul_fromDate(b, to.get_date());
    const double seconds = static_cast<double>(to.get_time().seconds()) - from.get_time().seconds();
    return (b - a) + seconds / 86400.0;
}

// The open trade of one side and the streak state shared by both sides.
struct TradeWalk {
    // Both point into the fills being walked, so that vector must not grow or move during the
    // walk. Null means that no opening waits for its closing.
    const SimFill* longOpen = nullptr;
    const SimFill* shortOpen = nullptr;
    double profitRates = 0;
    double lossRates = 0;
    double totalProfit = 0;
    double totalLoss = 0;
    double largestProfit = 0;
    double largestLoss = 0;
    int32_t counted = 0;
    int32_t winStreak = 0;
    int32_t lossStreak = 0;
    double streakProfit = 0;
    double streakLoss = 0;
    double streakProfitRate = 0;
    double streakLossRate = 0;
};

// Books one closed trade into the result, the walk state and both rows. The profit is divided by
// `base`, so the caller must pass an amount above 0. A profit of exactly 0 raises the trade counts
// only: it is neither a win nor a loss and leaves a running streak as it was.
void count_trade(ReviewResult& r, TradeWalk& w, double profit, double base, ReviewPeriod& year, ReviewPeriod& month)
{
    ++year.tradeCount;
    ++month.tradeCount;
    ++w.counted;
    if (profit > 0) {
        const double rate = profit / base;
        ++r.winCount;
        r.maxProfitRate = std::max(r.maxProfitRate, rate);
        w.profitRates += rate;
        ++w.winStreak;
        w.lossStreak = 0;
        r.maxWinStreak = std::max(r.maxWinStreak, w.winStreak);
        w.streakProfit += profit;
        w.streakLoss = 0;
        r.maxStreakProfit = std::max(r.maxStreakProfit, w.streakProfit);
        // Streak rates are added, not compounded: wins of 0.05 and 0.03 in a row give 0.08. The
        // longest streak, the one with the largest sum and the one with the highest rate are
        // tracked apart and may be different streaks.
        w.streakProfitRate += rate;
        w.streakLossRate = 0;
        r.maxStreakProfitRate = std::max(r.maxStreakProfitRate, w.streakProfitRate);
        w.totalProfit += profit;
        w.largestProfit = std::max(w.largestProfit, profit);
        for (ReviewPeriod* row : {&year, &month}) {
            row->totalProfit += profit;
            ++row->winCount;
        }
    } else if (profit < 0) {
        // Losses are kept as positive amounts, so the same sums and maxima work for both signs.
        const double loss = -profit;
        const double rate = loss / base;
        ++r.lossCount;
        r.maxLossRate = std::max(r.maxLossRate, rate);
        w.lossRates += rate;
        ++w.lossStreak;
        w.winStreak = 0;
        r.maxLossStreak = std::max(r.maxLossStreak, w.lossStreak);
        w.streakLoss += loss;
        w.streakProfit = 0;
        r.maxStreakLoss = std::max(r.maxStreakLoss, w.streakLoss);
        w.streakLossRate += rate;
        w.streakProfitRate = 0;
        r.maxStreakLossRate = std::max(r.maxStreakLossRate, w.streakLossRate);
        w.totalLoss += loss;
        w.largestLoss = std::max(w.largestLoss, loss);
        for (ReviewPeriod* row : {&year, &month}) row->totalLoss += loss;
    }
}

// A usable price: not absent, not 0.
bool usable(double v) { return !is_no_value(v) && v != 0; }

// The fraction by which the symbol moved within the period named by `key`, 2023 for a year or
// 202312 for a month. A result of 0 also stands for no bars or no usable price.
double market_change(const XStudyReviewTAData& data, int32_t key, char kind)
{
    const qen::xdatetime* times = data.GetDateTimeBuffer();
    const int n = data.GetSize();
    if (!times || n <= 0) return 0;
    qen::xdate first, next;
    if (kind == 'Y') {
        first = qen::xdate(static_cast<uint16_t>(key), 1, 1);
        next = qen::xdate(static_cast<uint16_t>(key + 1), 1, 1);
    } else {
        const int year = key / 100, month = key % 100;
        first = qen::xdate(static_cast<uint16_t>(year), static_cast<uint8_t>(month), 1);
        next = month == 12 ? qen::xdate(static_cast<uint16_t>(year + 1), 1, 1)
                           : qen::xdate(static_cast<uint16_t>(year), static_cast<uint8_t>(month + 1), 1);
    }
    // `next` is the first day after the period, so the bar just before its position is taken as
    // the period's last one. The test below drops periods that hold no bar.
    const int start = XTAData::SearchDate(times, n, first, 1);
    const int end = XTAData::SearchDate(times, n, next, 1) - 1;
    if (start >= n || end < start) return 0;
    // The base is field 106 of the first bar, or field 104 when that is absent or 0. A base of 100
    // and a last value of 110 give 0.10.
    double from = data.GetHisData(static_cast<unsigned>(start), 106);
    if (!usable(from)) from = data.GetHisData(static_cast<unsigned>(start), 104);
    const double to = data.GetHisData(static_cast<unsigned>(end), 105);
    if (!usable(from) || is_no_value(to)) return 0;
    return (to - from) / from;
}
}  // namespace

ReviewPeriod& FindReviewPeriod(std::vector<ReviewPeriod>& table, const qen::xdate& date, char kind)
{
    // 20240315 becomes 2024 or 202403. The returned reference holds only until the next row is
    // appended to the same table.
    const int32_t key = static_cast<int32_t>(date.get_date() / (kind == 'Y' ? 10000 : 100));
    for (ReviewPeriod& row : table)
        if (row.key == key) return row;
    table.push_back(ReviewPeriod());
    table.back().key = key;
    return table.back();
}

void XMultiStudyReviewTask::CollectResults(const boost::shared_ptr<XStudyReviewTAData>& data)
{
    for (const ReviewStudyItem& item : m_items) {
        m_results.push_back(ReviewResult());
        ReviewResult& r = m_results.back();
        r.name = item.name;
        r.data = data;
        m_trade.GetFund(item.accountId, r.fund, true);
        m_trade.GetHistoryFills(item.accountId, qen::xdate(), qen::xdate(), r.fills);
        m_trade.GetFills(item.accountId, 0, r.fills);
        m_trade.GetEquity(item.accountId, r.equity);
        // The closing assets must be in the rows before the statistics run, because the period
        // figures at their end are worked out from them.
        SetPeriodAssets(r);
        CalcStatistics(r);
    }
}

void XMultiStudyReviewTask::SetPeriodAssets(ReviewResult& r)
{
    // Later points overwrite earlier ones, so a row ends up with the last equity point of its
    // period: of 30 and 31 January, the 31st stays.
    for (const SimEquity& e : r.equity) {
        FindPeriod(r, e.date, 'Y').closingAssets = e.totalAssets;
        FindPeriod(r, e.date, 'M').closingAssets = e.totalAssets;
    }
}

void XMultiStudyReviewTask::CalcStatistics(ReviewResult& r) { CalcReviewStatistics(r, m_params.initialCapital); }

void XMultiStudyReviewTask::CalcPeriodStats(ReviewResult& r, char kind)
{
    CalcReviewPeriodStats(r, kind, m_params.initialCapital);
}

ReviewPeriod& XMultiStudyReviewTask::FindPeriod(ReviewResult& r, const qen::xdate& date, char kind)
{
    return FindReviewPeriod(kind == 'Y' ? r.years : r.months, date, kind);
}

void CalcReviewStatistics(ReviewResult& r, double initialCapital)
{
    // All members but the ones saved here go back to their defaults, so old maxima and counts
    // cannot leak into the new figures. The rows keep their closing assets; their trade counts are
    // added to, not cleared, so they must arrive at 0.
    std::vector<ReviewPeriod> months = std::move(r.months), years = std::move(r.years);
    const boost::shared_ptr<XStudyReviewTAData> data = r.data;
    const std::string name = r.name;
    const std::vector<SimFill> fills = std::move(r.fills);
    const std::vector<SimEquity> equity = std::move(r.equity);
    const SimFund fund = r.fund;
    r = ReviewResult();
    r.name = name;
    r.data = data;
    r.fills = fills;
    r.equity = equity;
    r.fund = fund;
    r.months = std::move(months);
    r.years = std::move(years);

    qen::xdatetime begin, end;
    if (data && data->GetBeginEndDate(begin, end)) {
        double days = days_between(begin, end);
        // Cuts to whole days with half a second to spare: 72.999999 days become 73, but 72.9
        // become 72. A span that comes to 0 counts as one day, since it divides the exponent
        // below.
        days += days < 0 ? -kHalfSecondDays : kHalfSecondDays;
        double whole = std::trunc(days);
        if (whole == 0) whole = 1;
        // Compounds the total return to 365 days: 0.10 over 73 days gives 1.1^5 - 1, about 0.61.
        r.annualReturn = std::pow(1 + fund.profitRatio, 365.0 / whole) - 1;
    }

    TradeWalk w;
    for (const SimFill& f : r.fills) {
        if (IsOpeningType(f.type)) ++r.openCount;
        if (IsClosingType(f.type)) ++r.closeCount;
        // Openings claim their rows too, so a month without a closed trade can still get one. Both
        // references stay valid together because the two tables are separate vectors.
        ReviewPeriod& year = FindReviewPeriod(r.years, f.time.get_date(), 'Y');
        ReviewPeriod& month = FindReviewPeriod(r.months, f.time.get_date(), 'M');
        // Each side pairs its closings with its own opening: a long and a short may be open together.
        const SimFill** open = nullptr;
        if (f.type == kOrderBuy || f.type == kOrderOpenLong || f.type == kOrderSell || f.type == kOrderCloseLong)
            open = &w.longOpen;
        else if (f.type == kOrderOpenShort || f.type == kOrderCloseShort)
            open = &w.shortOpen;
        // A second opening on the same side replaces the waiting one, so a closing is paired with
        // the latest opening.
        if (open && IsOpeningType(f.type)) {
            *open = &f;
            continue;
        }
        if (open && *open && OpeningOutlay(**open) > 0) {
            // The trade belongs to the year and month of its closing fill, and the first closing
            // uses up the opening. The outlay test above protects the divisions in count_trade.
            count_trade(r, w, ClosedTradeProfit(**open, f), OpeningOutlay(**open), year, month);
            *open = nullptr;
            continue;
        }
        if (!open) w.longOpen = w.shortOpen = nullptr;
        else *open = nullptr;
        w.winStreak = w.lossStreak = 0;
    }
    // Break-even trades are part of the divisor: two wins, one loss and one break-even trade give
    // 0.5.
    if (w.counted > 0) r.successRate = static_cast<double>(r.winCount) / w.counted;
    if (r.winCount > 0) r.avgProfitRate = w.profitRates / r.winCount;
    if (r.lossCount > 0) r.avgLossRate = w.lossRates / r.lossCount;
    // The part of all winnings that came from the best trade: wins of 300 and 100 give 0.75.
    if (w.totalProfit > 0) r.maxProfitShare = w.largestProfit / w.totalProfit;
    if (w.totalLoss > 0) r.maxLossShare = w.largestLoss / w.totalLoss;
    CalcReviewPeriodStats(r, 'Y', initialCapital);
    CalcReviewPeriodStats(r, 'M', initialCapital);
}

void CalcReviewPeriodStats(ReviewResult& r, char kind, double initialCapital)
{
    std::vector<ReviewPeriod>& table = kind == 'Y' ? r.years : r.months;
    // Each row is measured against the closing assets of the row before it, so the table must be
    // in date order. Starting from 100000, closings of 110000 and 99000 give returns of 0.1 and
    // -0.1.
    double previous = initialCapital;
    for (ReviewPeriod& row : table) {
        row.netProfit = row.closingAssets - previous;
        row.returnRate = previous != 0 ? row.netProfit / previous : 0;
        row.winRate = row.tradeCount >= 1 ? static_cast<double>(row.winCount) / row.tradeCount : 0;
        row.marketChange = r.data ? market_change(*r.data, row.key, kind) : 0;
        previous = row.closingAssets;
    }
}

namespace {
template <class Range, class Value>
double max_drawdown(const Range& series, Value value)
{
    // One pass is enough, as the peak so far is all that a later fall is measured against: 100,
    // 120, 90, 130 gives (120 - 90) / 120 = 0.25.
    double peak = 0, largest = 0;
    for (const auto& point : series) {
        const double v = value(point);
        peak = std::max(peak, v);
        if (peak > 0) largest = std::max(largest, (peak - v) / peak);
    }
    return largest;
}
}  // namespace

double ReviewMaxDrawdown(const std::vector<double>& assets)
{
    return max_drawdown(assets, [](double v) { return v; });
}

double ReviewMaxDrawdown(const std::vector<SimEquity>& equity)
{
    return max_drawdown(equity, [](const SimEquity& e) { return e.totalAssets; });
}
