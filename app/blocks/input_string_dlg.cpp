/*
 * Assembles a small box with one edit from a template built in code and runs it modally through
 * two helper functions, one for plain text and one for masked input. The text lives in m_text:
 * OnInitDialog puts it into the edit, OnOK reads it back, and the helpers fetch it after DoModal
 * has returned.
 */
#include "app/blocks/input_string_dlg.h"

#include "platform/winui/stdctrls.h"

#include <mutex>

namespace {

void RegisterInputStringTemplate()
{
    static std::once_flag once;
    // Every constructor call comes through here, but the template is built and registered only on
    // the first.
    std::call_once(once, [] {
        using D = CInputStringDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"输入";
        t.cx = 220;
        t.cy = 62;
        t.items = {
            dlg::LText(L"", D::kPrompt, 8, 8, 204, 10),
            dlg::EditText(D::kEdit, 8, 20, 204, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 104, 42, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 162, 42, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CInputStringDlg::CInputStringDlg(const CString& caption, const CString& prompt, const CString& text, bool password,
                                 CWnd* parent)
    : CDialog(kTemplate, parent), m_caption(caption), m_prompt(prompt), m_text(text), m_password(password)
{
    // The base class has so far only been given the id; the template behind it has to be
    // registered before DoModal is called.
    RegisterInputStringTemplate();
}

BOOL CInputStringDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* edit = static_cast<CEdit*>(GetDlgItem(kEdit));
    if (m_password) {
        edit->ModifyStyle(0, ES_PASSWORD | ES_AUTOHSCROLL);
        edit->SetPasswordChar(L'*');
    }
    SetWindowText(m_caption);
    GetDlgItem(kPrompt)->SetWindowText(m_prompt + L":");
    edit->SetWindowText(m_text);
    edit->SetFocus();
    return FALSE;  // the focus is set
}

void CInputStringDlg::OnOK()
{
    // Read while the edit still exists: the base call ends the dialog, and GetText is used after
    // that. Without an OK, m_text keeps the starting text.
    GetDlgItem(kEdit)->GetWindowText(m_text);
    CDialog::OnOK();
}

INT_PTR InputStringBox(const CString& caption, const CString& prompt, CString& text, CWnd* parent)
{
    CInputStringDlg dlg(caption, prompt, text, false, parent);
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK) text = dlg.GetText();
    return result;
}

INT_PTR InputPasswordBox(const CString& caption, const CString& prompt, CString& text, CWnd* parent)
{
    CInputStringDlg dlg(caption, prompt, CString(), true, parent);
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK) text = dlg.GetText();
    return result;
}
