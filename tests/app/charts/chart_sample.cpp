/*
 * Builds a sample chart pane from a value axis and a list of chart objects that share one label
 * layout. Layout hands the objects the axis's plot and the visible slots, then Recalc merges their
 * value ranges and gives the axis and the objects the same one. The free functions add objects and
 * feed them data but do not lay them out, so SetView or Layout must run afterwards. Painting
 * starts at the window, which draws its panes in list order.
 */
#include "tests/app/charts/chart_sample.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_color_stick.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_kline.h"

#include <algorithm>
#include <cfloat>

namespace chart_sample {

namespace {
constexpr int kBackground = 1;  // ViewBackground
constexpr int kAxisText = 23;   // AxisValue
constexpr int kLabelWidth = 64;
constexpr int kValueLines = 5;
constexpr int kTimeLineEvery = 50;
}  // namespace

SamplePane::SamplePane(CWnd* owner) : XWindow(owner), m_axis(&m_labels) {
    ApplyColors();
    m_axis.SetBackColor(XGetColor(kBackground));
    m_axis.SetTextColor(XGetColor(kAxisText));
    m_axis.SetMargins(0, 0, kLabelWidth, 0);
    m_axis.ModifyStyle(0, XChartAxis::kLabelsRight);
    m_axis.SetDigits(2);
}

void SamplePane::SetView(int first, int visible) {
    m_first = first;
    m_visible = visible;
    Layout();
}

void SamplePane::Layout() {
    const CRect local(0, 0, m_rect.Width(), m_rect.Height());
    m_labels.SetBounds(local);
    m_axis.SetRect(local);
    m_axis.SetVisibleCount(m_visible);
    for (const auto& object : m_objects) {
        // The plot is read after the axis has its new rectangle, or the objects would get the
        // previous one.
        object->SetRect(*m_axis.GetPlotRect());
        object->SetFirstIndex(m_first);
        object->SetVisibleCount(m_visible);
    }
    Recalc();
    Invalidate();
}

void SamplePane::Recalc() {
    // Starting inverted lets low > high mean that no object reported a range.
    double low = DBL_MAX, high = -DBL_MAX;
    for (const auto& object : m_objects) {
        double a = 0, b = 0;
        if (object->GetMinMax(&a, &b) && a <= b) low = std::min(low, a), high = std::max(high, b);
    }
    if (low > high) low = 0, high = 1;
    // Room above and below for the extreme labels.
    const double margin = (high - low) * 0.1 + 1e-9;
    // A span of 10 to 20 becomes 9 to 21. When low and high are both 10, the 1e-9 still leaves the
    // range some height.
    const XValueRect values(0, high + margin, 0, low - margin);
    m_axis.SetValueRect(values);
    for (const auto& object : m_objects) object->SetValueRect(values);
    m_axis.ClearValueLines();
    for (int k = 0; k < kValueLines; ++k) {
        // The lines span the data without the margin: 10 to 20 gives 10, 12.5, 15, 17.5 and 20.
        const double v = low + (high - low) * k / (kValueLines - 1);
        m_axis.AddValueLine(v, v, k % 2, 1);
    }
    m_axis.ClearTimeLines();
    // With 150 slots the lines fall at 50 and 100, none on either edge.
    for (int slot = kTimeLineEvery; slot < m_visible; slot += kTimeLineEvery) m_axis.AddTimeLine(slot, 1, 1);
}

void SamplePane::DrawContent(CDC* dc) {
    XWindow::DrawContent(dc);
    // The axis and the objects share this layout, so the last paint's labels go before any of them
    // draws.
    m_labels.Clear();
    m_axis.Draw(dc);
    for (const auto& object : m_objects) object->Draw(dc);
}

XChartKLine* AddCandles(SamplePane& pane, const Bars& bars, bool decorations) {
    XChartKLine* kline = pane.Add<XChartKLine>();
    kline->SetData(bars.high.data(), bars.open.data(), bars.low.data(), bars.close.data(), bars.Count());
    kline->SetDigits(2);
    if (decorations) {
        kline->ShowExtremes(true);
        kline->ShowGaps(true);
        std::vector<double> sorted(bars.close);
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        // For 500 bars these are the sorted closes at 450 and 50.
        kline->SetMarks(true, static_cast<float>(sorted[n * 9 / 10]), static_cast<float>(sorted[n / 10]));
    }
    return kline;
}

void AddCurves(SamplePane& pane, const std::vector<std::vector<double>>& curves) {
    int n = 0;
    for (const auto& values : curves) {
        XChartCurve* curve = pane.Add<XChartCurve>();
        curve->SetColor(XGetColor(38 + n++));  // Line1, Line2 ...
        curve->SetValues(values.data(), static_cast<int>(values.size()));
    }
}

void AddMacd(SamplePane& pane, const std::vector<double>& dif, const std::vector<double>& dea,
             const std::vector<double>& macd) {
    // Objects draw in the order added, so the curves lie over the sticks.
    pane.Add<XChartColorStick>()->SetValues(macd.data(), static_cast<int>(macd.size()));
    AddCurves(pane, {dif, dea});
    pane.Axis().SetDigits(3);
}

std::vector<double> MovingAverage(const std::vector<double>& close, int n) {
    std::vector<double> out(close.size(), DBL_MAX);
    double sum = 0;
    for (size_t i = 0; i < close.size(); ++i) {
        sum += close[i];
        // With n = 5, bar 5 drops close[0], leaving the sum of bars 1 to 5.
        if (i >= static_cast<size_t>(n)) sum -= close[i - static_cast<size_t>(n)];
        if (i + 1 >= static_cast<size_t>(n)) out[i] = sum / n;
    }
    return out;
}

void SampleWnd::OnPaint() {
    CPaintDC dc(this);
    for (XWindow* pane : panes) pane->Draw(&dc);
}

}  // namespace chart_sample
