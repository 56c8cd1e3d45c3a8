// Where the parts of a title band go at the band's width. From the left: the caption text, the
// menu items and the tool buttons; from the right: the caption buttons (minimise, maximise,
// close), the quick buttons and the page text. When they do not all fit, the page text gives
// way first and then the caption text (both shrink, down to nothing); then the tool buttons from
// the last, the quick buttons from the last and the menu items from the last leave the band for
// the overflow button, which follows the last part on the left and lists what left. So no two
// parts ever share a pixel, and every command stays one press or two away.
#pragma once

#include "platform/win/geometry.h"

#include <vector>

namespace qen::titlebar {

// The width each part would take (text and padding), and the margins before them.
struct band_parts {
    int caption_left = 8;  // the caption text's left edge
    int caption = 0;       // 0: no caption text
    int menu_left = 0, tool_left = 0;
    int page = 0;  // 0: no page text
    std::vector<int> menus;
    struct tool {
        int width = 0;
        bool separator = false;
    };
    std::vector<tool> tools;
    std::vector<int> quicks;
};

// The rectangles of one width of the band, in the band's coordinates. A part that does not show
// has an empty rectangle: a menu item, tool or quick button so is in the overflow, and a
// caption or page text of width 0 is not drawn.
struct band_layout {
    CRect caption, page, overflow, minimise, maximise, close;
    std::vector<CRect> menus, tools, quicks;
    bool overflows() const { return !overflow.IsRectEmpty(); }
};

constexpr int kCaptionButtonWidth = 40;
constexpr int kOverflowButtonWidth = 18;

band_layout lay_out_band(const CRect& band, const band_parts& parts);

}  // namespace qen::titlebar
