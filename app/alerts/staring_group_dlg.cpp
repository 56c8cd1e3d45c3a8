/*
 * Wraps one string in a dialog: m_name is copied into the edit when the box opens and read back
 * only on OK, so cancelling keeps the earlier name.
 */
#include "app/alerts/staring_group_dlg.h"

#include "platform/winui/stdctrls.h"

#include <mutex>

namespace {

void RegisterStaringGroupTemplate()
{
    // The flag keeps later dialogs from registering the template again.
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CStaringGroupDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"筛选组";
        t.cx = 200;
        t.cy = 58;
        t.items = {
            dlg::LText(L"筛选组名称:", D::kLabel, 8, 10, 52, 10),
            dlg::EditText(D::kEdit, 62, 8, 130, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 84, 36, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 142, 36, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CStaringGroupDlg::CStaringGroupDlg() : CDialog(kTemplate, nullptr)
{
    RegisterStaringGroupTemplate();
}

BOOL CStaringGroupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItem(kEdit)->SetWindowText(m_name);
    GetDlgItem(kEdit)->SetFocus();
    return FALSE;  // the focus is set
}

void CStaringGroupDlg::OnOK()
{
    // Read before the base call, which ends the dialog.
    GetDlgItem(kEdit)->GetWindowText(m_name);
    CDialog::OnOK();
}
