/*
 * Places dots either at the visible values of the series or at free x and y positions from the
 * scatter list. Draw picks a shape class by style and fills it with pixel points; HitTest and
 * IndexOfDotAt then search that shape, so both depend on the last Draw.
 */
#include "app/charts/chart_dot.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/draw_dots.h"
#include "app/charts/draw_geometry.h"

namespace {
constexpr int kDefaultColor = 38;               // Line1
constexpr COLORREF kScatterColor = 0x0000FF;    // pure red
}  // namespace

XChartDot::XChartDot(XLabelLayout* layout) : XChartSeries(layout), m_color(XGetColor(kDefaultColor)) {}

XChartDot::~XChartDot() = default;

int XChartDot::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    return m_shape && m_shape->HitTest(*point) != XDraw::kMiss ? kOnShape : kInside;
}

int XChartDot::IndexOfDotAt(const POINT& point) const {
    if (!Contains(point) || !m_shape) return -1;
    for (size_t i = 0; i < m_shape->points.size(); ++i)
        if (IsPointNear(m_shape->points[i], point)) return static_cast<int>(i);
    // The index counts dots, not bars, since invalid values get no dot. For a scatter it matches
    // the position in GetDrawnScatter.
    return -1;
}

void XChartDot::Draw(CDC* dc) {
    // Dropped before the switch, so an unknown style leaves no shape and hit tests find no dot.
    m_shape.reset();
    switch (m_style) {
        case kCross: m_shape = std::make_shared<XDrawCrossDot>(); break;
        case kCircle: m_shape = std::make_shared<XDrawCricleDot>(); break;
        case kPoint: m_shape = std::make_shared<XDrawPointDot>(); break;
        case kScatter: m_shape = std::make_shared<XDrawStarDot>(); break;
        default: return;
    }
    if (m_style == kScatter) {
        FillScatter(*m_shape);
    } else {
        m_shape->color = m_color;
        ForEachVisible(m_values.Size(), [&](int i, double x) {
            if (IsValidValue(m_values[i])) m_shape->points.push_back(POINT{XPixel(x), YPixel(m_values[i])});
        });
    }
    if (dc) m_shape->Draw(dc);
}

void XChartDot::FillScatter(XDrawDot& shape) {
    // The downcast holds because Draw calls this only for kScatter, right after making an
    // XDrawStarDot.
    auto& stars = static_cast<XDrawStarDot&>(shape);
    stars.color = kScatterColor;
    m_drawn.clear();
    const CRect area = DrawRect();
    const XValueRect& v = m_valueRect;
    for (const ScatterPoint& p : m_scatter) {
        if (!IsValidValue(p.x) || !IsValidValue(p.y)) continue;
        if (p.x < v.left || p.x > v.right || p.y < v.bottom || p.y > v.top) continue;
        // The shape's four lists and m_drawn grow together, one entry per star; a point skipped
        // above must be missing from all of them to keep the indices aligned.
        stars.points.push_back(POINT{v.XToPixel(area, p.x, false), v.YToPixelInt(area, p.y, false)});
        stars.values.push_back(p.tag);
        stars.ids.push_back(p.id);
        stars.names.push_back(p.name);
        m_drawn.push_back(DrawnPoint{p.id, p.name});
    }
}
