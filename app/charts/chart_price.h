// Prices compared at display precision, and the rise/fall/flat colours that follow from it.
#pragma once

#include "platform/win/wintypes.h"

// The price as a whole count of its last shown decimal: rounded half away from zero at `digits`
// decimals (more than 8 count as 8), with the precision of a 32-bit float; 0 when the result does
// not fit 32 bits (NaN and infinities too).
int XPriceToInt(float price, unsigned char digits);

// Whether the price shows as zero at that many decimals (negative digits count as 0).
bool XPriceIsZero(float price, int digits);

// 1, -1 or 0 as `a` is above, below or equal to `b` at that precision.
int XComparePrice(float a, float b, unsigned char digits);

// Palette 12 (rise), 13 (fall) or 14 (flat) for *a against *b at that precision.
COLORREF XGetCompareColor(const float* a, const float* b, unsigned char digits);
// The same on doubles compared exactly.
COLORREF XGetCompareColorD(const double* a, const double* b);
