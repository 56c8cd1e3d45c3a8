// The chart helpers the whole program draws with: the colour of a slot of the current colour
// scheme and the shared font table.
#pragma once

#include "platform/winui/gdi.h"

// The colour of a palette slot of the current scheme (0 for a slot out of range).
COLORREF XGetColor(int slot);

// The shared fonts: 26 entries, each made on first use; null for an index out of range.
constexpr int kChartFontCount = 26;
CFont* XGetFont(int index);
