/*
 * Shows a caption and a text that are set before the dialog runs, since OnInitDialog copies both
 * into the controls; in editable mode OnOK reads the control back into m_text, where GetText finds
 * it after the dialog has closed.
 */
#include "app/formulas/dialogs/formula_explain_dlg.h"

#include "app/charts/chart_fonts.h"
#include "app/formulas/dialogs/formula_dlg_templates.h"
#include "platform/winui/richedit.h"

CFormulaExplainDlg::CFormulaExplainDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterFormulaDialogTemplates(); }

BOOL CFormulaExplainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_caption);
    if (m_readOnly) GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
    auto* text = static_cast<CRichEditCtrl*>(GetDlgItem(kText));
    text->SetFont(XGetFont(18));
    text->SetWindowText(m_text);
    if (m_readOnly) text->SetReadOnly(TRUE);
    return TRUE;
}

void CFormulaExplainDlg::OnOK()
{
    // Enter in a read-only reader only closes it.
    if (!m_readOnly) GetDlgItem(kText)->GetWindowText(m_text);
    CDialog::OnOK();
}
