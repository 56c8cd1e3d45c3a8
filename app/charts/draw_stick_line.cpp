#include "app/charts/draw_stick_line.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"

#include <cstdlib>

namespace {

constexpr int kHitDrop = 10;
constexpr int kHandleSpacing = 50;
constexpr int kDotSpacing = 2;

int CentreX(const RECT& r) { return (r.left + r.right) / 2; }

}  // namespace

void XDrawStickLine::Reset() {
    color = kNoColor;
    sticks.clear();
    kinds.clear();
}

int XDrawStickLine::HitTest(POINT point) const {
    if (sticks.empty()) return kMiss;
    // Between two centres the nearer one wins (the left one on a tie).
    int k = FirstRectRightOf(sticks, point.x, true);
    if (k == static_cast<int>(sticks.size())) {
        k = k - 1;
    } else if (k > 0) {
        const int left = std::abs(point.x - CentreX(sticks[static_cast<size_t>(k - 1)]));
        const int right = std::abs(CentreX(sticks[static_cast<size_t>(k)]) - point.x);
        if (left <= right) k = k - 1;
    }
    CRect box(sticks[static_cast<size_t>(k)]);
    box.OffsetRect(0, kHitDrop);
    return box.PtInRect(point) ? kInside : kMiss;
}

void XDrawStickLine::Draw(CDC* dc) {
    if (!dc || sticks.empty()) return;
    CPen pen(PS_SOLID, 0, color);
    CBrush brush(color);
    XPenSelector keepPen(dc, &pen);
    XBrushSelector keepBrush(dc, &brush);
    for (size_t i = 0; i < sticks.size(); ++i) {
        const RECT& r = sticks[i];
        const int kind = i < kinds.size() ? kinds[i] : 0;
        if (kind == kFilled) {
            if (r.right - r.left < 2) {
                dc->MoveTo(r.left, r.top);
                dc->LineTo(r.left, r.bottom);
            } else {
                dc->FillSolidRect(&r, color);
            }
        } else if (kind == kDotted) {
            DrawDottedLine(dc, {r.left, r.top}, {r.right, r.top}, color, kDotSpacing);
            DrawDottedLine(dc, {r.right, r.top}, {r.right, r.bottom}, color, kDotSpacing);
            DrawDottedLine(dc, {r.left, r.bottom}, {r.right, r.bottom}, color, kDotSpacing);
            DrawDottedLine(dc, {r.left, r.bottom}, {r.left, r.top}, color, kDotSpacing);
        } else {
            const POINT outline[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
            dc->MoveTo(outline[0]);
            for (int k = 1; k < 5; ++k) dc->LineTo(outline[k]);
        }
    }
}

void XDrawStickLine::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, ThinnedCentres(sticks, kHandleSpacing));
}
