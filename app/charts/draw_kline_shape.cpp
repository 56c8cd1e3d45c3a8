/*
 * Paints a row of price bars from four parallel lists that share one index, and finds the bar
 * under a point. Add appends to all four at once, which keeps their lengths equal; drawing and the
 * hit test rely on it, as they index the other lists by a position in the bodies. The bodies must
 * run left to right, because the hit test searches them by left edge. A paint builds its pens and
 * brushes once, and the tool set then picks among them for each bar.
 */
#include "app/charts/draw_kline_shape.h"

#include "app/charts/draw_geometry.h"

#include <memory>

namespace {

constexpr int kHitReach = 10;
constexpr int kHandleSpacing = 50;

// The pens and brushes of one paint; an override colour's set is made again only when the
// colour changes from one bar to the next.
class CandleTools {
public:
    // In hollow mode the rising brush is the null brush, so only the outline of a rising body is
    // drawn and what lies behind it shows through.
    CandleTools(const XDrawKLine& k)
        : m_hollowRise(k.mode == XDrawKLine::kHollowCandles),
          m_risePen(PS_SOLID, 0, k.riseColor),
          m_fallPen(PS_SOLID, 0, k.fallColor),
          m_flatPen(PS_SOLID, 0, k.flatColor),
          m_fallBrush(k.fallColor) {
        MakeBrush(m_riseBrush, k.riseColor, m_hollowRise);
    }

    // Selects the pen and brush of a bar.
    void Select(CDC* dc, int direction, COLORREF color) {
        if (color == XDraw::kNoColor) {
            if (direction > 0) dc->SelectObject(&m_riseBrush), dc->SelectObject(&m_risePen);
            else if (direction < 0) dc->SelectObject(&m_fallBrush), dc->SelectObject(&m_fallPen);
            else dc->SelectObject(&m_flatPen);
            return;
        }
        // Bars in the same override colour reuse one set: colours A, A, B build it twice, and a
        // bar without an override in between does not discard it.
        if (!m_override || color != m_overrideColor) {
            // The previous set may still be selected: select stock objects before freeing it.
            dc->SelectStockObject(BLACK_PEN);
            dc->SelectStockObject(NULL_BRUSH);
            m_override = std::make_unique<Override>();
            m_override->pen.CreatePen(PS_SOLID, 0, color);
            MakeBrush(m_override->rise, color, m_hollowRise);
            m_override->fall.CreateSolidBrush(color);
            m_overrideColor = color;
        }
        dc->SelectObject(&m_override->pen);
        if (direction > 0) dc->SelectObject(&m_override->rise);
        else if (direction < 0) dc->SelectObject(&m_override->fall);
    }

private:
    struct Override {
        CPen pen;
        CBrush rise, fall;
    };
    static void MakeBrush(CBrush& brush, COLORREF color, bool hollow) {
        if (hollow) brush.CreateStockObject(NULL_BRUSH);
        else brush.CreateSolidBrush(color);
    }

    bool m_hollowRise;
    CPen m_risePen, m_fallPen, m_flatPen;
    CBrush m_riseBrush, m_fallBrush;
    std::unique_ptr<Override> m_override;
    COLORREF m_overrideColor = XDraw::kNoColor;
};

void Segment(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

}  // namespace

void XDrawKLine::Reset() {
    shadows.clear();
    bodies.clear();
    directions.clear();
    colors.clear();
}

void XDrawKLine::Add(Shadow shadow, const RECT& body, int direction, COLORREF color) {
    shadows.push_back(shadow);
    bodies.push_back(body);
    // Only the sign is kept. Narrowing the number itself could flip it: 200 cast to int8_t is -56,
    // which would read as a fall.
    directions.push_back(static_cast<int8_t>(direction > 0 ? 1 : (direction < 0 ? -1 : 0)));
    colors.push_back(color);
}

int XDrawKLine::HitTest(POINT point) const {
    const int a = BoxAtOrLeftOf(bodies, point.x);
    if (a < 0) return kMiss;
    const Shadow& s = shadows[static_cast<size_t>(a)];
    // y grows downwards, so the high is the smaller number: a high at 100 and a low at 140 are hit
    // from 90 to 150. The right edge is not tested, so the gap after a bar belongs to that bar.
    return point.y >= s.high - kHitReach && point.y <= s.low + kHitReach ? kInside : kMiss;
}

void XDrawKLine::Draw(CDC* dc) {
    if (!dc || bodies.empty() || mode == kHidden) return;
    // Saved before the tools exist and restored while they still do, so that their pens and
    // brushes are out of the DC before the destructors delete them.
    const int saved = dc->SaveDC();
    CandleTools tools(*this);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const RECT& b = bodies[i];
        const Shadow& s = shadows[i];
        const int direction = directions[i];
        tools.Select(dc, direction, colors[i]);
        // A body without width becomes one vertical stroke. LineTo leaves out its end pixel, so an
        // equal high and low is stretched by one pixel to leave a mark.
        if (b.right - b.left < 1) {
            Segment(dc, b.left, s.high, b.left, s.low == s.high ? s.high + 1 : s.low);
            continue;
        }
        const int c = (b.left + b.right) / 2;
        if (mode == kBars) {
            // A rise opens at the bottom of its body and closes at the top; other bars do the
            // reverse. The left tick is the open, the right tick the close.
            const int open = direction > 0 ? b.bottom : b.top;
            const int close = direction > 0 ? b.top : b.bottom;
            Segment(dc, c, s.high, c, s.low);
            Segment(dc, b.left, open, c, open);
            Segment(dc, b.right, close, c, close);
            continue;
        }
        // The shadow is drawn in two pieces outside the body, so it does not cross the inside of a
        // hollow candle.
        if (s.high < b.top) Segment(dc, c, s.high, c, b.top);
        if (b.bottom < s.low) Segment(dc, c, b.bottom, c, s.low);
        // Rectangle shows nothing for a box of no height, so a body whose top and bottom coincide
        // is drawn as a line.
        if (b.top < b.bottom) dc->Rectangle(&b);
        else Segment(dc, b.left, b.top, b.right, b.bottom);
    }
    dc->RestoreDC(saved);
}

void XDrawKLine::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, ThinnedCentres(bodies, kHandleSpacing));
}
