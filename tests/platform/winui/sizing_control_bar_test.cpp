/*
 * Docks one sizing bar at the four sides of a real frame window, then floats it, measuring its
 * window and client rectangles after each move. The bar keeps separate sizes for vertical,
 * horizontal and floating use, and gives up a strip of its window for the sizing edge when docked.
 * Layout has to settle before measuring, hence the Pump after every docking or recalculation. The
 * second test covers the style that stretches a child over the client area.
 */
#include "gui_fixture.h"

#include "platform/winui/sizing_control_bar.h"

using namespace qen::winui::testing;

namespace {
constexpr UINT kBarId = AFX_IDW_CONTROLBAR_FIRST + 0x30;

// Gives the window rectangle of w in the client coordinates of the window passed as frame, which
// may also be the bar when a child is measured.
CRect InFrame(CWnd* frame, CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r;
}

// The frame is on the heap because it deletes itself when destroyed. TearDown therefore checks its
// handle and never calls delete.
class SizingBarTest : public GuiTest {
protected:
    CFrameWnd* frame = nullptr;
    CSSizingControlBar bar;

    void SetUp() override {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 440)));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(bar.Create(L"bar", frame, CSize(120, 90), kBarId));
        bar.m_szHorz = CSize(300, 70);
        bar.m_szVert = CSize(140, 200);
        bar.m_szFloat = CSize(220, 110);
        bar.EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override {
        if (frame && frame->m_hWnd) frame->DestroyWindow();  // the frame deletes itself
        GuiTest::TearDown();
    }
};

TEST_F(SizingBarTest, EachPositionHasItsOwnSizeAndASizingEdgeOnItsInnerSide) {
    CRect client;
    frame->GetClientRect(&client);
    struct Case {
        UINT dock;
        CSize window;      // 0: the whole edge
        // Only the strip's thickness and direction are used below. A zero extent marks the side
        // that runs along the whole bar: CRect(135, 0, 140, 0) is 5 wide, so a left bar 140 wide
        // has a client width of 135 and keeps its full height.
        CRect inner_edge;  // the non-client strip, in window coordinates
    } cases[] = {
        {AFX_IDW_DOCKBAR_LEFT, CSize(140, 0), CRect(135, 0, 140, 0)},
        {AFX_IDW_DOCKBAR_RIGHT, CSize(140, 0), CRect(0, 0, 5, 0)},
        {AFX_IDW_DOCKBAR_TOP, CSize(0, 70), CRect(0, 65, 0, 70)},
        {AFX_IDW_DOCKBAR_BOTTOM, CSize(0, 70), CRect(0, 0, 0, 5)},
    };
    for (const Case& c : cases) {
        frame->DockControlBar(&bar, c.dock);
        Pump();
        EXPECT_EQ(bar.GetDockBarID(), c.dock);
        const CRect at = InFrame(frame, &bar);
        if (c.window.cx) {
            EXPECT_EQ(at.Width(), c.window.cx) << std::hex << c.dock;
            EXPECT_EQ(at.Height(), client.Height()) << std::hex << c.dock;
        } else {
            EXPECT_EQ(at.Height(), c.window.cy) << std::hex << c.dock;
            EXPECT_EQ(at.Width(), client.Width()) << std::hex << c.dock;
        }
        // The client area is the window less the edge strip.
        CRect inner;
        bar.GetClientRect(&inner);
        const int edge = c.inner_edge.Width() ? c.inner_edge.Width() : c.inner_edge.Height();
        EXPECT_EQ(inner.Width() + (c.inner_edge.Width() ? edge : 0), at.Width()) << std::hex << c.dock;
        EXPECT_EQ(inner.Height() + (c.inner_edge.Height() ? edge : 0), at.Height()) << std::hex << c.dock;
        CPoint origin(0, 0);
        bar.ClientToScreen(&origin);
        CRect window;
        bar.GetWindowRect(&window);
        // The client origin moves only when the strip is on the left or top of the bar, as it is
        // when docked right or bottom. For the other two sides the strip lies beyond the client
        // area and the offset is 0.
        EXPECT_EQ(origin.x - window.left, c.dock == AFX_IDW_DOCKBAR_RIGHT ? 5 : 0);
        EXPECT_EQ(origin.y - window.top, c.dock == AFX_IDW_DOCKBAR_BOTTOM ? 5 : 0);
    }

    frame->FloatControlBar(&bar, CPoint(700, 100));
    Pump();
    EXPECT_EQ(bar.GetDockBarID(), AFX_IDW_DOCKBAR_FLOAT);
    CRect inner;
    bar.GetClientRect(&inner);
    EXPECT_EQ(inner.Size(), CSize(220, 110)) << "floating: the floating size, no edge";
}

TEST_F(SizingBarTest, WithTheSizeChildStyleTheFirstChildFillsTheClientArea) {
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    CWnd child;
    ASSERT_TRUE(CreateChild(child, bar, CRect(0, 0, 10, 10), 1));
    for (bool fit : {false, true}) {
        bar.m_dwSizingStyle = fit ? SIZING_FIT_CHILD : 0;
        // Growing the width in each round, 140 to 160 and then 180, makes the layout really resize
        // the bar, so the child has something to follow or ignore.
        bar.m_szVert.cx += 20;
        frame->RecalcLayout();
        Pump();
        CRect inner;
        bar.GetClientRect(&inner);
        EXPECT_EQ(InFrame(&bar, &child), fit ? inner : CRect(0, 0, 10, 10)) << fit;
    }
}
}  // namespace
