// The look shared by the tab strips of the list views: font 1 of the chart font table, thin
// border and dividers, no text shadows and the strip colours of the palette.
#pragma once

#include "controls/bars/tabbed_panel.h"

// Font, widths, margins and style bits (the low word of the style replaced by `style_bits`).
void ApplyListTabStyle(CSTabbedPanel& strip, int text_margin, DWORD style_bits);
// The twelve strip colours from palette entries 74, 1 and 75 to 84.
void ApplyListTabColors(CSTabbedPanel& strip);
