// Colours a rich edit's formula text by the scanner's tokens, keeping the selection and the first
// visible line, with redrawing off while the colours are set.
#pragma once

#include "platform/winui/wingdi.h"

#include <cstdint>

class CRichEditCtrl;
class XFormulaLexer;

COLORREF FormulaTokenColor(uint8_t kind);
void SetRichSelectionColor(CRichEditCtrl& edit, COLORREF color);
void ColorizeFormulaText(CRichEditCtrl& edit, XFormulaLexer& lexer);
