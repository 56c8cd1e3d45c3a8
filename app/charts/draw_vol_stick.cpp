/*
 * Draws a row of boxes, hollow for rising and filled for falling, over an optional dotted frame.
 * The two vectors run in parallel: Draw reads directions at each stick's index, so both must have
 * the same length, which Add and Reset maintain.
 */
#include "app/charts/draw_vol_stick.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"

namespace {

constexpr int kFrameColor = 18;      // Volume
constexpr int kFallFillColor = 30;   // KLineDown
constexpr int kHandleSpacing = 50;

// A box, or a vertical line at its left when it is narrower than 2 pixels.
void BoxOrLine(CDC* dc, const RECT& r) {
    // Such a box has no room for an interior between its borders, so a single line stands for it.
    if (r.right - r.left < 2) {
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.left, r.bottom);
    } else {
        dc->Rectangle(&r);
    }
}

}  // namespace

void XDrawVolStick::Reset() {
    sticks.clear();
    directions.clear();
    frame = RECT{};
}

void XDrawVolStick::Add(const RECT& stick, int direction) {
    sticks.push_back(stick);
    // Reducing to the sign first keeps the narrowing harmless; cast directly, a direction of 256
    // would become 0 and be drawn as falling.
    directions.push_back(static_cast<int8_t>(direction > 0 ? 1 : (direction < 0 ? -1 : 0)));
}

int XDrawVolStick::HitTest(POINT point) const {
    // The lookup uses x alone and picks one candidate; PtInRect then decides whether the point is
    // really inside it.
    const int a = BoxAtOrLeftOf(sticks, point.x);
    if (a < 0) return kMiss;
    return CRect(sticks[static_cast<size_t>(a)]).PtInRect(point) ? kInside : kMiss;
}

void XDrawVolStick::Draw(CDC* dc) {
    if (!dc || sticks.empty()) return;
    const int saved = dc->SaveDC();
    CPen framePen(PS_DOT, 0, XGetColor(kFrameColor));
    CPen risePen(PS_SOLID, 0, riseColor), fallPen(PS_SOLID, 0, fallColor);
    CBrush hollow, fallFill(XGetColor(kFallFillColor));
    hollow.CreateStockObject(NULL_BRUSH);
    // The frame goes first so that the sticks are painted over it.
    if (frame.bottom - frame.top > 0) {
        dc->SelectObject(&framePen);
        dc->SelectObject(&hollow);
        BoxOrLine(dc, frame);
    }
    for (size_t i = 0; i < sticks.size(); ++i) {
        // Direction 0 counts as falling, so an unchanged bar is filled too.
        const bool falling = directions[i] < 1;
        dc->SelectObject(falling ? &fallFill : &hollow);
        dc->SelectObject(falling ? &fallPen : &risePen);
        BoxOrLine(dc, sticks[i]);
    }
    // This takes the local pens and brushes out of the DC before their destructors run.
    dc->RestoreDC(saved);
}

void XDrawVolStick::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, ThinnedCentres(sticks, kHandleSpacing));
}
