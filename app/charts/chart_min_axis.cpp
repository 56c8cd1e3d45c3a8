/*
 * Cuts the plot rectangle into an optional left band, an inner part and an optional right band,
 * then hit-tests, maps values and draws the grid against that split. The rectangles are computed
 * in OnLayout, so a width set afterwards moves them only at the next layout.
 */
#include "app/charts/chart_min_axis.h"

#include "app/charts/axis_grid_pens.h"
#include "app/charts/chart_pixels.h"

void XChartMinAxis::OnLayout() {
    XChartAxis::OnLayout();
    m_leftBand.SetRectEmpty();
    m_rightBand.SetRectEmpty();
    // Without bands the inner part is the whole plot. A plot from 0 to 400 with widths 30 and 20
    // gives an inner part from 30 to 380.
    m_inner = m_plot;
    if (m_leftBandWidth > 0) {
        m_leftBand.SetRect(m_plot.left, m_plot.top, m_plot.left + m_leftBandWidth, m_plot.bottom);
        m_inner.left = m_leftBand.right;
    }
    if (m_rightBandWidth > 0) {
        m_rightBand.SetRect(m_plot.right - m_rightBandWidth, m_plot.top, m_plot.right, m_plot.bottom);
        m_inner.right = m_rightBand.left;
    }
}

int XChartMinAxis::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    return m_inner.PtInRect(*point) ? kPlot : kInside;
}

bool XChartMinAxis::ValueFromPoint(const POINT* point, double* value) {
    if (!m_inner.PtInRect(*point)) return false;
    *value = m_valueRect.PixelToY(m_inner, point->y, true);
    return true;
}

double XChartMinAxis::TimeLineX(double position, const CRect& area) const {
    // With 240 visible slots over 480 pixels from left 30, position 120 lands at 240 + 30 = 270.
    return area.Width() * position / m_visibleCount + area.left;
}

void XChartMinAxis::DrawGrid(CDC* dc) {
    GridPens pens(dc, m_gridColor);
    dc->SetBkColor(m_backColor);
    if (m_leftBandWidth > 0 && m_leftBandColor != kNoColor) dc->FillSolidRect(&m_leftBand, m_leftBandColor);
    if (m_rightBandWidth > 0 && m_rightBandColor != kNoColor) dc->FillSolidRect(&m_rightBand, m_rightBandColor);
    // Linear whatever the semi-log setting, and no lines at all over a flat range (before the
    // pane's first range there is nothing to divide by).
    const XValueRect& v = m_valueRect;
    if (v.top - v.bottom != 0) {
        for (const ValueLine& line : m_valueLines) {
            // For a range of 10 to 20 and a height of 200, the value 15 lies 100 pixels above the
            // plot's bottom.
            const int y = XPixel(m_plot.bottom - (line.value - v.bottom) / (v.top - v.bottom) * m_plot.Height());
            DrawLine(dc, pens, line.dotted, line.width, {m_plot.left, y}, {m_plot.right, y}, true);
        }
    }
    DrawTimeLines(dc, pens, m_inner);
    DrawBorders(dc, pens);
    pens.Select(dc, false);
    auto separator = [&](int x) {
        dc->MoveTo(x, m_plot.top);
        dc->LineTo(x, m_plot.bottom);
    };
    if (m_leftBandWidth > 0) separator(m_leftBand.right);
    if (m_rightBandWidth > 0) separator(m_rightBand.left);
}
