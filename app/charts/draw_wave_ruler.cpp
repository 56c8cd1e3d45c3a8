/*
 * Draws a path through two or three points and projects the first leg's height from the third
 * point as a set of labelled levels. Draw sets up the font and pen, then calls DrawLevels, which
 * works in pixels for the positions and in prices for the labels. The levels appear only once
 * price3 is above zero.
 */
#include "app/charts/draw_wave_ruler.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"
#include "app/charts/draw_record.h"
#include "app/charts/level_lines.h"
#include "app/charts/shape_text.h"

#include <algorithm>

namespace {
constexpr int kFallbackFont = 12;
constexpr float kRatios[] = {0.0f, 0.191f, 0.382f, 0.5f, 0.618f, 0.809f, 1.0f, 1.382f, 1.618f, 2.0f, 2.382f, 2.618f};
}  // namespace

void XDrawWaveRuler::Reset() {
    pen.Reset();
    point1 = point2 = point3 = POINT{};
}

int XDrawWaveRuler::HitTest(POINT point) const {
    if (IsPointNear(point1, point) || IsPointNear(point2, point)) return kOnHandle;
    if (hasThird && IsPointNear(point3, point)) return kOnHandle;
    if (IsNearSegment(point1, point2, point)) return kOnLine;
    // The path is open: no side joins point3 to point1, so none is tested.
    return hasThird && IsNearSegment(point2, point3, point) ? kOnLine : kMiss;
}

void XDrawWaveRuler::Draw(CDC* dc) {
    if (!dc) return;
    XShapeText text(dc, ShapeFont(font, kFallbackFont), pen.color);
    CPen line(pen.style, pen.width, pen.color);
    // The pen stays selected during DrawLevels, whose solid base line is drawn with it.
    XPenSelector keep(dc, &line);
    const POINT wave[] = {point1, point2, point3};
    dc->Polyline(wave, hasThird ? 3 : 2);
    if (price3 > 0) DrawLevels(dc);
}

void XDrawWaveRuler::DrawLevels(CDC* dc) {
    int left = rect.left, right = rect.right;
    // The span covers all three points, since the third may lie outside the first two.
    const auto [lowest, highest] = std::minmax({point1.x, point2.x, point3.x});
    // kBetweenAnchors meets both conditions and trims both ends; a value matching neither keeps
    // the full width of the rectangle.
    if (horExtend == XDrawStyle::kToLeft || horExtend == XDrawStyle::kBetweenAnchors) right = highest;
    if (horExtend == XDrawStyle::kToRight || horExtend == XDrawStyle::kBetweenAnchors) left = lowest;
    for (const float ratio : kRatios) {
        const int y = LevelY(point3.y, point2.y - point1.y, ratio);
        // With prices 10, 14 and 12, ratio 0.5 gives 4 * 0.5 + 12 = 14. A falling first leg makes
        // the difference negative, so the levels run downwards from price3.
        const float value = (price2 - price1) * ratio + price3;
        CString label;
        // The exact comparison works because the table holds a literal zero; the value there is
        // price3 itself.
        if (ratio == 0) {
            dc->MoveTo(left, y);
            dc->LineTo(right, y);
            label.Format(L"Base %.*f", digits, value);
        } else {
            DrawDottedLevel(dc, left, right, y, pen.color);
            // In the same example ratio 0.618 with two digits reads "61.8% 14.47".
            label.Format(L"%.1f%% %.*f", ratio * 100, digits, value);
        }
        DrawLevelLabel(dc, left, right, y, label);
    }
}

void XDrawWaveRuler::DrawSelection(CDC* dc, POINT origin) {
    if (!IsSelected()) return;
    std::vector<POINT> handles{point1, point2};
    if (hasThird) handles.push_back(point3);
    DrawHandles(dc, origin, handles);
}
