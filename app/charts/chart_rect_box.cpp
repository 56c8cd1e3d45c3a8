#include "app/charts/chart_rect_box.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/draw_rectangle.h"
#include "app/charts/draw_transparent_rect.h"
#include "app/charts/formula_values.h"
#include "app/charts/series_assign.h"

#include <algorithm>

namespace {

constexpr int kBoxColor = 38;     // Line1
constexpr int kShadeColor = 6;    // Red

// Reaches into the rectangle, edges included (a box of no width is a line that shows).
bool Touches(const RECT& box, const CRect& area) {
    return box.left <= area.right && box.right >= area.left && box.top <= area.bottom && box.bottom >= area.top;
}

}  // namespace

void XChartBoxes::Clear() {
    XChartObject::Clear();
    m_startCondition.Resize(0), m_startPrice.Resize(0), m_endCondition.Resize(0), m_endPrice.Resize(0);
}

bool XChartBoxes::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    auto widen = [&](double v) {
        if (!IsValidValue(v)) return;
        *min = std::min(*min, v);
        *max = std::max(*max, v);
    };
    ForEachVisible(m_startCondition.Size(), [&](int i, double) {
        if (m_startCondition[i] != 0) widen(m_startPrice[i]);
        if (m_endCondition[i] != 0) widen(m_endPrice[i]);
    });
    return true;
}

int XChartBoxes::BarX(int index) const {
    return XPixel(m_rect.left + GetHalfBar() + static_cast<double>(index - m_firstIndex) * GetBarWidth());
}

XChartRectBox::XChartRectBox(XLabelLayout* layout) : XChartBoxes(layout), m_color(XGetColor(kBoxColor)) {}

XChartRectBox::~XChartRectBox() = default;

void XChartRectBox::SetData(const double* startCondition, const double* startPrice, const double* endCondition,
                            const double* endPrice, int count) {
    XAssignAll(count, XFrom(m_startCondition, startCondition), XFrom(m_startPrice, startPrice),
               XFrom(m_endCondition, endCondition), XFrom(m_endPrice, endPrice));
}

int XChartRectBox::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    for (const auto& box : m_boxes)
        if (box->HitTest(*point) != XDraw::kMiss) return kOnShape;
    return kInside;
}

void XChartRectBox::Draw(CDC* dc) {
    std::vector<std::shared_ptr<XDrawRectangle>> boxes;
    std::shared_ptr<XDrawRectangle> open;
    WalkBoxes(
        [&](int i) {
            open = std::make_shared<XDrawRectangle>();
            open->pen = XDrawPen{m_color, m_penWidth, m_penStyle};
            open->corner1 = open->corner2 = POINT{BarX(i), YPixel(m_startPrice[i])};
        },
        [&](int i) {
            open->corner2 = POINT{BarX(i), YPixel(m_endPrice[i])};
            open->handle1 = open->corner1;
            open->handle2 = open->corner2;
            boxes.push_back(std::move(open));
        });
    m_boxes = std::move(boxes);
    DrawClipped(dc, [&] {
        for (const auto& box : m_boxes)
            if (m_rect.PtInRect(box->corner1) || m_rect.PtInRect(box->corner2)) box->Draw(dc);
    });
}

XChartTransparentRect::XChartTransparentRect(XLabelLayout* layout)
    : XChartBoxes(layout), m_color(XGetColor(kShadeColor)) {}

XChartTransparentRect::~XChartTransparentRect() = default;

void XChartTransparentRect::SetData(const double* startCondition, const double* startPrice,
                                    const double* endCondition, const double* endPrice, const double* alpha,
                                    int count) {
    XAssignAll(count, XFrom(m_startCondition, startCondition), XFrom(m_startPrice, startPrice),
               XFrom(m_endCondition, endCondition), XFrom(m_endPrice, endPrice), XFrom(m_alpha, alpha));
}

void XChartTransparentRect::Clear() {
    XChartBoxes::Clear();
    m_alpha.Resize(0);
}

int XChartTransparentRect::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    for (const auto& box : m_boxes)
        if (box->HitTest(*point) != XDraw::kMiss) return kOnShape;
    return kInside;
}

void XChartTransparentRect::Draw(CDC* dc) {
    std::vector<std::shared_ptr<XDrawTransparentRect>> boxes;
    std::shared_ptr<XDrawTransparentRect> open;
    WalkBoxes(
        [&](int i) {
            open = std::make_shared<XDrawTransparentRect>();
            open->color = m_color;
            // The opacity of a formula may be missing (DBL_MAX): the default then.
            const int alpha = XFormulaIntOr(m_alpha[i], XDrawTransparentRect::kDefaultAlpha);
            open->alpha = alpha & 0xFF;
            open->box.left = open->box.right = BarX(i);
            open->box.top = open->box.bottom = YPixel(m_startPrice[i]);
        },
        [&](int i) {
            RECT& box = open->box;
            box.right = BarX(i);
            // An end above the start makes the start the bottom.
            const int y = YPixel(m_endPrice[i]);
            if (y < box.top) box.bottom = box.top, box.top = y;
            else box.bottom = y;
            boxes.push_back(std::move(open));
        });
    m_boxes = std::move(boxes);
    DrawClipped(dc, [&] {
        for (const auto& box : m_boxes)
            if (Touches(box->box, m_rect)) box->Draw(dc);
    });
}
