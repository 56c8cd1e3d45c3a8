// What a mouse move repaints: the panes' pictures are kept and only the cross-hair, the value
// label and the title values are drawn over them, so the view it shows must be the one a paint
// from scratch gives.
#include "app/charts/ta_study.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/chartviews/ta_view_world.h"
#include "tests/app/chartviews/view_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ta_view_test {
namespace {

constexpr int kWidth = 800, kHeight = 600;

class TAViewRepaint : public TAViewWorld {
protected:
    void SetUp() override
    {
        TAViewWorld::SetUp();
        ASSERT_TRUE(ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR));
        picture = std::make_unique<ViewPicture>(kWidth, kHeight);
    }
    void TearDown() override
    {
        picture.reset();
        TAViewWorld::TearDown();
    }

    std::vector<COLORREF> Picture(bool fromScratch) { return picture->Take(*view, fromScratch); }
    std::string Difference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) const
    {
        return picture->Difference(a, b);
    }

    std::unique_ptr<ViewPicture> picture;
};

TEST_F(TAViewRepaint, AMoveOverKeptPanePicturesShowsWhatAPaintFromScratchShows)
{
    ASSERT_TRUE(MakeView(500, 120));
    view->OnCommand(6183);  // three panes: K-lines and two indicators
    for (int i = 0; i < CTAView::kMaxPanes; ++i) view->SetCalcPending(i, true);
    view->CalcPendingPanes();
    const std::vector<COLORREF> still = Picture(true);
    // Points over the main pane, an indicator pane, a pane border and the time axis; with the
    // cross-hair off (only the value label follows) and on (lines and title values follow).
    const CPoint points[] = {{300, 150}, {520, 420}, {200, static_cast<int>(view->GetPaneRects().at(1).top)}, {400, 560}};
    int moved = 0;
    for (const bool cross : {false, true}) {
        view->ShowCross(cross);
        Picture(true);  // the panes' pictures as the cross mode leaves them
        for (const CPoint& p : points) {
            view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
            const std::vector<COLORREF> kept = Picture(false);
            moved += kept != still;
            EXPECT_EQ(Difference(kept, Picture(true)), "") << "cross " << cross << " at " << p.x << "," << p.y;
        }
    }
    // The moves did show something: the cross-hair and labels are not lost with the pictures.
    EXPECT_GT(moved, 0);
}

}  // namespace
}  // namespace ta_view_test
