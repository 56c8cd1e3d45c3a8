// The report files of a back-test run: per symbol a text file and a CSV file holding, for every
// formula, a summary, the month and year tables, the fills and a time-frequency table. Written in
// code page 936 with CR LF line ends; widths count bytes.
#include "app/backtest/bar_cell_format.h"
#include "app/backtest/review_report_parts.h"
#include "app/backtest/review_task.h"
#include "app/backtest/review_texts.h"
#include "base/strutil.h"
#include "data/xstudy_review_tadata.h"
#include "platform/winui/winctrl.h"

#include <cerrno>
#include <cstring>

using review_text::gbk;
using qen::str::format;

namespace {
std::string narrow(const CString& text) { return qen::text::wide_to_gbk(text.GetString()); }

std::string rule(int width) { return std::string(static_cast<size_t>(width), '=') + "\n"; }

// The caller passes the formatter made for the result's data, so one instance serves the amounts
// and ratios of a summary.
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

// A code that could name another folder or file is refused.
bool safe_code(const std::string& code)
{
    // The code becomes part of the file name in ReportName; an empty one is refused as well, since
    // the name would then not tell the symbol.
    return !code.empty() && code.find('/') == std::string::npos && code.find('\\') == std::string::npos &&
           code.find("..") == std::string::npos;
}
}  // namespace

std::string XMultiStudyReviewTask::PeriodsText(const std::vector<ReviewPeriod>& rows, double initialCapital)
{
    return ReviewPeriodsText(rows, initialCapital);
}

std::string XMultiStudyReviewTask::PeriodsCsv(const std::vector<ReviewPeriod>& rows, double initialCapital)
{
    return ReviewPeriodsCsv(rows, initialCapital);
}

std::string XMultiStudyReviewTask::TradesText(const ReviewResult& r) { return ReviewTradesText(r) + "\n\n"; }

std::string XMultiStudyReviewTask::TradesCsv(const ReviewResult& r) { return ReviewTradesCsv(r); }

std::string XMultiStudyReviewTask::SummaryText(const ReviewResult& r) const
{
    const XBarCellFormat cells(r.data.get());
    // A result without data gets an empty product name.
    const std::string symbolName = r.data ? r.data->m_csName : std::string();
    std::string out;
    // The format text is converted to code page 936 first. The second byte of a character there is
    // 0x40 or above, so it cannot be mistaken for '%' (0x25). The temporary strings live until the
    // end of the statement, which keeps their c_str() pointers valid during the call.
    out += format(gbk(L"评测指标: %s\n").c_str(), r.name.c_str());
    out += format(gbk(L"评测产品: %s\n").c_str(), symbolName.c_str());
    out += format(gbk(L"初始资产:%10s").c_str(), amount_text(cells, m_params.initialCapital).c_str());
    out += format(gbk(L"\t终结资产:%10s\n").c_str(), amount_text(cells, r.fund.totalAssets).c_str());
    out += format(gbk(L"盈亏金额:%10s").c_str(), amount_text(cells, r.fund.profit).c_str());
    out += format(gbk(L"\t盈亏比例:%10s\n").c_str(), percent_text(cells, r.fund.profitRatio).c_str());
    out += format(gbk(L"买入次数:%10d\t卖出次数:%10d\n").c_str(), r.openCount, r.closeCount);
    out += format(gbk(L"盈利次数:%10d\t亏损次数:%10d\n").c_str(), r.winCount, r.lossCount);
    // Rates are kept as fractions and printed as percents: 0.1234 becomes 12.34%.
    out += format(gbk(L"成功率:%10.2f%%\t年化收益:%10.2f%%\n").c_str(), r.successRate * 100, r.annualReturn * 100);
    out += format(gbk(L"最大盈利:%10.2f%%\t平均盈利:%10.2f%%\n").c_str(), r.maxProfitRate * 100, r.avgProfitRate * 100);
    out += format(gbk(L"最大止损:%10.2f%%\t平均止损:%10.2f%%\n").c_str(), r.maxLossRate * 100, r.avgLossRate * 100);
    out += format(gbk(L"最大盈利/总盈利:%10.2f%%\t最大亏损/总亏损:%10.2f%%\n").c_str(), r.maxProfitShare * 100,
                  r.maxLossShare * 100);
    out += format(gbk(L"最大连盈:%10d\t最大连亏:%10d\n").c_str(), r.maxWinStreak, r.maxLossStreak);
    out += format(gbk(L"最大连续盈利额:%10.2f\t最大连续亏损额:%10.2f\n").c_str(), r.maxStreakProfit, r.maxStreakLoss);
    out += format(gbk(L"最大连续盈利率:%10.2f%%\t最大连续亏损率:%10.2f%%\n").c_str(), r.maxStreakProfitRate * 100,
                  r.maxStreakLossRate * 100);
    // PeriodsText begins with its own line of 86 '=', so the title stands between two such lines.
    out += "\n" + rule(86) + gbk(L"月度分析\n") + PeriodsText(r.months, m_params.initialCapital);
    out += "\n" + rule(86) + gbk(L"年度分析\n") + PeriodsText(r.years, m_params.initialCapital);
    out += "\n" + TradesText(r);
    // These blank lines part one formula from the next, as ExportSymbol joins the summaries of a
    // symbol into one file.
    out += "\n\n\n";
    return out;
}

// Holds the same figures in the same order as SummaryText, so a figure added to one belongs in the
// other too. Labels and values take a cell each, two pairs to a line after the first two lines.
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
    // The run's dates are used when both are set; with just one of them the range comes from the
    // data itself. When the data gives none either, the name has no bracket part.
    if (!m_params.startDate.isempty() && !m_params.endDate.isempty()) {
        range = format("[%d-%d]", static_cast<int>(m_params.startDate.get_date()), static_cast<int>(m_params.endDate.get_date()));
    } else {
        qen::xdatetime first, last;
        if (data.GetBeginEndDate(first, last))
            range = format("[%d-%d]", static_cast<int>(first.get_date().get_date()), static_cast<int>(last.get_date().get_date()));
    }
    std::wstring name = folder.GetString();
    // For code 600000, the dates 20240102 and 20240628 and the CSV form, the folder is followed by
    // /回测600000[20240102-20240628].csv. A second export with the same values replaces that file.
    name += L"/回测";
    name += qen::text::gbk_to_wide(data.m_symbol.code);
    name += qen::text::gbk_to_wide(range);
    // A value other than kCsv counts as text, here and in ExportSymbol, so the extension and the
    // contents agree.
    name += fmt == kCsv ? L".csv" : L".txt";
    return name;
}

bool XMultiStudyReviewTask::ExportSymbol(const CString& folder, const XStudyReviewTAData& data, int fmt)
{
    const std::wstring name = ReportName(folder, data, fmt);
    std::string contents;
    // One file holds all results of the symbol, in the order of m_results. When none matches, the
    // contents stay empty and the file is still written.
    for (const ReviewResult& r : m_results)
        if (r.data && r.data->m_symbol == data.m_symbol) contents += fmt == kCsv ? SummaryCsv(r) : SummaryText(r);
    // Cleared so that a value left by an earlier call is not shown as the reason; a failure that
    // sets no errno is then reported as EIO.
    errno = 0;
    const bool safe = safe_code(data.m_symbol.code);
    if (safe && WriteReviewReport(qen::text::wide_to_utf8(name), contents)) return true;
    // Read before the conversions and the message box below, which may change errno.
    const int error = safe ? errno : EINVAL;
    std::wstring message = name + L"\n" + qen::text::utf8_to_wide(std::strerror(error ? error : EIO));
    ::MessageBox(m_notifyWindow, message.c_str(), nullptr, MB_OK | MB_ICONERROR);
    // The text goes in as an argument, so a '%' in it would not be read as a format.
    SetError("%s", gbk(L"创建日志文件失败").c_str());
    return false;
}

bool XMultiStudyReviewTask::ExportAll(const CString& folder)
{
    // The results and the data are read below without a lock, so the export is refused while a run
    // is marked as going on.
    if (m_running) {
        SetError("%s", gbk(L"运行中").c_str());
        return false;
    }
    // Text comes before CSV for a symbol, and the first failure ends the export: later files are
    // not tried, while files already written stay.
    for (const boost::shared_ptr<XStudyReviewTAData>& data : m_data)
        if (!ExportSymbol(folder, *data, kText) || !ExportSymbol(folder, *data, kCsv)) return false;
    return true;
}
