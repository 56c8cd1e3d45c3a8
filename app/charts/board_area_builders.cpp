// The drawing layer's builders of closed and placed shapes: triangle, arc, circle, rectangle,
// perspective window, rise and fall markers and text notes.
#include "app/charts/chart_board.h"

#include "app/charts/board_pen.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/draw_arc.h"
#include "app/charts/draw_marker.h"
#include "app/charts/draw_text_note.h"
#include "app/charts/draw_through_rectangle.h"
#include "app/charts/draw_triangle.h"
#include "base/common/xstr.h"

namespace {

// Half the side of a marker's box: 5 gives a box of 10 by 10 pixels around the anchor.
constexpr int kMarkerHalf = 5;

// Serves both rectangle kinds. The corners are kept in anchor order, not sorted, so corner1 may
// lie right of or below corner2.
template <class RectangleShape>
std::shared_ptr<RectangleShape> RectangleOf(const XDrawStyle& style, POINT p1, POINT p2) {
    auto shape = std::make_shared<RectangleShape>();
    shape->pen = PenOf(style);
    shape->corner1 = shape->handle1 = p1;
    shape->corner2 = shape->handle2 = p2;
    return shape;
}

}  // namespace

// Two anchors are enough for a shape; the third is optional, and hasThird tells whether vertex3
// was filled in.
XChartBoard::Shape XChartBoard::BuildTriangle(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2, p3;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    auto shape = std::make_shared<XDrawTriangle>();
    shape->pen = PenOf(style);
    shape->showAngles = true;
    shape->vertex1 = p1;
    shape->vertex2 = p2;
    if (MapThirdAnchor(record, p3)) {
        shape->vertex3 = p3;
        shape->hasThird = true;
    }
    return shape;
}

// Both anchors must map: one that lies before the first bar leaves the drawing without a shape.
XChartBoard::Shape XChartBoard::BuildArc(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    auto shape = std::make_shared<XDrawArc>();
    shape->pen = PenOf(style);
    shape->point1 = p1;
    shape->point2 = p2;
    return shape;
}

// No radius is worked out here; the shape gets the centre and the second anchor's point.
XChartBoard::Shape XChartBoard::BuildCircle(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    auto shape = std::make_shared<XDrawCircular>();
    shape->pen = PenOf(style);
    shape->centre = p1;
    shape->point = p2;
    return shape;
}

// Uses the plain anchor lookup, so an anchor before the first bar gives no shape, whereas the
// perspective window's lookups move it to a later bar.
XChartBoard::Shape XChartBoard::BuildRectangle(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    return RectangleOf<XDrawRectangle>(style, p1, p2);
}

XChartBoard::Shape XChartBoard::BuildPerspectiveWindow(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    // From the start of the first anchor's period to the second anchor's bar, in any period.
    POINT p1, p2;
    // The two lookups differ past the last bar: a first anchor whose period starts there gives no
    // shape, while a second anchor there ends the window on the last bar.
    if (!AnchorToPoint(record.anchors[0], record.prices[0], kPeriodStart, record.historyType, p1) ||
        !AnchorToPoint(record.anchors[1], record.prices[1], kAcrossPeriods, record.historyType, p2))
        return nullptr;
    return RectangleOf<XDrawThroughRectangle>(style, p1, p2);
}

// One anchor places the marker, and the drawing's style is ignored.
XChartBoard::Shape XChartBoard::BuildMarker(CDC*, const XDrawRecord& record, const XDrawStyle&) {
    POINT p1;
    if (!MapAnchor(record, 0, p1)) return nullptr;
    auto shape = std::make_shared<XDrawRiseFallMaker>();
    shape->box = RECT{p1.x - kMarkerHalf, p1.y - kMarkerHalf, p1.x + kMarkerHalf, p1.y + kMarkerHalf};
    // Every type other than the rise marker counts as a fall.
    shape->rise = record.type == kDrawRiseMarker;
    shape->anchor = p1;
    return shape;
}

// The record's text is required as well as its anchor: an empty text gives no shape.
XChartBoard::Shape XChartBoard::BuildTextNote(CDC* dc, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1;
    if (record.text.empty() || !MapAnchor(record, 0, p1)) return nullptr;
    auto shape = std::make_shared<XDrawText>();
    shape->text = XStr::ASC2UNC(record.text);
    shape->color = static_cast<COLORREF>(style.Clr);
    shape->fontHeight = style.Ft;
    shape->topLeft = shape->handle = p1;
    CSize size(0, 0);
    // Without a device context the text cannot be measured; the size stays 0 and the box shrinks
    // to the anchor point.
    if (dc) {
        CFont font;
        MakeNoteFont(font, style.Ft);
        // Declared after the font, so it is destroyed before the font it was given.
        XFontSelector measure(dc, &font);
        size = dc->GetTextExtent(shape->text);
    }
    // The anchor is the box's top left corner: a text of 60 by 14 pixels at (100, 50) gives (100,
    // 50, 160, 64).
    shape->box = RECT{p1.x, p1.y, p1.x + size.cx, p1.y + size.cy};
    return shape;
}
