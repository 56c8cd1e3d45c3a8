// An intraday chart made the way the intraday views will make theirs: the day's prices and
// their average between the opening-auction strip at the left and the closing-auction strip at
// the right, the minute volumes below between the auction volume strips, and the minutes strip
// under both, narrowed by the strips so that its minutes line up with the plot.
#pragma once

#include "app/charts/chart_auction.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/chart_min_vol_stick.h"
#include "app/charts/chart_pane.h"

class XAucData;
class XMinContext;
class XWMinTime;

namespace chart_sample {

class IntradayPane : public XWindow {
public:
    static constexpr int kOpenAuctionWidth = 100;
    static constexpr int kCloseAuctionWidth = 52;
    static constexpr int kMargin = 52;

    explicit IntradayPane(CWnd* owner);

    // The last day of the minutes and both auction windows; false without a day.
    bool SetData(const XMinContext& minutes, const XAucData& auction);
    // The minutes strip that goes under the pane.
    void PlaceTimeStrip(XWMinTime& strip, const XMinContext& minutes) const;

    XChartMinAxis& PriceAxis() { return m_priceAxis; }
    XChartMinAxis& VolumeAxis() { return m_volumeAxis; }
    XChartMinVolStick& Volumes() { return m_volumes; }
    XChartAucPrice& OpenPrices() { return m_openPrices; }
    XChartAucVol& OpenVolumes() { return m_openVolumes; }
    XChartAucPrice& ClosePrices() { return m_closePrices; }

    void Layout() override;
    void Recalc() override;
    void DrawContent(CDC* dc) override;

private:
    XLabelLayout m_labels;
    XChartMinAxis m_priceAxis;
    XChartMinAxis m_volumeAxis;
    XChartCurve m_price;
    XChartCurve m_average;
    XChartMinVolStick m_volumes;
    XChartAucPrice m_openPrices, m_closePrices;
    XChartAucVol m_openVolumes, m_closeVolumes;
    int m_minutes = 240;
    double m_preClose = 0;
    double m_largestVolume = 0;
};

}  // namespace chart_sample
