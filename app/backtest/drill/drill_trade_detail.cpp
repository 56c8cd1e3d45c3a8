/*
 * Lists an account's fills, one row each, in a report list that stores no texts of its own.
 * Opening the dialog copies the fills from the trading engine into m_fills; the list then asks for
 * each cell through a notification, and CellText formats it from that copy. The column table
 * drives the headings, the widths and the choice of text alike. SetAccount has to come before the
 * dialog is opened, because the fills are read only then.
 */
#include "app/backtest/drill/drill_trade_detail.h"

#include "app/backtest/sim_trade_api.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>

namespace {

struct Column {
    int id;
    const wchar_t* title;
    int width;
};

// The id says which text a column shows.
constexpr Column kColumns[] = {
    {200, L"序号", 40},     {201, L"成交日期", 60}, {202, L"成交时间", 60}, {204, L"证券代码", 60},
    {205, L"证券名称", 60}, {203, L"买卖标志", 60}, {207, L"成交价格", 60}, {206, L"成交数量", 60},
    {212, L"成交金额", 80}, {213, L"税费", 60},
};

void RegisterTradeDetailTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CDrillTradeDetail::kTemplate;
        t.caption = L"交易明细";
        t.cx = 400;
        t.cy = 220;
        t.items = {
            dlg::Control(L"", CDrillTradeDetail::kList, WC_LISTVIEW,
                         LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 6, 6, 388, 190),
            dlg::PushButton(L"关闭", IDCANCEL, 340, 200, 54, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// The formatted text is widened char by char, which is right only for ASCII output such as the
// numbers printed here. Anything beyond 63 characters is cut, and the argument types must match
// the format.
CString Printed(const char* format, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return CString(std::wstring(text, text + std::strlen(text)).c_str());
}

}  // namespace

CDrillTradeDetail::CDrillTradeDetail(CWnd* parent) : CDialog(kTemplate, parent) { RegisterTradeDetailTemplate(); }

void CDrillTradeDetail::SetAccount(int32_t account, bool hide) {
    m_account = account;
    m_hide = hide;
}

// Goes by the column's id, not its position: column 3 has id 204 and gives the code, column 5 has
// id 203 and gives the order type. A row or column out of range gives an empty text.
CString CDrillTradeDetail::CellText(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(m_fills.size()) || column < 0 || column >= static_cast<int>(std::size(kColumns)))
        return CString();
    const SimFill& fill = m_fills[static_cast<size_t>(row)];
    switch (kColumns[column].id) {
        case 200: return Printed("%d", row + 1);
        // Packs the date into one number: 5 March 2026 gives 20260305.
        case 201: return Printed("%d", fill.time.get_year() * 10000 + fill.time.get_month() * 100 + fill.time.get_day());
        // Packed the same way but without a leading zero: 09:05:03 gives 90503.
        case 202: return Printed("%d", fill.time.get_hour() * 10000 + fill.time.get_minute() * 100 + fill.time.get_second());
        case 204: return m_hide ? CString(kHidden) : XStr::ASC2UNC(fill.code);
        case 205: {
            SimQuote quote;
            // A fill carries no name here, so it is looked up in the engine's quote; a failed
            // lookup shows the placeholder.
            if (SimTradeApi::GetQuote(fill.market, fill.code, quote) != 0) return CString(kHidden);
            return XStr::ASC2UNC(quote.name);
        }
        case 203: return SimTradeApi::OrderTypeName(fill.type);
        case 207: {
            // The symbol's own digits: a fund priced to 0.001 shows what it traded at.
            const int digits = QuoApi::GetSymbolPriceDigit(symbol_info{fill.market, fill.code});
            return Printed("%.*f", digits, static_cast<double>(fill.price));
        }
        case 206: return Printed("%u", fill.quantity);
        case 212: return Printed("%.2f", fill.amount);
        case 213: return Printed("%.2f", fill.fee);
        default: return CString();
    }
}

BOOL CDrillTradeDetail::OnInitDialog() {
    CDialog::OnInitDialog();
    // The fills are loaded before the list is set up, since both the row count and the column
    // widths come from m_fills. History goes first and the second query's fills follow, which
    // fixes the row numbers.
    m_fills.clear();
    SimTradeApi::GetHistoryFills(m_account, qen::xdate(), qen::xdate(), m_fills);
    std::vector<SimFill> today;
    SimTradeApi::GetFills(m_account, 0, today);
    m_fills.insert(m_fills.end(), today.begin(), today.end());

    m_list.SubclassDlgItem(kList, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        m_list.InsertColumn(i, kColumns[i].title, LVCFMT_CENTER, kColumns[i].width);
    for (int i = 0; i < static_cast<int>(m_fills.size()); ++i) {
        // LPSTR_TEXTCALLBACK makes the list request the text by LVN_GETDISPINFO whenever it needs
        // it. This call covers column 0 only, so the loop below starts at 1.
        m_list.InsertItem(i, LPSTR_TEXTCALLBACK);
        for (int c = 1; c < static_cast<int>(std::size(kColumns)); ++c) m_list.SetItemText(i, c, LPSTR_TEXTCALLBACK);
    }
    WidenColumnsToTheirTexts();
    return TRUE;
}

// The widths above were chosen for a smaller system font: in this one an eight-digit date takes
// more than its 60 pixels and read "20261…". A column keeps its width unless a cell or its title
// would be cut; then it takes the widest text and the list's cell margins.
void CDrillTradeDetail::WidenColumnsToTheirTexts() {
    constexpr int kCellMargins = 12;
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
        int widest = m_list.GetStringWidth(kColumns[c].title);
        for (int row = 0; row < static_cast<int>(m_fills.size()); ++row)
            widest = std::max(widest, m_list.GetStringWidth(CellText(row, c)));
        // With a 60 pixel column, a widest text of 55 needs 67 and widens it, while one of 45
        // needs 57 and leaves it alone.
        if (widest + kCellMargins > m_list.GetColumnWidth(c)) m_list.SetColumnWidth(c, widest + kCellMargins);
    }
}

BOOL CDrillTradeDetail::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kList) && hdr->code == LVN_GETDISPINFO) {
        LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(lp)->item;
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            const CString text = CellText(item.iItem, item.iSubItem);
            // One place is kept for the terminator, which wmemcpy does not add: a buffer of 260
            // takes at most 259 characters.
            const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(item.cchTextMax - 1));
            std::wmemcpy(item.pszText, text.GetString(), n);
            item.pszText[n] = 0;
        }
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}
