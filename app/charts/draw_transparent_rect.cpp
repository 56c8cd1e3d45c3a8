/*
 * Shades a box by blending a bitmap of one colour over it at constant opacity. A box without area
 * cannot be blended, so it is drawn as a solid line in a darkened colour instead.
 */
#include "app/charts/draw_transparent_rect.h"

#include "app/charts/chart_selectors.h"

#include <cmath>

namespace {

// For example, channel 200 at alpha 125 gives 25000 / 256 = 97.66, rounded to 98.
BYTE Scaled(BYTE channel, int alpha) { return static_cast<BYTE>(std::lround(channel * alpha / 256.0)); }

}  // namespace

void XDrawTransparentRect::Reset() {
    color = kNoColor;
    alpha = kDefaultAlpha;
    box = RECT{};
}

// PtInRect leaves out the right and bottom edges, so a box without area is never hit.
int XDrawTransparentRect::HitTest(POINT point) const { return CRect(box).PtInRect(point) ? kInside : kMiss; }

void XDrawTransparentRect::Draw(CDC* dc) {
    if (!dc) return;
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w >= 1 && h >= 1) {
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(dc, w, h);
        CBitmap* old = mem.SelectObject(&bitmap);
        mem.FillSolidRect(0, 0, w, h, color);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
        dc->AlphaBlend(box.left, box.top, w, h, &mem, 0, 0, w, h, blend);
        // The bitmap must be out of the memory DC before it is destroyed, because GDI does not
        // delete a bitmap that is still selected.
        mem.SelectObject(old);
        return;
    }
    CPen pen(PS_SOLID, 1,
             RGB(Scaled(GetRValue(color), alpha), Scaled(GetGValue(color), alpha), Scaled(GetBValue(color), alpha)));
    XPenSelector keep(dc, &pen);
    dc->MoveTo(box.left, box.top);
    dc->LineTo(box.right, box.bottom);
}

void XDrawTransparentRect::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, {{box.left, box.top}, {box.right, box.bottom}});
}
