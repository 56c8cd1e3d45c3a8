// Colours a rich edit's formula text by the scanner's tokens in one formatting step that keeps the
// selection and the first visible line.
#pragma once

#include "platform/winui/wingdi.h"

#include <cstdint>

class CRichEditCtrl;
class XFormulaLexer;

COLORREF FormulaTokenColor(uint8_t kind);
void SetRichSelectionColor(CRichEditCtrl& edit, COLORREF color);
void ColorizeFormulaText(CRichEditCtrl& edit, XFormulaLexer& lexer);
