#include "tests/app/charts/intraday_sample.h"

#include "app/charts/chart_color.h"
#include "app/charts/pane_min_time.h"
#include "data/xaucdata.h"
#include "data/xmincontext.h"

#include <algorithm>
#include <cmath>

namespace chart_sample {

namespace {

constexpr int kBackground = 1;   // ViewBackground
constexpr int kAxisText = 23;    // AxisValue
constexpr int kAuctionBand = 2;  // ViewBackground2
constexpr int kPriceLine = 24;   // PriceLine
constexpr int kAverageLine = 25;  // AvgPriceLine
constexpr int kMinVolume = 26;   // MinVolume
constexpr double kPriceShare = 0.7;  // of the pane's height, the rest for the volumes

// Both strips of an axis, and the objects that live in them.
void SetBands(XChartMinAxis& axis) {
    axis.SetBackColor(XGetColor(kBackground));
    axis.SetTextColor(XGetColor(kAxisText));
    axis.SetMargins(IntradayPane::kMargin, 0, IntradayPane::kMargin, 0);
    axis.ModifyStyle(0, XChartAxis::kLabelsLeft | XChartAxis::kLabelsRight);
    axis.SetLeftBandWidth(IntradayPane::kOpenAuctionWidth);
    axis.SetRightBandWidth(IntradayPane::kCloseAuctionWidth);
    axis.SetLeftBandColor(XGetColor(kAuctionBand));
    axis.SetRightBandColor(XGetColor(kAuctionBand));
}

// One auction window into its two objects: slots are seconds from the window's start.
void SetAuction(const xauc_window_t& window, XChartAucPrice& prices, XChartAucVol& volumes) {
    prices.Clear();
    volumes.Clear();
    if (window.count <= 0) return;
    const int start = static_cast<int>(window.begin.seconds());
    const int span = std::max(1, static_cast<int>(window.end.seconds()) - start);
    std::vector<int> slots;
    for (int i = 0; i < window.count; ++i) slots.push_back(static_cast<int>(window.times[static_cast<size_t>(i)].seconds()) - start);
    prices.SetData(slots.data(), window.prices.data(), window.count);
    volumes.SetData(slots.data(), window.volumes.data(), window.item289.data(), window.flags.data(), window.count);
    prices.SetVisibleCount(span);
    volumes.SetVisibleCount(span);
}

}  // namespace

IntradayPane::IntradayPane(CWnd* owner)
    : XWindow(owner),
      m_priceAxis(&m_labels),
      m_volumeAxis(&m_labels),
      m_price(&m_labels),
      m_average(&m_labels),
      m_volumes(&m_labels),
      m_openPrices(&m_labels),
      m_closePrices(&m_labels),
      m_openVolumes(&m_labels),
      m_closeVolumes(&m_labels) {
    ApplyColors();
    SetBands(m_priceAxis);
    SetBands(m_volumeAxis);
    m_priceAxis.SetDigits(2);
    m_priceAxis.SetLabelMode(XChartAxis::kRiseFall);
    m_price.SetColor(XGetColor(kPriceLine));
    m_average.SetColor(XGetColor(kAverageLine));
    m_volumes.SetColor(XGetColor(kMinVolume));
}

bool IntradayPane::SetData(const XMinContext& minutes, const XAucData& auction) {
    if (minutes.m_vMinData.empty() || !minutes.m_vMinData.back()) return false;
    const XMinData& day = *minutes.m_vMinData.back();
    m_minutes = minutes.m_nTotalMin;
    m_preClose = minutes.m_fPreClose;
    m_price.SetValues(day.m_bufPrice.data(), day.m_nCount);
    m_average.SetValues(day.m_bufAvgPrice.data(), day.m_nCount);
    m_volumes.SetVolumes(day.m_bufVolumeDelta.data(), day.m_nCount);
    m_largestVolume = day.m_nCount > 0 ? *std::max_element(day.m_bufVolumeDelta.data(), day.m_bufVolumeDelta.data() + day.m_nCount) : 0;
    m_volumes.SetPrices(day.m_bufPrice.data(), day.m_nCount);
    m_volumes.SetReferencePrice(m_preClose);
    m_priceAxis.SetReference(m_preClose);
    for (XChartObject* o : std::initializer_list<XChartObject*>{&m_price, &m_average, &m_volumes, &m_priceAxis, &m_volumeAxis})
        o->SetVisibleCount(m_minutes);
    SetAuction(auction.m_openAuction, m_openPrices, m_openVolumes);
    SetAuction(auction.m_closeAuction, m_closePrices, m_closeVolumes);
    Layout();
    return day.m_nCount > 0;
}

void IntradayPane::PlaceTimeStrip(XWMinTime& strip, const XMinContext& minutes) const {
    strip.SetMinCount(minutes.m_nTotalMin);
    strip.SetDays(1);
    strip.SetAxisMargins(kMargin + kOpenAuctionWidth, kMargin + kCloseAuctionWidth);
    strip.Layout();
    strip.SetData(&minutes);
}

void IntradayPane::Layout() {
    const int w = m_rect.Width(), h = m_rect.Height();
    const int split = static_cast<int>(h * kPriceShare);
    m_labels.SetBounds(CRect(0, 0, w, h));
    m_priceAxis.SetRect(CRect(0, 0, w, split));
    m_volumeAxis.SetRect(CRect(0, split, w, h));
    for (XChartObject* o : std::initializer_list<XChartObject*>{&m_price, &m_average}) o->SetRect(*m_priceAxis.GetInnerRect());
    m_volumes.SetRect(*m_volumeAxis.GetInnerRect());
    m_openPrices.SetRect(*m_priceAxis.GetLeftBand());
    m_closePrices.SetRect(*m_priceAxis.GetRightBand());
    m_openVolumes.SetRect(*m_volumeAxis.GetLeftBand());
    m_closeVolumes.SetRect(*m_volumeAxis.GetRightBand());
    Recalc();
    Invalidate();
}

void IntradayPane::Recalc() {
    // Prices: symmetric about the previous close, wide enough for every price of the day and
    // of the auctions.
    double reach = 0;
    for (XChartObject* o : std::initializer_list<XChartObject*>{&m_price, &m_openPrices, &m_closePrices}) {
        double low = 0, high = 0;
        if (o->GetMinMax(&low, &high) && low <= high)
            reach = std::max({reach, std::fabs(high - m_preClose), std::fabs(m_preClose - low)});
    }
    if (reach == 0) reach = std::max(0.01, m_preClose * 0.01);
    const XValueRect prices(0, m_preClose + reach * 1.05, 0, m_preClose - reach * 1.05);
    for (XChartObject* o : std::initializer_list<XChartObject*>{&m_priceAxis, &m_price, &m_average, &m_openPrices, &m_closePrices})
        o->SetValueRect(prices);
    m_priceAxis.ClearValueLines();
    for (int k = -2; k <= 2; ++k) m_priceAxis.AddValueLine(m_preClose + reach * k / 2, m_preClose + reach * k / 2, k != 0, 1);
    m_priceAxis.ClearTimeLines();
    m_volumeAxis.ClearTimeLines();
    for (int slot = 60; slot < m_minutes; slot += 60) {
        m_priceAxis.AddTimeLine(slot, 1, 1);
        m_volumeAxis.AddTimeLine(slot, 1, 1);
    }
    // Volumes from 0; the two auction windows share their own scale.
    const double top = m_largestVolume > 0 ? m_largestVolume : 1;
    const XValueRect volumes(0, top * 1.1, 0, 0);
    m_volumeAxis.SetValueRect(volumes);
    m_volumes.SetValueRect(volumes);
    m_volumeAxis.ClearValueLines();
    m_volumeAxis.AddValueLine(top / 2, top / 2, 1, 1);
    double auction = 0;
    for (XChartAucVol* o : {&m_openVolumes, &m_closeVolumes}) {
        double low = 0, high = 0;
        if (o->GetMinMax(&low, &high)) auction = std::max(auction, high);
    }
    const XValueRect auctionVolumes(0, std::max(1.0, auction * 1.1), 0, 0);
    m_openVolumes.SetValueRect(auctionVolumes);
    m_closeVolumes.SetValueRect(auctionVolumes);
}

void IntradayPane::DrawContent(CDC* dc) {
    XWindow::DrawContent(dc);
    m_labels.Clear();
    m_priceAxis.Draw(dc);
    m_average.Draw(dc);
    m_price.Draw(dc);
    m_openPrices.Draw(dc);
    m_closePrices.Draw(dc);
    m_volumeAxis.Draw(dc);
    m_volumes.Draw(dc);
    m_openVolumes.Draw(dc);
    m_closeVolumes.Draw(dc);
}

}  // namespace chart_sample
