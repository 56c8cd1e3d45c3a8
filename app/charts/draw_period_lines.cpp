/*
 * Draws vertical lines at given x positions and labels them: the period shape once beside its base
 * line, the Fibonacci shape at each line. Both stroke their lines through one helper, between a
 * common top and bottom. The positions are used as they stand, so whoever fills the shape decides
 * where the lines fall. The period shape answers clicks at its two handles alone, while Fibonacci
 * lines can be hit along their length.
 */
#include "app/charts/draw_period_lines.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"
#include "app/charts/shape_text.h"

namespace {

constexpr int kFallbackFont = 12;
constexpr int kPeriodLabelSize = 100;
// Fibonacci labels stand in a fixed row near the top of the pane.
constexpr int kOffsetLabelTop = 100, kOffsetLabelBottom = 120, kOffsetLabelWidth = 20;

void DrawVerticals(CDC* dc, const XDrawPen& pen, const std::vector<int>& xs, int top, int bottom) {
    CPen line(pen.style, pen.width, pen.color);
    XPenSelector keep(dc, &line);
    for (const int x : xs) {
        dc->MoveTo(x, top);
        dc->LineTo(x, bottom);
    }
}

}  // namespace

// Clears the handles alone; line positions, pen and period stay until they are set again.
void XDrawPeriod::Reset() { handle1 = handle2 = POINT{}; }

int XDrawPeriod::HitTest(POINT point) const {
    return IsPointNear(handle1, point) || IsPointNear(handle2, point) ? kOnHandle : kMiss;
}

void XDrawPeriod::Draw(CDC* dc) {
    if (!dc) return;
    // The base line goes through the helper as a list of one, because it has its own vertical
    // extent.
    DrawVerticals(dc, pen, {baseStart.x}, baseStart.y, baseEnd.y);
    DrawVerticals(dc, pen, lineXs, top, bottom);
    XShapeText text(dc, ShapeFont(font, kFallbackFont), pen.color);
    CString label;
    label.Format(L"周期:%d", period);
    const int labelTop = (bottom - top) / 2;
    DrawShapeLabel(dc, label, RECT{baseStart.x, labelTop, baseStart.x + kPeriodLabelSize, labelTop + kPeriodLabelSize},
                   DT_BOTTOM);
}

void XDrawPeriod::DrawSelection(CDC* dc, POINT origin) { DrawHandles(dc, origin, {handle1, handle2}); }

void XDrawFibonacci::Reset() { handle1 = POINT{}; }

int XDrawFibonacci::HitTest(POINT point) const {
    if (IsPointNear(handle1, point)) return kOnHandle;
    for (const int x : lineXs)
        if (IsNearSegment(POINT{x, top}, POINT{x, bottom}, point)) return kOnLine;
    return kMiss;
}

void XDrawFibonacci::Draw(CDC* dc) {
    if (!dc) return;
    DrawVerticals(dc, pen, lineXs, top, bottom);
    XShapeText text(dc, ShapeFont(font, kFallbackFont), pen.color);
    // Stops at the shorter list, so a line without an offset is still drawn but gets no label.
    for (size_t j = 0; j < lineXs.size() && j < labels.size(); ++j) {
        CString label;
        label.Format(L"%d", labels[j]);
        const int x = lineXs[j];
        // For a line at x 300 the box spans 301 to 320, which starts the text just right of the
        // line.
        DrawShapeLabel(dc, label, RECT{x + 1, kOffsetLabelTop, x + kOffsetLabelWidth, kOffsetLabelBottom}, DT_BOTTOM);
    }
}

void XDrawFibonacci::DrawSelection(CDC* dc, POINT origin) { DrawHandles(dc, origin, {handle1}); }
