// Shared pieces of the K-line pane input tests: a pane of day bars placed away from the host's
// origin (so that client and pane-local coordinates differ), painted through the host, and the
// client points of its bars and prices.
#pragma once

#include "app/charts/chart_kline.h"
#include "tests/app/charts/ta_study_host.h"
#include "tests/app/charts/ta_study_test_support.h"

#include <memory>

namespace ta_study_test {

// The client point of a price over the bar at `offset` from the first visible one.
inline POINT At(XWTAStudy& pane, int offset, double price) {
    const RECT plot = *pane.GetAxis()->GetPlotRect();
    const double w = pane.GetAxis()->GetBarWidth();
    POINT p{plot.left + static_cast<int>(offset * w + w / 2),
            pane.GetAxis()->GetValueRect()->YToPixelInt(plot, price, false)};
    pane.LocalToClient(&p);
    return p;
}
// The client point of a bar's close.
inline POINT OnClose(XWTAStudy& pane, int offset) {
    return At(pane, offset, pane.GetKLine()->GetValue(pane.GetFirstIndex() + offset));
}
// The price the axis shows at a client point.
inline double PriceAt(XWTAStudy& pane, POINT client) {
    pane.ClientToLocal(&client);
    double value = 0;
    pane.GetAxis()->ValueFromPoint(&client, &value);
    return value;
}
// The price one pixel spans.
inline double PixelPrice(XWTAStudy& pane) {
    const RECT plot = *pane.GetAxis()->GetPlotRect();
    const XValueRect* range = pane.GetAxis()->GetValueRect();
    return std::abs(range->top - range->bottom) / std::max<LONG>(1, plot.bottom - plot.top);
}

class StudyInputTest : public StudyPaneTest {
protected:
    static constexpr int kPaneLeft = 20, kPaneTop = 10;

    void SetUp() override {
        StudyPaneTest::SetUp();
        ASSERT_TRUE(CreateTop(host, 0, 0, 460, 340));
    }
    void TearDown() override {
        host.panes.clear();
        host.DestroyWindow();
        StudyPaneTest::TearDown();
    }

    // A pane over the host showing every bar, ranged and painted once.
    std::unique_ptr<XWTAStudy> Pane(const boost::shared_ptr<XTAData>& data, bool mainChart = true) {
        auto pane = std::make_unique<XWTAStudy>(&host, mainChart);
        Show(*pane, data, CRect(kPaneLeft, kPaneTop, kPaneLeft + 420, kPaneTop + 300), data->GetSize(), 0);
        pane->Recalc();
        host.panes = {pane.get()};
        Repaint();
        return pane;
    }
    void Repaint() {
        host.Invalidate(FALSE);
        host.UpdateWindow();
    }

    chart_test::StudyHost host;
};

}  // namespace ta_study_test
