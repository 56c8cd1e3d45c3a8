/*
 * Runs the text dialog modally; on cancel the caller's text and colour stay untouched.
 */
#include "app/charts/ta_study_note_text.h"

#include "app/charts/draw_text_dlg.h"

bool XAskNoteText(CWnd* parent, CString& text, COLORREF& color) {
    CDrawTextDlg dialog(parent);
    if (dialog.DoModal() != IDOK) return false;
    text = dialog.GetText();
    color = dialog.GetColor();
    return true;
}
