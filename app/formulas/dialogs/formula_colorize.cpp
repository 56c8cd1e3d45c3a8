#include "app/formulas/dialogs/formula_colorize.h"

#include "app/formulas/dialogs/formula_lexer.h"
#include "platform/winui/richedit.h"

#include <string>
#include <vector>

COLORREF FormulaTokenColor(uint8_t kind)
{
    switch (kind) {
        case XFormulaLexer::kComment: return RGB(0, 128, 0);
        case XFormulaLexer::kString: return RGB(163, 21, 21);
        case XFormulaLexer::kNumber: return RGB(255, 128, 0);
        case XFormulaLexer::kOperator: return RGB(255, 0, 0);
        case XFormulaLexer::kStyleKeyword:
        case XFormulaLexer::kColorKeyword:
        case XFormulaLexer::kWidthKeyword: return RGB(160, 0, 160);
        case XFormulaLexer::kKeyword: return RGB(0, 0, 255);
        default: return RGB(0, 0, 0);
    }
}

void SetRichSelectionColor(CRichEditCtrl& edit, COLORREF color)
{
    CHARFORMAT2 format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.dwEffects = 0;  // not the automatic colour
    format.crTextColor = color;
    edit.SetSelectionCharFormat(format);
}

void ColorizeFormulaText(CRichEditCtrl& edit, XFormulaLexer& lexer)
{
    CString window_text;
    edit.GetWindowText(window_text);
    if (window_text.IsEmpty()) return;
    const int first_line = edit.GetFirstVisibleLine();
    edit.HideSelection(TRUE);
    // The control counts a line break as one character.
    std::wstring text;
    text.reserve(static_cast<size_t>(window_text.GetLength()));
    const std::wstring& raw = window_text.str();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == L'\r' && i + 1 < raw.size() && raw[i + 1] == L'\n') continue;
        text += raw[i];
    }
    edit.SendMessage(WM_SETREDRAW, FALSE);
    long sel_start = 0, sel_end = 0;
    edit.GetSel(sel_start, sel_end);
    edit.SetSel(0, -1);
    SetRichSelectionColor(edit, RGB(0, 0, 0));
    std::vector<XFormulaToken> tokens;
    lexer.Tokenize(text, tokens);
    for (const XFormulaToken& t : tokens) {
        edit.SetSel(t.start, t.end);
        SetRichSelectionColor(edit, FormulaTokenColor(t.kind));
    }
    edit.SetSel(sel_start, sel_end);
    edit.HideSelection(FALSE);
    edit.LineScroll(first_line - edit.GetFirstVisibleLine());
    edit.SendMessage(WM_SETREDRAW, TRUE);
    edit.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
