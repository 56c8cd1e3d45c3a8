// The intraday price pane's value ranges and grid. Prices are shown symmetric about the previous
// close, every overlay on the same percentage range about its own previous close; volumes from 0.
#include "app/charts/xw_min.h"

#include "app/charts/chart_auction.h"
#include "app/charts/chart_color_stick.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/chart_min_vol_stick.h"
#include "app/charts/chart_price.h"
#include "data/xmincontext.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest price step a label shows at a number of decimals: a whole unit without decimals.
// Past five decimals the step keeps following the decimals, up to the eight that prices compare at.
double PriceTick(int digits) { return std::pow(10.0, -std::clamp(digits, 0, 8)); }

// The right-hand labels read the change from the previous close to a hundredth of a percent.
constexpr double kPercentStep = 1e-4;

// The price rows of a plot this high: 14 while each gets 20 pixels, else one per 20 pixels, made
// even so that the previous close has the middle line; none below 0 pixels.
int PriceRows(const RECT& plot) {
    const int h = plot.bottom - plot.top;
    int n = h / 14 >= 20 ? 14 : h / 20;
    if (n % 2 != 0) ++n;
    return n == 0 ? 1 : n;
}

bool IsUsable(double v) { return std::isfinite(v) && v != DBL_MAX && v != DBL_MIN && v != 0; }

}  // namespace

double XWMin::PriceRangeReach() {
    const double pc = PreClose();
    double r = 0;
    auto widen = [&](double v, double base) {
        if (IsUsable(v)) r = std::max(r, std::fabs(v - base) / base);
    };
    for (int k = 0; k < m_price->GetCount(); ++k) {
        const double p = m_price->GetValue(k);
        if (!IsUsable(p)) continue;
        widen(p, pc);
        if (k < m_average->GetCount()) widen(m_average->GetValue(k), pc);
    }
    for (int k = 0; k < m_overlayCount; ++k) {
        const XMinContext* overlay = m_overlayData[static_cast<size_t>(k)];
        const XChartCurve& curve = *m_overlays[static_cast<size_t>(k)];
        if (!overlay || overlay->m_fPreClose == 0) continue;
        for (int i = 0; i < curve.GetCount(); ++i) widen(curve.GetValue(i), overlay->m_fPreClose);
    }
    if (m_auctionShown) {
        for (XChartAucPrice* auction : {m_openPrice.get(), m_closePrice.get()}) {
            double low = 0, high = 0;
            if (auction->GetCount() == 0 || !auction->GetMinMax(&low, &high)) continue;
            widen(low, pc);
            widen(high, pc);
        }
    }
    // The day's high and low, in single precision as the quote holds them; a flat day spans
    // 0.4 % either side.
    const float fpc = m_data->m_fPreClose;
    float hi = m_data->m_fHigh, lo = m_data->m_fLow;
    if (hi == 0) hi = fpc * 1.004f;
    if (lo == 0) lo = fpc * 0.996f;
    const unsigned char digits = static_cast<unsigned char>(std::clamp(m_digits, 0, 255));
    if (XPriceToInt(hi, digits) == XPriceToInt(fpc, digits) && XPriceToInt(lo, digits) == XPriceToInt(fpc, digits))
        hi = fpc * 1.004f, lo = fpc * 0.996f;
    for (float v : {hi, lo})
        if (v != 0) r = std::max(r, static_cast<double>(std::fabs(v - fpc) / fpc));
    return r;
}

void XWMin::Recalc() {
    const double pc = PreClose();
    const unsigned char digits = static_cast<unsigned char>(std::clamp(m_digits, 0, 255));
    if (!m_data || XPriceToInt(static_cast<float>(pc), digits) == 0) {
        BuildGrid();
        return;
    }
    const double r = PriceRangeReach();
    // Every grid row spans at least one step of what its labels show (the price at the coarser of
    // the price's and the labels' decimals, the change in hundredths of a percent), so that no two
    // labels read the same. The rows are the ones this plot gets, not the last grid's: the first
    // range of a pane comes before it was ever laid out with data, and a resize changes the rows.
    const double tick = PriceTick(std::min(static_cast<int>(m_data->m_nPriceDigit), m_digits));
    const double rowStep = std::max(tick, kPercentStep * std::fabs(pc));
    const double half = std::max(r * pc, (PriceRows(*m_priceAxis->GetPlotRect()) / 2) * rowStep);
    const XValueRect prices(0, pc + half, 0, pc - half);
    for (XChartObject* o : std::initializer_list<XChartObject*>{m_priceAxis.get(), m_price.get(), m_average.get(),
                                                                m_openPrice.get(), m_closePrice.get()})
        o->SetValueRect(prices);
    m_priceAxis->SetReference(pc);
    for (int k = 0; k < m_overlayCount; ++k) {
        const XMinContext* overlay = m_overlayData[static_cast<size_t>(k)];
        if (!overlay || overlay->m_fPreClose == 0) continue;
        const double base = overlay->m_fPreClose;
        m_overlays[static_cast<size_t>(k)]->SetValueRect(XValueRect(0, base * (1 + r), 0, std::max(0.0, base * (1 - r))));
    }
    if (m_data->m_bIndex) {
        double low = 0, high = 0;
        if (m_colorSticks->GetMinMax(&low, &high) && low <= high) {
            const double reach = std::max(std::fabs(low), std::fabs(high));
            m_colorSticks->SetValueRect(XValueRect(0, reach, 0, -reach));
        }
    }
    SetVolumeRanges();
    BuildGrid();
}

void XWMin::SetVolumeRanges() {
    double auction = 0;
    for (XChartAucVol* volume : {m_openVolume.get(), m_closeVolume.get()}) {
        double low = 0, high = 0;
        if (volume->GetCount() > 0 && volume->GetMinMax(&low, &high)) auction = std::max(auction, high);
    }
    const XValueRect auctionRange(0, 1.1 * auction, 0, 0);
    m_openVolume->SetValueRect(auctionRange);
    m_closeVolume->SetValueRect(auctionRange);
    if (m_volumes->GetCount() == 0) return;
    double largest = 0;
    for (int i = 0; i < m_volumes->GetCount(); ++i) {
        const double v = m_volumes->GetValue(i);
        if (std::isfinite(v) && v != DBL_MAX) largest = std::max(largest, v);
    }
    double top = largest > 0 ? 1.1 * largest : 33;
    top = std::max(top, static_cast<double>(m_volumeAxis->GetValueLineCount()));
    m_volumeAxis->SetValueRect(XValueRect(0, top, 0, 0));
    m_volumes->SetValueRect(XValueRect(0, top, 0, 0));
    double low = 0, high = 0;
    const bool any = m_openInterest->GetMinMax(&low, &high);
    m_openInterest->SetValueRect(XValueRect(0, any && high > 0 ? 1.02 * high : 30, 0, any && low > 0 ? 0.98 * low : 0));
}

void XWMin::BuildGrid() {
    m_priceAxis->ClearValueLines();
    m_priceAxis->ClearTimeLines();
    m_volumeAxis->ClearValueLines();
    m_volumeAxis->ClearTimeLines();
    if (!m_data || m_days < 1) return;
    AddPriceRows();
    AddVolumeRows();
    AddMinuteLines();
}

void XWMin::AddPriceRows() {
    const int n = PriceRows(*m_priceAxis->GetPlotRect());
    const XValueRect* range = m_priceAxis->GetValueRect();
    const double top = range->top, bottom = range->bottom, pc = PreClose();
    for (int i = 1; i <= n; ++i) {
        if (i == n / 2) {
            m_priceAxis->AddValueLine(pc, pc, 0, 2);
            continue;
        }
        const double v = bottom + (top - bottom) * i / n;
        m_priceAxis->AddValueLine(v, v, 0, 0);
    }
}

void XWMin::AddVolumeRows() {
    const RECT* plot = m_volumeAxis->GetPlotRect();
    const int h = plot->bottom - plot->top;
    const int m = h / 7 >= 20 ? 7 : h / 20;
    const XValueRect* range = m_volumeAxis->GetValueRect();
    const XValueRect* held = m_openInterest->GetValueRect();
    for (int i = 1; i <= m; ++i) {
        const double v = range->bottom + (range->top - range->bottom) * i / m;
        // A settlement market's right-hand labels read the open interest at the same height.
        const double label = IsSettlement() ? held->bottom + (held->top - held->bottom) * i / m : v;
        m_volumeAxis->AddValueLine(v, label, 0, 0);
    }
}

void XWMin::AddMinuteLines() {
    auto add = [&](int position, int dotted) {
        m_priceAxis->AddTimeLine(position, dotted, 1);
        m_volumeAxis->AddTimeLine(position, dotted, 1);
    };
    if (IsSettlement()) {
        if (m_days == 1) {
            for (int i = 60; i < m_minutes; i += 60) add(i, 1);
        } else {
            for (int d = 1; d < m_days; ++d) add(d * m_minutes, 0);
        }
        return;
    }
    const int c = m_days == 1 ? 7 : (m_days <= 3 ? 3 : (m_days <= 8 ? 1 : 0));
    const int step = m_minutes / (c + 1);
    for (int d = 0; d < m_days; ++d) {
        for (int j = 1; j <= c; ++j) add(d * m_minutes + step * j, m_days == 1 && c == 7 && j == 4 ? 0 : 1);
        if (d + 1 < m_days) add((d + 1) * m_minutes, 0);
    }
}
