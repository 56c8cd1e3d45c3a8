// The registration page of the login window, the password-reset dialog and the user agreement.
// The forms only check their fields and forward to the login window, which sends the requests.
#pragma once

#include "app/account/account_forms.h"
#include "platform/winui/dialog.h"

#include <string>

// Neither OK nor Cancel ends this page; both become messages to the owner.
class CRegisterTabDlg : public CDialog {
public:
    CRegisterTabDlg();
    void SetOwnerDialog(CWnd* owner) { m_owner = owner; }
    // Control ids are not shared between the two dialogs: 1093 is the phone here but the code in
    // CGetPassDlg, and 1094 is the code here but the password there.
    std::wstring GetUserName() const { return Text(1215); }
    std::wstring GetPhone() const { return Text(1093); }
    std::wstring GetCode() const { return Text(1094); }
    std::wstring GetPassword() const { return Text(1095); }
    CodeCountdown& Countdown() { return m_countdown; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { OnSubmit(); }
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;

private:
    void OnGetCode();
    void OnSubmit();
    void OnAgree();
    std::wstring Text(int id) const;

    // Not owned; while it is null, actions are checked but sent nowhere.
    CWnd* m_owner = nullptr;
    CodeCountdown m_countdown;
    // Set from the agreement's result and cleared when the page is initialised.
    bool m_agreed = false;
};

// Unlike the registration page, it ends itself with IDOK once its fields pass and the owner has
// handled the submit.
class CGetPassDlg : public CDialog {
public:
    CGetPassDlg();
    void SetOwnerDialog(CWnd* owner) { m_owner = owner; }
    std::wstring GetPhone() const { return Text(1252); }
    std::wstring GetCode() const { return Text(1093); }
    std::wstring GetPassword() const { return Text(1094); }
    std::wstring GetPassword2() const { return Text(1095); }
    CodeCountdown& Countdown() { return m_countdown; }

protected:
    void OnOK() override;
    void OnTimer(UINT_PTR id) override;

private:
    void OnGetCode();
    std::wstring Text(int id) const;

    CWnd* m_owner = nullptr;
    CodeCountdown m_countdown;
};

// Run modally; IDOK counts as consent.
class CRiskDisclosureDlg : public CDialog {
public:
    explicit CRiskDisclosureDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
};
