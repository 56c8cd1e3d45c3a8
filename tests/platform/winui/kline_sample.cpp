/*
 * Builds a repeatable pseudo-random price series and paints it as a candlestick chart with three
 * moving averages and a price axis. One layout, computed from the client area and the candles, is
 * shared by all the drawing steps, so bodies, curves and labels agree on where a price or an index
 * lies. Painting goes through an off-screen bitmap that is copied to the window once it is
 * complete.
 */
#include "kline_sample.h"

#include <algorithm>
#include <cmath>

namespace kline_sample {

std::vector<Candle> MakeCandles(int n, uint32_t seed) {
    std::vector<Candle> out;
    out.reserve(static_cast<size_t>(n));
    uint32_t s = seed;
    auto next = [&s] {
        // Unsigned overflow wraps by definition, so a seed gives the same series on every run. The
        // top 24 bits divided by 2^24 give a value from 0 up to but not including 1.
        s = s * 1664525u + 1013904223u;
        return static_cast<double>(s >> 8) / static_cast<double>(1u << 24);
    };
    double close = 100.0;
    for (int i = 0; i < n; ++i) {
        const double open = close;
        close = std::max(1.0, open + (next() - 0.5) * 4.0);
        const double high = std::max(open, close) + next() * 2.0;
        // The body never goes below 1.0, so the 0.5 floor cannot lift the low above it.
        const double low = std::max(0.5, std::min(open, close) - next() * 2.0);
        out.push_back({open, high, low, close});
    }
    return out;
}

int Layout::X(int i) const {
    // The half step centres a candle in its slot: with 100 candles in 600 pixels, candle 0 is 3
    // pixels from the left.
    return plot.left + static_cast<int>((i + 0.5) * plot.Width() / std::max(1, count));
}

int Layout::Y(double p) const {
    // An empty or flat series has no price range; this avoids dividing by zero.
    if (high <= low) return plot.CenterPoint().y;
    return plot.top + static_cast<int>((high - p) * (plot.Height() - 1) / (high - low) + 0.5);
}

// At 6 pixels per candle this gives 2, so a body covers 5 pixels and leaves 1 as a gap.
int Layout::HalfBody() const { return std::max(0, plot.Width() / std::max(1, count) / 2 - 1); }

Layout LayoutFor(const CRect& client, const std::vector<Candle>& candles) {
    Layout l{CRect(client.left, client.top + 10, client.right - kAxisWidth, client.bottom - 10), 0, 0,
             static_cast<int>(candles.size())};
    if (candles.empty()) return l;
    l.low = candles[0].low, l.high = candles[0].high;
    for (const Candle& c : candles) l.low = std::min(l.low, c.low), l.high = std::max(l.high, c.high);
    return l;
}

namespace {
void DrawCandles(CDC& dc, const Layout& l, const std::vector<Candle>& candles) {
    CPen rise(PS_SOLID, 1, kRise), fall(PS_SOLID, 1, kFall);
    CBrush fall_brush(kFall);
    CPen* old_pen = dc.SelectObject(&rise);
    CGdiObject* old_brush = dc.SelectStockObject(NULL_BRUSH);
    const int half = l.HalfBody();
    for (int i = 0; i < l.count; ++i) {
        const Candle& c = candles[static_cast<size_t>(i)];
        const bool up = c.close >= c.open;
        const int x = l.X(i);
        const int top = l.Y(std::max(c.open, c.close)), bottom = l.Y(std::min(c.open, c.close));
        dc.SelectObject(up ? &rise : &fall);
        // Wicks above and below the body; a rising body is hollow, a falling one filled.
        dc.MoveTo(x, l.Y(c.high));
        dc.LineTo(x, top);
        dc.MoveTo(x, bottom);
        // LineTo leaves out its end point, so one more pixel is needed to reach the low.
        dc.LineTo(x, l.Y(c.low) + 1);
        if (up) {
            dc.Rectangle(x - half, top, x + half + 1, bottom + 1);
        } else {
            CRect body(x - half, top, x + half + 1, bottom + 1);
            dc.FillRect(&body, &fall_brush);
        }
    }
    // The old pen must go back before the local pens are destroyed, as GDI does not delete a
    // selected object.
    dc.SelectObject(old_pen);
    dc.SelectObject(old_brush);
}

void DrawAverages(CDC& dc, const Layout& l, const std::vector<Candle>& candles) {
    const int periods[3] = {5, 10, 20};
    std::vector<POINT> points;
    points.reserve(candles.size());
    for (int k = 0; k < 3; ++k) {
        CPen pen(PS_SOLID, 1, kCurves[k]);
        CPen* old = dc.SelectObject(&pen);
        points.clear();
        double sum = 0;
        for (int i = 0; i < l.count; ++i) {
            sum += candles[static_cast<size_t>(i)].close;
            // Keeps the sum to the last closes of the period: for 5, candle 5 comes in as candle 0
            // goes out. The first point is at candle 4.
            if (i >= periods[k]) sum -= candles[static_cast<size_t>(i - periods[k])].close;
            if (i + 1 >= periods[k]) points.push_back(POINT{l.X(i), l.Y(sum / periods[k])});
        }
        if (points.size() > 1) dc.Polyline(points.data(), static_cast<int>(points.size()));
        dc.SelectObject(old);
    }
}

void DrawAxis(CDC& dc, const CRect& client, const Layout& l) {
    CPen pen(PS_SOLID, 1, kAxis);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(l.plot.right, client.top);
    dc.LineTo(l.plot.right, client.bottom);
    dc.SetTextColor(kAxis);
    dc.SetBkMode(TRANSPARENT);
    for (int k = 0; k <= 4; ++k) {
        const double p = l.low + (l.high - l.low) * k / 4;
        const int y = l.Y(p);
        dc.MoveTo(l.plot.right, y);
        dc.LineTo(l.plot.right + 4, y);
        CString label;
        label.Format(L"%.2f", p);
        CRect r(l.plot.right + 6, y - 8, client.right, y + 8);
        dc.DrawText(label, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc.SelectObject(old);
}
}  // namespace

void DrawChart(CDC& dc, const CRect& client, const std::vector<Candle>& candles) {
    dc.FillSolidRect(&client, kBackground);
    const Layout l = LayoutFor(client, candles);
    DrawCandles(dc, l, candles);
    DrawAverages(dc, l, candles);
    DrawAxis(dc, client, l);
}

void KLineWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // Made from the window's DC, since a new memory DC is still monochrome.
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* old = mem.SelectObject(&bitmap);
    DrawChart(mem, client, candles);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, so it must be deselected first.
    mem.SelectObject(old);
}

}  // namespace kline_sample
