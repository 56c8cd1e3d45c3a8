// A pane under a live bar: a tick that changes only the last bar marks only the columns from the
// bar before it for drawing again, and the picture drawn that way is the one a whole repaint
// gives; a tick that moves the value range marks the whole pane.
#include "app/charts/ta_study.h"
#include "tests/app/charts/ta_study_test_support.h"

#include <cmath>
#include <vector>

using namespace ta_study_test;

namespace {

// The pane with what it marked for drawing in view.
class MarkedPane : public XWTAStudy {
public:
    using XWTAStudy::XWTAStudy;
    bool WholeMarked() const { return m_dirty; }
    CRect MarkedColumns() const { return m_dirtyColumns; }
};

class StudyLiveBars : public StudyPaneTest {
protected:
    static constexpr int kWidth = 400, kHeight = 200;

    std::vector<COLORREF> Picture(XWindow& pane) {
        auto canvas = Canvas(kWidth, kHeight);
        pane.Draw(&canvas->dc);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(canvas->dc.GetPixel(x, y));
        return pixels;
    }
};

TEST_F(StudyLiveBars, ALastBarTickRedrawsItsColumnsAndARangeChangeTheWholePane) {
    AddFormula("LIVE", "A:MA(C,5);B:C;", kStudyUser | kStudySubChart);
    std::vector<double> closes;
    for (int i = 0; i < 300; ++i) closes.push_back(10 + 2 * std::sin(i / 7.0));
    auto data = taf_test::MakeData(ClosingAt(closes));
    MarkedPane pane(&owner, false);
    Show(pane, data, CRect(0, 0, kWidth, kHeight), 100, 200);
    ASSERT_TRUE(pane.SetFormula("LIVE"));
    pane.Calculate();
    pane.Recalc();
    Picture(pane);
    const CRect plot(*pane.GetAxis()->GetPlotRect());
    const double bar = pane.GetAxis()->GetBarWidth();
    const struct {
        const char* what;
        double close;
        bool whole;
    } ticks[] = {
        // The first tick after a whole calculation goes on from the last bar already.
        {"the first trade", 10.2, false},
        {"a trade inside the range", 10.1, false},
        {"another one", 9.9, false},
        {"a trade above the range", 20, true},
    };
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.what);
        data->m_bufClose[299] = tick.close;
        ASSERT_TRUE(pane.UpdateLastBars(299));
        pane.Calculate();
        pane.RecalcRange();
        pane.InvalidateChangedBars();
        EXPECT_EQ(pane.WholeMarked(), tick.whole);
        if (!tick.whole) {
            // From the bar before the last one: the line into the last bar changes too.
            EXPECT_LE(pane.MarkedColumns().left, plot.left + (298 - 200) * bar);
            EXPECT_GT(pane.MarkedColumns().left, plot.left + (297 - 200) * bar - 4);
        }
        const std::vector<COLORREF> drawn = Picture(pane);
        pane.Invalidate();
        EXPECT_EQ(drawn, Picture(pane));
    }
}

}  // namespace
