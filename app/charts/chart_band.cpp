/*
 * Fills the area between two value series with polygons that are rebuilt on every paint. Build
 * turns the visible part of both series into pixel points, finds their crossings and makes one
 * coloured polygon for each region. The points, crossings and polygons then stay as they are until
 * the next Draw, whatever SetData or Clear does in between.
 */
#include "app/charts/chart_band.h"

#include "app/charts/chart_color.h"
#include "app/charts/draw_polygon.h"
#include "app/charts/formula_values.h"
#include "app/charts/series_assign.h"

namespace {
constexpr int kDefaultColor = 38;  // Line1: also the colour of a band colour that is missing
}  // namespace

XChartBand::XChartBand(XLabelLayout* layout) : XChartObject(layout), m_color(XGetColor(kDefaultColor)) {}

XChartBand::~XChartBand() = default;

void XChartBand::SetData(const double* values1, const double* colors1, const double* values2, const double* colors2,
                         int count) {
    XAssignAll(count, XFrom(m_values1, values1), XFrom(m_colors1, colors1), XFrom(m_values2, values2),
               XFrom(m_colors2, colors2));
}

void XChartBand::Clear() {
    XChartObject::Clear();
    SetData(nullptr, nullptr, nullptr, nullptr, 0);
}

bool XChartBand::HasData() const {
    return !m_values1.Empty() && !m_colors1.Empty() && !m_values2.Empty() && !m_colors2.Empty();
}

bool XChartBand::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    if (m_values1.Empty() || m_values2.Empty()) return false;
    WidenByVisible(m_values1, min, max);
    WidenByVisible(m_values2, min, max);
    return true;
}

void XChartBand::BuildPoints(const XDoubleArray& values, std::vector<XBandPoint>& out) const {
    out.clear();
    const double bar = GetBarWidth();
    const double left = DrawRect().left + GetHalfBar();
    const CRect area = DrawRect();
    // Every slot yields a point, even an invalid one, so entry k of both point lists belongs to
    // the same bar. With a first index of 100, slot 3 reads value 103.
    for (int k = 0; k < m_visibleCount && m_firstIndex + k < values.Size(); ++k) {
        const int i = m_firstIndex + k;
        XBandPoint p;
        p.slot = k;
        // A negative first index leaves blank slots before the data: with -2, slots 0 and 1 keep
        // the point's defaults and slot 2 shows the first value.
        if (i >= 0 && IsValidValue(values[i])) {
            p.x = left + k * bar;
            p.y = m_valueRect.YToPixel(area, values[i], false);
            p.valid = true;
        }
        out.push_back(p);
    }
}

void XChartBand::Build() {
    m_polygons.clear();
    m_crossings.clear();
    m_points1.clear();
    m_points2.clear();
    // The old results are already gone here, so a missing series leaves nothing to paint. HasData
    // also guarantees the first element of both colour series read below.
    if (!HasData() || m_visibleCount == 0) return;
    BuildPoints(m_values1, m_points1);
    BuildPoints(m_values2, m_points2);
    m_crossings = FindBandCrossings(m_points1, m_points2);
    const COLORREF missing = XGetColor(kDefaultColor);
    const COLORREF color1 = XFormulaColorOr(m_colors1[0], missing);
    const COLORREF color2 = XFormulaColorOr(m_colors2[0], missing);
    for (XBandRegion& region : BuildBandRegions(m_points1, m_points2, m_crossings)) {
        auto polygon = std::make_shared<XDrawPolygon>();
        polygon->points = std::move(region.points);
        // The first colour needs hasInside set and secondAbove clear; a region without hasInside
        // takes the second colour whatever secondAbove says.
        polygon->color = !region.hasInside || region.secondAbove ? color2 : color1;
        m_polygons.push_back(std::move(polygon));
    }
}

void XChartBand::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    // The value range, first index or bar width may have changed since the last paint, so pixel
    // results are not reused.
    Build();
    for (const auto& polygon : m_polygons) polygon->Draw(dc);
    dc->RestoreDC(saved);
}
