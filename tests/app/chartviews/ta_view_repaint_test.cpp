// What a mouse move repaints: the panes' pictures are kept and only the cross-hair, the value
// label and the title values are drawn over them, so the view it shows must be the one a paint
// from scratch gives.
#include "app/charts/ta_study.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <gtest/gtest.h>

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
        screen.Attach(::GetDC(nullptr));
        mem.CreateCompatibleDC(&screen);
        bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = mem.SelectObject(&bitmap);
    }
    void TearDown() override
    {
        mem.SelectObject(old);
        ::ReleaseDC(nullptr, screen.Detach());
        TAViewWorld::TearDown();
    }

    // The view drawn into a cleared picture; `fromScratch` makes every pane draw its content again.
    std::vector<COLORREF> Picture(bool fromScratch)
    {
        mem.FillSolidRect(0, 0, kWidth, kHeight, RGB(1, 2, 3));
        if (fromScratch) view->InvalidatePanes();
        view->Draw(&mem);
        std::vector<COLORREF> pixels;
        pixels.reserve(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(mem.GetPixel(x, y));
        return pixels;
    }

    // Where two pictures differ: the count of pixels and the first of them.
    static std::string Difference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
    {
        int count = 0, first = -1;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) first = first < 0 ? static_cast<int>(i) : first, ++count;
        if (count == 0) return "";
        return std::to_string(count) + " pixels from " + std::to_string(first % kWidth) + "," +
               std::to_string(first / kWidth);
    }

    CDC screen, mem;
    CBitmap bitmap;
    CBitmap* old = nullptr;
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
