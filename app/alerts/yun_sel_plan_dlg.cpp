/*
 * Shows the plans of a caller's YunSelPlans one tab at a time and hands back the name of the
 * chosen one. Both the opening and a tab change go through SelectTab, which sets the delete button
 * and refills the list. Plans are identified by the text of their row, converted back to the code
 * page of the stored names. A deletion changes the caller's plans at once and stays even when the
 * dialog is cancelled; writing them to disk is left to the caller.
 */
#include "app/alerts/yun_sel_plan_dlg.h"

#include "base/common/xstr.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <mutex>

namespace {

constexpr int kSystemTab = 0, kUserTab = 1;

void RegisterPlanListTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CYunSelSymbolPlanDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"云选股方案";
        t.cx = 200;
        t.cy = 200;
        t.items = {
            dlg::Control(L"", D::kTabs, WC_TABCONTROL, WS_TABSTOP, 4, 4, 192, 14),
            dlg::Control(L"", D::kList, L"LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 4, 20, 192, 154),
            dlg::PushButton(L"删除", D::kDelete, 4, 180, 50, 14),
            dlg::DefPushButton(L"确定", IDOK, 86, 180, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 146, 180, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CYunSelSymbolPlanDlg::CYunSelSymbolPlanDlg(YunSelPlans& plans, CWnd* parent)
    : CDialog(kTemplate, parent), m_plans(plans), m_tabs(std::make_unique<CTabCtrl>())
{
    RegisterPlanListTemplate();
    MapCommand(kDelete, &CYunSelSymbolPlanDlg::OnDelete);
}

CYunSelSymbolPlanDlg::~CYunSelSymbolPlanDlg() = default;

BOOL CYunSelSymbolPlanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs->SubclassDlgItem(kTabs, this);
    m_tabs->InsertItem(kSystemTab, L"系统");
    m_tabs->InsertItem(kUserTab, L"用户");
    SelectTab(kUserTab);
    return TRUE;
}

void CYunSelSymbolPlanDlg::SelectTab(int tab)
{
    m_tabs->SetCurSel(tab);
    // System plans are read-only.
    GetDlgItem(kDelete)->EnableWindow(tab == kUserTab);
    // Setting the tab from code sends no TCN_SELCHANGE, so the list has to be refilled here.
    Fill();
}

BOOL CYunSelSymbolPlanDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kTabs) && hdr->code == TCN_SELCHANGE) {
        SelectTab(m_tabs->GetCurSel());
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CYunSelSymbolPlanDlg::Fill()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    list->ResetContent();
    const bool system = m_tabs->GetCurSel() == kSystemTab;
    // The list box is not sorted, so the plans of the tab appear in the order in which they are
    // held.
    for (const YunSelPlanEntry& plan : m_plans.Entries())
        if ((plan.system != 0) == system) list->AddString(XStr::ASC2UNC(plan.name));
}

void CYunSelSymbolPlanDlg::OnDelete()
{
    if (m_tabs->GetCurSel() != kUserTab) return;
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    const int row = list->GetCurSel();
    if (row < 0) return;
    if (MessageBox(L"您确定要删除选中选股方案吗？", L"删除选股方案", MB_OKCANCEL) == IDCANCEL) return;
    // The name is the key for the removal, so it is read before the row goes. Only the first user
    // plan of that name is removed, matching the one row taken out.
    CString text;
    list->GetText(row, text);
    m_plans.RemoveUser(XStr::UNC2ASC(text));
    list->DeleteString(row);
}

void CYunSelSymbolPlanDlg::OnOK()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    const int row = list->GetCurSel();
    // OK without a selected row still closes the dialog with IDOK, leaving the chosen name empty.
    m_chosen.clear();
    if (row >= 0) {
        CString text;
        list->GetText(row, text);
        m_chosen = XStr::UNC2ASC(text);
    }
    CDialog::OnOK();
}
