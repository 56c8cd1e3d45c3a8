// The drawing layer's builders of level and bar-position lines: golden section, percent lines,
// wave ruler, period lines and Fibonacci lines.
#include "app/charts/chart_board.h"

#include "app/charts/board_pen.h"
#include "app/charts/draw_level_shapes.h"
#include "app/charts/draw_period_lines.h"
#include "app/charts/draw_wave_ruler.h"
#include "app/charts/fibonacci_offset.h"

#include <algorithm>

// The common part of golden section and percent lines: two horizontal lines, the base at the first
// anchor's price and the top at the second's, which may be the lower one on the screen.
template <class LevelShape>
std::shared_ptr<LevelShape> XChartBoard::BuildLevels(const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    const CRect r = DrawRect();
    int left = r.left, right = r.right;
    // Each side keeps the rectangle's edge unless the style cuts it. With a rectangle of 0 to 500
    // and anchors at 100 and 200, kToLeft gives 0 to 200, kToRight 100 to 500 and kBetweenAnchors
    // 100 to 200.
    if (style.HorExtend == XDrawStyle::kToLeft || style.HorExtend == XDrawStyle::kBetweenAnchors)
        right = std::max(p1.x, p2.x);
    if (style.HorExtend == XDrawStyle::kToRight || style.HorExtend == XDrawStyle::kBetweenAnchors)
        left = std::min(p1.x, p2.x);
    auto shape = std::make_shared<LevelShape>();
    shape->pen = PenOf(style);
    shape->baseStart = POINT{left, p1.y};
    shape->baseEnd = POINT{right, p1.y};
    shape->topStart = POINT{left, p2.y};
    shape->topEnd = POINT{right, p2.y};
    shape->handle1 = p1;
    shape->handle2 = p2;
    return shape;
}

XChartBoard::Shape XChartBoard::BuildGoldenSection(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    auto shape = BuildLevels<XDrawGoldenSection>(record, style);
    // BuildLevels gives null when an anchor does not map, so this comes before the prices are set.
    if (!shape) return nullptr;
    shape->basePrice = record.prices[0];
    shape->topPrice = record.prices[1];
    shape->digits = m_digits;
    return shape;
}

// Needs no prices or digits, unlike the golden section: the shape gets only the lines and handles.
XChartBoard::Shape XChartBoard::BuildPercentLines(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    return BuildLevels<XDrawPercent>(record, style);
}

// The horizontal extent is not worked out here as in BuildLevels; the shape receives the style's
// setting and the rectangle instead.
XChartBoard::Shape XChartBoard::BuildWaveRuler(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2, p3;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    auto shape = std::make_shared<XDrawWaveRuler>();
    shape->pen = PenOf(style);
    shape->horExtend = style.HorExtend;
    shape->point1 = p1;
    shape->point2 = p2;
    shape->price1 = record.prices[0];
    shape->price2 = record.prices[1];
    // Without the third point the price stays 0, which leaves the levels out.
    if (MapThirdAnchor(record, p3)) {
        shape->hasThird = true;
        shape->point3 = p3;
        shape->price3 = record.prices[2];
    }
    shape->digits = m_digits;
    shape->rect = DrawRect();
    return shape;
}

// Screen y grows downward, so kDown cuts the top and kUp the bottom. With a rectangle of 0 to 400
// and y at 150 and 250, kDown gives 150 to 400, kUp 0 to 250 and kBetweenPrices 150 to 250.
void XChartBoard::VerticalReach(const XDrawStyle& style, int y1, int y2, int& top, int& bottom) const {
    const CRect r = DrawRect();
    top = r.top;
    bottom = r.bottom;
    if (style.VerExtend == XDrawStyle::kDown || style.VerExtend == XDrawStyle::kBetweenPrices) top = std::min(y1, y2);
    if (style.VerExtend == XDrawStyle::kUp || style.VerExtend == XDrawStyle::kBetweenPrices) bottom = std::max(y1, y2);
}

XChartBoard::Shape XChartBoard::BuildPeriodLines(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1, p2;
    if (!MapAnchor(record, 0, p1) || !MapAnchor(record, 1, p2)) return nullptr;
    // The spacing is counted in bars, which the mapped pixels no longer tell, so the bars are
    // looked up again.
    const int a = BarUpperBound(record.anchors[0]) - 1, b = BarUpperBound(record.anchors[1]) - 1;
    const int period = b - a;
    // The second anchor must lie on a later bar; with a period of 0 the loop below would never
    // advance.
    if (a < 0 || b < 0 || period <= 0) return nullptr;
    auto shape = std::make_shared<XDrawPeriod>();
    shape->pen = PenOf(style);
    VerticalReach(style, p1.y, p2.y, shape->top, shape->bottom);
    shape->baseStart = POINT{p1.x, shape->top};
    shape->baseEnd = POINT{p1.x, shape->bottom};
    const int right = DrawRect().right;
    int x = 0;
    // Starts at the second anchor, as the base line already marks the first. Anchors on bars 10
    // and 15 give lines at 15, 20, 25 and on, until the bars or the rectangle end.
    for (int bar = b; IndexToX(bar, x) && x <= right; bar += period)
        shape->lineXs.push_back(x);
    shape->period = period;
    shape->handle1 = p1;
    shape->handle2 = p2;
    return shape;
}

XChartBoard::Shape XChartBoard::BuildFibonacci(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    POINT p1;
    // Only the first anchor has to map, since the second one's time is not used.
    if (!MapAnchor(record, 0, p1)) return nullptr;
    const int a = BarUpperBound(record.anchors[0]) - 1;
    if (a < 0) return nullptr;
    auto shape = std::make_shared<XDrawFibonacci>();
    shape->pen = PenOf(style);
    const int right = DrawRect().right;
    for (int x = 0;;) {
        // The position in the sequence is kept outside this method, so each call moves it on. The
        // early returns above come before the first call and leave it unmoved.
        const int offset = NextFibonacciOffset();
        if (!IndexToX(a + offset, x) || x > right) break;
        shape->lineXs.push_back(x);
        shape->labels.push_back(offset);
    }
    // Without this the next Fibonacci drawing would go on from the offset where this one stopped.
    ResetFibonacciOffset();
    // The second anchor's price only limits the lines' vertical reach.
    VerticalReach(style, p1.y, PriceY(record.prices[1]), shape->top, shape->bottom);
    shape->handle1 = p1;
    return shape;
}
