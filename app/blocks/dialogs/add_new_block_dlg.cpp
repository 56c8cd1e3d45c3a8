/*
 * Keeps two strings in step with two edit fields: a change of the name replaces the short name
 * with one made from the name's initials, while a short name typed afterwards stays until the name
 * changes again. The caller sets the strings before showing the dialog and reads them back after
 * OK, which closes only on a name that is present and not too long.
 */
#include "app/blocks/dialogs/add_new_block_dlg.h"

#include "app/blocks/dialogs/user_blocks.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <mutex>

namespace {

using D = CAddNewBlockDlg;

void RegisterAddNewBlockTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"新建自定义板块";
        t.cx = 200;
        t.cy = 84;
        t.items = {
            dlg::LText(L"板块名称:", IDC_STATIC, 8, 10, 44, 10),
            dlg::EditText(D::kName, 54, 8, 138, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::LText(L"板块简称:", IDC_STATIC, 8, 28, 44, 10),
            dlg::EditText(D::kShortName, 54, 26, 138, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::LText(L"(板块简称用于键盘精灵快捷键)", IDC_STATIC, 54, 43, 138, 10),
            dlg::DefPushButton(L"确定", IDOK, 84, 62, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 142, 62, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CAddNewBlockDlg::CAddNewBlockDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterAddNewBlockTemplate();
    MapControl(EN_CHANGE, kName, &CAddNewBlockDlg::OnNameChange);
}

BOOL CAddNewBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Filling the edits is no user edit: the prefilled short name stays.
    m_filling = true;
    SetDlgItemText(kName, m_name);
    SetDlgItemText(kShortName, m_shortName);
    m_filling = false;
    return TRUE;
}

void CAddNewBlockDlg::OnNameChange()
{
    // Setting an edit's text raises EN_CHANGE at once, so without this guard filling in the name
    // would overwrite the short name before it is shown.
    if (m_filling)
        return;
    GetDlgItemText(kName, m_name);
    m_shortName = CString();
    if (!m_name.IsEmpty())
        m_shortName = CString(user_blocks::Wide(user_blocks::Initials(user_blocks::Gbk(m_name))).c_str());
    SetDlgItemText(kShortName, m_shortName);
}

void CAddNewBlockDlg::OnOK()
{
    GetDlgItemText(kName, m_name);
    GetDlgItemText(kShortName, m_shortName);
    if (m_name.IsEmpty()) {
        AfxMessageBox(L"板块名称为空", MB_OK);
        return;
    }
    // Forty characters pass and forty-one are refused; the early returns leave the dialog open for
    // a correction.
    if (m_name.GetLength() > kMaxNameLength) {
        AfxMessageBox(L"板块名称不能超过40字符", MB_OK);
        return;
    }
    CDialog::OnOK();
}
