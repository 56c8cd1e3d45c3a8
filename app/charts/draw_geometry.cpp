#include "app/charts/draw_geometry.h"

#include "app/charts/chart_selectors.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNear = 10;

double Squared(POINT p, POINT q) {
    const double dx = static_cast<double>(p.x) - q.x, dy = static_cast<double>(p.y) - q.y;
    return dx * dx + dy * dy;
}

}  // namespace

bool IsPointNear(POINT p, POINT q) {
    return CRect(p.x - kNear, p.y - kNear, p.x + kNear, p.y + kNear).PtInRect(q);
}

double PointDistance(POINT p, POINT q) { return std::sqrt(Squared(p, q)); }

double DistanceToLine(POINT q, POINT a, POINT b) {
    const double a2 = Squared(q, a), b2 = Squared(q, b), d2 = Squared(a, b);
    const double d = std::sqrt(d2);
    if (d < 0.1) return std::sqrt(a2);
    const double along = (a2 + d2 - b2) / (2 * d);
    // Rounding can make the square a hair below zero for a point on the line.
    return std::sqrt(std::max(0.0, a2 - along * along));
}

bool IsNearSegment(POINT a, POINT b, POINT q) {
    const double qa2 = Squared(q, a), qb2 = Squared(q, b), ab2 = Squared(a, b);
    if (qa2 < kNear * kNear || qb2 < kNear * kNear) return true;
    if (ab2 < 1 || DistanceToLine(q, a, b) >= kNear) return false;
    // Neither angle at an end obtuse: the foot of the perpendicular lies on the segment.
    return qa2 <= qb2 + ab2 && qb2 <= qa2 + ab2;
}

void DrawDottedLine(CDC* dc, POINT p, POINT q, COLORREF color, int spacing) {
    if (!dc) return;
    // The line's walk visits no pixel when it has no length, but the start's dot is set.
    if (p.x == q.x && p.y == q.y) {
        dc->SetPixel(p.x, p.y, color);
        return;
    }
    // A pixel every `spacing` steps of the walk from p: the walk moves one pixel along its longer
    // axis each step, so that is where x or y has moved `spacing` pixels since the last dot. A
    // pen with that style draws the dots straight into the picture.
    const LOGBRUSH brush{BS_SOLID, color, 0};
    const DWORD style[2] = {1, static_cast<DWORD>(std::max(1, spacing) - 1)};
    CPen pen(PS_COSMETIC | PS_USERSTYLE, 1, &brush, 2, style);
    XPenSelector keep(dc, &pen);
    const CPoint position = dc->MoveTo(p.x, p.y);
    dc->LineTo(q.x, q.y);
    dc->MoveTo(position);
}

int FirstRectRightOf(const std::vector<RECT>& boxes, int x, bool byCentre) {
    const auto key = [byCentre](const RECT& r) { return byCentre ? (r.left + r.right) / 2 : r.left; };
    const auto it = std::upper_bound(boxes.begin(), boxes.end(), x, [&](int v, const RECT& r) { return v < key(r); });
    return static_cast<int>(it - boxes.begin());
}

int FirstPointRightOf(const std::vector<POINT>& points, int x) {
    const auto it = std::upper_bound(points.begin(), points.end(), x, [](int v, const POINT& p) { return v < p.x; });
    return static_cast<int>(it - points.begin());
}

void DrawCursorLabelBox(CDC* dc, const CRect& box, const CString& text, COLORREF fill, COLORREF edge, COLORREF textColor) {
    dc->FillSolidRect(&box, fill);
    CPen pen(PS_SOLID, 1, edge);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(box.left, box.top);
    dc->LineTo(box.right, box.top);
    dc->MoveTo(box.left, box.bottom - 1);
    dc->LineTo(box.right, box.bottom - 1);
    dc->SelectObject(oldPen);
    const COLORREF oldColor = dc->SetTextColor(textColor);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect r(box);
    dc->DrawText(text, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColor);
}
