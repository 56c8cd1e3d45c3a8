/*
 * Feeds the intraday pane's chart objects from minute data and places them in a price area above a
 * volume area. Each series is one flat buffer of m_minutes slots per day for m_days days, so
 * minute i of day slot d sits at d * m_minutes + i, and a slot without data holds zero.
 * SetMinCount and SetDays fix that shape and do not refill anything, so SetData and SetOverlayData
 * have to follow them. Auction data takes its own way through SetAucData, since its slots are
 * seconds rather than minutes. Layout depends on the axes: they are placed first, and the curves,
 * sticks and auction objects take their rectangles from them.
 */
#include "app/charts/xw_min.h"

#include "app/charts/chart_auction.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_color_stick.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/chart_min_vol_stick.h"
#include "app/charts/chart_title.h"
#include "app/charts/xw_min_days.h"
#include "app/config/config.h"
#include "data/xaucdata.h"
#include "data/xmincontext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kPaneFont = 18;
constexpr int kNarrowFont = 16;
constexpr int kTitleFont = 18;
constexpr int kAxisFont = 12;
constexpr int kAuctionBand = 2;     // ViewBackground2
constexpr int kGrid = 22;           // AxisBorder
constexpr int kVolumeLabels = 11;
constexpr int kPriceLine = 24;      // PriceLine
constexpr int kAverageLine = 25;    // AvgPriceLine
constexpr int kStickRise = 12;      // ValueUp
constexpr int kStickFall = 13;      // ValueDown
constexpr int kOverlayLine = 58;    // 58, 59, 60
constexpr int kMinVolume = 26;      // MinVolume
constexpr int kOpenInterestLine = 24;
constexpr int kSettlementLabels = 9;  // Text

CMinConfig& MinConfig() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetMinConfig(); }

int Seconds(const qen::xtime& t) { return static_cast<int>(t.seconds()); }

// One auction window into its price and volume objects: a point's slot is its second from the
// window's start.
void FillAuction(const xauc_window_t& window, XChartAucPrice& price, XChartAucVol& volume) {
    // The stated count is cut to the times really present, so the loop below cannot read past
    // them.
    const int count = std::min<int>(window.count, static_cast<int>(window.times.size()));
    if (count < 1) return;
    const int start = Seconds(window.begin);
    const int span = Seconds(window.end) - start;
    // One slot per second: a window from 09:15 to 09:25 shows 600 slots, and a point at 09:20:30
    // falls into slot 330.
    price.SetVisibleCount(span);
    volume.SetVisibleCount(span);
    std::vector<int> slots(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) slots[static_cast<size_t>(i)] = Seconds(window.times[static_cast<size_t>(i)]) - start;
    // A column shorter than the count is left out as a whole, not drawn in part. The volumes need
    // all three of their columns, while the prices can be set without them.
    if (window.prices.size() >= static_cast<size_t>(count)) price.SetData(slots.data(), window.prices.data(), count);
    if (window.volumes.size() >= static_cast<size_t>(count) && window.item289.size() >= static_cast<size_t>(count) &&
        window.flags.size() >= static_cast<size_t>(count))
        volume.SetData(slots.data(), window.volumes.data(), window.item289.data(), window.flags.data(), count);
}

}  // namespace

bool XIsSettlementMarket(unsigned market) {
    switch (market) {
        case 5: case 6: case 7: case 8: case 9: case 11: return true;
        default: return false;
    }
}

// The chart objects are handed m_labels.get() while they are built, so the class must declare
// m_labels ahead of them: members are initialised in order of declaration, not in the order
// written here.
XWMin::XWMin(CWnd* owner)
    : XWindow(owner),
      m_labels(std::make_unique<XLabelLayout>()),
      m_narrowFont(XGetFont(kNarrowFont)),
      m_title1(std::make_unique<XChartTitle>(m_labels.get())),
      m_title2(std::make_unique<XChartTitle>(m_labels.get())),
      m_priceAxis(std::make_unique<XChartMinAxis>(m_labels.get())),
      m_volumeAxis(std::make_unique<XChartMinAxis>(m_labels.get())),
      m_price(std::make_unique<XChartCurve>(m_labels.get())),
      m_average(std::make_unique<XChartCurve>(m_labels.get())),
      m_colorSticks(std::make_unique<XChartColorStick>(m_labels.get())),
      m_volumes(std::make_unique<XChartMinVolStick>(m_labels.get())),
      m_openInterest(std::make_unique<XChartCurve>(m_labels.get())),
      m_openPrice(std::make_unique<XChartAucPrice>(m_labels.get())),
      m_closePrice(std::make_unique<XChartAucPrice>(m_labels.get())),
      m_openVolume(std::make_unique<XChartAucVol>(m_labels.get())),
      m_closeVolume(std::make_unique<XChartAucVol>(m_labels.get())) {
    for (auto& overlay : m_overlays) overlay = std::make_unique<XChartCurve>(m_labels.get());
    m_title1->SetFont(XGetFont(kTitleFont));
    m_title2->SetFont(XGetFont(kTitleFont));
    m_priceAxis->SetFont(XGetFont(kAxisFont));
    m_priceAxis->SetDigits(2);
    m_volumeAxis->SetFont(XGetFont(kAxisFont));
    m_volumeAxis->SetDigits(0);
    // Zero marks a slot without data, matching the zeros the buffers are filled with before each
    // copy. The segment is the length of one day and must change together with m_minutes, as
    // SetMinCount sees to.
    for (XChartCurve* curve : {m_price.get(), m_average.get(), m_openInterest.get(), m_overlays[0].get(),
                               m_overlays[1].get(), m_overlays[2].get()}) {
        curve->SetInvalidValue(0.0);
        curve->SetSegment(m_minutes);
    }
    m_colorSticks->SetEdgeAligned(true);
    m_font = XGetFont(kPaneFont);
    ApplyChartColors();
    // The per-day arrays hold at least one entry from here on, as SetDays never goes below one
    // day; FillMainSeries relies on that when it reads entry 0.
    m_dayDates.assign(1, qen::xdate());
    m_dayPreCloses.Resize(1);
    m_dayPreCloses[0] = 0.0;
    // Comes last because it walks through the chart objects and then builds the grid, so all of
    // them have to exist.
    SetVisibleCount(m_minutes * m_days);
}

XWMin::~XWMin() = default;

bool XWMin::IsSettlement() const { return XIsSettlementMarket(m_symbol.market); }

bool XWMin::IsIndex() const { return m_data && m_data->m_bIndex != 0; }

double XWMin::PreClose() const { return m_data ? m_data->m_fPreClose : 0.0; }

void XWMin::SetSymbol(const symbol_info& symbol) {
    m_symbol = symbol;
    m_volumeAxis->SetRightTextColor(IsSettlement() ? XGetColor(kSettlementLabels) : kNoColor);
}

// An unchanged count skips the segments but still sets the visible count, and with it rebuilds the
// grid.
void XWMin::SetMinCount(int minutes) {
    if (minutes != m_minutes) {
        m_minutes = minutes;
        for (XChartCurve* curve : {m_price.get(), m_average.get(), m_openInterest.get(), m_overlays[0].get(),
                                   m_overlays[1].get(), m_overlays[2].get()})
            curve->SetSegment(minutes);
    }
    SetVisibleCount(m_minutes * m_days);
}

void XWMin::SetDays(int days) {
    // The limit is applied before the arrays are sized, so zero or a negative number ends up as
    // one day.
    m_days = std::clamp(days, 1, kMaxDays);
    m_dayDates.resize(static_cast<size_t>(m_days));
    // Days already there keep their closes and only added ones are set to zero: going from 2 to 5
    // days writes entries 2, 3 and 4, and going down writes none.
    const int old = m_dayPreCloses.Size();
    m_dayPreCloses.Resize(m_days);
    for (int i = old; i < m_days; ++i) m_dayPreCloses[i] = 0.0;
    SetVisibleCount(m_minutes * m_days);
}

// Lasts only until the next ApplyChartColors, which puts the scheme's colour back on these bands.
void XWMin::SetAuctionBkColor(COLORREF color) {
    for (XChartMinAxis* axis : {m_priceAxis.get(), m_volumeAxis.get()}) {
        axis->SetLeftBandColor(color);
        axis->SetRightBandColor(color);
    }
}

void XWMin::SetActive(bool active) {
    // The base takes the new state first, so that the title is built from it and not from the old
    // one.
    XWindow::SetActive(active);
    BuildTitle();
}

void XWMin::SetDigits(int digits) {
    m_digits = digits;
    m_priceAxis->SetDigits(digits);
    m_price->SetDigits(digits);
    m_average->SetDigits(digits);
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything. A new chart
// object has to be added to this list, or Clear will pass it by.
void XWMin::ForEachChartObject(void (*fn)(XChartObject&)) {
    for (XChartObject* o : std::initializer_list<XChartObject*>{
             m_title1.get(), m_title2.get(), m_priceAxis.get(), m_volumeAxis.get(), m_price.get(), m_average.get(),
             m_colorSticks.get(), m_overlays[0].get(), m_overlays[1].get(), m_overlays[2].get(), m_volumes.get(),
             m_openInterest.get(), m_openPrice.get(), m_closePrice.get(), m_openVolume.get(), m_closeVolume.get()})
        fn(*o);
}

// Resets the day entries without changing their number, so the shape set by SetDays survives. The
// data pointers and the overlay count stay as they are.
void XWMin::Clear() {
    std::fill(m_dayDates.begin(), m_dayDates.end(), qen::xdate());
    for (int i = 0; i < m_dayPreCloses.Size(); ++i) m_dayPreCloses[i] = 0.0;
    ForEachChartObject([](XChartObject& o) { o.Clear(); });
}

// The auction objects are left out on purpose of their scale: FillAuction gives them a count in
// seconds, which a count of minutes would overwrite.
void XWMin::SetVisibleCount(int count) {
    for (XChartObject* o : std::initializer_list<XChartObject*>{
             m_priceAxis.get(), m_volumeAxis.get(), m_price.get(), m_average.get(), m_overlays[0].get(),
             m_overlays[1].get(), m_overlays[2].get(), m_openInterest.get(), m_colorSticks.get(), m_volumes.get()})
        o->SetVisibleCount(count);
    BuildGrid();
}

bool XWMin::SetData(XMinContext* data) {
    // The pointer is kept, not copied, and IsIndex and PreClose read through it later. It is
    // stored even when the data turns out to be empty and the result is false.
    m_data = data;
    if (!data || data->GetMinDataSize() == 0) {
        Clear();
        return false;
    }
    const int n = m_minutes * m_days;
    if (n <= 0) return true;
    FillMainSeries(*data, n);
    BuildTitle();
    return true;
}

// m_series is filled again for one column after another, so each object must have taken its values
// before the next gather; one that merely kept the pointer would end up showing a later column.
// Amounts and open interest have buffers of their own and keep their contents after the fill.
void XWMin::FillMainSeries(XMinContext& data, int n) {
    for (XDoubleArray* buffer : {&m_series, &m_amounts, &m_openInterests}) {
        buffer->Resize(n);
        std::fill(buffer->Data(), buffer->Data() + n, 0.0);
    }
    std::fill(m_dayDates.begin(), m_dayDates.end(), qen::xdate());
    for (int i = 0; i < m_dayPreCloses.Size(); ++i) m_dayPreCloses[i] = 0.0;
    // One column of every shown day into the scratch buffer; the count of values to hand over.
    auto gather = [&](XDoubleArray& to, auto column) {
        std::fill(to.Data(), to.Data() + n, 0.0);
        // With 240 minutes a day, the day in slot 1 is written from position 240 on. Days that are
        // not visited keep the zeros set just before.
        return XForEachDaySlot(data, m_days, m_minutes,
                               [&](const XMinDaySlot& s) { XCopyMinColumn(column(*s.day), s.count, to.Data() + s.slot * m_minutes); });
    };
    // Has to run before the series are handed over, because the start value and the volume
    // colouring below read the dates and closes it fills in. A negative index becomes a huge
    // unsigned number and fails the size check, so that day's close stays 0.
    XForEachDaySlot(data, m_days, m_minutes, [&](const XMinDaySlot& s) {
        m_dayDates[static_cast<size_t>(s.slot)] = s.day->m_date;
        if (static_cast<size_t>(s.index) < data.m_bufPreClose.size())
            m_dayPreCloses[s.slot] = data.m_bufPreClose[static_cast<size_t>(s.index)];
    });

    const int count = gather(m_series, [](const XMinData& d) -> auto& { return d.m_bufPrice; });
    m_price->SetValues(m_series.Data(), count);
    // The opening price is used only when the single day shown is the trade date itself; several
    // days or an older day get infinity instead.
    const bool oneToday = m_days == 1 && m_dayDates[0] == data.m_tradeDate;
    m_price->SetStartValue(oneToday ? data.m_fOpen : std::numeric_limits<double>::infinity());
    // Must stay ahead of the next gather, while m_series still holds the prices. With the setting
    // off, a null pointer and a count of 0 replace the prices of an earlier fill.
    if (MinConfig().ColorVolume != 0) {
        m_volumes->SetReferencePrice(m_dayPreCloses[0]);
        m_volumes->SetPrices(m_series.Data(), count);
    } else {
        m_volumes->SetPrices(nullptr, 0);
    }

    gather(m_series, [](const XMinData& d) -> auto& { return d.m_bufAvgPrice; });
    m_average->SetValues(m_series.Data(), count);
    if (data.m_bIndex) {
        gather(m_series, [](const XMinData& d) -> auto& { return d.m_bufItem256; });
        m_colorSticks->SetValues(m_series.Data(), count);
    }
    gather(m_amounts, [](const XMinData& d) -> auto& { return d.m_bufAmountDelta; });
    gather(m_openInterests, [](const XMinData& d) -> auto& { return d.m_bufOpenInterest; });
    // An index shows the amount per minute in its sticks, anything else the volume.
    if (data.m_bIndex)
        gather(m_series, [](const XMinData& d) -> auto& { return d.m_bufAmountDelta; });
    else
        gather(m_series, [](const XMinData& d) -> auto& { return d.m_bufVolumeDelta; });
    m_volumes->SetVolumes(m_series.Data(), count);
    m_openInterest->SetValues(m_openInterests.Data(), count);
}

bool XWMin::SetOverlayData(int slot, XMinContext* data) {
    // Overlays are filled without gaps: with one present, slot 0 can be replaced and slot 1 added,
    // but slot 2 is refused.
    if (slot < 0 || slot >= kOverlaySlots || slot > m_overlayCount) return false;
    m_overlayData[static_cast<size_t>(slot)] = data;
    // Replacing a lower slot does not shrink the count. A slot given null data is counted as well
    // and gets a curve of no values.
    m_overlayCount = std::max(m_overlayCount, slot + 1);
    const int n = m_minutes * m_days;
    if (n <= 0) return true;
    // Borrows the buffer FillMainSeries uses, so whatever column it held is gone afterwards.
    m_series.Resize(n);
    std::fill(m_series.Data(), m_series.Data() + n, 0.0);
    int count = 0;
    if (data)
        count = XForEachDaySlot(*data, m_days, m_minutes, [&](const XMinDaySlot& s) {
            XCopyMinColumn(s.day->m_bufPrice, s.count, m_series.Data() + s.slot * m_minutes);
        });
    m_overlays[static_cast<size_t>(slot)]->SetValues(m_series.Data(), count);
    BuildTitle();
    return true;
}

void XWMin::ClearOverlays() {
    m_overlayData.fill(nullptr);
    for (auto& overlay : m_overlays) overlay->Clear();
    // With the count back at zero, slot 0 is the only one SetOverlayData accepts next.
    m_overlayCount = 0;
}

bool XWMin::SetAucData(XAucData* data) {
    // Clearing comes before the null check, so null blanks both auctions. It also matters for a
    // window without points, where FillAuction returns before touching its two objects.
    for (XChartObject* o : std::initializer_list<XChartObject*>{m_openPrice.get(), m_closePrice.get(), m_openVolume.get(),
                                                                m_closeVolume.get()})
        o->Clear();
    m_aucData = data;
    if (!data) return false;
    FillAuction(data->m_openAuction, *m_openPrice, *m_openVolume);
    FillAuction(data->m_closeAuction, *m_closePrice, *m_closeVolume);
    return true;
}

// Follows the axis's last rectangle and band widths, so it is current only once Layout has set
// them.
CRect XWMin::PricePlot() const { return CRect(*m_priceAxis->GetInnerRect()); }

CRect XWMin::VolumePlot() const { return CRect(*m_volumeAxis->GetInnerRect()); }

void XWMin::Layout() {
    m_labels->SetBounds(m_rect);
    if (m_days < 1) return;
    const CRect& r = m_rect;
    const CRect& margins = m_priceAxis->GetMargins();
    m_title1Rect.SetRect(r.left + margins.left, r.top, r.right - margins.right, r.top + kTitleHeight);
    const int h = r.Height() - (kTitleHeight + 1);
    // Two thirds of the remaining height go to the price area: 300 gives 200. Multiplying before
    // dividing loses less to rounding, so 101 gives 67 and not 66.
    m_priceArea.SetRect(r.left, m_title1Rect.bottom + 1, r.right, m_title1Rect.bottom + 1 + 2 * h / 3);
    const int leftStrip = m_auctionShown ? m_auctionWidth : 0, rightStrip = m_auctionShown ? m_closeAuctionWidth : 0;
    for (XChartMinAxis* axis : {m_priceAxis.get(), m_volumeAxis.get()}) {
        // The widths go in before SetRect, because the bands and the inner plot are read back
        // right after it. Hidden auctions get a width of 0, which leaves the space to the plot.
        axis->SetLeftBandWidth(leftStrip);
        axis->SetRightBandWidth(rightStrip);
    }
    // The areas are kept in the coordinates of m_rect, and a converted copy goes to the axis. What
    // is derived from the axis below is therefore already local.
    CRect local(m_priceArea);
    ClientToLocal(&local);
    m_priceAxis->SetRect(local);
    m_openPrice->SetRect(*m_priceAxis->GetLeftBand());
    m_closePrice->SetRect(*m_priceAxis->GetRightBand());
    const CRect plot = PricePlot();
    for (XChartObject* o : std::initializer_list<XChartObject*>{m_price.get(), m_average.get(), m_overlays[0].get(),
                                                                m_overlays[1].get(), m_overlays[2].get()})
        o->SetRect(plot);
    // The advance/decline sticks take the middle half of the plot.
    const int mid = (plot.top + plot.bottom) / 2, quarter = (plot.bottom - plot.top) / 4;
    m_colorSticks->SetRect(CRect(plot.left, mid - quarter, plot.right, mid + quarter));
    // The second title starts on the same line as the volume area, so it lies over the top of that
    // area and takes no height of its own.
    m_title2Rect.SetRect(m_title1Rect.left, m_priceArea.bottom + 1, m_title1Rect.right, m_priceArea.bottom + 1 + kTitleHeight);
    m_volumeArea.SetRect(r.left, m_priceArea.bottom + 1, r.right, r.bottom - 1);
    local = m_volumeArea;
    ClientToLocal(&local);
    m_volumeAxis->SetRect(local);
    m_openVolume->SetRect(*m_volumeAxis->GetLeftBand());
    m_closeVolume->SetRect(*m_volumeAxis->GetRightBand());
    m_volumes->SetRect(VolumePlot());
    m_openInterest->SetRect(VolumePlot());
    // The titles keep unconverted rectangles, unlike the other objects: they are painted in
    // DrawOverlay, apart from the pane's content.
    m_title1->SetRect(m_title1Rect);
    m_title2->SetRect(m_title2Rect);
    // The price range's least span follows the rows this height gets; the ranges end with the grid.
    Recalc();
    Invalidate();
}

// The objects are given the colours themselves, not their numbers, so this has to run again
// whenever the scheme changes; ApplyColors does that and rebuilds the title too.
void XWMin::ApplyChartColors() {
    for (XChartMinAxis* axis : {m_priceAxis.get(), m_volumeAxis.get()}) {
        axis->SetLeftBandColor(XGetColor(kAuctionBand));
        axis->SetRightBandColor(XGetColor(kAuctionBand));
        axis->SetGridColor(XGetColor(kGrid));
    }
    m_volumeAxis->SetTextColor(XGetColor(kVolumeLabels));
    m_price->SetColor(XGetColor(kPriceLine));
    m_average->SetColor(XGetColor(kAverageLine));
    m_colorSticks->SetColors(XGetColor(kStickRise), XGetColor(kStickFall));
    for (int k = 0; k < kOverlaySlots; ++k) m_overlays[static_cast<size_t>(k)]->SetColor(XGetColor(kOverlayLine + k));
    m_volumes->SetColor(XGetColor(kMinVolume));
    m_openInterest->SetColor(XGetColor(kOpenInterestLine));
}

void XWMin::ApplyColors() {
    BuildTitle();
    ApplyChartColors();
}

// The base still handles the click, but its result is dropped and the caller gets 0 in every case;
// the double click does the same.
int XWMin::OnLButtonDown(UINT flags, int x, int y) {
    XWindow::OnLButtonDown(flags, x, y);
    return 0;
}

int XWMin::OnLButtonDblClk(UINT flags, int x, int y) {
    XWindow::OnLButtonDblClk(flags, x, y);
    return 0;
}

void XWMin::DrawOverlay(CDC* dc) {
    m_title1->Draw(dc);
    m_title2->Draw(dc);
}
