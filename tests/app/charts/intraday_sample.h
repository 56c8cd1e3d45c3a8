// An intraday view's panes made the way the intraday view will make its own: the price pane with
// the call-auction strips over the volume-ratio study over the minutes strip, narrowed by the
// strips so that its minutes line up with the plot; and a window that hosts panes, forwarding
// its paint and mouse to them as a view does.
#pragma once

#include "app/charts/pane_min_time.h"
#include "app/charts/xw_min.h"
#include "app/charts/xw_min_study.h"
#include "tests/app/charts/chart_sample.h"

class XAucData;
class XMinContext;

namespace chart_sample {

class IntradayPanes {
public:
    static constexpr int kOpenAuctionWidth = 100;
    static constexpr int kCloseAuctionWidth = 52;
    static constexpr int kMargin = 52;
    static constexpr int kStudyHeight = 140;
    static constexpr int kTimeHeight = 20;

    explicit IntradayPanes(CWnd* owner);

    // Binds the symbol's days and auctions and places the panes in `area`, top to bottom;
    // false when the price pane takes no data.
    bool Show(XMinContext& minutes, XAucData& auction, const CRect& area);
    // The cross-hair of all three panes shown; it follows the mouse from then on.
    void ShowCross();

    XWMin price;
    XWMinStudy study;
    XWMinTime time;
};

// Paints its panes top to bottom and hands them every mouse move.
class HostWnd : public SampleWnd {
protected:
    void OnMouseMove(UINT flags, CPoint point) override;
};

}  // namespace chart_sample
