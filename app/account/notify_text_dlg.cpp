/*
 * Shows one title and content in a modal window filled by a read-only rich edit control, which
 * follows the window's size.
 */
#include "app/account/notify_text_dlg.h"

#include "app/account/notify_ids.h"
#include "app/account/notify_text.h"
#include "app/charts/chart_fonts.h"
#include "platform/winui/richedit.h"

CNotifyTxtDlg::CNotifyTxtDlg(CWnd* parent) : CDialog(notify_ids::kTextTemplate, parent), m_text(std::make_unique<CRichEditCtrl>())
{
    RegisterNotifyTemplates();
}

CNotifyTxtDlg::~CNotifyTxtDlg() = default;

BOOL CNotifyTxtDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_text->SubclassDlgItem(notify_ids::kText, this);
    CRect client;
    GetClientRect(&client);
    m_text->MoveWindow(&client);
    m_text->SetFont(XGetFont(5));
    ShowTitledText(*m_text, m_title, m_content);
    m_text->HideSelection(FALSE);
    return TRUE;
}

void CNotifyTxtDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A size message may come before OnInitDialog has attached the editor.
    if (m_text->GetSafeHwnd()) m_text->MoveWindow(0, 0, cx, cy);
}

void ShowNotifyText(const std::wstring& title, const std::wstring& content)
{
    CNotifyTxtDlg dlg(nullptr);
    // The text must be set before DoModal, since OnInitDialog reads it. DoModal returns only when
    // the window closes, so a local dialog object is enough.
    dlg.SetText(title, content);
    dlg.DoModal();
}
