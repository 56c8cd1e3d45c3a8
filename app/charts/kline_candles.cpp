// Candles, bars and the close line of the K-line object. Wide bars get a box each; bars of a
// pixel or less are merged per pixel column, so that no more primitives are made than the pane
// has columns.
#include "app/charts/chart_kline.h"

#include "app/charts/chart_pixels.h"
#include "app/charts/draw_curve.h"
#include "app/charts/draw_kline_shape.h"

#include <algorithm>
#include <vector>

namespace {

int Direction(double open, double close) { return close > open ? 1 : (close < open ? -1 : 0); }

int ShapeMode(int style) {
    switch (style) {
        case XChartKLine::kSolidCandles: return XDrawKLine::kSolidCandles;
        case XChartKLine::kOhlcBars: return XDrawKLine::kBars;
        case XChartKLine::kHidden: return XDrawKLine::kHidden;
        default: return XDrawKLine::kHollowCandles;
    }
}

}  // namespace

void XChartKLine::DrawCandles(CDC* dc) {
    if (!HasBars()) return;
    auto shape = std::make_shared<XDrawKLine>();
    shape->mode = ShapeMode(m_style);
    shape->riseColor = m_upColor;
    shape->fallColor = m_downColor;
    shape->flatColor = m_equalColor;
    const bool flags = m_colorFlags.Size() == m_high.Size();
    auto barColor = [&](double flag) { return flag == 0.0 ? m_downColor : m_upColor; };
    auto valid = [&](int i) {
        return IsValidValue(m_high[i]) && IsValidValue(m_open[i]) && IsValidValue(m_low[i]) && IsValidValue(m_close[i]);
    };
    Extremes found;
    if (GetBarWidth() > 1) {
        const int h = GetBodyHalfWidth();
        ForEachVisible(m_high.Size(), [&](int i, double x) {
            if (!valid(i)) return;
            const int yOpen = YPixel(m_open[i]), yClose = YPixel(m_close[i]);
            RECT body{XPixel(x - h), std::min(yOpen, yClose), XPixel(x + h), std::max(yOpen, yClose)};
            if (body.left == body.right) body.right = body.left + 1;
            if (body.top == body.bottom) body.bottom = body.top + 1;
            shape->Add({YPixel(m_high[i]), YPixel(m_low[i])}, body, Direction(m_open[i], m_close[i]),
                       flags ? barColor(m_colorFlags[i]) : XDraw::kNoColor);
            found.Track(m_high[i], m_low[i], XPixel(x));
        });
    } else {
        // The bars of one column become one bar per direction and colour flag (whatever their
        // order), kept in the order they first appear and emitted when the column is done.
        struct Group {
            int direction, flag;
            double high, low;
        };
        std::vector<Group> groups;
        int column = 0;
        auto emit = [&] {
            for (const Group& g : groups) {
                const int yHigh = YPixel(g.high);
                int yLow = YPixel(g.low);
                if (yLow == yHigh) yLow = yHigh + 1;
                // One pixel wide from the high down to the low: the box stays in its own column.
                shape->Add({yHigh, yLow}, RECT{column, yHigh, column + 1, yLow}, g.direction,
                           flags ? barColor(g.flag) : XDraw::kNoColor);
            }
            groups.clear();
        };
        ForEachVisible(m_high.Size(), [&](int i, double x) {
            if (!valid(i)) return;
            const int col = XPixel(x), direction = Direction(m_open[i], m_close[i]);
            const int flag = flags ? XPixel(m_colorFlags[i]) : -1;
            if (!groups.empty() && col != column) emit();
            column = col;
            auto g = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& k) { return k.direction == direction && k.flag == flag; });
            if (g == groups.end()) {
                groups.push_back(Group{direction, flag, m_high[i], m_low[i]});
            } else {
                g->high = std::max(g->high, m_high[i]);
                g->low = std::min(g->low, m_low[i]);
            }
            found.Track(m_high[i], m_low[i], col);
        });
        emit();
    }
    Keep(found);
    Paint(dc, shape);
}

void XChartKLine::DrawCloseLine(CDC* dc) {
    if (m_close.Empty() || m_visibleCount == 0 || GetBarWidth() == 0) return;
    auto shape = std::make_shared<XDrawCurve>();
    shape->color = m_upColor;
    shape->width = 1;
    shape->style = PS_SOLID;
    Extremes found;
    if (GetBarWidth() >= 0.5) {
        ForEachVisible(m_close.Size(), [&](int i, double x) {
            if (!IsValidValue(m_close[i])) return;
            shape->points.push_back(POINT{XPixel(x), YPixel(m_close[i])});
            found.Track(m_close[i], m_close[i], XPixel(x));
        });
    } else {
        // Per column a point at its lowest and one at its highest close.
        bool open = false;
        int column = 0;
        double low = 0, high = 0;
        auto emit = [&] {
            shape->points.push_back(POINT{column, YPixel(low)});
            shape->points.push_back(POINT{column, YPixel(high)});
        };
        ForEachVisible(m_close.Size(), [&](int i, double x) {
            const double c = m_close[i];
            if (!IsValidValue(c)) return;
            const int col = XPixel(x);
            if (open && col != column) emit(), open = false;
            if (!open) column = col, low = high = c, open = true;
            low = std::min(low, c), high = std::max(high, c);
            found.Track(c, c, col);
        });
        if (open) emit();
    }
    Keep(found);
    Paint(dc, shape);
}
