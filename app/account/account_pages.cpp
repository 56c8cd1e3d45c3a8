/*
 * Reads the controls of the registration page and the reset dialog on demand, runs the form checks
 * on them and passes each accepted action to the owner window as a message. A code request carries
 * lParam 1, while the end of the countdown sends the same message with lParam 0, so the owner can
 * tell them apart. The agreement dialog shows a text file, and its result becomes the consent of
 * the registration page.
 */
#include "app/account/account_pages.h"

#include "app/account/login_ids.h"
#include "app/config/config_paths.h"
#include "app/shell/shell_messages.h"
#include "base/common/text_codec.h"
#include "platform/winui/stdctrls.h"

#include <fstream>

using namespace login_ids;

namespace {

std::wstring ItemText(const CWnd* form, int id)
{
    CString text;
    // A missing control reads as empty text, which the checks then treat as an empty field.
    if (CWnd* item = form->GetDlgItem(id))
        item->GetWindowText(text);
    return std::wstring(text.GetString());
}

void ShowError(CWnd* form, const std::wstring& text) { form->MessageBox(text.c_str(), velmor::kProductTitle, MB_OK); }

}  // namespace

CRegisterTabDlg::CRegisterTabDlg() : CDialog(kRegisterPageTemplate), m_countdown(this, kGetCode, UMESS_REG_GETCODE)
{
    RegisterLoginTemplates();
    MapCommand(kGetCode, &CRegisterTabDlg::OnGetCode);
    MapCommand(kRegSubmit, &CRegisterTabDlg::OnSubmit);
    MapCommand(kRegAgree, &CRegisterTabDlg::OnAgree);
}

std::wstring CRegisterTabDlg::Text(int id) const { return ItemText(this, id); }

BOOL CRegisterTabDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_agreed = false;
    CheckDlgButton(kRegAgree, BST_UNCHECKED);
    return TRUE;
}

void CRegisterTabDlg::OnAgree()
{
    CRiskDisclosureDlg agreement;
    // The box follows the dialog's result, not the click: closing the agreement without OK also
    // withdraws consent given earlier.
    m_agreed = agreement.DoModal() == IDOK;
    CheckDlgButton(kRegAgree, m_agreed ? BST_CHECKED : BST_UNCHECKED);
}

void CRegisterTabDlg::OnGetCode()
{
    if (GetPhone().empty()) {
        ShowError(this, L"手机号为空！");
        return;
    }
    if (m_owner)
        m_owner->SendMessage(UMESS_REG_GETCODE, 0, 1);
}

void CRegisterTabDlg::OnSubmit()
{
    AccountForm form;
    form.code = GetCode();
    form.name = GetUserName();
    form.password = GetPassword();
    form.confirm = Text(kRegConfirm);
    form.agreed = m_agreed;
    if (const std::wstring error = RegistrationFormError(form); !error.empty()) {
        ShowError(this, error);
        return;
    }
    // SendMessage returns only after the owner has handled it, so the timer is stopped first and
    // cannot tick during the request.
    m_countdown.Reset();
    if (m_owner)
        m_owner->SendMessage(UMESS_REG_SUBMIT, 0, 0);
}

// The base handler is not called, so the page stays open and the owner decides what cancelling
// means.
void CRegisterTabDlg::OnCancel()
{
    if (m_owner)
        m_owner->SendMessage(UMESS_REG_CANCEL, 0, 0);
}

void CRegisterTabDlg::OnTimer(UINT_PTR id)
{
    if (id == CodeCountdown::kTimerId)
        m_countdown.Tick(m_owner);
}

CGetPassDlg::CGetPassDlg() : CDialog(kGetPassTemplate), m_countdown(this, kGetCode, UMESS_PASS_GETCODE)
{
    RegisterLoginTemplates();
    MapCommand(kGetCode, &CGetPassDlg::OnGetCode);
}

std::wstring CGetPassDlg::Text(int id) const { return ItemText(this, id); }

void CGetPassDlg::OnGetCode()
{
    if (GetPhone().empty()) {
        ShowError(this, L"手机号为空！");
        return;
    }
    if (m_owner)
        m_owner->SendMessage(UMESS_PASS_GETCODE, 0, 1);
}

void CGetPassDlg::OnOK()
{
    AccountForm form;
    form.code = GetCode();
    form.password = GetPassword();
    form.confirm = GetPassword2();
    if (const std::wstring error = ResetFormError(form); !error.empty()) {
        ShowError(this, error);
        return;
    }
    m_countdown.Reset();
    // The owner handles the submit while the dialog's fields can still be read; the dialog ends
    // only afterwards.
    if (m_owner)
        m_owner->SendMessage(UMESS_PASS_SUBMIT, 0, 0);
    EndDialog(IDOK);
}

void CGetPassDlg::OnTimer(UINT_PTR id)
{
    if (id == CodeCountdown::kTimerId)
        m_countdown.Tick(m_owner);
}

CRiskDisclosureDlg::CRiskDisclosureDlg(CWnd* parent) : CDialog(kAgreementTemplate, parent)
{
    RegisterLoginTemplates();
}

BOOL CRiskDisclosureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    std::ifstream in(config_xml::sys_file("UserAgreement.txt"));
    std::wstring text;
    if (!in) {
        text = L"无法加载用户协议文件。";
    } else {
        std::string line;
        // Lines are converted from code page 936 and rejoined with the CR LF that an edit control
        // needs for a line break.
        while (std::getline(in, line))
            text += qen::text::gbk_to_wide(line) + L"\r\n";
    }
    auto* edit = static_cast<CEdit*>(GetDlgItem(kAgreementText));
    // Zero asks for the control's largest text limit in place of its default.
    edit->LimitText(0);
    edit->SetWindowText(text.c_str());
    // Puts the caret at the start with nothing selected.
    edit->SetSel(0, 0);
    return TRUE;
}
