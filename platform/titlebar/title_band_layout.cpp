#include "platform/titlebar/title_band_layout.h"

#include <algorithm>

namespace qen::titlebar {

namespace {

constexpr int kGapAfterCaption = 12;
constexpr int kGapBeforeTools = 12;
constexpr int kGapBetweenButtons = 2;
constexpr int kGapBeforeOverflow = 4;
constexpr int kGapBeforeCaptionButtons = 8;
// Caption and page texts shrink down to this, then go: a sliver of an ellipsis tells nothing.
constexpr int kLeastTextWidth = 24;

// How many parts of each kind stay on the band: the first ones of each list.
struct kept {
    size_t menus, tools, quicks;
};

// Where the left flow ends with the caption text at width 0.
int left_end(const CRect& band, const band_parts& p, const kept& k, bool overflow)
{
    int x = band.left + p.caption_left + kGapAfterCaption + p.menu_left;
    for (size_t i = 0; i < k.menus; ++i) x += p.menus[i];
    if (k.tools > 0) {
        x += kGapBeforeTools + p.tool_left;
        for (size_t i = 0; i < k.tools; ++i) x += p.tools[i].width + kGapBetweenButtons;
    }
    if (overflow) x += kGapBeforeOverflow + kOverflowButtonWidth;
    return x;
}

// The width the kept quick buttons take from the right, with the gap left of each.
int quick_span(const band_parts& p, const kept& k)
{
    int span = 0;
    for (size_t i = 0; i < k.quicks; ++i) span += p.quicks[i] + kGapBetweenButtons;
    return span;
}

// Takes the next part off the band: the last tool (and separators left last), else the last
// quick button, else the last menu item; false when none is left.
bool drop_one(const band_parts& p, kept& k)
{
    if (k.tools > 0) {
        --k.tools;
        while (k.tools > 0 && p.tools[k.tools - 1].separator) --k.tools;
        return true;
    }
    if (k.quicks > 0) return --k.quicks, true;
    if (k.menus > 0) return --k.menus, true;
    return false;
}

// Whether a part that left the band is a command (a separator alone needs no overflow button).
bool drops_a_command(const band_parts& p, const kept& k)
{
    if (k.menus < p.menus.size() || k.quicks < p.quicks.size()) return true;
    for (size_t i = k.tools; i < p.tools.size(); ++i)
        if (!p.tools[i].separator) return true;
    return false;
}

}  // namespace

band_layout lay_out_band(const CRect& band, const band_parts& p)
{
    band_layout out;
    out.menus.resize(p.menus.size());
    out.tools.resize(p.tools.size());
    out.quicks.resize(p.quicks.size());
    const int top = band.top, bottom = band.bottom;

    // The caption buttons hold the right end at any width (squeezed, never past the left edge).
    int right = band.right;
    for (CRect* button : {&out.close, &out.maximise, &out.minimise}) {
        const int left = std::max<int>(band.left, right - kCaptionButtonWidth);
        *button = CRect(left, top, right, bottom);
        right = left;
    }
    const int room = out.minimise.left - kGapBeforeCaptionButtons;

    kept k{p.menus.size(), p.tools.size(), p.quicks.size()};
    bool overflow = false;
    while (left_end(band, p, k, overflow) > room - quick_span(p, k) && drop_one(p, k)) overflow = true;
    overflow = overflow && drops_a_command(p, k);

    const int page_right = room - quick_span(p, k);
    int caption = std::clamp(page_right - left_end(band, p, k, overflow), 0, p.caption);
    if (caption < std::min(p.caption, kLeastTextWidth)) caption = 0;
    int x = band.left + p.caption_left;
    out.caption = CRect(x, top, x + caption, bottom);
    x = out.caption.right + kGapAfterCaption + p.menu_left;
    for (size_t i = 0; i < k.menus; ++i) {
        out.menus[i] = CRect(x, top + 3, x + p.menus[i], bottom - 3);
        x += p.menus[i];
    }
    if (k.tools > 0) {
        x += kGapBeforeTools + p.tool_left;
        for (size_t i = 0; i < k.tools; ++i) {
            out.tools[i] = CRect(x, top + 4, x + p.tools[i].width, bottom - 4);
            x += p.tools[i].width + kGapBetweenButtons;
        }
    }
    if (overflow) {
        // With every other part gone it keeps to the left of the caption buttons.
        const int left = std::max<int>(band.left, std::min(x + kGapBeforeOverflow, out.minimise.left - kOverflowButtonWidth));
        out.overflow = CRect(left, top + 3, std::min<int>(left + kOverflowButtonWidth, out.minimise.left), bottom - 3);
        x = out.overflow.right;
    }
    int quick_right = room;
    for (size_t i = k.quicks; i-- > 0;) {
        out.quicks[i] = CRect(quick_right - p.quicks[i], top + 4, quick_right, bottom - 4);
        quick_right -= p.quicks[i] + kGapBetweenButtons;
    }
    int page_left = std::max(x, page_right - p.page);
    if (page_right - page_left < std::min(p.page, kLeastTextWidth)) page_left = page_right;
    out.page = CRect(page_left, top, std::max(page_left, page_right), bottom);
    return out;
}

}  // namespace qen::titlebar
