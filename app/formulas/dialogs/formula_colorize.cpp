#include "app/formulas/dialogs/formula_colorize.h"

#include "app/formulas/dialogs/formula_lexer.h"
#include "platform/winui/richedit.h"

#include <algorithm>
#include <deque>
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

namespace {
// The colour formats of one recolouring, one record per colour, shared by the runs.
class ColourFormats {
public:
    const CHARFORMAT* Of(COLORREF color)
    {
        for (const CHARFORMAT2& f : m_formats)
            if (f.crTextColor == color) return &f;
        CHARFORMAT2& f = m_formats.emplace_back();
        f.cbSize = sizeof(f);
        f.dwMask = CFM_COLOR;
        f.crTextColor = color;
        return &f;
    }

private:
    std::deque<CHARFORMAT2> m_formats;  // the runs keep pointers: records never move
};
}  // namespace

void ColorizeFormulaText(CRichEditCtrl& edit, XFormulaLexer& lexer)
{
    CString window_text;
    edit.GetWindowText(window_text);
    if (window_text.IsEmpty()) return;
    // The control counts a line break as one character.
    std::wstring text;
    text.reserve(static_cast<size_t>(window_text.GetLength()));
    const std::wstring& raw = window_text.str();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == L'\r' && i + 1 < raw.size() && raw[i + 1] == L'\n') continue;
        text += raw[i];
    }
    // The whole text is scanned on every change: a statement's colours depend on what comes before it
    // (an open comment or string), and the scan costs little beside formatting. The runs cover every
    // character, so the control formats only what a change left in another colour.
    std::vector<XFormulaToken> tokens;
    lexer.Tokenize(text, tokens);
    ColourFormats formats;
    std::vector<CHARFORMATRUN> runs;
    runs.reserve(tokens.size() * 2 + 1);
    LONG covered = 0;
    for (const XFormulaToken& t : tokens) {
        if (t.end <= covered) continue;
        const LONG start = std::max<LONG>(t.start, covered);
        if (start > covered) runs.push_back({{covered, start}, formats.Of(RGB(0, 0, 0))});
        runs.push_back({{start, t.end}, formats.Of(FormulaTokenColor(t.kind))});
        covered = t.end;
    }
    runs.push_back({{covered, -1}, formats.Of(RGB(0, 0, 0))});
    edit.SetCharFormatRuns(runs.data(), static_cast<int>(runs.size()));
}
