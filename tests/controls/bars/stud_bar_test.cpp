/*
 * Tests a CSWidgetBar docked in a frame window: its caption strip, the single page it holds,
 * closing, resizing by its inner edge and dragging to another side. Tests add a bar through the
 * shared fixture, act on it with mouse, focus or frame calls, and then compare its geometry and
 * painted pixels. The caption lies outside the client area, so its pixels are read at negative y.
 * Caption colours change only after an idle update, which the tests send themselves.
 */
#include "bars_fixture.h"

#include "controls/bars/bar_caption.h"

using namespace qen::winui::testing;
using namespace bars_test;

namespace {
// How far the client area starts below the window's top: the caption strip of a docked bar.
int CaptionDepth(CWnd* bar) {
    CRect window;
    bar->GetWindowRect(&window);
    CPoint origin(0, 0);
    bar->ClientToScreen(&origin);
    return origin.y - window.top;
}

// Whether the caption band holds a pixel of the text colour (the title's strokes).
bool TitleInkOf(CWnd* bar, COLORREF ink) {
    // Client row 0 lies just below the 18-pixel caption, so rows -16 to -3 cover the strip without
    // its outermost lines.
    for (int y = -16; y < -2; ++y)
        for (int x = 6; x < 60; ++x) {
            const COLORREF c = BackingPixel(bar, x, y);
            // Each channel may differ by up to 47, so softened strokes still count: an ink value
            // of 100 accepts 53 to 147.
            auto near = [](int a, int b) { return a > b - 48 && a < b + 48; };
            if (near(GetRValue(c), GetRValue(ink)) && near(GetGValue(c), GetGValue(ink)) && near(GetBValue(c), GetBValue(ink)))
                return true;
        }
    return false;
}

class StudBarTest : public BarsTest {
protected:
    // Docking is allowed on all four sides, because the tests below use the left, right and bottom
    // ones.
    void SetUp() override { Open(CBRS_ALIGN_ANY); }
};

TEST_F(StudBarTest, ADockedBarKeepsAnEighteenPixelCaptionThatFloatingDrops) {
    CSWidgetBar* bar = AddBar(L"自选股", AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(CaptionDepth(bar), 18);
    // Row -9 is halfway up the caption, and x 80 lies to the right of the range TitleInkOf scans
    // for the title.
    EXPECT_EQ(BackingPixel(bar, 80, -9), kInactiveCaptionColor);

    frame->FloatControlBar(bar, CPoint(720, 200));
    Pump();
    ASSERT_TRUE(bar->IsFloating());
    EXPECT_EQ(CaptionDepth(bar), 0) << "the small frame's caption replaces the bar's";

    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
    Pump();
    EXPECT_EQ(bar->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(CaptionDepth(bar), 18);
    EXPECT_EQ(BackingPixel(bar, 80, -9), kInactiveCaptionColor);
    CRect client;
    bar->GetClientRect(&client);
    EXPECT_EQ(InFrame(bar, pages[0].get()).Size(), client.Size()) << "the page fills the smaller client area";
}

TEST_F(StudBarTest, FocusInsideMakesTheCaptionActiveAtTheNextIdleUpdate) {
    CSWidgetBar* bar = AddBar(L"自选股", AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(bar, nullptr);
    pages[0]->SetFocus();
    Pump();
    EXPECT_EQ(BackingPixel(bar, 80, -9), kInactiveCaptionColor) << "nothing changes before the idle update";

    // The update is sent by hand, and deep, because a docked bar is a child of its dock bar and
    // not of the frame itself.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    Pump();
    EXPECT_TRUE(bar->IsCaptionActive());
    EXPECT_EQ(BackingPixel(bar, 80, -9), kActiveCaptionColor);
    EXPECT_TRUE(TitleInkOf(bar, kActiveCaptionText));

    frame->pane->SetFocus();
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    Pump();
    EXPECT_FALSE(bar->IsCaptionActive());
    EXPECT_EQ(BackingPixel(bar, 80, -9), kInactiveCaptionColor);
    EXPECT_TRUE(TitleInkOf(bar, kInactiveCaptionText));
}

TEST_F(StudBarTest, AWidgetBarTakesOneWindowOnly) {
    CSWidgetBar* bar = AddBar(L"自选股", AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(bar, nullptr);
    CEdit second, unmade;
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 300));
    for (CWnd* w : {static_cast<CWnd*>(&second), static_cast<CWnd*>(&unmade), static_cast<CWnd*>(nullptr)})
        EXPECT_FALSE(bar->AppendWnd(w));
    EXPECT_EQ(second.GetParent(), frame);
    // GW_CHILD gives the topmost child, so the page must still be there and the refused edit must
    // not have slipped in above it.
    EXPECT_EQ(CWnd::FromHandle(::GetWindow(bar->m_hWnd, GW_CHILD)), pages[0].get());
    CRect client;
    bar->GetClientRect(&client);
    EXPECT_EQ(InFrame(bar, pages[0].get()).Size(), client.Size());
    second.DestroyWindow();
}

TEST_F(StudBarTest, TheCloseButtonHidesTheBarAndItsRoomGoesToThePane) {
    CSWidgetBar* bar = AddBar(L"自选股", AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(InFrame(frame, frame->pane).left, InFrame(frame, bar).right);
    ClickCaptionButton(bar, bar->GetCloseButton());
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(InFrame(frame, frame->pane).left, 0);
}

// A point on the sizing edge of a docked bar, in screen coordinates.
CPoint EdgePoint(CSSizingControlBar* bar) {
    CRect w;
    bar->GetWindowRect(&w);
    // The sizing edge faces the middle of the frame, so a left bar is gripped at its right. Two
    // pixels inwards keeps the point inside the window, as a CRect's right and bottom are
    // exclusive. The default covers the bottom side.
    switch (bar->GetDockBarID()) {
        case AFX_IDW_DOCKBAR_LEFT: return CPoint(w.right - 2, w.CenterPoint().y);
        case AFX_IDW_DOCKBAR_RIGHT: return CPoint(w.left + 2, w.CenterPoint().y);
        case AFX_IDW_DOCKBAR_TOP: return CPoint(w.CenterPoint().x, w.bottom - 2);
        default: return CPoint(w.CenterPoint().x, w.top + 2);
    }
}

CPoint ScreenToClientOf(CWnd* w, CPoint p) {
    w->ScreenToClient(&p);
    return p;
}

TEST_F(StudBarTest, DraggingTheInnerEdgeResizesTheBar) {
    struct Case {
        const char* name;
        UINT side;
        CSize move;
        int grows;  // INT_MIN: down to the smallest size
    } cases[] = {
        {"left, outwards", AFX_IDW_DOCKBAR_LEFT, CSize(40, 0), 40},
        {"left, far inwards", AFX_IDW_DOCKBAR_LEFT, CSize(-1000, 0), INT_MIN},
        {"right, towards the middle", AFX_IDW_DOCKBAR_RIGHT, CSize(-30, 0), 30},
        {"bottom, upwards", AFX_IDW_DOCKBAR_BOTTOM, CSize(0, -25), 25},
    };
    for (const Case& c : cases) {
        CSWidgetBar* bar = AddBar(L"板块", c.side, 120);
        ASSERT_NE(bar, nullptr) << c.name;
        const bool horz = c.side == AFX_IDW_DOCKBAR_BOTTOM;
        auto size_of = [&] {
            const CRect r = InFrame(frame, bar);
            return horz ? r.Height() : r.Width();
        };
        const int before = size_of();
        const CPoint from = EdgePoint(bar), to = from + c.move;
        MouseDown(bar, ScreenToClientOf(bar, from));
        EXPECT_TRUE(bar->m_bTracking) << c.name;
        MouseMoveScreen(to);
        // The point is converted only now, because the origin of a right or bottom bar shifts as
        // it grows and an earlier conversion could be stale.
        MouseUp(bar, ScreenToClientOf(bar, to));
        Pump();
        EXPECT_FALSE(bar->m_bTracking) << c.name;
        // A move of -1000 is far more than the bar's width, so the result is the minimum size.
        // Otherwise 40 outwards turns a width of 120 into 160.
        EXPECT_EQ(size_of(), c.grows == INT_MIN ? bar->m_szMinVert.cx : before + c.grows) << c.name;
        // Hiding the bar without delay gives its room back before the next case measures a new
        // one.
        frame->ShowControlBar(bar, FALSE, FALSE);
    }
}

TEST_F(StudBarTest, WithoutLiveDraggingAnInvertedTrackerShowsTheNewEdgeUntilRelease) {
    CSWidgetBar* bar = AddBar(L"板块", AFX_IDW_DOCKBAR_LEFT, 120);
    ASSERT_NE(bar, nullptr);
    bar->m_bDragShowContent = FALSE;
    const int before = InFrame(frame, bar).Width();
    const CPoint from = EdgePoint(bar), to = from + CSize(50, 0);
    // Where the tracker will be: the edge 50 pixels on, in the frame's client area.
    CPoint probe = to;
    frame->ScreenToClient(&probe);
    // These are read before the press. Two neighbours are kept because a change in either is
    // enough below, should the tracker's pattern skip one.
    const COLORREF plain[2] = {BackingPixel(frame, probe.x, probe.y), BackingPixel(frame, probe.x + 1, probe.y)};

    MouseDown(bar, ScreenToClientOf(bar, from));
    MouseMoveScreen(to);
    Pump();
    EXPECT_EQ(InFrame(frame, bar).Width(), before) << "the bar keeps its size while the tracker moves";
    EXPECT_TRUE(BackingPixel(frame, probe.x, probe.y) != plain[0] || BackingPixel(frame, probe.x + 1, probe.y) != plain[1])
        << "the tracker inverts the frame where the edge would go";

    MouseUp(bar, ScreenToClientOf(bar, to));
    Pump();
    EXPECT_EQ(InFrame(frame, bar).Width(), before + 50);
}

// Ends a bar drag from inside its loop: the mouse goes to `drop` and its button comes up.
struct DragEnd {
    // A timer callback receives no pointer of its own, so the target travels in statics that must
    // be set before the timer starts.
    static inline CPoint drop;
    static inline CWnd* over = nullptr;
    static void Fire(HWND hwnd, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(hwnd, id);
        MouseMoveScreen(drop);
        CPoint p = drop;
        over->ScreenToClient(&p);
        MouseUp(over, p);
    }
};

TEST_F(StudBarTest, APressOnTheCaptionAwayFromItsButtonsDragsTheBarToAnotherEdge) {
    CSWidgetBar* bar = AddBar(L"自选股", AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(bar, nullptr);
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    DragEnd::drop = CPoint(client.right - 8, client.CenterPoint().y);
    DragEnd::over = frame->pane;
    // The timer is armed before the press, because the drag loop runs inside it and needs Fire to
    // end it. Fire kills the timer first, so the release is sent once.
    ASSERT_TRUE(::SetTimer(frame->m_hWnd, 77, 20, &DragEnd::Fire));
    // The point is given from the window's corner: 9 is mid-caption and becomes client y 9 - 18 =
    // -9.
    MouseDown(bar, WindowToClient(bar, CPoint(30, 9)));
    Pump();
    EXPECT_EQ(bar->GetDockBarID(), AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_EQ(CaptionDepth(bar), 18);
}
}  // namespace
