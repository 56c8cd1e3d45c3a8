// The drawing layer's builders of straight lines: segments, lines and rays (plain, horizontal,
// vertical), the arrow, the price-label line, parallel lines and the price channel.
#include "app/charts/chart_board.h"

#include "app/charts/board_pen.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/draw_hor_line_text.h"
#include "app/charts/draw_line_arrow.h"
#include "app/charts/draw_parallel_line.h"
#include "app/charts/line_geometry.h"

#include <algorithm>

namespace {

constexpr int kMeasureFont = 10;
// Used only when the board has no font of its own.
constexpr int kLabelFont = 12;
constexpr int kLabelPadding = 16;

// The second anchor moved so that the line runs horizontally at the first anchor's price, one
// pixel long at least.
void MakeHorizontal(POINT p1, POINT& p2) {
    // Two equal points would give the line no direction to be extended in.
    if (p1.x == p2.x) p2.x += 1;
    p2.y = p1.y;
}

// The ends and the handles are passed apart, so a line that runs to the edge keeps its handles at
// the anchors.
template <class LineShape>
std::shared_ptr<LineShape> LineOf(const XDrawStyle& style, POINT start, POINT end, POINT h1, POINT h2) {
    auto line = std::make_shared<LineShape>();
    line->pen = PenOf(style);
    line->start = start;
    line->end = end;
    line->handle1 = h1;
    line->handle2 = h2;
    return line;
}

}  // namespace

// Nothing is extended here: the segment ends at its two anchors, after the second is levelled for
// the horizontal type.
XChartBoard::Shape XChartBoard::BuildSegment(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    if (record.type == kDrawHorSegment) MakeHorizontal(p1, p2);
    return LineOf<XDrawLine>(style, p1, p2, p1, p2);
}

XChartBoard::Shape XChartBoard::BuildLine(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    if (record.type == kDrawHorLine) MakeHorizontal(p1, p2);
    if (record.type == kDrawVerLine) {
        // Has to come before the x is copied: anchors at the same height would otherwise become
        // one point.
        if (p1.y == p2.y) p2.y = p1.y + 1;
        p2.x = p1.x;
    }
    // Edge(p, q) carries the line on beyond p, away from q, so the two calls extend both ends.
    return LineOf<XDrawLine>(style, Edge(p1, p2), Edge(p2, p1), p1, p2);
}

XChartBoard::Shape XChartBoard::BuildRay(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    if (record.type == kDrawHorRay) MakeHorizontal(p1, p2);
    // Only the far end is extended; the ray starts at its first anchor.
    return LineOf<XDrawLine>(style, p1, Edge(p2, p1), p1, p2);
}

XChartBoard::Shape XChartBoard::BuildArrow(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    return LineOf<XDrawLineArrow>(style, p1, p2, p1, p2);
}

XChartBoard::Shape XChartBoard::BuildPriceLabelLine(CDC* dc, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    // Always to the right.
    if (p1.x >= p2.x) p2.x = p1.x + 1;
    p2.y = p1.y;
    auto line = LineOf<XDrawHorLineText>(style, p1, Edge(p2, p1), p1, p2);
    // The line lies at the first anchor's price, so that is the one shown: 12.5 with 2 digits
    // reads 12.50.
    line->label.Format(L"%.*f", m_digits, record.prices[0]);
    CSize size(0, 0);
    if (dc) {
        XFontSelector measure(dc, XGetFont(kMeasureFont));
        size = dc->GetTextExtent(line->label);
    }
    // When the line starts left of the drawing rectangle, the label stays at the rectangle's edge.
    // Its box stands on the line, with the bottom at p1.y.
    const int left = std::max<int>(p1.x, DrawRect().left);
    line->labelBox = RECT{left, p1.y - size.cy, left + size.cx + kLabelPadding, p1.y};
    line->font = m_font ? m_font : XGetFont(kLabelFont);
    return line;
}

XChartBoard::Shape XChartBoard::BuildParallelLines(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2, p3;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    // Both branches end up as a pointer to XDrawParallelLine, so the shared steps below serve both
    // kinds.
    auto shape = record.type == kDrawPriceChannel ? std::make_shared<XDrawParallelLine3>()
                                                  : std::make_shared<XDrawParallelLine>();
    shape->pen = PenOf(style);
    shape->lineAStart = Edge(p1, p2);
    shape->lineAEnd = Edge(p2, p1);
    shape->handle1 = p1;
    shape->handle2 = p2;
    // A record with two points gives line A alone, and hasThird is not set.
    if (!MapThirdAnchor(record, p3)) return shape;
    shape->hasThird = true;
    shape->handle3 = p3;
    // Line B through the third anchor, parallel to A.
    POINT p, q;
    // A vertical line has no slope, so it is shifted sideways directly, and a horizontal one up or
    // down. Otherwise B is taken at the x of both anchors.
    if (p1.x == p2.x) p = {p3.x, p1.y}, q = {p3.x, p2.y};
    else if (p1.y == p2.y) p = {p1.x, p3.y}, q = {p2.x, p3.y};
    else p = ParallelPointAt(p1, p2, p3, p1.x, p1.y), q = ParallelPointAt(p1, p2, p3, p2.x, p2.y);
    shape->lineBStart = Edge(p, q);
    shape->lineBEnd = Edge(q, p);
    // Succeeds only for the price channel, the one kind with a third line.
    if (auto* channel = dynamic_cast<XDrawParallelLine3*>(shape.get())) {
        // Line C: B mirrored on the other side of A, as far from it.
        POINT mp, mq;
        if (p1.x == p2.x) mp = {2 * p1.x - p3.x, p1.y}, mq = {2 * p1.x - p3.x, p2.y};
        else if (p1.y == p2.y) mp = {p1.x, 2 * p1.y - p3.y}, mq = {p2.x, 2 * p1.y - p3.y};
        else mp = {p1.x, 2 * p1.y - p.y}, mq = ParallelPointAt(p1, p2, mp, p2.x, p2.y);
        channel->lineCStart = Edge(mp, mq);
        channel->lineCEnd = Edge(mq, mp);
    }
    return shape;
}

// The record's type, not this method, makes the result a channel: BuildParallelLines tests it for
// kDrawPriceChannel.
XChartBoard::Shape XChartBoard::BuildPriceChannel(CDC* dc, const XDrawRecord& record, const XDrawStyle& style) {
    return BuildParallelLines(dc, record, style);
}
