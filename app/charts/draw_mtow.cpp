/*
 * Draws two boxes per bar from two lists paired by index, each list in its own colour. Drawing and
 * the hit test first require equal, non-empty lists, because a position in the first also indexes
 * the second. The bar is looked up by the left edges of the first list, so those must run left to
 * right.
 */
#include "app/charts/draw_mtow.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"

namespace {
constexpr int kHandleSpacing = 50;
}  // namespace

void XDrawMTOW::Reset() {
    first.clear();
    second.clear();
}

int XDrawMTOW::HitTest(POINT point) const {
    if (!Consistent()) return kMiss;
    const int a = BoxAtOrLeftOf(first, point.x);
    if (a < 0) return kMiss;
    const size_t i = static_cast<size_t>(a);
    return CRect(first[i]).PtInRect(point) || CRect(second[i]).PtInRect(point) ? kInside : kMiss;
}

void XDrawMTOW::Draw(CDC* dc) {
    if (!dc || !Consistent()) return;
    CPen firstPen(PS_SOLID, 0, firstColor), secondPen(PS_SOLID, 0, secondColor);
    CBrush firstBrush(firstColor), secondBrush(secondColor);
    XPenSelector keepPen(dc, &firstPen);
    XBrushSelector keepBrush(dc, &firstBrush);
    for (size_t i = 0; i < first.size(); ++i) {
        dc->SelectObject(&firstPen);
        dc->SelectObject(&firstBrush);
        DrawBox(dc, first[i]);
        dc->SelectObject(&secondPen);
        dc->SelectObject(&secondBrush);
        DrawBox(dc, second[i]);
    }
}

// Draws with whatever pen and brush the caller has selected, so an override can change the form
// and leave the colours alone.
void XDrawMTOW::DrawBox(CDC* dc, const RECT& box) {
    if (box.top < 0 || box.bottom < 0) return;
    // A box narrower than two pixels has no room for two sides, so one vertical stroke stands for
    // it.
    if (box.right - box.left < 2) {
        dc->MoveTo(box.left, box.top);
        dc->LineTo(box.left, box.bottom);
    } else if (box.top < box.bottom) {
        dc->Rectangle(&box);
    } else {
        dc->MoveTo(box.left, box.top);
        dc->LineTo(box.right, box.bottom);
    }
}

void XDrawMTOW::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, ThinnedCentres(first, kHandleSpacing));
}
