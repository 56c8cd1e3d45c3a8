// The report files of a back-test run: per symbol a text file and a CSV file holding, for every
// formula, a summary, the month and year tables, the fills and a time-frequency table. Written in
// code page 936 with CR LF line ends; widths count bytes.
#include "app/backtest/bar_cell_format.h"
#include "app/backtest/review_task.h"
#include "app/backtest/review_texts.h"
#include "app/backtest/sim_trade_api.h"
#include "app/backtest/trade_profit.h"
#include "base/strutil.h"
#include "data/ta_period.h"
#include "data/xstudy_review_tadata.h"
#include "dmc/QuoApi.h"
#include "platform/winui/winctrl.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

using review_text::gbk;
using qen::str::format;

namespace {
constexpr int kFrequencyPositions = 48;

std::string narrow(const CString& text) { return qen::text::wide_to_gbk(text.GetString()); }

std::string rule(int width) { return std::string(static_cast<size_t>(width), '=') + "\n"; }

// Text mode: every line feed becomes CR LF.
std::string with_crlf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The bar of the day a fill falls in: its minute position over the minutes per bar; 0 for
// periods of a day or longer and for a fill stamped at midnight, which has no minute before it.
int k_position(const XStudyReviewTAData& data, const qen::xdatetime& when)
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
    return QuoApi::GetMinPosByTradeTime(data.m_symbol, ta_period::minute_before(t)) / minutes;
}

// One fill row's shared parts.
struct FillRow {
    int kPosition = 0;
    std::string direction;
    std::string price;
    bool hasGain = false;
    double gain = 0;
};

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
            out += format("%d\t%.2f%%\t%.2f%%\n", p, totalBuys ? buys[p] * 100.0 / totalBuys : 0.0,
                          totalSells ? sells[p] * 100.0 / totalSells : 0.0);
        }
        return out;
    }
};

std::vector<FillRow> fill_rows(const ReviewResult& r, Frequency& frequency)
{
    std::vector<FillRow> rows;
    const XBarCellFormat cells(r.data.get());
    for (size_t i = 0; i < r.fills.size(); ++i) {
        const SimFill& f = r.fills[i];
        FillRow row;
        row.kPosition = (r.data ? k_position(*r.data, f.time) : 0) + 1;
        row.direction = narrow(SimTradeApi::OrderTypeName(f.type));
        CString price;
        cells.FormatPrice(f.price, price);
        row.price = narrow(price);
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

std::string amount_text(const XBarCellFormat& cells, double value)
{
    CString text;
    cells.FormatAmount(value, text);
    return narrow(text);
}

std::string percent_text(const XBarCellFormat& cells, double value)
{
    CString text;
    cells.FormatPercent(value, text);
    return narrow(text);
}

// The nine period values after the key, in report order.
struct PeriodValues {
    double net, ret, cumulative, profit, loss;
    int trades;
    double winRate, change;
};

PeriodValues period_values(const ReviewPeriod& row, double initialCapital)
{
    const double cumulative = initialCapital != 0 ? (row.closingAssets - initialCapital) * 100 / initialCapital : 0;
    return {row.netProfit,   row.returnRate * 100, cumulative,          row.totalProfit,
            row.totalLoss,   row.tradeCount,       row.winRate * 100,   row.marketChange * 100};
}

const wchar_t* const kPeriodTitles[] = {L"时间段", L"净利润", L"收益率", L"累计收益率", L"总盈利",
                                        L"总亏损", L"交易次数", L"胜率", L"行情涨幅"};

// Writes a report whole through "<path>.tmp", every write and the close checked, then renames it
// over the old one; on a failure nothing is left and errno tells why. Unlike the program's data
// files a report is not forced to the disk: it is the user's copy of results kept in memory.
bool write_report(const std::string& path, const std::string& contents)
{
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    const bool closed = std::fclose(f) == 0;
    if (written && closed && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
    const int error = errno;
    std::remove(tmp.c_str());
    errno = error;
    return false;
}

// A code that could name another folder or file is refused.
bool safe_code(const std::string& code)
{
    return !code.empty() && code.find('/') == std::string::npos && code.find('\\') == std::string::npos &&
           code.find("..") == std::string::npos;
}
}  // namespace

std::string XMultiStudyReviewTask::PeriodsText(const std::vector<ReviewPeriod>& rows, double initialCapital)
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

std::string XMultiStudyReviewTask::PeriodsCsv(const std::vector<ReviewPeriod>& rows, double initialCapital)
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

std::string XMultiStudyReviewTask::TradesText(const ReviewResult& r)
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
    out += "\n\n";
    return out;
}

std::string XMultiStudyReviewTask::TradesCsv(const ReviewResult& r)
{
    std::string out = gbk(L"序号,K位置,方向,日期,时间,价格,数量,手续费,收益%\n");
    Frequency frequency;
    const std::vector<FillRow> rows = fill_rows(r, frequency);
    for (size_t i = 0; i < rows.size(); ++i) {
        const SimFill& f = r.fills[i];
        const FillRow& row = rows[i];
        const std::string gain = row.hasGain ? format("%.2f", row.gain) : std::string();
        out += format("%d,%d,%s,%08u,%06u,%s,%" PRIu32 ",%.2f,%s\n", static_cast<int>(i + 1), row.kPosition,
                      row.direction.c_str(), f.time.get_date().get_date(), f.time.get_time().get_time(),
                      row.price.c_str(), f.quantity, f.fee, gain.c_str());
    }
    out += gbk(L"\n\n时间频率统计\n位置,买入频率,卖出频率\n");
    // The CSV rows have commas where the text rows have tabs.
    std::string rowsText = frequency.Rows();
    for (char& c : rowsText)
        if (c == '\t') c = ',';
    out += rowsText;
    return out;
}

std::string XMultiStudyReviewTask::SummaryText(const ReviewResult& r) const
{
    const XBarCellFormat cells(r.data.get());
    const std::string symbolName = r.data ? r.data->m_csName : std::string();
    std::string out;
    out += format(gbk(L"评测指标: %s\n").c_str(), r.name.c_str());
    out += format(gbk(L"评测产品: %s\n").c_str(), symbolName.c_str());
    out += format(gbk(L"初始资产:%10s").c_str(), amount_text(cells, m_params.initialCapital).c_str());
    out += format(gbk(L"\t终结资产:%10s\n").c_str(), amount_text(cells, r.fund.totalAssets).c_str());
    out += format(gbk(L"盈亏金额:%10s").c_str(), amount_text(cells, r.fund.profit).c_str());
    out += format(gbk(L"\t盈亏比例:%10s\n").c_str(), percent_text(cells, r.fund.profitRatio).c_str());
    out += format(gbk(L"买入次数:%10d\t卖出次数:%10d\n").c_str(), r.openCount, r.closeCount);
    out += format(gbk(L"盈利次数:%10d\t亏损次数:%10d\n").c_str(), r.winCount, r.lossCount);
    out += format(gbk(L"成功率:%10.2f%%\t年化收益:%10.2f%%\n").c_str(), r.successRate * 100, r.annualReturn * 100);
    out += format(gbk(L"最大盈利:%10.2f%%\t平均盈利:%10.2f%%\n").c_str(), r.maxProfitRate * 100, r.avgProfitRate * 100);
    out += format(gbk(L"最大止损:%10.2f%%\t平均止损:%10.2f%%\n").c_str(), r.maxLossRate * 100, r.avgLossRate * 100);
    out += format(gbk(L"最大盈利/总盈利:%10.2f%%\t最大亏损/总亏损:%10.2f%%\n").c_str(), r.maxProfitShare * 100,
                  r.maxLossShare * 100);
    out += format(gbk(L"最大连盈:%10d\t最大连亏:%10d\n").c_str(), r.maxWinStreak, r.maxLossStreak);
    out += format(gbk(L"最大连续盈利额:%10.2f\t最大连续亏损额:%10.2f\n").c_str(), r.maxStreakProfit, r.maxStreakLoss);
    out += format(gbk(L"最大连续盈利率:%10.2f%%\t最大连续亏损率:%10.2f%%\n").c_str(), r.maxStreakProfitRate * 100,
                  r.maxStreakLossRate * 100);
    out += "\n" + rule(86) + gbk(L"月度分析\n") + PeriodsText(r.months, m_params.initialCapital);
    out += "\n" + rule(86) + gbk(L"年度分析\n") + PeriodsText(r.years, m_params.initialCapital);
    out += "\n" + TradesText(r);
    out += "\n\n\n";
    return out;
}

std::string XMultiStudyReviewTask::SummaryCsv(const ReviewResult& r) const
{
    const XBarCellFormat cells(r.data.get());
    const std::string symbolName = r.data ? r.data->m_csName : std::string();
    std::string out;
    out += format(gbk(L"评测指标,%s\n").c_str(), r.name.c_str());
    out += format(gbk(L"评测产品,%s\n").c_str(), symbolName.c_str());
    out += format(gbk(L"初始资产,%s,").c_str(), amount_text(cells, m_params.initialCapital).c_str());
    out += format(gbk(L"终结资产,%s\n").c_str(), amount_text(cells, r.fund.totalAssets).c_str());
    out += format(gbk(L"盈亏金额,%s,").c_str(), amount_text(cells, r.fund.profit).c_str());
    out += format(gbk(L"盈亏比例,%s\n").c_str(), percent_text(cells, r.fund.profitRatio).c_str());
    out += format(gbk(L"买入次数,%d,卖出次数,%10d\n").c_str(), r.openCount, r.closeCount);
    out += format(gbk(L"盈利次数,%d,亏损次数,%d\n").c_str(), r.winCount, r.lossCount);
    out += format(gbk(L"成功率,%.2f%%,年化收益,%.2f%%\n").c_str(), r.successRate * 100, r.annualReturn * 100);
    out += format(gbk(L"最大盈利,%.2f%%,平均盈利,%.2f%%\n").c_str(), r.maxProfitRate * 100, r.avgProfitRate * 100);
    out += format(gbk(L"最大止损,%.2f%%,平均止损,%.2f%%\n").c_str(), r.maxLossRate * 100, r.avgLossRate * 100);
    out += format(gbk(L"最大盈利/总盈利,%.2f%%,最大亏损/总亏损,%.2f%%\n").c_str(), r.maxProfitShare * 100,
                  r.maxLossShare * 100);
    out += format(gbk(L"最大连盈,%d,最大连亏,%d\n").c_str(), r.maxWinStreak, r.maxLossStreak);
    out += format(gbk(L"最大连续盈利额,%.2f,最大连续亏损额,%.2f\n").c_str(), r.maxStreakProfit, r.maxStreakLoss);
    out += format(gbk(L"最大连续盈利率,%.2f%%,最大连续亏损率,%.2f%%\n").c_str(), r.maxStreakProfitRate * 100,
                  r.maxStreakLossRate * 100);
    out += gbk(L"\n\n月度分析\n") + PeriodsCsv(r.months, m_params.initialCapital);
    out += gbk(L"\n\n年度分析\n") + PeriodsCsv(r.years, m_params.initialCapital);
    out += gbk(L"\n\n成交明细\n") + TradesCsv(r);
    out += "\n\n\n";
    return out;
}

std::wstring XMultiStudyReviewTask::ReportName(const CString& folder, const XStudyReviewTAData& data, int fmt) const
{
    std::string range;
    if (!m_params.startDate.isempty() && !m_params.endDate.isempty()) {
        range = format("[%d-%d]", static_cast<int>(m_params.startDate.get_date()), static_cast<int>(m_params.endDate.get_date()));
    } else {
        qen::xdatetime first, last;
        if (data.GetBeginEndDate(first, last))
            range = format("[%d-%d]", static_cast<int>(first.get_date().get_date()), static_cast<int>(last.get_date().get_date()));
    }
    std::wstring name = folder.GetString();
    name += L"/回测";
    name += qen::text::gbk_to_wide(data.m_symbol.code);
    name += qen::text::gbk_to_wide(range);
    name += fmt == kCsv ? L".csv" : L".txt";
    return name;
}

bool XMultiStudyReviewTask::ExportSymbol(const CString& folder, const XStudyReviewTAData& data, int fmt)
{
    const std::wstring name = ReportName(folder, data, fmt);
    std::string contents;
    for (const ReviewResult& r : m_results)
        if (r.data && r.data->m_symbol == data.m_symbol) contents += fmt == kCsv ? SummaryCsv(r) : SummaryText(r);
    errno = 0;
    const bool safe = safe_code(data.m_symbol.code);
    if (safe && write_report(qen::text::wide_to_utf8(name), with_crlf(contents))) return true;
    const int error = safe ? errno : EINVAL;
    std::wstring message = name + L"\n" + qen::text::utf8_to_wide(std::strerror(error ? error : EIO));
    ::MessageBox(m_notifyWindow, message.c_str(), nullptr, MB_OK | MB_ICONERROR);
    SetError("%s", gbk(L"创建日志文件失败").c_str());
    return false;
}

bool XMultiStudyReviewTask::ExportAll(const CString& folder)
{
    if (m_running) {
        SetError("%s", gbk(L"运行中").c_str());
        return false;
    }
    for (const boost::shared_ptr<XStudyReviewTAData>& data : m_data)
        if (!ExportSymbol(folder, *data, kText) || !ExportSymbol(folder, *data, kCsv)) return false;
    return true;
}
