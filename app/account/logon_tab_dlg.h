// The login page of the login window: server, user name, password, the remember box and the
// buttons, which it forwards to its owner as private messages.
#pragma once

#include "platform/winui/dialog.h"

#include <string>

class CLogonTabDlg : public CDialog {
public:
    CLogonTabDlg();

    // The window that receives the page's messages.
    void SetOwnerDialog(CWnd* owner) { m_owner = owner; }

    void SetUserName(const std::wstring& name);
    std::wstring GetUserName() const;
    void SetPassword(const std::wstring& password);
    std::wstring GetPassword() const;
    void AddServer(const std::wstring& name);
    void SelectServer(int index);
    int GetSelectedServer() const;
    void SetRemember(bool on);
    bool GetRemember() const;
    void EnableLoginButtons(bool enable);

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    void OnLogin();
    void OnOffline();
    void OnFindPass();
    void Forward(UINT message);
    std::wstring ItemText(int id) const;

    CWnd* m_owner = nullptr;
};
