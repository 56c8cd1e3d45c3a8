// The report files of a single back-test: a summary, the month and year tables and the fill list
// with its time-frequency table, as text or as CSV, in code page 936 with CR LF line ends.
#include "app/backtest/bar_cell_format.h"
#include "app/backtest/review_report_parts.h"
#include "app/backtest/review_statistics.h"
#include "app/backtest/review_texts.h"
#include "app/backtest/study_review_run.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"
#include "data/xstudy_review_tadata.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commdlg.h"
#include "platform/winui/winuser.h"

#include <cerrno>
#include <cstring>
#include <cwctype>

using qen::str::format;
using review_text::gbk;

namespace {
// The report is put together as GBK bytes, so wide text from the cell formatter has to pass
// through here before it is appended.
std::string narrow(const CString& text) { return qen::text::wide_to_gbk(text.GetString()); }

// A name part without the characters that would make it name another folder.
std::wstring without_separators(const std::string& text)
{
    // Works on wide characters because the second byte of a GBK character can equal the backslash;
    // erasing bytes directly would break such characters.
    std::wstring out = qen::text::gbk_to_wide(text);
    std::erase_if(out, [](wchar_t c) { return c == L'/' || c == L'\\'; });
    return out;
}

// One summary line in either form: the text form's label ends in ':' and its pairs are
// separated by a tab, the CSV form's by commas.
std::string line(bool csv, const wchar_t* first, const std::string& a, const wchar_t* second, const std::string& b)
{
    const std::string sep = csv ? "," : ":";
    std::string out = gbk(first) + sep + a;
    // A null `second` gives a line with one pair, and `b` is then ignored.
    if (second) out += (csv ? "," : "\t") + gbk(second) + sep + b;
    return out + "\n";
}
}  // namespace

int XStudyReviewRun::GetKPosition(const qen::xdatetime& fillTime) const { return ReviewKPosition(*m_data, fillTime); }

std::wstring XStudyReviewRun::ProposedReportName() const
{
    std::string range;
    qen::xdatetime first, last;
    // The range from the settings counts only when both dates are set. Otherwise the loaded data
    // supplies its first and last date, and without data the name carries no range at all.
    if (!m_setting.startDate.isempty() && !m_setting.endDate.isempty())
        range = format("[%d-%d]", static_cast<int>(m_setting.startDate.get_date()), static_cast<int>(m_setting.endDate.get_date()));
    else if (m_data->GetSize() > 0 && m_data->GetBeginEndDate(first, last))
        range = format("[%d-%d]", static_cast<int>(first.get_date().get_date()), static_cast<int>(last.get_date().get_date()));
    // Only the symbol code and the formula name are stripped of separators, as they are the parts
    // with free text; the range is built from numbers and fixed signs.
    return L"回测" + without_separators(m_setting.symbol.code) + L"-" + without_separators(m_setting.formulaName) +
           qen::text::gbk_to_wide(range) + L".txt";
}

void XStudyReviewRun::ExportResult(CWnd* owner)
{
    const std::wstring name = ProposedReportName();
    CFileDialog dialog(FALSE, L"txt", name.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       L"文本文件(*.txt)|*.txt|CSV文件(*.csv)|*.csv|所有文件(*.*)|*.*||", owner);
    if (dialog.DoModal() != IDOK) return;
    CString ext = dialog.GetFileExt();
    // Lower-cased so that a name ending in .CSV also selects the CSV form. The form follows the
    // extension of the chosen name, not the filter picked in the dialog; any other extension gives
    // the text form.
    ext.MakeLower();
    WriteReport(dialog.GetPathName().GetString(), ext == L"csv", owner);
}

// Builds the whole report in memory and writes it in one go at the end. A false result comes
// without a message when there is no run to report, but after an error box when the write fails.
bool XStudyReviewRun::WriteReport(const std::wstring& path, bool csv, CWnd* owner)
{
    // Fetched with calculation on, because total assets, profit and profit ratio are filled only
    // in a valued copy.
    SimFund fund;
    // No run yet: nothing to report.
    if (m_account == 0 || m_trade->GetFund(m_account, fund, true) != 0) return false;
    const XBarCellFormat cells(m_data.get());
    auto amount = [&](double v) {
        CString text;
        cells.FormatAmount(v, text);
        // The width of 10 counts GBK bytes, so a Chinese character takes two columns. The CSV form
        // uses the same helpers, so its fields carry the padding blanks too.
        return format("%10s", narrow(text).c_str());
    };
    auto percent = [&](double v) {
        CString text;
        cells.FormatPercent(v, text);
        return format("%10s", narrow(text).c_str());
    };
    auto number = [&](int32_t v) { return format("%10d", v); };
    // Takes a fraction and prints a percentage: 0.1234 becomes 12.34 padded to ten columns and
    // followed by the percent sign.
    auto ratio = [&](double v) { return format("%10.2f%%", v * 100); };
    auto money = [&](double v) { return format("%10.2f", v); };
    // A reference and not a copy, so results that the later CalcPeriodStats calls store in
    // m_result are seen through it.
    const ReviewResult& r = m_result;
    std::string out;
    // The pattern is converted to GBK first so that it matches the bytes of the name put into it.
    // The name is an argument and not part of the pattern, so a percent sign in it is printed as
    // it stands.
    out += csv ? format(gbk(L"评测指标,%s\n").c_str(), m_setting.formulaName.c_str())
               : format(gbk(L"评测指标: %s\n").c_str(), m_setting.formulaName.c_str());
    const std::string symbolName = QuoApi::GetSymbolName(m_setting.symbol);
    out += csv ? format(gbk(L"评测产品,%s\n").c_str(), symbolName.c_str())
               : format(gbk(L"评测产品: %s\n").c_str(), symbolName.c_str());
    out += line(csv, L"初始资产", amount(m_setting.initialCapital), L"终结资产", amount(fund.totalAssets));
    out += line(csv, L"盈亏金额", amount(fund.profit), L"盈亏比例", percent(fund.profitRatio));
    out += line(csv, L"买入次数", number(m_buyCount), L"卖出次数", number(m_sellCount));
    out += line(csv, L"盈利次数", number(r.winCount), L"亏损次数", number(r.lossCount));
    out += line(csv, L"成功率", ratio(r.successRate), L"年化收益", ratio(r.annualReturn));
    out += line(csv, L"最大盈利", ratio(r.maxProfitRate), L"平均盈利", ratio(r.avgProfitRate));
    out += line(csv, L"最大止损", ratio(r.maxLossRate), L"平均止损", ratio(r.avgLossRate));
    out += line(csv, L"最大盈利/总盈利", ratio(r.maxProfitShare), L"最大亏损/总亏损", ratio(r.maxLossShare));
    out += line(csv, L"最大连盈", number(r.maxWinStreak), L"最大连亏", number(r.maxLossStreak));
    out += line(csv, L"最大连续盈利额", money(r.maxStreakProfit), L"最大连续亏损额", money(r.maxStreakLoss));
    out += line(csv, L"最大连续盈利率", ratio(r.maxStreakProfitRate), L"最大连续亏损率", ratio(r.maxStreakLossRate));
    // Both calculations come before the tables below, which read the years and months from the
    // result.
    CalcPeriodStats('Y');
    CalcPeriodStats('M');
    // The month and year tables share this starting capital, taken from the settings and not from
    // the fund.
    const double capital = m_setting.initialCapital;
    if (csv) {
        out += gbk(L"\n\n月度分析\n") + ReviewPeriodsCsv(r.months, capital);
        out += gbk(L"\n\n年度分析\n") + ReviewPeriodsCsv(r.years, capital);
        out += gbk(L"\n\n成交明细\n") + ReviewTradesCsv(r);
    } else {
        const std::string rule(86, '=');
        out += "\n" + rule + gbk(L"\n月度分析\n") + ReviewPeriodsText(r.months, capital);
        out += "\n" + rule + gbk(L"\n年度分析\n") + ReviewPeriodsText(r.years, capital);
        out += ReviewTradesText(r);
    }
    // Without an owner the message boxes get a null parent and so belong to no window.
    const HWND box = owner ? owner->GetSafeHwnd() : nullptr;
    // Cleared first so that an error left by some earlier call is not reported as the cause of a
    // failed write.
    errno = 0;
    if (!WriteReviewReport(qen::text::wide_to_utf8(path), out)) {
        // A write can fail without setting errno; a general I/O error then stands in, so the box
        // does not report success as the reason.
        const int error = errno ? errno : EIO;
        const std::wstring message = path + L"\n" + qen::text::utf8_to_wide(std::strerror(error));
        ::MessageBox(box, message.c_str(), nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    ::MessageBox(box, (L"测试结果已保存在:\n" + path).c_str(), nullptr, MB_OK);
    return true;
}
