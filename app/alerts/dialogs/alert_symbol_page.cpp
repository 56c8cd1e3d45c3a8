/*
 * Shows the engine's alert symbols in a list that asks for its cell texts while painting.
 * OnInitDialog takes the entries into m_rows, and OnNotify answers the list's requests from there
 * through CellText. Each edit goes to the engine first, then to m_rows and the list. List rows and
 * m_rows share their indexes, so a change to one must be matched in the other before the list
 * paints again.
 */
#include "app/alerts/dialogs/alert_symbol_page.h"

#include "app/alerts/dialogs/alert_page_ids.h"
#include "app/alerts/dialogs/alert_price_dlg.h"
#include "app/alerts/staring_signal_text.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/pages/page_owner.h"
#include "base/common/xstr.h"
#include "platform/winui/app.h"
#include "platform/winui/listctrl.h"

#include <algorithm>
#include <cstdio>

using namespace alert_page_ids;

namespace {

// Holds the picker in a function-local static, built on first use and returned by reference so
// that SetSymbolPicker can replace it. The default one leaves `chosen` untouched when the dialog
// is cancelled.
CAlertSymbolDlg::SymbolPicker& Picker()
{
    static CAlertSymbolDlg::SymbolPicker picker = [](CWnd* parent, std::vector<symbol_info>& chosen) {
        CSelectSymbolDlg dialog(parent);
        dialog.SetMultiSelect();
        dialog.SetCaption(L"添加预警品种");
        if (dialog.DoModal() != IDOK) return false;
        dialog.GetSelectedSymbols(chosen);
        return true;
    };
    return picker;
}

// A limit with its decimals; an unwatched limit (0) shows "-".
CString Limit(float value, int digits)
{
    if (value == 0) return L"-";
    char text[48];
    // 12.5 with 2 digits becomes "12.50", with 3 digits "12.500". snprintf cuts a text that would
    // overflow the buffer.
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return XStr::ASC2UNC(text);
}

}  // namespace

// The replacement holds for every page in the process. An empty function turns OnAddSymbols into a
// no-op.
void CAlertSymbolDlg::SetSymbolPicker(SymbolPicker picker) { Picker() = std::move(picker); }

CAlertSymbolDlg::CAlertSymbolDlg(TAS_Alerter& alerter)
    : CPropertyPage(kSymbolPage), m_alerter(alerter), m_list(std::make_unique<CListCtrl>())
{
    RegisterAlertPageTemplates();
    MapCommand(kAdd, &CAlertSymbolDlg::OnAddSymbols);
    MapCommand(kChange, &CAlertSymbolDlg::OnChangeLimits);
    MapCommand(kDelete, &CAlertSymbolDlg::OnDeleteSymbols);
    MapCommand(kClear, &CAlertSymbolDlg::OnClearSymbols);
}

CAlertSymbolDlg::~CAlertSymbolDlg() = default;

BOOL CAlertSymbolDlg::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_list->SubclassDlgItem(kSymbolList, this);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    int column = 0;
    // The order of the titles must match the cases in CellText, which picks the text by column
    // number.
    for (const wchar_t* title : {L"股票代码", L"股票名称", L"上破价", L"下破价", L"涨幅(%)", L"换手(%)"})
        m_list->InsertColumn(column, title, LVCFMT_CENTER, column < 2 ? 80 : 60), ++column;
    m_alerter.GetSymbols(m_rows);
    ShowRowCount();
    return TRUE;
}

void CAlertSymbolDlg::ShowRowCount()
{
    // Gives the list its number of rows, without texts. The flag 0 also makes it repaint, so
    // changed rows show up.
    m_list->SetItemCountEx(static_cast<int>(m_rows.size()), 0);
    ShowCount();
}

CString CAlertSymbolDlg::CellText(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return L"";
    const TAS_AlertSymbol& entry = *m_rows[static_cast<size_t>(row)];
    switch (column) {
    case 0: return XStr::ASC2UNC(entry.symbol.code);
    case 1: return XStr::ASC2UNC(entry.name);
    case 2: return Limit(entry.up_price, entry.digits);
    case 3: return Limit(entry.down_price, entry.digits);
    // The two percentages have two decimals whatever the symbol is; the prices above use the
    // symbol's own digits.
    case 4: return Limit(entry.change_limit, 2);
    case 5: return Limit(entry.turnover_limit, 2);
    default: return L"";
    }
}

BOOL CAlertSymbolDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kSymbolList) && hdr->code == LVN_GETDISPINFO) {
        const LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(hdr)->item;
        // The temporary CString lives until the end of this statement, so its text must be used up
        // within the call.
        FillDisplayText(hdr, CellText(item.iItem, item.iSubItem).GetString());
        return TRUE;
    }
    return CPropertyPage::OnNotify(wp, lp, result);
}

void CAlertSymbolDlg::ShowCount()
{
    CString text;
    // The number comes from the list, not from m_rows, so the list must be updated before this is
    // called.
    text.Format(L"共 %d 只", m_list->GetItemCount());
    GetDlgItem(kSymbolCount)->SetWindowText(text);
}

std::vector<int> CAlertSymbolDlg::SelectedRows() const
{
    std::vector<int> rows;
    // GetNextSelectedItem moves `pos` on and sets it to null after the last selected row. The rows
    // come out in ascending order.
    for (POSITION pos = m_list->GetFirstSelectedItemPosition(); pos;) rows.push_back(m_list->GetNextSelectedItem(pos));
    return rows;
}

void CAlertSymbolDlg::OnAddSymbols()
{
    std::vector<symbol_info> chosen;
    if (!Picker() || !Picker()(this, chosen)) return;
    for (const symbol_info& symbol : chosen) {
        TAS_AlertSymbolPtr entry;
        // A watched symbol, or one past the engine's limit, gets no row.
        if (!m_alerter.AddSymbol(symbol, entry) || !entry) continue;
        m_rows.push_back(entry);
    }
    ShowRowCount();
    SetModified();
}

void CAlertSymbolDlg::OnChangeLimits()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    // With several rows selected, only the topmost is edited.
    const int row = rows.front();
    TAS_AlertSymbolPtr current;
    // The engine's entry may have been replaced since the row was drawn.
    if (!m_alerter.FindSymbol(m_rows[static_cast<size_t>(row)]->symbol, current) || !current) return;
    // The dialog writes into the record it is given, so a copy keeps the engine's entry out of its
    // reach until SetSymbolLimits.
    TAS_AlertSymbol copy = *current;
    CAlertPriceDlg dialog(&copy, this);
    if (dialog.DoModal() != IDOK) return;
    if (!m_alerter.SetSymbolLimits(copy)) return;
    // The engine replaces an entry whole, so the row must fetch the new one; the old pointer would
    // go on showing the old limits.
    m_alerter.FindSymbol(copy.symbol, m_rows[static_cast<size_t>(row)]);
    m_list->RedrawItems(row, row);
    SetModified();
    if (CPageOwner* owner = PageOwnerOf(AfxGetMainWnd())) owner->BroadcastShowStudy(copy.symbol, 0, std::string());
}

void CAlertSymbolDlg::OnDeleteSymbols()
{
    std::vector<int> rows = SelectedRows();
    // From the bottom up, so that the rows still to go keep their indexes.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        // The symbol must be read before the erase below. With rows 1 and 3 selected, 3 goes first
        // and index 1 still names the same symbol.
        m_alerter.RemoveSymbol(m_rows[static_cast<size_t>(row)]->symbol);
        m_rows.erase(m_rows.begin() + row);
        m_list->DeleteItem(row);
    }
    // With nothing selected the loop did nothing, and the page is not marked as modified.
    if (rows.empty()) return;
    ShowCount();
    SetModified();
}

void CAlertSymbolDlg::OnClearSymbols()
{
    // Engine, rows and list are emptied together, so that no row is left for a symbol the engine
    // has dropped.
    m_alerter.ClearSymbols();
    m_rows.clear();
    m_list->DeleteAllItems();
    ShowCount();
}
