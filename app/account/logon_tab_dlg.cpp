/*
 * Puts the login page's controls behind plain getters and setters and keeps no copy of their
 * contents, so a getter returns what the control holds at that moment. Button clicks run through
 * Forward, which sends the owner window a private message without data. A handler that needs the
 * name or password has to read it back through the getters.
 */
#include "app/account/logon_tab_dlg.h"

#include "app/account/login_ids.h"
#include "platform/winui/stdctrls.h"

using namespace login_ids;

CLogonTabDlg::CLogonTabDlg() : CDialog(kLogonPageTemplate)
{
    // The base class was given only the template id; the template itself must be registered before
    // the window is created.
    RegisterLoginTemplates();
    MapCommand(kLogin, &CLogonTabDlg::OnLogin);
    MapCommand(kOffline, &CLogonTabDlg::OnOffline);
    MapCommand(kFindPass, &CLogonTabDlg::OnFindPass);
}

void CLogonTabDlg::Forward(UINT message)
{
    // Without an owner window the click is dropped. SendMessage returns only after the owner has
    // handled the message.
    if (m_owner && m_owner->GetSafeHwnd())
        m_owner->SendMessage(message, 0, 0);
}

void CLogonTabDlg::OnLogin() { Forward(UMESS_LOGIN_LOGON); }
void CLogonTabDlg::OnOffline() { Forward(UMESS_LOGIN_OFFLINE); }
void CLogonTabDlg::OnFindPass() { Forward(UMESS_LOGIN_FINDPASS); }
// Enter in a field is the default button.
void CLogonTabDlg::OnOK() { OnLogin(); }
void CLogonTabDlg::OnCancel() { Forward(UMESS_LOGIN_CANCEL); }

std::wstring CLogonTabDlg::ItemText(int id) const
{
    CString text;
    // A missing control yields an empty string.
    if (CWnd* item = GetDlgItem(id))
        item->GetWindowText(text);
    return std::wstring(text.GetString());
}

void CLogonTabDlg::SetUserName(const std::wstring& name) { SetDlgItemText(kUser, name.c_str()); }
std::wstring CLogonTabDlg::GetUserName() const { return ItemText(kUser); }
void CLogonTabDlg::SetPassword(const std::wstring& password) { SetDlgItemText(kPassword, password.c_str()); }
std::wstring CLogonTabDlg::GetPassword() const { return ItemText(kPassword); }

void CLogonTabDlg::AddServer(const std::wstring& name)
{
    // The combo box must exist, so the server methods may be called only after the page window is
    // created.
    static_cast<CComboBox*>(GetDlgItem(kServers))->AddString(name.c_str());
}

void CLogonTabDlg::SelectServer(int index) { static_cast<CComboBox*>(GetDlgItem(kServers))->SetCurSel(index); }
// GetCurSel returns CB_ERR (-1) when no server is selected.
int CLogonTabDlg::GetSelectedServer() const { return static_cast<CComboBox*>(GetDlgItem(kServers))->GetCurSel(); }
void CLogonTabDlg::SetRemember(bool on) { CheckDlgButton(kRemember, on ? BST_CHECKED : BST_UNCHECKED); }
bool CLogonTabDlg::GetRemember() const { return IsDlgButtonChecked(kRemember) == BST_CHECKED; }

void CLogonTabDlg::EnableLoginButtons(bool enable)
{
    GetDlgItem(kLogin)->EnableWindow(enable);
    GetDlgItem(kOffline)->EnableWindow(enable);
}
