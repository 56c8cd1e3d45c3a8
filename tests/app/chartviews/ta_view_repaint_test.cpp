// What a mouse move repaints: the panes' pictures are kept and only the cross-hair, the value
// label and the title values are drawn over them, so the view it shows must be the one a paint
// from scratch gives.
#include "app/charts/pane_quick_bar.h"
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

    std::vector<COLORREF> Picture(bool fromScratch, COLORREF under = RGB(1, 2, 3))
    {
        return picture->Take(*view, fromScratch, under);
    }
    // The centre of the period bar's first button, in client coordinates.
    CPoint PeriodButton() const
    {
        const XWQuickBar& bar = *view->GetPeriodBar();
        for (const XQuickBarItem& item : bar.GetItems())
            if (item.shown) return CRect(item.cell).CenterPoint() + CPoint(bar.GetRect()->left, bar.GetRect()->top);
        ADD_FAILURE() << "the period bar shows no button";
        return {};
    }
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
    // Points over the main pane, a period button (hot, then left), an indicator pane, a pane
    // border and the time axis; with the cross-hair off (only the value label follows) and on
    // (lines and title values follow).
    const CPoint points[] = {{300, 150}, PeriodButton(), {520, 420},
                             {200, static_cast<int>(view->GetPaneRects().at(1).top)}, {400, 560}};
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

// The view paints every pixel of its client itself, the background only where no pane's or
// bar's picture is copied: what lay in the picture before never shows through.
TEST_F(TAViewRepaint, EveryPixelIsPaintedWhateverThePictureHeldBefore)
{
    ASSERT_TRUE(MakeView(500, 120));
    struct Case {
        const char* name;
        UINT panes;  // the command that shows them
        bool barsHidden;
    };
    for (const Case& c : {Case{"three panes", 6183, false}, Case{"twelve panes", 6192, false},
                          Case{"bars hidden", 6182, true}}) {
        view->OnCommand(c.panes);
        if (c.barsHidden) view->HideQuickBars();
        for (int i = 0; i < CTAView::kMaxPanes; ++i) view->SetCalcPending(i, true);
        view->CalcPendingPanes();
        EXPECT_EQ(Difference(Picture(true, RGB(1, 2, 3)), Picture(true, RGB(250, 0, 250))), "") << c.name;
        view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 150));
        EXPECT_EQ(Difference(Picture(false, RGB(1, 2, 3)), Picture(false, RGB(250, 0, 250))), "")
            << c.name << ", moved";
    }
}

}  // namespace
}  // namespace ta_view_test
