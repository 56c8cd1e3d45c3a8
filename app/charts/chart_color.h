// Palette colours: a colour named by its slot in the current colour scheme, read at each call so
// that a change of scheme shows at the next paint.
#pragma once

#include "platform/win/wintypes.h"

// The scheme's colour of the slot; 0 (black) for an index outside the scheme's 127 slots. Slot
// 126 holds 0xFFFFFFFF, which the drawing code treats as no colour.
COLORREF XGetColor(int index);
