/*
 * Draws up to three sides between the vertices and, on request, the angle at each vertex. Until
 * hasThird is set, vertex3 carries no meaning, so drawing, hit testing and the selection handles
 * all leave it out.
 */
#include "app/charts/draw_triangle.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"
#include "app/charts/line_geometry.h"
#include "app/charts/shape_text.h"

namespace {
constexpr int kFallbackFont = 12;
constexpr int kLabelGap = 4;
}  // namespace

void XDrawTriangle::Reset() {
    pen.Reset();
    vertex1 = vertex2 = vertex3 = POINT{};
}

int XDrawTriangle::HitTest(POINT point) const {
    // Vertices are tested before sides: each one is also the end of a side, so the reverse order
    // would report a line where a handle was meant.
    if (IsPointNear(vertex1, point) || IsPointNear(vertex2, point)) return kOnHandle;
    if (hasThird && IsPointNear(vertex3, point)) return kOnHandle;
    if (IsNearSegment(vertex1, vertex2, point)) return kOnLine;
    if (hasThird && (IsNearSegment(vertex1, vertex3, point) || IsNearSegment(vertex2, vertex3, point))) return kOnLine;
    return kMiss;
}

void XDrawTriangle::Draw(CDC* dc) {
    if (!dc) return;
    {
        CPen line(pen.style, pen.width, pen.color);
        XPenSelector keep(dc, &line);
        dc->MoveTo(vertex1);
        dc->LineTo(vertex2);
        if (hasThird) {
            dc->MoveTo(vertex1);
            dc->LineTo(vertex3);
            dc->MoveTo(vertex2);
            dc->LineTo(vertex3);
        }
    }
    if (showAngles && hasThird) DrawAngles(dc);
}

void XDrawTriangle::DrawAngles(CDC* dc) {
    XShapeText text(dc, ShapeFont(font, kFallbackFont), pen.color);
    // The vertex whose angle is wanted goes first.
    const double a1 = VertexAngle(vertex1, vertex2, vertex3);
    const double a2 = VertexAngle(vertex2, vertex3, vertex1);
    const struct {
        POINT at;
        // The third angle is what remains of 180, so 50 and 60 leave 70. Each label is rounded on
        // its own, so 59.6, 59.6 and 60.8 read 60, 60 and 61.
        double degrees;
    } angles[] = {{vertex1, a1}, {vertex2, a2}, {vertex3, 180 - a1 - a2}};
    for (const auto& angle : angles) {
        CString label;
        label.Format(L"%.0f\u00B0", angle.degrees);
        const CSize size = dc->GetTextExtent(label);
        const POINT v = angle.at;
        // The label stands above its vertex and starts at its x: a 20 by 12 text at (100, 50) gets
        // the box 100, 34, 124, 50.
        DrawShapeLabel(dc, label, RECT{v.x, v.y - size.cy - kLabelGap, v.x + size.cx + kLabelGap, v.y}, DT_VCENTER);
    }
}

void XDrawTriangle::DrawSelection(CDC* dc, POINT origin) {
    if (!IsSelected()) return;
    std::vector<POINT> handles{vertex1, vertex2};
    if (hasThird) handles.push_back(vertex3);
    DrawHandles(dc, origin, handles);
}
