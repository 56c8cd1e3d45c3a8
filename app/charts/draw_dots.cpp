/*
 * Paints a scatter's points as pen crosses, pixels or centred pictures, while hit testing and
 * selection handles are shared by the kinds and use the points alone. Pictures are looked up once
 * per paint, before the loop over the points.
 */
#include "app/charts/draw_dots.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"
#include "app/charts/study_pictures.h"

namespace {
constexpr int kHandleSpacing = 59;
constexpr int kCrossHalf = 3;
}  // namespace

void XDrawDot::Reset() {
    points.clear();
    values.clear();
    pictureBoxes.clear();
}

int XDrawDot::HitTest(POINT point) const {
    // IsPointNear leaves out its right and bottom edges: a mark at x 100 is hit from 90 to 109.
    for (const POINT& p : points)
        if (IsPointNear(p, point)) return kInside;
    return kMiss;
}

void XDrawDot::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, ThinnedPoints(points, kHandleSpacing));
}

void XDrawCrossDot::Draw(CDC* dc) {
    if (!dc || points.empty()) return;
    CPen pen(PS_SOLID, 0, color);
    XPenSelector keep(dc, &pen);
    for (const POINT& p : points) {
        dc->MoveTo(p.x - kCrossHalf, p.y - kCrossHalf);
        dc->LineTo(p.x + kCrossHalf, p.y + kCrossHalf);
        dc->MoveTo(p.x + kCrossHalf, p.y - kCrossHalf);
        dc->LineTo(p.x - kCrossHalf, p.y + kCrossHalf);
    }
}

void XDrawCricleDot::Draw(CDC* dc) {
    if (!dc || points.empty()) return;
    CxImage* circle = XStudyPicture("draw_cricle_dot.png");
    for (const POINT& p : points) XDrawPictureCentred(dc, circle, p, nullptr);
}

void XDrawPointDot::Draw(CDC* dc) {
    if (!dc) return;
    for (const POINT& p : points) dc->SetPixel(p, color);
}

void XDrawStarDot::Reset() {
    XDrawDot::Reset();
    ids.clear();
    names.clear();
}

void XDrawStarDot::Draw(CDC* dc) {
    if (!dc || points.empty()) return;
    CxImage* up = XStudyPicture("draw_up_dot.png");
    CxImage* down = XStudyPicture("draw_down_dot.png");
    for (size_t i = 0; i < points.size(); ++i) {
        // A point without a value counts as 0, which selects neither picture, so `values` may be
        // shorter than `points`.
        const int32_t v = i < values.size() ? values[i] : 0;
        CxImage* picture = v == kUp ? up : (v == kDown ? down : nullptr);
        RECT box;
        // The box is kept only when the picture was drawn, so box indexes need not match point
        // indexes.
        if (picture && XDrawPictureCentred(dc, picture, points[i], &box)) pictureBoxes.push_back(box);
    }
}
