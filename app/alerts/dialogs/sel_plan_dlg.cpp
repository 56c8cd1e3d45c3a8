/*
 * Shows one plan store as two filtered views and removes user plans from it. FillList reads the
 * store anew for the current tab, and SelectTab calls it on each change of tab. The list box sorts
 * its rows, so a row number says nothing about a plan's place in the store; plans are identified
 * by name. Deletions change the store at once, and both ways of closing write it out.
 */
#include "app/alerts/dialogs/sel_plan_dlg.h"

#include "base/common/xstr.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"

#include <mutex>

namespace {

void RegisterSelPlanTemplate()
{
    static std::once_flag once;
    // The template is registered once per process, however many dialogs are constructed and on
    // whichever threads.
    std::call_once(once, [] {
        using D = CSelPlanDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"选股方案";
        t.cx = 200;
        t.cy = 200;
        t.items = {
            dlg::Control(L"", D::kTabs, WC_TABCONTROL, WS_TABSTOP, 4, 4, 192, 16),
            dlg::ListBox(D::kList, 4, 22, 192, 150, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::PushButton(L"删除", D::kDelete, 4, 180, 50, 14, WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 88, 180, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 146, 180, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CSelPlanDlg::CSelPlanDlg(TAS_SelectorPlan& plans, CWnd* parent)
    : CDialog(kTemplate, parent), m_plans(plans), m_tabs(std::make_unique<CTabCtrl>())
{
    // Must happen before the dialog window is created, which looks the template up by its id.
    RegisterSelPlanTemplate();
    MapCommand(kDelete, &CSelPlanDlg::OnDelete);
}

CSelPlanDlg::~CSelPlanDlg() = default;

BOOL CSelPlanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs->SubclassDlgItem(kTabs, this);
    m_tabs->InsertItem(kSystemTab, L"系统");
    m_tabs->InsertItem(kUserTab, L"用户");
    m_tabs->SetCurSel(kSystemTab);
    // The dialog opens on the system tab, where nothing may be deleted.
    GetDlgItem(kDelete)->EnableWindow(FALSE);
    FillList();
    return TRUE;
}

void CSelPlanDlg::FillList()
{
    std::vector<TAS_Plan> plans;
    m_plans.GetPlans(plans);
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    list->ResetContent();
    const bool system = m_tabs->GetCurSel() == kSystemTab;
    // Any nonzero `system` marks a system plan. On the user tab `system` is false, so a plan with
    // 0 compares equal and is listed.
    for (const TAS_Plan& plan : plans)
        if ((plan.system != 0) == system) list->AddString(XStr::ASC2UNC(plan.Name));
}

void CSelPlanDlg::SelectTab(int tab)
{
    // Setting the selection from code sends no TCN_SELCHANGE, so the button and list are updated
    // here, and the call from OnNotify does not loop.
    m_tabs->SetCurSel(tab);
    GetDlgItem(kDelete)->EnableWindow(tab == kUserTab);
    FillList();
}

BOOL CSelPlanDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kTabs) && hdr->code == TCN_SELCHANGE) {
        SelectTab(m_tabs->GetCurSel());
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

CString CSelPlanDlg::SelectedName() const
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    const int row = list->GetCurSel();
    CString name;
    // Without a selection GetCurSel gives -1 and the name stays empty, which OnOK takes as no
    // choice.
    if (row >= 0) list->GetText(row, name);
    return name;
}

void CSelPlanDlg::OnDelete()
{
    // System plans never go, whatever enables the button.
    if (m_tabs->GetCurSel() != kUserTab) return;
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    const int row = list->GetCurSel();
    if (row < 0) return;
    if (MessageBox(L"您确定要删除选中选股方案吗？", L"删除选股方案", MB_OKCANCEL) != IDOK) return;
    // The name is read from the selected row, so the plan must be removed before DeleteString
    // takes that row away.
    m_plans.RemovePlan(XStr::UNC2ASC(SelectedName()));
    list->DeleteString(row);
}

void CSelPlanDlg::OnOK()
{
    const CString name = SelectedName();
    if (!name.IsEmpty()) m_planName = XStr::UNC2ASC(name);
    m_plans.SaveUser();
    CDialog::OnOK();
}

void CSelPlanDlg::OnCancel()
{
    // A deletion stays, even when the dialog is cancelled.
    m_plans.SaveUser();
    CDialog::OnCancel();
}
