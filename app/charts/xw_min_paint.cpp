// The intraday price pane on the screen: the back buffer (gradient fill, axes, series), the
// mapping between the mouse and the minute index, the cross-hair, the value label at the cursor
// and the info panel of the minute under the cross-hair.
#include "app/charts/xw_min.h"

#include "app/charts/chart_auction.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_color_stick.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/chart_min_vol_stick.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_price.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/xw_min_texts.h"
#include "app/config/config.h"
#include "app/pages/format/xformat.h"
#include "app/shell/xmessage.h"
#include "data/xmincontext.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <vector>

namespace {

// The constants down to kVolumeText are colour indexes for XGetColor; kPanelRowHeight is in
// pixels, and kNarrowFontAbove is a price.
constexpr int kFillTop = 27, kFillBottom = 28;
constexpr int kCrossLine = 63;
constexpr int kLabelText = 64;
constexpr int kLabelBackground = 65;
constexpr int kBorder = 4;
constexpr int kText = 9;
constexpr int kVolumeText = 18;
constexpr int kPanelRowHeight = 18;
constexpr int kNarrowFontAbove = 1000;

// TRIVERTEX wants 16-bit channels with the 8-bit value in the high byte: 0xFF becomes 0xFF00.
COLOR16 Channel(BYTE v) { return static_cast<COLOR16>(v << 8); }

TRIVERTEX Vertex(LONG x, LONG y, COLORREF c) {
    return TRIVERTEX{x, y, Channel(GetRValue(c)), Channel(GetGValue(c)), Channel(GetBValue(c)), 0};
}

}  // namespace

void XWMin::DrawContent(CDC* dc) {
    m_labels->Clear();
    XWindow::DrawContent(dc);
    // The fill goes in before the axes, so that the grid lines and curves drawn later stay visible
    // over it.
    if (boost::serialization::singleton<CConfig>::get_mutable_instance().GetMinConfig().PriceFillMode == 1)
        DrawPriceFill(dc, PricePlot());
    m_priceAxis->Draw(dc);
    m_volumeAxis->Draw(dc);
    // A previous close of 0 gives no range: the axes only.
    if (m_priceAxis->GetReference() == 0) return;
    for (int k = 0; k < m_overlayCount; ++k) {
        XChartCurve& overlay = *m_overlays[static_cast<size_t>(k)];
        // A flat value range has no height to scale by, so such an overlay is left out.
        if (m_overlayData[static_cast<size_t>(k)] && !overlay.GetValueRect()->IsFlat()) overlay.Draw(dc);
    }
    if (m_auctionShown)
        for (XChartObject* o : std::initializer_list<XChartObject*>{m_openPrice.get(), m_closePrice.get(),
                                                                    m_openVolume.get(), m_closeVolume.get()})
            o->Draw(dc);
    if (IsIndex()) m_colorSticks->Draw(dc);
    m_price->Draw(dc);
    m_average->Draw(dc);
    m_volumes->Draw(dc);
    if (IsSettlement()) m_openInterest->Draw(dc);
}

// Closes the price curve down to the plot's bottom into a polygon, makes that the clip region, and
// stretches a gradient one pixel wide across the whole plot width.
void XWMin::DrawPriceFill(CDC* dc, const RECT& plot) {
    std::vector<POINT> points;
    m_price->GetPoints(points);
    if (points.empty()) return;
    // Pixel y grows downwards, so the smallest y is the curve's peak. The top colour starts there
    // and not at the plot's top: with a peak at 120 and a bottom of 300 the gradient is 180 pixels
    // high.
    const LONG top = std::min_element(points.begin(), points.end(), [](POINT a, POINT b) { return a.y < b.y; })->y;
    const int height = plot.bottom - top;
    // A curve lying on the plot's bottom leaves nothing to fill.
    if (height <= 0) return;
    // Right corner first, then left, so that the outline runs along the curve and back beneath it
    // without crossing itself.
    points.push_back(POINT{points.back().x, plot.bottom});
    points.push_back(POINT{points.front().x, plot.bottom});
    CDC strip;
    strip.CreateCompatibleDC(dc);
    CBitmap bitmap;
    // Must be made compatible with dc, not strip: a new memory DC holds a monochrome bitmap and
    // would yield another one.
    bitmap.CreateCompatibleBitmap(dc, 1, height);
    CBitmap* previous = strip.SelectObject(&bitmap);
    TRIVERTEX corners[2] = {Vertex(0, 0, XGetColor(kFillTop)), Vertex(1, height, XGetColor(kFillBottom))};
    GRADIENT_RECT rect{0, 1};
    strip.GradientFill(corners, 2, &rect, 1, GRADIENT_FILL_RECT_V);
    // RGN_COPY below replaces the clip region; restoring this state brings back the one the caller
    // had.
    const int saved = dc->SaveDC();
    dc->BeginPath();
    dc->Polygon(points.data(), static_cast<int>(points.size()));
    dc->EndPath();
    dc->SelectClipPath(RGN_COPY);
    dc->StretchBlt(plot.left, top, plot.right - plot.left, height, &strip, 0, 0, 1, height, SRCCOPY);
    dc->SelectClipRgn(nullptr);
    dc->RestoreDC(saved);
    // The bitmap is destroyed before strip and must not still be selected into it at that point.
    strip.SelectObject(previous);
}

// Only x is tested, so a point at any height picks a minute. A null point or one beside the plot
// keeps the current index.
int XWMin::IndexFromPoint(const POINT* point) {
    if (!point) return m_crossIndex;
    POINT local = *point;
    ClientToLocal(&local);
    const CRect plot = PricePlot();
    if (local.x < plot.left || local.x > plot.right) return m_crossIndex;
    const int last = m_price->GetVisibleCount() - 1;
    // The lower bound is applied last: with no visible values last is -1 and the result is still
    // 0.
    return std::max(0, std::min(m_price->IndexFromX(local.x), last));
}

// Wraps round at both ends: a negative index goes to the last value, one past the end to the
// first, and an empty curve gives 0. It also moves m_mouse, which DrawCross and DrawInfo read, to
// the chosen minute.
void XWMin::SetCrossIndex(int index) {
    if (m_days < 1) return;
    const int count = m_price->GetCount();
    if (index < 0) index = std::max(0, count - 1);
    else if (index >= count) index = 0;
    m_crossIndex = index;
    const CRect plot = PricePlot();
    const double w = static_cast<double>(plot.Width()) / (m_minutes * m_days);
    // Aims at the middle of the minute's column: a plot 480 wide with 240 minutes gives w = 2, so
    // index 10 lies 21 pixels from the left. The y stays at the pane's height unless the minute
    // has a valid price.
    POINT p{plot.left + XPixel(w * index + w / 2), m_rect.Height()};
    if (index < count && m_price->IsValidValue(m_price->GetValue(index)))
        p.y = m_price->GetValueRect()->YToPixelInt(plot, m_price->GetValue(index), false);
    LocalToClient(&p);
    m_mouse = p;
}

void XWMin::DrawCross(CDC* dc) {
    CRect price = PricePlot(), volume = VolumePlot();
    LocalToClient(&price);
    LocalToClient(&volume);
    CPen pen(PS_SOLID, 1, XGetColor(kCrossLine));
    XPenSelector keep(dc, &pen);
    const POINT m = m_mouse;
    const bool overPrice = m.x >= price.left && m.x <= price.right;
    const bool overVolume = m.x >= volume.left && m.x <= volume.right;
    if (overPrice || overVolume) {
        dc->MoveTo(m.x, m_priceArea.top + 1);
        dc->LineTo(m.x, m_volumeArea.bottom - 1);
    }
    // The horizontal line appears only in the plot that holds the pointer, while x alone decides
    // on the vertical one.
    for (const CRect* plot : {&price, &volume}) {
        if (!plot->PtInRect(m)) continue;
        dc->MoveTo(plot->left + 1, m.y);
        dc->LineTo(plot->right - 1, m.y);
    }
    DrawCrossPanel(dc);
}

// The price plot is tried first, then the volume plot; text left empty means that neither gave a
// value and no box is drawn.
void XWMin::DrawInfo(CDC* dc) {
    POINT local = m_mouse;
    ClientToLocal(&local);
    CString text;
    double value = 0;
    if (PricePlot().PtInRect(local) && !m_priceAxis->GetValueRect()->IsFlat() &&
        m_priceAxis->ValueFromPoint(&local, &value))
        text.Format(L"%.*f", m_digits, value);
    else if (VolumePlot().PtInRect(local) && !m_volumeAxis->GetValueRect()->IsFlat() &&
             m_volumeAxis->ValueFromPoint(&local, &value))
        text.Format(L"%.0f", value);
    if (text.IsEmpty()) return;
    POINT plotRight{m_priceAxis->GetPlotRect()->right, 0};
    LocalToClient(&plotRight);
    XDrawCursorBox(dc, CRect(plotRight.x, m_mouse.y - 16, m_rect.right, m_mouse.y), text, XGetFont(12),
                   XGetColor(kLabelText));
}

// Checks what DrawPanelRows relies on: it indexes the dates and previous closes by day slot
// without testing their sizes. A slot with an empty date gets no panel.
void XWMin::DrawCrossPanel(CDC* dc) {
    const int shown = m_minutes * m_days;
    if (!m_data || m_minutes <= 0 || m_crossIndex < 0 || m_crossIndex >= shown) return;
    if (static_cast<int>(m_dayDates.size()) != m_days || m_dayPreCloses.Size() != m_days) return;
    if (m_dayDates[static_cast<size_t>(m_crossIndex / m_minutes)].isempty()) return;
    DrawPanelRows(dc, m_crossIndex);
}

void XWMin::DrawPanelRows(CDC* dc, int index) {
    // With 240 minutes per day, index 500 is slot 2, minute 20. Series shorter than the index read
    // as 0 below.
    const int slot = index / m_minutes;
    const double price = index < m_price->GetCount() ? m_price->GetValue(index) : 0;
    const double average = index < m_average->GetCount() ? m_average->GetValue(index) : 0;
    const double pc = m_dayPreCloses[slot];
    const unsigned char digits = static_cast<unsigned char>(std::clamp(m_digits, 0, 255));
    // A price or previous close that converts to 0 counts as missing: change and ratio stay 0, the
    // colour is neutral, and nothing is divided by a zero close. Otherwise 10.50 against 10.00
    // gives 0.50 and 5.00%.
    const bool comparable = XPriceToInt(static_cast<float>(price), digits) != 0 && XPriceToInt(static_cast<float>(pc), digits) != 0;
    auto compare = [&](double v) {
        const float a = static_cast<float>(v), b = static_cast<float>(pc);
        if (!comparable || XPriceToInt(a, digits) == 0) return XGetColor(14);
        return XGetCompareColor(&a, &b, digits);
    };
    const COLORREF priceColor = compare(price);
    const double change = comparable ? price - pc : 0;
    const double ratio = comparable ? change * 100 / pc : 0;

    XPanelColumn panel(dc, price > kNarrowFontAbove ? m_narrowFont : m_font, m_bkColor, kPanelRowHeight);
    const int margin = m_priceAxis->GetMargins().left;
    // The panel keeps within the price axis's left margin, so it does not cover the plot.
    panel.Begin(m_rect.left + 1, m_rect.left + margin - 1, m_rect.top, XGetColor(kText));
    CString text;
    if (m_days > 1) {
        const qen::xdate date = m_dayDates[static_cast<size_t>(slot)];
        text.Format(L"%02d/%02d", date.get_month(), date.get_day());
        panel.Row(L"日期", text, XGetColor(kText));
    }
    // The position counts within one day, hence the modulo; the symbol is passed because it
    // determines the trading hours.
    const qen::xtime time = QuoApi::GetMinTradeTimeByPos(m_symbol, index % m_minutes);
    text.Format(L"%02d:%02d", time.get_hour(), time.get_minute());
    panel.Row(L"时间", text, XGetColor(kText));
    const bool index_ = IsIndex();
    text.Format(L"%.*f", m_digits, price);
    panel.Row(index_ ? L"指数" : L"价格", text, priceColor);
    text.Format(L"%.*f", m_digits, average);
    panel.Row(index_ ? L"不加权" : L"均价", text, compare(average));
    text.Format(L"%.*f", m_digits, change);
    panel.Row(L"涨跌", text, priceColor);
    // One decimal fewer from 100 on keeps the text as short: 99.99% is followed by 100.0%.
    text.Format(ratio < 100 ? L"%.2f%%" : L"%.1f%%", ratio);
    panel.Row(L"涨幅", text, priceColor);
    if (!index_) {
        CXFormat volume;
        volume.SetDouble(index < m_volumes->GetCount() ? m_volumes->GetValue(index) : 0);
        volume.SetUnitSuffix(true);
        panel.Row(L"成交量", volume.Format(L"--"), XGetColor(kVolumeText));
    }
    const bool stock = IsStockMarket(m_symbol.market);
    // The last row shows the amount for stock markets and the open interest for others.
    const XDoubleArray& tail = stock ? m_amounts : m_openInterests;
    text.Format(L"%.0f", index < tail.Size() ? tail[index] : 0.0);
    panel.Row(stock ? L"成交额" : L"持仓量", text, XGetColor(kVolumeText));
    panel.End(XGetColor(kBorder));
}
