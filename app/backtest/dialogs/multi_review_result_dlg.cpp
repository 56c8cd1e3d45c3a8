/*
 * Shows finished back-test results in two linked lists that hold no text of their own.
 * OnInitDialog tells the upper list how many rows it has; the lists then request each cell they
 * draw through OnNotify, which ResultCell or FillCell answers straight from the borrowed results.
 * SelectResult ties the two together: it records the chosen row in m_current, which FillCell reads
 * to know whose fills to show, and renews the header fields. SetResults has to come before the
 * dialog opens, because the row count is taken once, during initialization.
 */
#include "app/backtest/dialogs/multi_review_result_dlg.h"

#include "app/backtest/bar_cell_format.h"
#include "app/backtest/dialogs/multi_review_templates.h"
#include "app/backtest/review_statistics.h"
#include "app/backtest/sim_trade_api.h"
#include "base/common/text_codec.h"
#include "data/xstudy_review_tadata.h"

#include <algorithm>
#include <cwchar>

namespace {

struct Column {
    const wchar_t* title;
    int width;
    int align;
};

// The position of an entry is the column number ResultCell switches on: 盈亏比例 stands at index 4 and
// is answered by case 4. Moving or inserting an entry needs the same change in the switch;
// kFillColumns is bound to FillCell in the same way.
constexpr Column kResultColumns[] = {
    {L"指标", 100, LVCFMT_LEFT},    {L"品种", 70, LVCFMT_LEFT},     {L"终期资产", 90, LVCFMT_RIGHT},
    {L"盈亏", 90, LVCFMT_RIGHT},    {L"盈亏比例", 70, LVCFMT_RIGHT}, {L"买入次数", 70, LVCFMT_RIGHT},
    {L"卖出次数", 70, LVCFMT_RIGHT}, {L"成功率", 70, LVCFMT_RIGHT},  {L"最大回撤", 70, LVCFMT_RIGHT},
};

constexpr Column kFillColumns[] = {
    {L"序号", 40, LVCFMT_RIGHT},     {L"日期", 100, LVCFMT_CENTER},    {L"交易方向", 80, LVCFMT_CENTER},
    {L"成交价格", 80, LVCFMT_RIGHT}, {L"成交数量", 80, LVCFMT_RIGHT},  {L"成交金额", 100, LVCFMT_RIGHT},
    {L"税费", 80, LVCFMT_RIGHT},
};

// N is deduced from the array, so the number of columns follows the table.
template <size_t N>
void add_columns(CListCtrl& list, const Column (&columns)[N])
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (size_t i = 0; i < N; ++i) list.InsertColumn(static_cast<int>(i), columns[i].title, columns[i].align, columns[i].width);
}

// The values pass through C varargs without conversion, so each must match its format specifier in
// type and size.
CString printed(const wchar_t* format, auto... values)
{
    CString text;
    text.Format(format, values...);
    return text;
}

// A sale is named by its reason: 1 gives 止损, 2 gives 止盈 and any other value plain 卖出. Types other
// than 1 and 2 get their name from SimTradeApi.
CString direction(const SimFill& fill)
{
    if (fill.type == 1) return L"买入";
    if (fill.type == 2) return fill.reason == 1 ? L"止损" : fill.reason == 2 ? L"止盈" : L"卖出";
    return SimTradeApi::OrderTypeName(fill.type);
}

}  // namespace

// Registering here puts the template in place before the dialog can be opened.
CMultiReviewResultDlg::CMultiReviewResultDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterMultiReviewTemplates(); }

void CMultiReviewResultDlg::SetResults(const std::vector<ReviewResult>* results, const ReviewParams* params)
{
    m_results = results;
    m_params = params;
}

int CMultiReviewResultDlg::ResultCount() const { return m_results ? static_cast<int>(m_results->size()) : 0; }

CString CMultiReviewResultDlg::ResultCell(int row, int column) const
{
    // Also covers null results, for which ResultCount is 0, so the pointer is not dereferenced
    // below.
    if (row < 0 || row >= ResultCount()) return CString();
    const ReviewResult& r = (*m_results)[static_cast<size_t>(row)];
    const XBarCellFormat format(r.data.get());
    CString text;
    switch (column) {
        case 0: return qen::text::gbk_to_wide(r.name).c_str();
        // A result may come without data; its symbol cell is then empty.
        case 1: return r.data ? CString(qen::text::gbk_to_wide(r.data->m_csName).c_str()) : CString();
        case 2: format.FormatAmount(r.fund.totalAssets, text); return text;
        case 3: format.FormatAmount(r.fund.profit, text); return text;
        case 4: format.FormatPercent(r.fund.profitRatio, text); return text;
        case 5: return printed(L"%d", r.openCount);
        case 6: return printed(L"%d", r.closeCount);
        case 7: format.FormatPercent(r.successRate, text); return text;
        // The largest fall of the daily equity from a peak, not the largest single loss.
        case 8: format.FormatPercent(ReviewMaxDrawdown(r.equity), text); return text;
        default: return CString();
    }
}

CString CMultiReviewResultDlg::FillCell(int row, int column) const
{
    // While m_current is -1, before a result is chosen, every fill cell is empty.
    if (m_current < 0 || m_current >= ResultCount()) return CString();
    const ReviewResult& r = (*m_results)[static_cast<size_t>(m_current)];
    if (row < 0 || row >= static_cast<int>(r.fills.size())) return CString();
    const SimFill& fill = r.fills[static_cast<size_t>(row)];
    CString text;
    switch (column) {
        case 0: return printed(L"%d", row + 1);
        case 1: return printed(L"%04d/%02d/%02d", fill.time.get_year(), fill.time.get_month(), fill.time.get_day());
        case 2: return direction(fill);
        case 3: XBarCellFormat(r.data.get()).FormatPrice(fill.price, text); return text;
        case 4: return printed(L"%u", fill.quantity);
        case 5: return printed(L"%.2f", fill.amount);
        case 6: return printed(L"%.2f", fill.fee);
        default: return CString();
    }
}

BOOL CMultiReviewResultDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list members must be attached to their controls before columns and counts can be sent
    // through them.
    m_resultList.SubclassDlgItem(kResults, this);
    m_fillList.SubclassDlgItem(kFills, this);
    add_columns(m_resultList, kResultColumns);
    add_columns(m_fillList, kFillColumns);
    // An owner-data list has no rows until it is given a count. The fill list starts at 0 and gets
    // its count in SelectResult.
    m_resultList.SetItemCountEx(ResultCount(), 0);
    m_fillList.SetItemCountEx(0, 0);
    if (ResultCount() > 0) {
        m_resultList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // A list whose state is set in code may not report it: the first row is shown either way.
        if (m_current != 0) SelectResult(0);
    }
    return TRUE;
}

void CMultiReviewResultDlg::SelectResult(int row)
{
    // Choosing the current row again does nothing, so a repeated notification costs no redraw.
    if (row < 0 || row >= ResultCount() || row == m_current) return;
    // Set before the fill count changes: the redraw that follows asks FillCell for texts, and
    // FillCell looks up the result through m_current.
    m_current = row;
    const ReviewResult& r = (*m_results)[static_cast<size_t>(row)];
    // The rows on screen are drawn again with this result's fills.
    m_fillList.SetItemCountEx(static_cast<int>(r.fills.size()), 0);
    const XBarCellFormat format(r.data.get());
    SetDlgItemText(kSymbolName, r.data ? CString(qen::text::gbk_to_wide(r.data->m_csName).c_str()) : CString());
    CString text;
    format.FormatAmount(m_params ? m_params->initialCapital : 0, text);
    SetDlgItemText(kCapital, text);
    qen::xdatetime first, last;
    // The two times are used only when the data exists and reports its range; otherwise both date
    // fields are formatted from an empty time.
    const bool dated = r.data && r.data->GetBeginEndDate(first, last);
    format.FormatBarTime(dated ? first : qen::xdatetime(), text);
    SetDlgItemText(kFirstBar, text);
    format.FormatBarTime(dated ? last : qen::xdatetime(), text);
    SetDlgItemText(kLastBar, text);
    SetDlgItemText(kBarCount, printed(L"%d", r.data ? r.data->GetSize() : 0));
}

// Answers text requests from both lists and follows selection in the upper one; everything else
// goes to the base class.
BOOL CMultiReviewResultDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    const bool results = hdr && hdr->idFrom == static_cast<UINT_PTR>(kResults);
    const bool fills = hdr && hdr->idFrom == static_cast<UINT_PTR>(kFills);
    if ((results || fills) && hdr->code == LVN_GETDISPINFO) {
        LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(lp)->item;
        // A request may ask for other item parts only, and a buffer without room for the
        // terminator cannot be written.
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            const CString text = results ? ResultCell(item.iItem, item.iSubItem) : FillCell(item.iItem, item.iSubItem);
            // One character is kept back for the terminating zero: with room for 20, at most 19
            // are copied and longer text is cut.
            const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(item.cchTextMax - 1));
            std::wmemcpy(item.pszText, text.GetString(), n);
            item.pszText[n] = 0;
        }
        return TRUE;
    }
    if (results && hdr->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lp);
        constexpr UINT kChosen = LVIS_SELECTED | LVIS_FOCUSED;
        // Acts only on the change that completes both states. A row that gains the selection first
        // and the focus second is taken once, at the second notice, and rows losing either state
        // are ignored.
        if ((change->uNewState & kChosen) == kChosen && (change->uOldState & kChosen) != kChosen) SelectResult(change->iItem);
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}
