/*
 * Derives the plot rectangle from the pane rectangle and the margins, then answers hits and paints
 * the grid and border against it. OnLayout is where m_plot is computed, so SetMargins alone does
 * not move the plot. Added lines pile up until they are cleared, and each paint draws the grid
 * before the labels.
 */
#include "app/charts/chart_axis.h"

#include "app/charts/axis_grid_pens.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_pixels.h"

namespace {
constexpr int kAxisFont = 12;
constexpr int kLabelColor = 12;  // ValueUp
constexpr int kGridColor = 22;   // AxisBorder
}  // namespace

XChartAxis::XChartAxis(XLabelLayout* layout)
    : XChartObject(layout), m_textColor(XGetColor(kLabelColor)), m_gridColor(XGetColor(kGridColor)) {
    m_font = XGetFont(kAxisFont);
}

void XChartAxis::SetMargins(int left, int top, int right, int bottom) { m_margins.SetRect(left, top, right, bottom); }

// A rectangle of 0, 0, 400, 300 with margins 50, 10, 60, 20 gives a plot of 50, 10, 340, 280.
void XChartAxis::OnLayout() {
    m_plot.SetRect(m_rect.left + m_margins.left, m_rect.top + m_margins.top, m_rect.right - m_margins.right,
                   m_rect.bottom - m_margins.bottom);
}

RECT* XChartAxis::GetDrawRect(RECT* out) const {
    *out = m_plot;
    return out;
}

int XChartAxis::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    // PtInRect leaves out the right and bottom edges, so a point exactly on them counts as
    // kInside.
    return m_plot.PtInRect(*point) ? kPlot : kInside;
}

// Both pointers must be valid. The value is written even when the answer is false, so a point
// beside the plot still gets the value at its height.
bool XChartAxis::ValueFromPoint(const POINT* point, double* value) {
    *value = m_valueRect.PixelToY(m_plot, point->y, true);
    return m_plot.PtInRect(*point);
}

void XChartAxis::Clear() {
    XChartObject::Clear();
    m_reference = 0;
    m_valueLines.clear();
    m_timeLines.clear();
}

void XChartAxis::AddValueLine(double value, double label, int dotted, int width) {
    m_valueLines.push_back({value, label, dotted, width});
}

void XChartAxis::AddTimeLine(double position, int dotted, int width) { m_timeLines.push_back({position, dotted, width}); }

void XChartAxis::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    DrawGrid(dc);
    DrawLabels(dc);
    dc->RestoreDC(saved);
}

void XChartAxis::DrawLine(CDC* dc, GridPens& pens, int dotted, int width, POINT from, POINT to, bool horizontal) {
    pens.Select(dc, dotted != 0);
    dc->MoveTo(from);
    dc->LineTo(to);
    // Any width above 1 adds just one more line, so widths 2 and 5 look the same.
    if (width > 1) {
        // A wide line is a second line beside the first: below a horizontal one, right of a
        // vertical one.
        const int dx = horizontal ? 0 : 1, dy = horizontal ? 1 : 0;
        dc->MoveTo(from.x + dx, from.y + dy);
        dc->LineTo(to.x + dx, to.y + dy);
    }
}

void XChartAxis::DrawTimeLines(CDC* dc, GridPens& pens, const CRect& area) {
    // TimeLineX divides by the visible count, so a count of zero must not get past here.
    if (m_visibleCount <= 0) return;
    for (const TimeLine& line : m_timeLines) {
        // The x is spread over the given area, but the line still spans the full height of the
        // plot.
        const int x = XPixel(TimeLineX(line.position, area));
        DrawLine(dc, pens, line.dotted, line.width, {x, m_plot.top}, {x, m_plot.bottom}, false);
    }
}

double XChartAxis::TimeLineX(double position, const CRect& area) const {
    // Position 30 of 120 visible slots, in an area 480 wide starting at 50, gives 0.25 * 480 + 50
    // = 170.
    return position / m_visibleCount * area.Width() + area.left;
}

void XChartAxis::DrawBorders(CDC* dc, GridPens& pens) {
    pens.Select(dc, false);
    const CRect& p = m_plot;
    const struct {
        int flag;
        POINT from, to;
    } borders[] = {{kNoLeftBorder, {p.left, p.top}, {p.left, p.bottom}},
                   {kNoTopBorder, {p.left, p.top}, {p.right, p.top}},
                   {kNoRightBorder, {p.right, p.top}, {p.right, p.bottom}},
                   {kNoBottomBorder, {p.left, p.bottom}, {p.right, p.bottom}}};
    for (const auto& b : borders) {
        // A set flag takes an edge away: style 0 draws all four, and 5 (left and right) leaves the
        // top and bottom.
        if (m_style & b.flag) continue;
        dc->MoveTo(b.from);
        dc->LineTo(b.to);
    }
}

void XChartAxis::DrawGrid(CDC* dc) {
    GridPens pens(dc, m_gridColor);
    // In opaque background mode GDI fills the gaps of a dotted pen with this colour.
    dc->SetBkColor(m_backColor);
    if (!m_valueRect.IsFlat()) {
        for (const ValueLine& line : m_valueLines) {
            const int y = YPixel(line.value);
            // With the plot's top at 20, a line at 29 is skipped and one at 30 is drawn.
            if (y < m_plot.top + kTopSkip) continue;
            DrawLine(dc, pens, line.dotted, line.width, {m_plot.left, y}, {m_plot.right, y}, true);
        }
    }
    DrawTimeLines(dc, pens, m_plot);
    // The border comes last so that it covers the ends of the grid lines.
    DrawBorders(dc, pens);
}
