/*
 * Draws a base line, a 100 % line and dotted levels at fixed ratios between or beyond them; the
 * hit test knows the two lines and the handles, not the levels. The base class holds the geometry
 * and places a level, while each derived class picks its ratios and words its labels. Their Draw
 * methods set up the font and text colour before the first label and keep them to the end.
 */
#include "app/charts/draw_level_shapes.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"
#include "app/charts/level_lines.h"
#include "app/charts/shape_text.h"

namespace {

constexpr int kFallbackFont = 12;
constexpr float kGoldenRatios[] = {0.236f, 0.382f, 0.5f, 0.618f, 0.809f, 1.382f, 1.618f, 2.0f, 2.382f, 2.618f};
constexpr float kPercentRatios[] = {0.25f, 0.33f, 0.5f};

}  // namespace

void XDrawLevelLines::Reset() {
    // Clears the colour alone, so the pen's width and style survive a reset.
    pen.color = kNoColor;
    baseStart = baseEnd = topStart = topEnd = handle1 = handle2 = POINT{};
}

int XDrawLevelLines::HitTest(POINT point) const {
    if (IsPointNear(handle1, point) || IsPointNear(handle2, point)) return kOnHandle;
    return IsNearSegment(baseStart, baseEnd, point) || IsNearSegment(topStart, topEnd, point) ? kOnLine : kMiss;
}

void XDrawLevelLines::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, {handle1, handle2});
}

void XDrawLevelLines::DrawEdges(CDC* dc) const {
    CPen line(pen.style, pen.width, pen.color);
    XPenSelector keep(dc, &line);
    dc->MoveTo(baseStart);
    dc->LineTo(baseEnd);
    dc->MoveTo(topStart);
    dc->LineTo(topEnd);
}

void XDrawLevelLines::DrawLevel(CDC* dc, float ratio, const CString& label) const {
    // With the base at y 300 and the 100 % line at y 100 the span is -200, so ratio 0.5 falls at y
    // 200.
    const int y = LevelY(baseStart.y, topStart.y - baseStart.y, ratio);
    DrawDottedLevel(dc, baseStart.x, baseEnd.x, y, pen.color);
    DrawLevelLabel(dc, baseStart.x, baseEnd.x, y, label);
}

void XDrawGoldenSection::Reset() {
    XDrawLevelLines::Reset();
    basePrice = topPrice = 0;
}

void XDrawGoldenSection::Draw(CDC* dc) {
    if (!dc) return;
    XShapeText text(dc, ShapeFont(font, kFallbackFont), pen.color);
    DrawEdges(dc);
    CString label;
    label.Format(L"Base %.*f", digits, basePrice);
    DrawLevelLabel(dc, baseStart.x, baseEnd.x, baseStart.y, label);
    label.Format(L"100%% %.*f", digits, topPrice);
    DrawLevelLabel(dc, topStart.x, topEnd.x, topStart.y, label);
    for (const float ratio : kGoldenRatios) {
        // The price uses the same ratio as the line: from 10 to 20 with two digits, 0.5 reads
        // "50.0% 15.00", and 1.618 passes the 100 % line at 26.18.
        label.Format(L"%.1f%% %.*f", ratio * 100, digits, basePrice + (topPrice - basePrice) * ratio);
        DrawLevel(dc, ratio, label);
    }
}

void XDrawPercent::Draw(CDC* dc) {
    if (!dc) return;
    XShapeText text(dc, ShapeFont(font, kFallbackFont), pen.color);
    DrawEdges(dc);
    for (const float ratio : kPercentRatios) {
        CString label;
        label.Format(L"%.1f%%", ratio * 100);
        DrawLevel(dc, ratio, label);
    }
}
