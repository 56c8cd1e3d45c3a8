/*
 * Checks how an XWindow pane paints itself and answers the mouse. Draw renders the content into a
 * back buffer when it is dirty, copies the buffer to the pane's place, and then runs the quick
 * parts over it: overlay, cross, info and border. Without a usable buffer the content goes
 * directly to the target DC. SetRect triggers a layout, and the next Draw fits the buffer to the
 * new size. The mouse handlers store the last point, from which the cross index follows.
 */
#include "app/charts/chart_pane.h"
#include "tests/app/charts/chart_test_support.h"

using namespace chart_test;

namespace {

constexpr COLORREF kContent = RGB(0, 0, 200);

// A pane that counts what the paint sequence calls and draws its content in one colour.
class CountingPane : public XWindow {
public:
    using XWindow::XWindow;
    std::vector<std::string> calls;
    CDC* contentDc = nullptr;
    int layouts = 0;

    // SetRect calls this when the rectangle changes. Invalidate marks the content dirty, so the
    // next Draw renders it for the new size.
    void Layout() override {
        ++layouts;
        Invalidate();
    }
    void DrawContent(CDC* dc) override {
        calls.push_back("content");
        contentDc = dc;
        // The coordinates are local to the pane, with 0, 0 as its corner. The same call therefore
        // serves both the back buffer and a direct draw, where the base class has to shift the
        // origin.
        dc->FillSolidRect(0, 0, m_rect.Width(), m_rect.Height(), kContent);
    }
    void DrawOverlay(CDC*) override { calls.push_back("overlay"); }
    void DrawCross(CDC*) override { calls.push_back("cross"); }
    void DrawInfo(CDC*) override { calls.push_back("info"); }
    void DrawBorder(CDC* dc) override {
        calls.push_back("border");
        XWindow::DrawBorder(dc);
    }
    // Slots are 10 pixels wide from the pane's left edge, with no bounds check: in a pane starting
    // at 20, x 55 gives 3 and x 150, outside it, gives 13.
    int IndexFromPoint(const POINT* p) override { return (p->x - m_rect.left) / 10; }

    CBitmap* Buffer() const { return m_bitmap.get(); }
    CDC* MemoryDc() const { return m_memDC.get(); }
    // Needs an existing bitmap, so call it only after a buffered Draw and before
    // ReleaseBackBuffer.
    SIZE BufferSize() const {
        BITMAP bm{};
        m_bitmap->GetBitmap(&bm);
        return SIZE{bm.bmWidth, bm.bmHeight};
    }
};

class PaneTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        ASSERT_TRUE(CreateTop(owner, 0, 0, 200, 150));
    }
    void TearDown() override {
        owner.DestroyWindow();
        ChartTest::TearDown();
    }
    CWnd owner;
};

TEST_F(PaneTest, TheContentIsRedrawnOnlyWhenDirtyTheQuickPartsOnEveryPaint) {
    CountingPane pane(&owner);
    pane.SetRect(CRect(20, 10, 120, 70));
    auto screen = Canvas(200, 150);
    pane.Draw(&screen->dc);
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"content", "overlay", "info", "border"}));
    EXPECT_EQ(pane.contentDc, pane.MemoryDc()) << "into the back buffer";
    EXPECT_EQ(screen->dc.GetPixel(20, 10), kContent) << "copied to the pane's place";
    EXPECT_EQ(screen->dc.GetPixel(119, 69), kContent);
    EXPECT_EQ(screen->dc.GetPixel(120, 69), kCanvas);

    pane.calls.clear();
    // Wiping the target first means the content colour found below can only come from copying the
    // buffer, since DrawContent is not called this time.
    screen->dc.FillSolidRect(0, 0, 200, 150, kCanvas);
    pane.Draw(&screen->dc);
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"overlay", "info", "border"}));
    EXPECT_EQ(screen->dc.GetPixel(50, 40), kContent) << "a clean buffer is still copied";

    pane.ShowCross(true);
    pane.Invalidate();
    pane.calls.clear();
    pane.Draw(&screen->dc);
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"content", "overlay", "cross", "info", "border"}));

    pane.Show(false);
    pane.calls.clear();
    pane.Invalidate();
    pane.Draw(&screen->dc);
    EXPECT_TRUE(pane.calls.empty()) << "a hidden pane draws nothing";
    EXPECT_NE(pane.Buffer(), nullptr) << "and keeps its buffer";
}

TEST_F(PaneTest, TheBufferGrowsWithThePaneAndIsKeptWhenItShrinks) {
    CountingPane pane(&owner);
    pane.SetRect(CRect(0, 0, 100, 60));
    EXPECT_EQ(pane.layouts, 1);
    pane.SetRect(CRect(0, 0, 100, 60));
    EXPECT_EQ(pane.layouts, 1) << "an equal rectangle lays out nothing";
    auto screen = Canvas(200, 150);
    pane.Draw(&screen->dc);
    const HGDIOBJ first = pane.Buffer()->GetSafeHandle();
    EXPECT_EQ(pane.BufferSize().cx, 100);

    pane.SetRect(CRect(0, 0, 80, 40));
    pane.Draw(&screen->dc);
    EXPECT_EQ(pane.Buffer()->GetSafeHandle(), first) << "shrinking keeps the larger bitmap";
    EXPECT_EQ(pane.BufferSize().cx, 100);

    // Growth in one direction is enough to replace the bitmap. The new one takes the pane's
    // present size and not the larger of old and new, so the height drops from 60 to 40.
    pane.SetRect(CRect(0, 0, 150, 40));
    pane.Draw(&screen->dc);
    EXPECT_NE(pane.Buffer()->GetSafeHandle(), first) << "growing replaces it";
    EXPECT_EQ(pane.BufferSize().cx, 150);
    EXPECT_EQ(pane.BufferSize().cy, 40);

    pane.ReleaseBackBuffer();
    EXPECT_EQ(pane.Buffer(), nullptr);
    EXPECT_EQ(pane.MemoryDc(), nullptr);
}

TEST_F(PaneTest, WithoutABufferTheContentGoesStraightToThePanesPlace) {
    struct Case {
        const char* what;
        CWnd* owner;
        CRect rect;
    };
    // Never created, so it has no window handle, unlike the owner made in SetUp.
    CWnd noHandle;
    const Case cases[] = {
        {"no width", &owner, CRect(30, 20, 30, 80)},
        {"no height", &owner, CRect(30, 20, 90, 20)},
        {"an owner without a window", &noHandle, CRect(30, 20, 90, 80)},
        {"no owner", nullptr, CRect(30, 20, 90, 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingPane pane(c.owner);
        pane.SetRect(c.rect);
        auto screen = Canvas(200, 150);
        pane.Draw(&screen->dc);
        EXPECT_EQ(pane.Buffer(), nullptr);
        EXPECT_EQ(pane.contentDc, &screen->dc);
        // An empty pane has no pixel to look at, but its content is still drawn, as contentDc
        // shows.
        if (!CRect(c.rect).IsRectEmpty()) {
            EXPECT_EQ(screen->dc.GetPixel(30, 20), kContent);
            EXPECT_EQ(screen->dc.GetPixel(0, 0), kCanvas) << "not at the screen's origin";
        }
    }
}

TEST_F(PaneTest, BorderLinesLeaveTheirEndPointsOut) {
    struct Case {
        uint32_t flags;
        POINT lit, dark;
    };
    const CRect r(20, 10, 120, 70);
    // GDI lines leave out their last point. The left line runs from 20, 10 to 20, 70 and does not
    // light the latter, which the bottom line does light as its start; hence one flag at a time.
    // The right and bottom lines lie at x 120 and y 70, just past the pane's last pixels.
    const Case cases[] = {
        {XWindow::kLeftBorder, {20, 10}, {20, 70}},   {XWindow::kRightBorder, {120, 69}, {120, 70}},
        {XWindow::kTopBorder, {119, 10}, {120, 10}},  {XWindow::kBottomBorder, {20, 70}, {120, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        XWindow pane(&owner);
        pane.SetRect(r);
        pane.SetBorder(c.flags);
        auto screen = Canvas(200, 150);
        pane.Draw(&screen->dc);
        EXPECT_EQ(screen->dc.GetPixel(c.lit.x, c.lit.y), XGetColor(4));
        EXPECT_EQ(screen->dc.GetPixel(c.dark.x, c.dark.y), kCanvas);
    }
    // The palette is read again on ApplyColors.
    XWindow pane(&owner);
    pane.SetRect(r);
    pane.ApplyColors();
    auto screen = Canvas(200, 150);
    pane.Invalidate();
    pane.Draw(&screen->dc);
    EXPECT_EQ(screen->dc.GetPixel(50, 40), XGetColor(1)) << "the base content is the background";
}

TEST_F(PaneTest, MouseHandlersRecordThePointAndFollowTheCross) {
    CountingPane pane(&owner);
    pane.SetRect(CRect(20, 10, 120, 70));
    EXPECT_EQ(pane.GetMousePoint().x, -1);
    struct Step {
        const char* what;
        std::function<int()> event;
        int answer;
        POINT mouse;
        int crossIndex;
    };
    // The steps share one pane, so each starts from the state the one before left, and their order
    // matters. The point is recorded even when the answer is 0. The cross follows moves and inside
    // presses while shown; a release leaves it alone, so x 100 keeps index 2 instead of giving 8.
    // ShowCross's own result is dropped, and the 1 after the comma stands in as the answer.
    const Step steps[] = {
        {"a move anywhere", [&] { return pane.OnMouseMove(0, 55, 30); }, 1, {55, 30}, 0},
        {"the same point again", [&] { return pane.OnMouseMove(0, 55, 30); }, 0, {55, 30}, 0},
        {"the cross shown follows the mouse", [&] { return pane.ShowCross(true), 1; }, 1, {55, 30}, 3},
        {"a move outside still counts", [&] { return pane.OnMouseMove(0, 150, 30); }, 1, {150, 30}, 13},
        {"a press outside", [&] { return pane.OnLButtonDown(0, 5, 5); }, 0, {5, 5}, 13},
        {"a press inside", [&] { return pane.OnLButtonDown(0, 45, 20); }, 1, {45, 20}, 2},
        {"a release outside", [&] { return pane.OnLButtonUp(0, 130, 20); }, 0, {130, 20}, 2},
        {"a right release inside", [&] { return pane.OnRButtonUp(0, 100, 20); }, 1, {100, 20}, 2},
        {"the cross hidden", [&] { return pane.ShowCross(false), 1; }, 1, {100, 20}, 2},
        {"a double click moves the cross anyway", [&] { return pane.OnLButtonDblClk(0, 90, 20); }, 1, {90, 20}, 7},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.event(), s.answer);
        EXPECT_EQ(pane.GetMousePoint().x, s.mouse.x);
        EXPECT_EQ(pane.GetMousePoint().y, s.mouse.y);
        EXPECT_EQ(pane.GetCrossIndex(), s.crossIndex);
    }
    // The left and top edges belong to the pane, the right edge does not.
    EXPECT_TRUE(pane.HitTest(CPoint(20, 10)));
    EXPECT_FALSE(pane.HitTest(CPoint(120, 10)));
    POINT p{25, 15};
    pane.ClientToLocal(&p);
    EXPECT_EQ(p.x, 5);
    pane.LocalToClient(&p);
    EXPECT_EQ(p.y, 15);
}

}  // namespace
