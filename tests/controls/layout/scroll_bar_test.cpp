// The skinned scroll bar: part lengths, the standard messages, drawing from the skin, the
// repeating arrows and the dragged thumb.
#include "controls/layout/scroll_bar.h"
#include "skin_file.h"
#include "tests/platform/winui/gui_fixture.h"
#include "platform/winui/testing_timers.h"

#include <unistd.h>

#include <cstdio>

using namespace layout_test;
using namespace qen::winui::testing;

namespace {

// Side of a skin cell in pixels. It is also the bar's breadth and the full length of an arrow.
constexpr int kCell = 16;
// Columns of the skin, passed to SkinColour as its column argument.
constexpr int kArrowFirst = 0, kArrowSecond = 1, kThumb = 2, kShaft = 3, kGrip = 4;
// Rows of the skin, one for each state a part can be drawn in.
constexpr int kNormal = 0, kHot = 1, kPressed = 2, kDisabled = 3;

// Exposes the part lengths.
class ProbeBar : public CSScrollBar {
public:
    // The order is first arrow, shaft before the thumb, thumb, shaft after it, second arrow.
    std::vector<int> Parts() const { return std::vector<int>(std::begin(m_nPartLength), std::end(m_nPartLength)); }
};

// Holds the window that hears the bar, the bar itself and the path of a skin file written afresh
// for each test. A test calls Make for a vertical bar and then reads parts, pixels or codes.
class ScrollBarTest : public GuiTest {
protected:
    RecordingWnd parent;
    ProbeBar bar;
    std::string skin;

    void SetUp() override {
        // The process id keeps test runs side by side from writing or removing each other's skin.
        skin = ::testing::TempDir() + "qen_scroll_skin_" + std::to_string(getpid()) + ".bmp";
        ASSERT_TRUE(WriteSkin(skin, kCell));
        ASSERT_TRUE(CreateTop(parent, 20, 20, 200, 260));
    }
    void TearDown() override {
        // The bar goes before the base class clears up, while its parent window still exists.
        bar.DestroyWindow();
        std::remove(skin.c_str());
        GuiTest::TearDown();
    }
    // A vertical bar `length` high, skinned, with a scroll state.
    void Make(int length, int min, int max, UINT page, int pos, DWORD style = SSBS_GRIPPER) {
        // The width of 30 is provisional: loading the skin sets the breadth to one cell, plus the
        // frame if there is one.
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | style, CRect(10, 10, 40, 10 + length), &parent, 77));
        const std::wstring name(skin.begin(), skin.end());
        ASSERT_TRUE(bar.SetCtrlBitmap(name.c_str(), TRUE));
        SCROLLINFO si{sizeof(si), SIF_ALL, min, max, page, pos, 0};
        bar.SetScrollInfo(&si);
        // Lets the pending paint run, so that pixels can be read straight after Make.
        Pump();
    }
    // The scroll codes the parent has heard, each with the position sent; every one names the bar.
    std::vector<std::pair<UINT, int>> Codes() {
        std::vector<std::pair<UINT, int>> out;
        // Reads the whole log each time, so the codes add up over a test and earlier ones stay in
        // the list.
        for (const Received& r : parent.log)
            if (r.message == WM_VSCROLL || r.message == WM_HSCROLL) {
                EXPECT_EQ(reinterpret_cast<HWND>(r.lp), bar.m_hWnd);
                out.emplace_back(LOWORD(r.wp), static_cast<int>(HIWORD(r.wp)));
            }
        return out;
    }
    COLORREF At(int x, int y) { return BackingPixel(&bar, x, y); }
};

// Of 200 pixels the arrows take 32, which leaves a track of 168. A page of 10 out of 100 gives a
// thumb of 16.8, rounded to 17, and 151 pixels to travel. Position 90, which is 99 - 10 + 1, is
// the last one and puts all 151 before the thumb. A track of 6 has no room for the smallest thumb
// of 8, so it has none. Two arrows in 30 pixels get 15 each.
TEST_F(ScrollBarTest, ThePartsShareTheBarByPageAndPosition) {
    struct Case {
        const char* name;
        int length, min, max;
        UINT page;
        int pos;
        DWORD style;
        std::vector<int> parts;
    } cases[] = {
        {"at the start", 200, 0, 99, 10, 0, 0, {16, 0, 17, 151, 16}},
        {"at the end", 200, 0, 99, 10, 90, 0, {16, 151, 17, 0, 16}},
        {"framed", 202, 0, 99, 10, 90, SSBS_BORDER, {16, 151, 17, 0, 16}},
        {"too short for a track", 30, 0, 99, 10, 0, 0, {15, 0, 0, 0, 15}},
        {"no page: a thumb one cell long", 200, 0, 99, 0, 0, 0, {16, 0, 16, 152, 16}},
        {"a tiny page: a thumb of 8", 200, 0, 9999, 1, 0, 0, {16, 0, 8, 160, 16}},
        {"a page of everything fills the track", 200, 0, 99, 100, 0, 0, {16, 0, 168, 0, 16}},
        {"a track shorter than the smallest thumb", 38, 0, 99, 1, 0, 0, {16, 6, 0, 0, 16}},
    };
    for (const Case& c : cases) {
        Make(c.length, c.min, c.max, c.page, c.pos, c.style);
        EXPECT_EQ(bar.Parts(), c.parts) << c.name;
        CRect window;
        bar.GetWindowRect(&window);
        EXPECT_EQ(window.Width(), c.style & SSBS_BORDER ? 18 : 16) << c.name;  // sized to the skin
        // The same bar object is created again for the next case, so its window has to go first.
        bar.DestroyWindow();
    }
}

// The steps build on each other, each starting from the state the last one left. With a page of 10
// the highest position is max - page + 1: 90 for a maximum of 99, and 41 once it is 50. The
// reversed range 30 to 10 becomes 30 to 30.
TEST_F(ScrollBarTest, TheStandardMessagesAnswerFromTheBarsOwnStateAndClampIt) {
    Make(200, 0, 99, 10, 0);
    struct Step {
        const char* name;
        UINT message;
        WPARAM wp;
        LPARAM lp;
        LRESULT answer;
        int pos_after;
    } steps[] = {
        {"a new position answers the old one", SBM_SETPOS, 50, TRUE, 0, 50},
        {"another", SBM_SETPOS, 60, TRUE, 50, 60},
        {"the same position answers 0", SBM_SETPOS, 60, TRUE, 0, 60},
        {"beyond the range: clamped to max - page + 1", SBM_SETPOS, 500, TRUE, 60, 90},
        {"a narrower range moves the position", SBM_SETRANGE, 0, 50, 90, 41},
        {"a range that keeps it answers 0", SBM_SETRANGEREDRAW, 0, 60, 0, 41},
        {"a reversed range collapses", SBM_SETRANGE, 30, 10, 41, 30},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(bar.SendMessage(s.message, s.wp, s.lp), s.answer) << s.name;
        EXPECT_EQ(bar.SendMessage(SBM_GETPOS), s.pos_after) << s.name;
    }
    int lo = -1, hi = -1;
    bar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 30);
    EXPECT_EQ(hi, 30);

    // Only what is asked is filled in; the rest of the caller's record is cleared.
    SCROLLINFO si{sizeof(si), SIF_PAGE, 7, 7, 7, 7, 7};
    EXPECT_TRUE(bar.SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si)));
    EXPECT_EQ(si.nPage, 1u);  // the page is cut to the one-value range
    // These four fields went in as 7, so a sum of 0 shows that they were cleared and not just left
    // alone.
    EXPECT_EQ(si.nMin + si.nMax + si.nPos + si.nTrackPos, 0);
    // An empty mask asks for nothing, and the message answers FALSE.
    si.fMask = 0;
    EXPECT_FALSE(bar.SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si)));

    EXPECT_EQ(bar.SendMessage(SBM_ENABLE_ARROWS, ESB_DISABLE_LTUP), 1);
    // The ESB values run from 0 to 3, so 7 is refused.
    EXPECT_EQ(bar.SendMessage(SBM_ENABLE_ARROWS, 7), 0);
}

// A window that keeps its vertical scroll bar in a skinned control.
class ScrolledWnd : public CWnd {
public:
    // Points to a bar the test owns; null until the test sets it.
    CScrollBar* vertical = nullptr;
    // The owner's calls for SB_VERT are led to this control. For SB_HORZ the answer is null.
    CScrollBar* GetScrollBarCtrl(int which) const override { return which == SB_VERT ? vertical : nullptr; }
};

TEST_F(ScrollBarTest, AnOwnersScrollCallsReachTheSkinnedBar) {
    ScrolledWnd owner;
    ASSERT_TRUE(CreateTop(owner, 300, 20, 100, 100));
    // The bar starts with an empty range, so the values read below can only have come through the
    // owner.
    Make(200, 0, 0, 0, 0);
    owner.vertical = &bar;
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 199, 20, 30, 0};
    owner.SetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(bar.GetScrollPos(), 30);
    EXPECT_EQ(owner.GetScrollPos(SB_VERT), 30);
    // The limit is the last position that can be reached: 199 - 20 + 1 = 180.
    EXPECT_EQ(owner.GetScrollLimit(SB_VERT), 180);
}

TEST_F(ScrollBarTest, EachPartIsCutFromTheSkinInTheRowOfItsState) {
    // Half the range is one page, so the thumb gets 168 x 50 / 100 = 84 pixels and the shaft after
    // it the other 84.
    Make(200, 0, 99, 50, 0);  // thumb 84 long, with its grip
    ASSERT_EQ(bar.Parts(), (std::vector<int>{16, 0, 84, 84, 16}));
    struct Probe {
        const char* what;
        int y;
        COLORREF colour;
    };
    // The default x of 8 is the middle of the bar, inside the coloured part of the grip cell.
    auto check = [&](std::initializer_list<Probe> probes, int x = 8) {
        for (const Probe& p : probes) EXPECT_EQ(At(x, p.y), p.colour) << p.what;
    };
    check({
        {"first arrow", 3, SkinColour(kArrowFirst, kNormal, 3)},
        {"thumb head", 16, SkinColour(kThumb, kNormal, 0)},
        {"thumb middle repeats the middle line", 40, SkinColour(kThumb, kNormal, 8)},
        {"thumb tail", 99, SkinColour(kThumb, kNormal, 15)},
        // The grip is centred on the thumb: its top at 16 + (84 - 16 + 1) / 2 = 50.
        {"grip middle", 58, SkinColour(kGrip, kNormal, 58 - 50)},
        {"shaft repeats its cell", 100 + 20, SkinColour(kShaft, kNormal, 4)},
        {"second arrow", 199, SkinColour(kArrowSecond, kNormal, 15)},
    });
    // The grip's white edge is 16 / 4 = 4 pixels wide, so x = 1 falls in it.
    check({{"the grip's white edge shows the thumb", 58, SkinColour(kThumb, kNormal, 8)}}, 1);

    // The hot part, under the mouse with the button up.
    MouseMove(&bar, CPoint(8, 190));
    check({{"hot second arrow", 190, SkinColour(kArrowSecond, kHot, 6)}, {"thumb not hot", 40, SkinColour(kThumb, kNormal, 8)}});
    // A disabled arrow.
    bar.EnableScrollBar(ESB_DISABLE_LTUP);
    check({{"disabled first arrow", 3, SkinColour(kArrowFirst, kDisabled, 3)}});

    // With no room for a track the arrows lose their middles.
    bar.MoveWindow(10, 10, 16, 30);
    Pump();
    check({{"short arrow, head", 6, SkinColour(kArrowFirst, kDisabled, 6)},
           {"short arrow, tail", 7, SkinColour(kArrowFirst, kDisabled, 8)},
           {"second short arrow", 15, SkinColour(kArrowSecond, kHot, 0)}});
}

TEST_F(ScrollBarTest, AFramedBarDrawsItsFrameAndMovesThePartsIn) {
    Make(202, 0, 99, 10, 0, SSBS_BORDER);
    bar.SetBorderColor(RGB(1, 2, 3));
    // The new frame colour shows only after a repaint, so the bar is invalidated and the paint is
    // run before any pixel is read.
    bar.Invalidate(FALSE);
    Pump();
    EXPECT_EQ(At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(At(17, 100), RGB(1, 2, 3));
    EXPECT_EQ(At(8, 1), SkinColour(kArrowFirst, kNormal, 0));
    EXPECT_EQ(bar.GetCtrlBreadth(), 18);
}

TEST_F(ScrollBarTest, WithDisableNoScrollAPageOfEverythingDisablesTheBar) {
    Make(200, 0, 99, 10, 0);
    SCROLLINFO si{sizeof(si), SIF_ALL | SIF_DISABLENOSCROLL, 0, 99, 100, 0, 0};
    bar.SetScrollInfo(&si);
    Pump();
    EXPECT_FALSE(bar.IsWindowEnabled());
    EXPECT_EQ(At(8, 3), SkinColour(kArrowFirst, kDisabled, 3));
    // The thumb fills the track from 16 to 183, so y 100 shows its repeated middle line in the
    // disabled row.
    EXPECT_EQ(At(8, 100), SkinColour(kThumb, kDisabled, 8));
    // A state that can scroll enables it again.
    si = SCROLLINFO{sizeof(si), SIF_PAGE, 0, 0, 10, 0, 0};
    // The mask is SIF_PAGE alone, so the zeros given for the range are ignored and 0 to 99 stays.
    // With a page of 10 there is room to scroll again.
    bar.SetScrollInfo(&si);
    Pump();
    EXPECT_TRUE(bar.IsWindowEnabled());
    EXPECT_EQ(At(8, 3), SkinColour(kArrowFirst, kNormal, 3));
}

// The ticks of the repeat timers are delivered by the test, so nothing depends on the
// machine's speed; the test checks what each timer is set to.
TEST_F(ScrollBarTest, AHeldArrowRepeatsAfter400msThenEvery60msWhileThePointerStaysOnIt) {
    Make(200, 0, 99, 10, 0);
    // The position sent with a line code is 0, and the bar does not move by itself: that is left
    // to the parent.
    const std::pair<UINT, int> down{SB_LINEDOWN, 0};
    MouseDown(&bar, CPoint(8, 190));
    EXPECT_EQ(Codes().size(), 1u);
    // Timer 31 is the single long wait after the press; its tick hands over to timer 32, which
    // repeats.
    EXPECT_EQ(TimerPeriod(&bar, 31), 400);
    EXPECT_EQ(At(8, 190), SkinColour(kArrowSecond, kPressed, 6));

    struct Step {
        const char* name;
        std::function<void()> act;
        // Running total of codes since the press, not the number this step adds.
        size_t codes;
        int first_timer, next_timer;
        int shown_row;
    } steps[] = {
        {"the first tick repeats and speeds up", [&] { bar.SendMessage(WM_TIMER, 31); }, 2, 0, 60, kPressed},
        {"the next tick repeats", [&] { bar.SendMessage(WM_TIMER, 32); }, 3, 0, 60, kPressed},
        {"off the arrow the repeat stops", [&] { MouseMove(&bar, CPoint(8, 100)); }, 3, 0, 0, kNormal},
        {"a stray tick off the arrow sends nothing", [&] { bar.SendMessage(WM_TIMER, 32); }, 3, 0, 0, kNormal},
        {"back on the arrow it resumes at 60 ms", [&] { MouseMove(&bar, CPoint(8, 195)); }, 3, 0, 60, kPressed},
        {"and repeats", [&] { bar.SendMessage(WM_TIMER, 32); }, 4, 0, 60, kPressed},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(Codes().size(), s.codes) << s.name;
        EXPECT_EQ(TimerPeriod(&bar, 31), s.first_timer) << s.name;
        EXPECT_EQ(TimerPeriod(&bar, 32), s.next_timer) << s.name;
        EXPECT_EQ(At(8, 190), SkinColour(kArrowSecond, s.shown_row, 6)) << s.name;
    }
    MouseUp(&bar, CPoint(8, 195));
    // Four line steps, then one end notice on release. The pauses off the arrow sent no code.
    EXPECT_EQ(Codes(), (std::vector<std::pair<UINT, int>>{down, down, down, down, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(TimerPeriod(&bar, 32), 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, TheShaftPagesAndADisabledArrowDoesNothing) {
    Make(200, 0, 99, 10, 0);
    bar.EnableScrollBar(ESB_DISABLE_LTUP);
    // Sends nothing at all, not even SB_ENDSCROLL.
    Click(&bar, CPoint(8, 5));       // disabled first arrow
    // The thumb ends at 16 + 17 = 33, so y 120 is well inside the shaft after it.
    Click(&bar, CPoint(8, 120));     // the shaft after the thumb
    EXPECT_EQ(Codes(), (std::vector<std::pair<UINT, int>>{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBarTest, ADraggedThumbTracksAndSpringsBackWhenThePointerStraysFar) {
    Make(200, 0, 99, 10, 0);
    // The thumb covers 16 to 32, so the press takes hold 4 pixels below its top, and that distance
    // is kept while dragging.
    MouseDown(&bar, CPoint(8, 20));
    MouseMove(&bar, CPoint(8, 95));  // 75 pixels down: 75 / 151 of 90 steps
    EXPECT_EQ(bar.Parts(), (std::vector<int>{16, 75, 17, 76, 16}));
    EXPECT_EQ(At(8, 16 + 75), SkinColour(kThumb, kPressed, 0));
    SCROLLINFO si{sizeof(si), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    bar.GetScrollInfo(&si, SIF_TRACKPOS);
    // 75 x 90 / 151 is 44.7, rounded to 45.
    EXPECT_EQ(si.nTrackPos, 45);
    MouseMove(&bar, CPoint(8, 250));  // clamped to the end of the track
    EXPECT_EQ(bar.Parts(), (std::vector<int>{16, 151, 17, 0, 16}));
    MouseMove(&bar, CPoint(8 + 90, 95));  // more than 80 pixels off the bar
    // The thumb returns to where the drag began, position 0, though the pointer's y of 95 still
    // matches step 45.
    EXPECT_EQ(bar.Parts(), (std::vector<int>{16, 0, 17, 151, 16}));
    MouseUp(&bar, CPoint(8 + 90, 95));
    // The press itself sends the first SB_THUMBTRACK; each of the three moves adds one. The
    // release then sends the final position and the end notice.
    EXPECT_EQ(Codes(), (std::vector<std::pair<UINT, int>>{
                           {SB_THUMBTRACK, 0}, {SB_THUMBTRACK, 45}, {SB_THUMBTRACK, 90}, {SB_THUMBTRACK, 0},
                           {SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBarTest, AHorizontalBarTellsItsParentWithHScroll) {
    const std::wstring name(skin.begin(), skin.end());
    // Without SBS_VERT the bar is horizontal.
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 100, 200, 140), &parent, 78));
    EXPECT_EQ(bar.GetCtrlBreadth(), 20);  // no skin yet
    ASSERT_TRUE(bar.SetCtrlBitmap(name.c_str(), TRUE));
    CRect window;
    bar.GetWindowRect(&window);
    // The 40 pixels asked for shrink to the skin's 16, while the length of 200 stays.
    EXPECT_EQ(window.Height(), 16);
    EXPECT_EQ(window.Width(), 200);
    bar.SetScrollRange(0, 10);
    Click(&bar, CPoint(195, 8));
    // One click gives two messages: the line step and the end notice.
    EXPECT_EQ(parent.Count(WM_HSCROLL), 2);
    EXPECT_EQ(Codes().front().first, static_cast<UINT>(SB_LINERIGHT));
    EXPECT_FALSE(bar.SetCtrlBitmap(L"/nonexistent/skin.bmp", TRUE));
    // A skin that fails to load also drops the old one, so the breadth goes back to the unskinned
    // 20.
    EXPECT_EQ(bar.GetCtrlBreadth(), 20);
}

}  // namespace
