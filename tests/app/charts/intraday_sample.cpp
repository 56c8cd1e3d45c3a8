/*
 * Sets up three stacked chart panes on shared horizontal margins and feeds them one symbol's data.
 * The constructor fixes what does not depend on data: margins, label sides, auction strip widths
 * and colours. Show then binds the minutes and auctions and divides the area. ShowCross turns the
 * cross-hairs on, and HostWnd moves them by passing mouse moves to the panes in its list.
 */
#include "tests/app/charts/intraday_sample.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_min_axis.h"
#include "data/xaucdata.h"
#include "data/xmincontext.h"

namespace chart_sample {

IntradayPanes::IntradayPanes(CWnd* owner) : price(owner), study(owner), time(owner) {
    for (XChartMinAxis* axis : {price.GetPriceAxis(), price.GetVolumeAxis()}) {
        axis->SetMargins(kMargin, 0, kMargin, 0);
        axis->ModifyStyle(0, XChartAxis::kLabelsLeft | XChartAxis::kLabelsRight);
    }
    price.GetPriceAxis()->SetLabelMode(XChartAxis::kRiseFall);
    price.SetAuctionWidth(kOpenAuctionWidth);
    price.SetCloseAuctionWidth(kCloseAuctionWidth);
    // The study's minutes line up with the plot between the auction strips, as the time strip's.
    study.GetAxis()->SetMargins(kMargin + kOpenAuctionWidth, 0, kMargin + kCloseAuctionWidth, 0);
    study.GetAxis()->ModifyStyle(0, XChartAxis::kLabelsLeft | XChartAxis::kLabelsRight);
    for (XWindow* pane : std::initializer_list<XWindow*>{&price, &study, &time}) {
        pane->ApplyColors();
        pane->SetBkColor(XGetColor(1));
    }
}

bool IntradayPanes::Show(XMinContext& minutes, XAucData& auction, const CRect& area) {
    price.Clear();
    price.ShowAuction(true);
    price.SetSymbol(minutes.m_symbol);
    price.SetMinCount(minutes.m_nTotalMin);
    price.SetDays(1);
    price.SetDigits(minutes.m_nPriceDigit);
    // The result is only kept for the return value: the study and the time strip are still filled
    // when it is false.
    const bool bound = price.SetData(&minutes);
    price.SetAucData(&auction);
    price.BuildTitle();
    // The price pane takes the height the two fixed panes leave: an area 620 high gives it 620 -
    // 140 - 20 = 460.
    price.SetRect(CRect(area.left, area.top, area.right, area.bottom - kStudyHeight - kTimeHeight));
    price.Recalc();
    price.Layout();
    price.Invalidate();
    study.SetMinCount(minutes.m_nTotalMin);
    study.SetDays(1);
    study.SetRect(CRect(area.left, area.bottom - kStudyHeight - kTimeHeight, area.right, area.bottom - kTimeHeight));
    study.SetData(XWMinStudy::kVolumeRatio, &minutes);
    // The minutes strip lines up with the plot between the auction strips.
    time.SetMinCount(minutes.m_nTotalMin);
    time.SetDays(1);
    // 52 + 100 = 152 on the left and 52 + 52 = 104 on the right, the same sums as the study's
    // axis; change both together.
    time.SetAxisMargins(kMargin + kOpenAuctionWidth, kMargin + kCloseAuctionWidth);
    time.SetRect(CRect(area.left, area.bottom - kTimeHeight, area.right, area.bottom));
    time.Layout();
    time.SetData(&minutes);
    return bound;
}

void IntradayPanes::ShowCross() {
    for (XWindow* pane : std::initializer_list<XWindow*>{&price, &study, &time}) pane->ShowCross(true);
}

void HostWnd::OnMouseMove(UINT flags, CPoint point) {
    // Panes the pointer is not over get the move too, so the cross-hairs stay on the same minute.
    for (XWindow* pane : panes) pane->OnMouseMove(flags, point.x, point.y);
    Invalidate(FALSE);
}

}  // namespace chart_sample
