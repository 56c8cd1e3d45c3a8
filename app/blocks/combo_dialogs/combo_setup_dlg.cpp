/*
 * Edits one composite in memory and never writes the block store itself. The caller supplies the
 * start values before DoModal and, after IDOK, fetches the result with GetValues and GetMembers.
 * OnOK copies the controls into the fields only when its checks pass, whereas the member buttons
 * change m_members at once and redraw the virtual list through ShowMembers. m_edited records
 * typing and member changes so that cancelling can ask first, and m_filling keeps the dialog's own
 * filling of the text boxes out of that.
 */
#include "app/blocks/combo_dialogs/combo_setup_dlg.h"

#include "app/blocks/combo_blocks.h"
#include "app/blocks/dialogs/select_symbol_dlg.h"
#include "app/blocks/symbol_names.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <algorithm>
#include <cwchar>
#include <mutex>

namespace {

using D = CComboSymbolSetupDlg;

// Counted in 16-bit characters after trimming, so 20 Chinese characters pass although they take 40
// bytes in code page 936.
constexpr size_t kNameLimit = 20;

void RegisterSetupTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"组合商品设置";
        t.cx = 250;
        t.cy = 236;
        // The member list has no LVS_SINGLESEL, unlike the composite list, so several rows can be
        // deleted at once.
        t.items = {
            dlg::LText(L"关联代码", -1, 8, 10, 40, 10),
            dlg::EditText(D::kCode, 50, 8, 70, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::LText(L"品种名称", -1, 128, 10, 40, 10),
            dlg::EditText(D::kName, 170, 8, 72, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::LText(L"开始日期", -1, 8, 28, 40, 10),
            dlg::Control(L"", D::kBeginDate, DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP, 50, 26, 70, 13),
            dlg::LText(L"组合方式", -1, 128, 28, 40, 10),
            dlg::ComboBox(D::kMethod, 170, 26, 72, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            dlg::GroupBox(L"成份股", -1, 8, 44, 234, 166),
            dlg::Control(L"", D::kMembers, WC_LISTVIEW,
                         LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 14, 56, 170, 148),
            dlg::PushButton(L"添加", D::kAdd, 190, 56, 46, 14),
            dlg::PushButton(L"删除", D::kDelete, 190, 74, 46, 14),
            dlg::PushButton(L"清空", D::kClear, 190, 92, 46, 14),
            dlg::PushButton(L"排序", D::kSort, 190, 110, 46, 14),
            dlg::DefPushButton(L"确定", IDOK, 136, 216, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 192, 216, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CListCtrl* Members(const CWnd* dlg) { return static_cast<CListCtrl*>(dlg->GetDlgItem(D::kMembers)); }

// Today one year back, the same month and day (29 February becomes the 28th).
qen::xdate YearAgo()
{
    const std::tm now = qen::clock::local_now();
    // tm_year counts from 1900 and tm_mon from 0. For 29 February 2024 they are 124 and 1, giving
    // 2023 and month 2; day 29 is then invalid and the 28th is used.
    const auto year = static_cast<uint16_t>(now.tm_year + 1900 - 1);
    const auto month = static_cast<uint8_t>(now.tm_mon + 1);
    qen::xdate date(year, month, static_cast<uint8_t>(now.tm_mday));
    if (!date.isvalid()) date = qen::xdate(year, month, 28);
    return date;
}

std::wstring Trimmed(const CString& text)
{
    std::wstring s = text.GetString();
    // Only these four characters are trimmed; a full-width space stays part of the text.
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    size_t first = 0;
    while (first < s.size() && blank(s[first])) ++first;
    // Text of blanks alone is already empty after the first loop, so this returns an empty string.
    return s.substr(first);
}

}  // namespace

CComboSymbolSetupDlg::CComboSymbolSetupDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterSetupTemplate();
    MapCommand(kAdd, &CComboSymbolSetupDlg::OnAdd);
    MapCommand(kDelete, &CComboSymbolSetupDlg::OnDelete);
    MapCommand(kClear, &CComboSymbolSetupDlg::OnClear);
    MapCommand(kSort, &CComboSymbolSetupDlg::OnSort);
    // Both text boxes report each change to OnTyped, including changes made by the program.
    MapControl(EN_CHANGE, kCode, &CComboSymbolSetupDlg::OnTyped);
    MapControl(EN_CHANGE, kName, &CComboSymbolSetupDlg::OnTyped);
}

void CComboSymbolSetupDlg::SetValues(const std::string& name, const std::string& code, const qen::xdate& begin,
                                     int method)
{
    m_name = XStr::ASC2UNC(name).GetString();
    m_code = XStr::ASC2UNC(code).GetString();
    // An invalid date, as for a new composite, becomes the day one year ago.
    m_begin = begin.isvalid() ? begin : YearAgo();
    m_method = method;
}

void CComboSymbolSetupDlg::GetValues(std::string& name, std::string& code, qen::xdate& begin, int& method) const
{
    name = XStr::UNC2ASC(m_name.c_str());
    code = XStr::UNC2ASC(m_code.c_str());
    begin = m_begin;
    method = m_method;
}

BOOL CComboSymbolSetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Setting the text sends EN_CHANGE during the call. Without the flag, merely opening the
    // dialog would count as an edit and cancelling would ask for confirmation.
    m_filling = true;
    SetDlgItemText(kCode, m_code.c_str());
    SetDlgItemText(kName, m_name.c_str());
    m_filling = false;
    // The name is the key by which the stored composite is found, so it is fixed while modifying.
    GetDlgItem(kName)->EnableWindow(!m_modify);
    // OnOK can leave an invalid date behind, and the caller may show the same object again.
    if (!m_begin.isvalid()) m_begin = YearAgo();
    SYSTEMTIME shown{};
    shown.wYear = m_begin.get_year();
    shown.wMonth = m_begin.get_month();
    shown.wDay = m_begin.get_day();
    static_cast<CDateTimeCtrl*>(GetDlgItem(kBeginDate))->SetTime(&shown);
    auto* methods = static_cast<CComboBox*>(GetDlgItem(kMethod));
    // The entries are added in method order, so a list position is the method number itself. A
    // stored method such as 7 matches no entry and leaves nothing selected.
    for (int i = 0; i < 3; ++i) methods->AddString(GetComboMethodName(i).c_str());
    methods->SetCurSel(m_method);

    CListCtrl* members = Members(this);
    members->SetExtendedStyle(members->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    members->InsertColumn(0, L"股票代码", LVCFMT_LEFT, 80);
    members->InsertColumn(1, L"股票名称", LVCFMT_LEFT, 80);
    ShowMembers();
    return TRUE;
}

void CComboSymbolSetupDlg::OnTyped()
{
    // OnInitDialog does not reset m_edited, so when the caller shows the dialog again after a
    // refused code, cancelling still asks.
    if (!m_filling) m_edited = true;
}

void CComboSymbolSetupDlg::ShowMembers()
{
    CListCtrl* list = Members(this);
    // Selection belongs to row numbers, which may stand for other members after an add, delete or
    // sort, so it is dropped before the redraw.
    list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetItemCountEx(static_cast<int>(m_members.size()), 0);
    list->Invalidate();
    UpdateButtons();
}

void CComboSymbolSetupDlg::UpdateButtons()
{
    CListCtrl* list = Members(this);
    GetDlgItem(kDelete)->EnableWindow(list->GetSelectedCount() > 0);
    GetDlgItem(kClear)->EnableWindow(!m_members.empty());
    GetDlgItem(kSort)->EnableWindow(!m_members.empty());
}

void CComboSymbolSetupDlg::OnAdd()
{
    CSelectSymbolDlg picker(this);
    picker.SetCaption(L"选择股票");
    picker.SetMultiSelect();
    if (picker.DoModal() != IDOK) return;
    std::vector<symbol_info> chosen;
    picker.GetSelectedSymbols(chosen);
    bool added = false;
    for (const symbol_info& s : chosen) {
        // Each accepted symbol is appended before the next is tested, so a symbol chosen twice is
        // also added once.
        if (std::find(m_members.begin(), m_members.end(), s) != m_members.end()) continue;
        m_members.push_back(s);
        added = true;
    }
    // When everything chosen was already listed, the selection and the edited mark stay as they
    // were.
    if (!added) return;
    ShowMembers();
    m_edited = true;
}

void CComboSymbolSetupDlg::OnDelete()
{
    CListCtrl* list = Members(this);
    std::vector<int> rows;
    for (POSITION pos = list->GetFirstSelectedItemPosition(); pos;) rows.push_back(list->GetNextSelectedItem(pos));
    std::sort(rows.begin(), rows.end());
    // Erasing from the highest row down keeps the remaining row numbers valid. With rows 1 and 3
    // of A B C D E, D goes first and then B, leaving A C E; going upward would remove B and then
    // E.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (*row >= 0 && static_cast<size_t>(*row) < m_members.size()) m_members.erase(m_members.begin() + *row);
    ShowMembers();
    m_edited = true;
}

void CComboSymbolSetupDlg::OnClear()
{
    if (m_members.empty()) return;
    m_members.clear();
    ShowMembers();
    m_edited = true;
}

void CComboSymbolSetupDlg::OnSort()
{
    if (m_members.empty()) return;
    // Market number first, then the code as text, so market 0 code 600000 comes before market 1
    // code 000001. GetMembers hands the list to the caller in this new order.
    std::stable_sort(m_members.begin(), m_members.end(), [](const symbol_info& a, const symbol_info& b) {
        return a.market != b.market ? a.market < b.market : a.code < b.code;
    });
    ShowMembers();
    m_edited = true;
}

void CComboSymbolSetupDlg::OnOK()
{
    CString code_text, name_text;
    GetDlgItemText(kCode, code_text);
    GetDlgItemText(kName, name_text);
    const std::wstring code = Trimmed(code_text);
    const std::wstring name = Trimmed(name_text);
    // The explicit range admits only ASCII digits, so full-width ones are refused. The code stays
    // text, which keeps the leading zeros of one like 000123.
    const bool six_digits =
        code.size() == 6 && std::all_of(code.begin(), code.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    if (!six_digits) {
        MessageBox(L"品种代码只能为6位数字");
        return;
    }
    if (name.empty()) {
        MessageBox(L"有效的品种名称可以是中文、英文、字母、数字及下划线");
        return;
    }
    if (name.size() > kNameLimit) {
        MessageBox(L"品种名称长度不能超过20");
        return;
    }
    // Reached only when all checks passed; each refusal above returns without the base call, so
    // the dialog stays open and the fields keep their earlier values.
    m_code = code;
    m_name = name;
    SYSTEMTIME picked{};
    if (static_cast<CDateTimeCtrl*>(GetDlgItem(kBeginDate))->GetTime(&picked) == GDT_VALID)
        m_begin = qen::xdate(picked.wYear, static_cast<uint8_t>(picked.wMonth), static_cast<uint8_t>(picked.wDay));
    else
        m_begin = qen::xdate();
    // A method the list does not offer (an unknown one read from the file) stays as it was.
    const int method = static_cast<CComboBox*>(GetDlgItem(kMethod))->GetCurSel();
    // GetCurSel gives -1 when nothing is selected.
    if (method >= 0) m_method = method;
    CDialog::OnOK();
}

void CComboSymbolSetupDlg::OnCancel()
{
    // Returning without the base call keeps the dialog open.
    if (m_edited && MessageBox(L"确定放弃修改并退出？", L"", MB_OKCANCEL) != IDOK) return;
    CDialog::OnCancel();
}

void CComboSymbolSetupDlg::GetMemberText(NMHDR* hdr) const
{
    LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(hdr)->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    std::wstring text;
    if (item.iItem >= 0 && static_cast<size_t>(item.iItem) < m_members.size()) {
        const symbol_info& s = m_members[static_cast<size_t>(item.iItem)];
        // Column 0 is the stored code; the name is not kept with the member but looked up each
        // time the cell is drawn.
        text = XStr::ASC2UNC(item.iSubItem == 0 ? s.code : GetSymbolNameEx(s)).GetString();
    }
    // Longer text is cut so that the terminator fits in the list's buffer.
    const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::wmemcpy(item.pszText, text.data(), n);
    item.pszText[n] = 0;
}

BOOL CComboSymbolSetupDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kMembers)) {
        // The list holds no text of its own, so each visible cell is supplied through this
        // request.
        if (hdr->code == LVN_GETDISPINFO) {
            GetMemberText(hdr);
            return TRUE;
        }
        if (hdr->code == LVN_ITEMCHANGED) UpdateButtons();
    }
    return CDialog::OnNotify(wp, lp, result);
}
