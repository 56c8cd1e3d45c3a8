/*
 * Lists the alerter's combinations with their condition counts and lets the user add, edit or
 * delete them. The list control is given only a row count and asks for each cell's text through
 * LVN_GETDISPINFO, answered from m_names. That vector is a copy of the alerter's names, so each
 * change has to be followed by Refresh to bring rows and names back in step.
 */
#include "app/alerts/dialogs/alert_combo_page.h"

#include "app/alerts/dialogs/alert_formula_page.h"
#include "app/alerts/dialogs/alert_page_ids.h"
#include "app/alerts/staring_signal_text.h"
#include "app/blocks/input_string_dlg.h"
#include "base/common/xstr.h"
#include "platform/winui/listctrl.h"

using namespace alert_page_ids;

CAlertComboDlg::CAlertComboDlg(TAS_Alerter& alerter)
    : CPropertyPage(kComboPage), m_alerter(alerter), m_list(std::make_unique<CListCtrl>())
{
    RegisterAlertPageTemplates();
    MapCommand(kAdd, &CAlertComboDlg::OnAddCombo);
    MapCommand(kComboChange, &CAlertComboDlg::OnChangeCombo);
    MapCommand(kDelete, &CAlertComboDlg::OnDeleteCombo);
}

CAlertComboDlg::~CAlertComboDlg() = default;

BOOL CAlertComboDlg::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_list->SubclassDlgItem(kComboList, this);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, L"组合名称", LVCFMT_LEFT, 200);
    m_list->InsertColumn(1, L"条件个数", LVCFMT_LEFT, 80);
    Refresh();
    return TRUE;
}

void CAlertComboDlg::Refresh()
{
    m_alerter.GetComboNames(m_names);
    // The names are fetched even before OnInitDialog has attached the list; only the control's
    // update is skipped.
    if (!m_list->GetSafeHwnd()) return;
    m_list->SetItemCountEx(static_cast<int>(m_names.size()), 0);
    m_list->Invalidate();
}

CString CAlertComboDlg::CellText(int row, int column) const
{
    // The control may ask for a row that m_names no longer has; it gets empty text.
    if (row < 0 || row >= static_cast<int>(m_names.size())) return L"";
    const std::string& name = m_names[static_cast<size_t>(row)];
    if (column == 0) return XStr::ASC2UNC(name);
    std::vector<TAS_StudyPtr> conditions;
    // The count is read from the alerter at each request, so it needs no copy here, only a
    // repaint.
    m_alerter.GetComboFormulas(name, conditions);
    return XStr::ASC2UNC(std::to_string(conditions.size()));
}

BOOL CAlertComboDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kComboList) && hdr->code == LVN_GETDISPINFO) {
        const LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(hdr)->item;
        FillDisplayText(hdr, CellText(item.iItem, item.iSubItem).GetString());
        return TRUE;
    }
    return CPropertyPage::OnNotify(wp, lp, result);
}

int CAlertComboDlg::FirstSelectedRow() const
{
    POSITION pos = m_list->GetFirstSelectedItemPosition();
    // Gives -1 when nothing is selected, which the callers test before indexing m_names.
    return pos ? m_list->GetNextSelectedItem(pos) : -1;
}

void CAlertComboDlg::EditCombo(const std::string& name, const CString& caption)
{
    // Page and sheet can live on the stack because DoModal returns only once the sheet is closed.
    CAlertFormulaDlg page(m_alerter);
    page.SetComboName(name);
    CPropertySheet sheet(caption, this);
    sheet.AddPage(&page);
    sheet.DoModal();
}

void CAlertComboDlg::OnAddCombo()
{
    CString text;
    if (InputStringBox(L"创建组合预警", L"组合名称", text, this) != IDOK) return;
    text.Trim();
    if (text.IsEmpty()) return;
    const std::string name = XStr::UNC2ASC(text);
    if (!m_alerter.AddCombo(name)) {
        MessageBox(L"组合预警名称已存在");
        return;
    }
    // Shows the new row behind the modal sheet; the second Refresh picks up the conditions added
    // in it.
    Refresh();
    // The combination stays, even empty, when its sheet is cancelled.
    EditCombo(name, L"组合预警设置");
    Refresh();
}

void CAlertComboDlg::OnChangeCombo()
{
    if (m_names.empty()) return;
    const int row = FirstSelectedRow();
    if (row < 0 || row >= static_cast<int>(m_names.size()) || m_names[static_cast<size_t>(row)].empty()) return;
    // A copy, since messages still run while the sheet is open and a Refresh then would refill
    // m_names under a reference.
    const std::string name = m_names[static_cast<size_t>(row)];
    EditCombo(name, CString(L"组合预警设置: ") + XStr::ASC2UNC(name));
    Refresh();
}

void CAlertComboDlg::OnDeleteCombo()
{
    if (m_names.empty()) return;
    const int row = FirstSelectedRow();
    if (row < 0 || row >= static_cast<int>(m_names.size())) return;
    m_alerter.RemoveCombo(m_names[static_cast<size_t>(row)]);
    Refresh();
}
