#include "app/charts/draw_shape.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"

namespace {

constexpr int kHandleColor = 38;  // Line1
constexpr int kHandleHalf = 2;

// Entries are compared by `key` (a box's left edge, a point's x) and marked at `mark`.
template <class Item, class Key, class Mark>
std::vector<POINT> Thinned(const std::vector<Item>& items, int spacing, Key key, Mark mark) {
    std::vector<POINT> out;
    int last = 0;
    for (const Item& item : items) {
        if (key(item) - last > spacing) {
            out.push_back(mark(item));
            last = key(item);
        }
    }
    if (out.empty() && !items.empty()) out.push_back(mark(items.front()));
    return out;
}

}  // namespace

void XDraw::DrawHandles(CDC* dc, POINT origin, const std::vector<POINT>& points) {
    if (!dc) return;
    const COLORREF color = XGetColor(kHandleColor);
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    XPenSelector keepPen(dc, &pen);
    XBrushSelector keepBrush(dc, &brush);
    for (const POINT& p : points) {
        const int x = p.x + origin.x, y = p.y + origin.y;
        dc->Rectangle(x - kHandleHalf, y - kHandleHalf, x + kHandleHalf, y + kHandleHalf);
    }
}

std::vector<POINT> ThinnedCentres(const std::vector<RECT>& boxes, int spacing) {
    return Thinned(boxes, spacing, [](const RECT& r) { return r.left; }, RectCentre);
}

std::vector<POINT> ThinnedPoints(const std::vector<POINT>& points, int spacing) {
    return Thinned(points, spacing, [](const POINT& p) { return p.x; }, [](const POINT& p) { return p; });
}
