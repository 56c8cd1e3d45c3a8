// Values of formula outputs read as numbers of another kind. A formula marks a missing value
// with DBL_MAX; NaN and the infinities are no value either. A double outside the int range
// cannot be turned into an int at all (the conversion is undefined), so it counts as missing
// wherever an int is wanted.
#pragma once

#include "platform/win/wintypes.h"

// NaN, an infinity, or DBL_MAX of either sign.
bool XFormulaMissing(double v);
// The value truncated toward zero; false, leaving *out alone, when it is missing or outside the
// int range.
bool XFormulaToInt(double v, int* out);
// The value as an int, or `fallback` when it has none.
int XFormulaIntOr(double v, int fallback);
// A colour carried as a double: its truncated value's low 32 bits; `fallback` when the value
// is missing or lies outside the 64-bit range.
COLORREF XFormulaColorOr(double v, COLORREF fallback);
