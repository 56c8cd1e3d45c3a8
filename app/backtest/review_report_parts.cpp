/*
 * Turns the periods and fills of a back-test result into report text, in a plain and a CSV form,
 * and writes finished text to disk. Both forms take their values from the same helpers, so they
 * differ in layout rather than in figures. For the fills, one pass makes the rows and counts them
 * by bar position, so the frequency table has to be printed after that pass.
 */
#include "app/backtest/review_report_parts.h"

#include "app/backtest/bar_cell_format.h"
#include "app/backtest/review_texts.h"
#include "app/backtest/sim_trade_api.h"
#include "app/backtest/trade_profit.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"
#include "data/ta_period.h"
#include "data/xstudy_review_tadata.h"
#include "dmc/QuoApi.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>

using qen::str::format;
using review_text::gbk;

namespace {
// Fills beyond this position are listed, but left out of the frequency table and its totals.
constexpr int kFrequencyPositions = 48;

std::string narrow(const CString& text) { return qen::text::wide_to_gbk(text.GetString()); }

std::string rule(int width) { return std::string(static_cast<size_t>(width), '=') + "\n"; }


// A fill stamped at midnight has no minute before it: position 0.
int k_position_of(const XStudyReviewTAData& data, const qen::xdatetime& when)
{
    int minutes = 0;
    switch (data.m_nType) {
        case 2: minutes = 5; break;
        case 3: minutes = 15; break;
        case 4: minutes = 30; break;
        case 5: minutes = 60; break;
        case 6: minutes = 120; break;
        default: return 0;
    }
    const qen::xtime t(when.get_time().get_hour(), when.get_time().get_minute(), 0);
    if (t.seconds() < 60) return 0;
    // Taking the minute before keeps a fill stamped at a bar's end in that bar: with 5-minute
    // bars, minute position 4 gives 4 / 5 = 0, while position 5 would give 1, the next bar.
    return QuoApi::GetMinPosByTradeTime(data.m_symbol, ta_period::minute_before(t)) / minutes;
}

// One fill row's shared parts.
struct FillRow {
    int kPosition = 0;
    std::string direction;
    std::string price;
    // Tells a gain of 0 from a fill without one, which prints as an empty column.
    bool hasGain = false;
    double gain = 0;
};

// Slot 0 stays unused, so a position indexes the arrays directly. The totals cover just the
// counted fills, so the shares of a side add up to 100% before rounding.
struct Frequency {
    int buys[kFrequencyPositions + 1] = {};
    int sells[kFrequencyPositions + 1] = {};
    int totalBuys = 0;
    int totalSells = 0;

    void Count(int position, uint8_t type)
    {
        if (position < 1 || position > kFrequencyPositions) return;
        if (IsOpeningType(type)) {
            ++buys[position];
            ++totalBuys;
        } else if (IsClosingType(type)) {
            ++sells[position];
            ++totalSells;
        }
    }
    std::string Rows() const
    {
        std::string out;
        for (int p = 1; p <= kFrequencyPositions; ++p) {
            if (buys[p] < 1 && sells[p] < 1) continue;
            // Shares are of the own side: 3 of 12 buys give 25.00%, whatever the number of sells.
            // A side without fills prints 0.00% instead of dividing by zero.
            out += format("%d\t%.2f%%\t%.2f%%\n", p, totalBuys ? buys[p] * 100.0 / totalBuys : 0.0,
                          totalSells ? sells[p] * 100.0 / totalSells : 0.0);
        }
        return out;
    }
};

// Gives one row per fill in the same order; the callers rely on this when they read r.fills[i]
// beside rows[i].
std::vector<FillRow> fill_rows(const ReviewResult& r, Frequency& frequency)
{
    std::vector<FillRow> rows;
    const XBarCellFormat cells(r.data.get());
    for (size_t i = 0; i < r.fills.size(); ++i) {
        const SimFill& f = r.fills[i];
        FillRow row;
        // Periods without bar positions give 0 + 1 here, so their fills are all counted in
        // position 1.
        row.kPosition = (r.data ? ReviewKPosition(*r.data, f.time) : 0) + 1;
        row.direction = narrow(SimTradeApi::OrderTypeName(f.type));
        CString price;
        cells.FormatPrice(f.price, price);
        row.price = narrow(price);
        // A gain needs an opening fill directly before the closing one: after open, close, close,
        // the second closing has none. An outlay of 10000 and a profit of 250 give 2.50; an outlay
        // of 0 would make the division invalid.
        if (IsClosingType(f.type) && i > 0) {
            const SimFill& before = r.fills[i - 1];
            const bool pairs = before.type == kOrderBuy || before.type == kOrderOpenLong || before.type == kOrderOpenShort;
            if (pairs && OpeningOutlay(before) > 0) {
                row.hasGain = true;
                row.gain = ClosedTradeProfit(before, f) / OpeningOutlay(before) * 100;
            }
        }
        frequency.Count(row.kPosition, f.type);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The nine period values after the key, in report order.
struct PeriodValues {
    // period_values fills these by position, so both orders must change together.
    double net, ret, cumulative, profit, loss;
    int trades;
    double winRate, change;
};

PeriodValues period_values(const ReviewPeriod& row, double initialCapital)
{
    // Growth since the start of the run, not of the period: 100000 grown to 112500 gives 12.5.
    // Without initial capital it is 0.
    const double cumulative = initialCapital != 0 ? (row.closingAssets - initialCapital) * 100 / initialCapital : 0;
    return {row.netProfit,   row.returnRate * 100, cumulative,          row.totalProfit,
            row.totalLoss,   row.tradeCount,       row.winRate * 100,   row.marketChange * 100};
}

// The key's title comes first, then those of the PeriodValues fields in their order.
const wchar_t* const kPeriodTitles[] = {L"时间段", L"净利润", L"收益率", L"累计收益率", L"总盈利",
                                        L"总亏损", L"交易次数", L"胜率", L"行情涨幅"};


// Text mode: every line feed becomes CR LF.
std::string with_crlf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // The text must hold no CR before a line feed yet, as it would be doubled.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
}  // namespace

int ReviewKPosition(const XStudyReviewTAData& data, const qen::xdatetime& when) { return k_position_of(data, when); }

bool WriteReviewReport(const std::string& path, const std::string& contents)
{
    const std::string text = with_crlf(contents);
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The file is closed also after a short write. Closing flushes buffered bytes, so a full disk
    // may show up only here.
    const bool closed = std::fclose(f) == 0;
    // Nothing touches the old report before this rename, so a failed write leaves it as it was.
    if (written && closed && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
    // Removing the temporary file may change errno, which the caller reads.
    const int error = errno;
    std::remove(tmp.c_str());
    errno = error;
    return false;
}

std::string ReviewPeriodsText(const std::vector<ReviewPeriod>& rows, double initialCapital)
{
    std::string out = rule(86);
    std::string t[9];
    for (int i = 0; i < 9; ++i) t[i] = gbk(kPeriodTitles[i]);
    out += format("%10s%14s%10s%14s%14s%14s   %10s%10s%12s\n", t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(),
                  t[4].c_str(), t[5].c_str(), t[6].c_str(), t[7].c_str(), t[8].c_str());
    for (const ReviewPeriod& row : rows) {
        const PeriodValues v = period_values(row, initialCapital);
        out += format("%10d%14.2f%10.2f%%%14.2f%%%14.2f%14.2f%10d%10.2f%%%10.2f%%\n", row.key, v.net, v.ret, v.cumulative,
                      v.profit, v.loss, v.trades, v.winRate, v.change);
    }
    return out;
}

std::string ReviewPeriodsCsv(const std::vector<ReviewPeriod>& rows, double initialCapital)
{
    std::string t[9];
    for (int i = 0; i < 9; ++i) t[i] = gbk(kPeriodTitles[i]);
    std::string out = format("%s,%s,%s,%s,%s,%s,%s,%s,%s\n", t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(),
                             t[4].c_str(), t[5].c_str(), t[6].c_str(), t[7].c_str(), t[8].c_str());
    for (const ReviewPeriod& row : rows) {
        const PeriodValues v = period_values(row, initialCapital);
        out += format("%d,%.2f,%.2f%%,%.2f%%,%.2f,%.2f,%d,%.2f%%,%.2f%%\n", row.key, v.net, v.ret, v.cumulative, v.profit,
                      v.loss, v.trades, v.winRate, v.change);
    }
    return out;
}

std::string ReviewTradesText(const ReviewResult& r)
{
    std::string out = "\n" + rule(61) + gbk(L"序号\tK位置\t方向\t时间\t\t价格\t数量\t手续费\t收益%\n");
    Frequency frequency;
    const std::vector<FillRow> rows = fill_rows(r, frequency);
    for (size_t i = 0; i < rows.size(); ++i) {
        const SimFill& f = r.fills[i];
        const FillRow& row = rows[i];
        const std::string gain = row.hasGain ? format("%6.2f", row.gain) : std::string();
        out += format("%d\t%d\t%s\t%s\t%s\t%" PRIu32 "\t%.2f\t%s\n", static_cast<int>(i + 1), row.kPosition,
                      row.direction.c_str(), f.time.tostr().c_str(), row.price.c_str(), f.quantity, f.fee, gain.c_str());
    }
    const std::string bar(61, '=');
    out += "\n" + bar + gbk(L"\n时间频率统计\n") + bar + gbk(L"\n位置\t买入频率\t卖出频率\n");
    out += frequency.Rows();
    return out;
}

std::string ReviewTradesCsv(const ReviewResult& r)
{
    std::string out = gbk(L"序号,K位置,方向,日期,时间,价格,数量,手续费,收益%\n");
    Frequency frequency;
    const std::vector<FillRow> rows = fill_rows(r, frequency);
    for (size_t i = 0; i < rows.size(); ++i) {
        const SimFill& f = r.fills[i];
        const FillRow& row = rows[i];
        const std::string gain = row.hasGain ? format("%.2f", row.gain) : std::string();
        // Zero padding keeps the fields at fixed width: time 93500 is printed as 093500.
        out += format("%d,%d,%s,%08u,%06u,%s,%" PRIu32 ",%.2f,%s\n", static_cast<int>(i + 1), row.kPosition,
                      row.direction.c_str(), f.time.get_date().get_date(), f.time.get_time().get_time(),
                      row.price.c_str(), f.quantity, f.fee, gain.c_str());
    }
    out += gbk(L"\n\n时间频率统计\n位置,买入频率,卖出频率\n");
    // The CSV rows have commas where the text rows have tabs.
    std::string rowsText = frequency.Rows();
    // The rows hold numbers, percent signs and tabs, so swapping the tabs changes no value.
    for (char& c : rowsText)
        if (c == '\t') c = ',';
    out += rowsText;
    return out;
}

