/*
 * Lays out a scatter frame with optional side bands, then paints its grid and its value labels.
 * OnLayout has to run first, because it derives the bands and m_inner from m_plot, and hit
 * testing, DrawGrid and ValueFromPoint work from those rectangles. Both paint steps map values
 * linearly through m_valueRect and ask SpreadsX or SpreadsY beforehand, since the mapping divides
 * by the spread. DrawLabels also records its texts in m_drawnTexts for later reading.
 */
#include "app/charts/chart_star_axis.h"

#include "app/charts/axis_grid_pens.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_selectors.h"
#include "app/pages/format/xformat.h"

namespace {
constexpr int kRiseColor = 12;
constexpr int kFallColor = 13;
constexpr int kFlatColor = 14;
constexpr int kLabelHalfHeight = 10;
constexpr int kLabelInset = 4;
constexpr int kTimeLabelHalfWidth = 30;

CString Percent(const wchar_t* format, double v) {
    CString s;
    s.Format(format, v);
    return s;
}
}  // namespace

XChartStarAxis::XChartStarAxis(XLabelLayout* layout) : XChartAxis(layout) {}

int XChartStarAxis::HitTest(const POINT* point) {
    if (!point) return kMiss;
    if (m_inner.PtInRect(*point)) return kPlot;
    return Contains(*point) ? kInside : kMiss;
}

// The band setters only store widths, so new widths reach the rectangles when this runs again. The
// bands are emptied first so that one switched off keeps no old rectangle. m_plot is read after
// the base layout. With a plot from 0 to 300, a left band of 40 and a right band of 50, m_inner
// runs from 40 to 250.
void XChartStarAxis::OnLayout() {
    m_leftBand.SetRectEmpty();
    m_rightBand.SetRectEmpty();
    XChartAxis::OnLayout();
    const CRect& p = m_plot;
    const int left = m_leftBandWidth > 0 ? m_leftBandWidth : 0;
    if (left > 0) m_leftBand.SetRect(p.left, p.top, p.left + left, p.bottom);
    m_inner.SetRect(p.left + left, p.top, p.right, p.bottom);
    if (m_rightBandWidth >= 1) {
        m_rightBand.SetRect(p.right - m_rightBandWidth, p.top, p.right, p.bottom);
        m_inner.right = p.right - m_rightBandWidth;
    }
}

bool XChartStarAxis::ValueFromPoint(const POINT* point, double* value) {
    if (!point || !m_inner.PtInRect(*point)) return false;
    *value = m_valueRect.PixelToY(m_inner, point->y, true);
    return true;
}

void XChartStarAxis::DrawGrid(CDC* dc) {
    // The bands are filled before any line is drawn, as a later fill would cover the value lines,
    // which run across the whole plot.
    if (m_leftBandWidth > 0 && m_leftBandColor != kNoColor) dc->FillSolidRect(&m_leftBand, m_leftBandColor);
    if (m_rightBandWidth > 0 && m_rightBandColor != kNoColor) dc->FillSolidRect(&m_rightBand, m_rightBandColor);
    GridPens pens(dc, m_gridColor);
    dc->SetBkColor(m_backColor);
    const XValueRect& v = m_valueRect;
    if (SpreadsY(v)) {
        for (const ValueLine& line : m_valueLines) {
            // Rows grow downward, so the share of the range is taken off the bottom: 15 in a range
            // of 10 to 20, on a plot 200 high with its bottom at 200, lands on row 100.
            const int y = XPixel(m_plot.bottom - (line.value - v.bottom) / (v.top - v.bottom) * m_plot.Height());
            DrawLine(dc, pens, 1, line.width, {m_plot.left, y}, {m_plot.right, y}, true);
        }
    }
    if (SpreadsX(v)) {
        for (const TimeLine& line : m_timeLines) {
            // Positions spread over the inner width: 5 in a range of 0 to 10, with m_inner from 40
            // to 250, gives 40 + 0.5 * 210 = 145.
            const int x = XPixel(m_inner.left + (line.position - v.left) / (v.right - v.left) * m_inner.Width());
            DrawLine(dc, pens, line.dotted, line.width, {x, m_plot.top}, {x, m_plot.bottom}, false);
        }
    }
    DrawBorders(dc, pens);
    pens.Select(dc, false);
    if (m_leftBandWidth > 0) {
        dc->MoveTo(m_leftBand.right, m_plot.top);
        dc->LineTo(m_leftBand.right, m_plot.bottom);
    }
    if (m_rightBandWidth > 0) {
        dc->MoveTo(m_rightBand.left, m_plot.top);
        dc->LineTo(m_rightBand.left, m_plot.bottom);
    }
}

CString XChartStarAxis::Format(double value, uint8_t decimals, uint8_t unit) {
    CXFormat format;
    format.SetDouble(value);
    format.SetDecimals(decimals);
    format.SetUnitSuffix(unit != 0);
    return format.Format(CString(L"--"));
}

void XChartStarAxis::DrawLabels(CDC* dc) {
    // Cleared before the flat return, so that a paint without labels does not leave the texts of
    // the one before.
    m_drawnTexts.Clear();
    const XValueRect& v = m_valueRect;
    if (v.IsFlat()) return;
    XFontSelector font(dc, m_font);
    dc->SetBkMode(TRANSPARENT);
    double scale = 1;
    int digits = m_digits;
    // One scale divides the labels of both axes and is handed to DrawScaleTag at the end. In
    // rise/fall mode it stays 1, so those labels show the values undivided.
    if (m_labelMode != kRiseFall && !m_valueLines.empty()) scale = FitLabels(dc, &ValueLine::value, &digits);
    const UINT format = m_textFormat | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    const bool left = (m_style & kLabelsLeft) != 0, right = (m_style & kLabelsRight) != 0;
    if (SpreadsY(v)) {
        for (const ValueLine& line : m_valueLines) {
            const int y = XPixel(m_plot.bottom - (line.value - v.bottom) / (v.top - v.bottom) * m_plot.Height());
            COLORREF color = m_textColor;
            if (m_labelMode == kRiseFall && m_reference != 0)
                color = XGetColor(line.value > m_reference ? kRiseColor
                                                           : (line.value < m_reference ? kFallColor : kFlatColor));
            dc->SetTextColor(color);
            // The change from the reference in percent: 10.5 against 10 gives 5. A reference of 0
            // would divide by zero, so the change is then 0.
            const double change = m_reference != 0 ? (line.value - m_reference) * 100 / m_reference : 0;
            const CString text = Format(line.value / scale, m_yDecimals, m_yUnit);
            if (left) {
                // The left labels sit in the margin between the object's edge and the plot, 4
                // pixels clear of both, in a strip 20 pixels high centred on the value's row.
                CRect r(m_rect.left + kLabelInset, y - kLabelHalfHeight, m_plot.left - kLabelInset, y + kLabelHalfHeight);
                m_drawnTexts.Draw(dc, m_labelMode == kPercent ? Percent(L"%.0f%%", change) : text, r, format);
            }
            if (right) {
                CRect r(m_plot.right + kLabelInset, y - kLabelHalfHeight, m_rect.right - kLabelInset, y + kLabelHalfHeight);
                CString shown = text;
                // In rise/fall mode the right side shows the change only when the left side
                // already shows the value; with labels on the right alone it shows the value.
                // Percent mode shows whole percents on either side.
                if (m_labelMode == kRiseFall && left) shown = Percent(L"%.2f%%", change);
                else if (m_labelMode == kPercent) shown = Percent(L"%.0f%%", change);
                m_drawnTexts.Draw(dc, shown, r, format);
            }
        }
    }
    if (SpreadsX(v)) {
        dc->SetTextColor(m_textColor);
        for (const TimeLine& line : m_timeLines) {
            const int x = XPixel(m_plot.left + (line.position - v.left) / (v.right - v.left) * m_plot.Width());
            // Each label is centred on its column in a strip 60 pixels wide, between the bottom of
            // the plot and that of the object.
            CRect r(x - kTimeLabelHalfWidth, m_plot.bottom, x + kTimeLabelHalfWidth, m_rect.bottom);
            m_drawnTexts.Draw(dc, Format(line.position / scale, m_xDecimals, m_xUnit), r, format);
        }
    }
    DrawScaleTag(dc, scale);
}
