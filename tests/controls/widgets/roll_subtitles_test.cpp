/*
 * Drives the scrolling ticker one step at a time by sending it timer messages, then checks its
 * offset, pixels, notifications and timer period. A step moves the text 4 pixels to the left, so
 * an item's place follows from the number of ticks: its left edge starts at the right border and
 * moves in by the offset. Items of fixed width and flat colour make those places exact. The last
 * test adds items from several threads while the window's own thread keeps scrolling.
 */
#include "controls/widgets/roll_subtitles_wnd.h"
#include "platform/winui/testing_timers.h"
#include "tests/platform/winui/gui_fixture.h"

#include <algorithm>
#include <map>
#include <thread>

using namespace qen::winui::testing;

namespace {
constexpr COLORREF kBack = RGB(10, 10, 10);

// An item of a fixed width that fills its rectangle (another colour under the mouse).
class BlockItem : public CSBaseSubtitlesItem {
public:
    // An item_id of -1, the default, stands for an item without an id, whose clicks are not
    // reported.
    BlockItem(int w, COLORREF c, int item_id = -1) : width(w), color(c) { id = item_id; }
    void CalcSize(CDC*) override { size = CSize(width, 10); }
    void Draw(tagSSubtitlesItemDrawStr* d) override {
        // Bit 0 of hover selects the look under the mouse.
        d->pDC->FillSolidRect(&d->rcItem, (d->hover & 1) ? RGB(255, 255, 0) : color);
    }
    int width;
    COLORREF color;
};

class ProbeTicker : public CSRollSubtitlesWnd {
public:
    int Offset() const { return offset; }
    int TotalWidth() {
        // Items may be added from other threads, so the width and the list are read under the
        // ticker's own lock.
        std::lock_guard guard(lock);
        return totalWidth;
    }
    CSBaseSubtitlesItem* Hovered() const { return hoverItem; }
    std::vector<int> Ids() {
        std::lock_guard guard(lock);
        std::vector<int> out;
        for (CSBaseSubtitlesItem* item : items) out.push_back(item->GetItemID());
        return out;
    }
    // SendMessage returns only after the message is handled, so n steps are complete on return
    // without waiting for the real timer.
    void Tick(int n) {
        for (int i = 0; i < n; ++i) SendMessage(WM_TIMER, 1);
    }
};

class TickerTest : public GuiTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateTop(parent, 30, 30, 500, 60)); }
    void TearDown() override {
        // A test that uses its own ticker leaves this one without a window, hence the check.
        if (ticker.m_hWnd) ticker.DestroyWindow();
        parent.DestroyWindow();
        GuiTest::TearDown();
    }
    bool Make(int width = 300) {
        if (!ticker.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 20), &parent, 55)) return false;
        ticker.SetBkColor(kBack);
        return true;
    }
    ControlParent parent;
    ProbeTicker ticker;
};

TEST_F(TickerTest, TheOffsetWrapsAfterTheItemsAndTheAreaHavePassed) {
    const struct {
        std::vector<int> widths;
        int wrap;
    } cases[] = {{{100, 200}, 600}, {{}, 300}};
    // The wrap point is the sum of the item widths plus the width of the area, without the gap:
    // 100 + 200 + 300 = 600. With no items only the area's 300 counts. For 600, 149 ticks reach
    // 596 and the next one returns to 0.
    for (const auto& c : cases) {
        ProbeTicker t;
        ASSERT_TRUE(t.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 20), &parent, 56));
        for (int w : c.widths) t.AddItem(new BlockItem(w, RGB(200, 0, 0)));
        t.Tick(c.wrap / 4 - 1);
        EXPECT_EQ(t.Offset(), c.wrap - 4);
        t.Tick(1);
        EXPECT_EQ(t.Offset(), 0) << c.wrap;
        t.DestroyWindow();
    }
}

TEST_F(TickerTest, ItemsEnterFromTheRightSeparatedByTheGap) {
    ASSERT_TRUE(Make());
    ticker.AddItem(new BlockItem(100, RGB(200, 0, 0)));
    ticker.AddItem(new BlockItem(40, RGB(0, 200, 0)));
    ticker.Tick(50);  // offset 200: the first item at 100..200, the gap to 250, the second from 250
    Pump();
    const struct {
        int x;
        COLORREF color;
    } cases[] = {{99, kBack},  {100, RGB(200, 0, 0)}, {199, RGB(200, 0, 0)}, {200, kBack},
                 {249, kBack}, {250, RGB(0, 200, 0)}, {289, RGB(0, 200, 0)}, {290, kBack}};
    for (const auto& c : cases) EXPECT_EQ(BackingPixel(&ticker, c.x, 10), c.color) << c.x;
}

TEST_F(TickerTest, AClickReportsTheItemsIdUnlessItHasNone) {
    ASSERT_TRUE(Make());
    ticker.AddItem(new BlockItem(100, RGB(200, 0, 0)));     // no id
    ticker.AddItem(new BlockItem(40, RGB(0, 200, 0), 7));
    ticker.Tick(50);
    Click(&ticker, CPoint(150, 10));
    EXPECT_TRUE(parent.Codes(WM_NOTIFY).empty());
    Click(&ticker, CPoint(260, 10));
    // The item's id arrives as the notification code. The first item covers 100 to 200 and the
    // second 250 to 290, so x = 150, 260 and 220 hit the item without an id, item 7 and the gap.
    EXPECT_EQ(parent.Codes(WM_NOTIFY), (std::vector<UINT>{7}));
    Click(&ticker, CPoint(220, 10));  // the gap
    EXPECT_EQ(parent.Codes(WM_NOTIFY).size(), 1u);
}

TEST_F(TickerTest, HoveringPausesAndShowsTheItemsHoverLookAndLeavingResumes) {
    ASSERT_TRUE(Make());
    ticker.AddItem(new BlockItem(100, RGB(200, 0, 0), 1));
    ticker.Start();
    EXPECT_EQ(TimerPeriod(&ticker, 1), 100);
    ticker.Tick(50);
    MouseMove(&ticker, CPoint(150, 10));
    // A period of 0 means that the timer is not running, which is how the pause shows.
    EXPECT_EQ(TimerPeriod(&ticker, 1), 0);
    ASSERT_NE(ticker.Hovered(), nullptr);
    Pump();
    EXPECT_EQ(BackingPixel(&ticker, 150, 10), RGB(255, 255, 0));
    // Clearing the items forgets the hovered one too.
    ticker.ClearAllItems();
    // The hovered item is kept as a pointer, so it has to be reset together with the list.
    EXPECT_EQ(ticker.Hovered(), nullptr);
    EXPECT_EQ(ticker.TotalWidth(), 0);
    // The parent starts at 30, 30 on the screen, so 5, 5 lies outside it. Leaving is noticed some
    // time later, so the test pumps until the timer is back.
    MouseMoveScreen(POINT{5, 5});
    ASSERT_TRUE(PumpUntil([&] { return TimerPeriod(&ticker, 1) != 0; }, 20000));
    EXPECT_EQ(TimerPeriod(&ticker, 1), 100);
    // A stopped ticker resumes too when the mouse leaves it.
    ticker.Stop();
    MouseMove(&ticker, CPoint(10, 10));
    MouseMoveScreen(POINT{5, 5});
    EXPECT_TRUE(PumpUntil([&] { return TimerPeriod(&ticker, 1) == 100u; }, 20000));
}

TEST_F(TickerTest, OverlappingSegmentsKeepTheEarlierOnesColourAndItemsCanBeRecoloured) {
    ASSERT_TRUE(Make(400));
    CFont big;
    big.CreateFont(-18, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    ticker.SetFont(&big);
    auto* item = new CSTextSubtitlesItem(L"MMMMMMMMMMMM", RGB(0, 0, 0), RGB(0, 0, 0));
    // The first segment covers characters 0 to 3. The second would cover 2 to 5 but is dropped
    // whole, so characters 4 and 5 stay black like the rest, which is why no blue may appear.
    item->SetTextColor(0, 4, RGB(255, 0, 0), RGB(255, 0, 0));
    item->SetTextColor(2, 4, RGB(0, 0, 255), RGB(0, 0, 255));  // starts inside the first: plain
    ticker.AddItem(item);
    ticker.SetBkColor(RGB(255, 255, 255));
    auto count = [&](auto&& is) {
        int n = 0;
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < 20; ++y) n += is(BackingPixel(&ticker, x, y));
        return n;
    };
    auto reddish = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100; };
    auto bluish = [](COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 100 && GetGValue(c) < 100; };
    auto dark = [](COLORREF c) { return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60; };
    // 95 ticks give an offset of 380, so in the 400 wide area the text starts at x = 20.
    ticker.Tick(95);  // the whole text in view
    Pump();
    EXPECT_GT(count(reddish), 0);
    EXPECT_EQ(count(bluish), 0);
    EXPECT_GT(count(dark), 0);
    ticker.SetItemsColor(RGB(0, 0, 255), RGB(0, 0, 255));
    ticker.Tick(1);
    Pump();
    EXPECT_EQ(count(reddish), 0) << "the segments are gone";
    EXPECT_GT(count(bluish), 0);
    // The ticker belongs to the fixture and outlives the local font, so it must let go of it here.
    ticker.SetFont(nullptr);
}

TEST_F(TickerTest, ItemsAddedFromOtherThreadsWhileItScrollsEachShowOnce) {
    ASSERT_TRUE(Make());
    ticker.Start();
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) ticker.AddItem(new BlockItem(10, RGB(0, 0, 200), t * kEach + i));
        });
    // The window keeps scrolling and painting meanwhile.
    const bool all_in = PumpUntil(
        [&] {
            ticker.Tick(1);
            return static_cast<int>(ticker.Ids().size()) == kThreads * kEach;
        },
        30000);
    // Join before asserting: a failed ASSERT returns from the test, and destroying a thread that
    // is still joinable ends the program.
    for (std::thread& w : workers) w.join();
    Pump();
    ASSERT_TRUE(all_in);
    std::vector<int> ids = ticker.Ids();
    std::sort(ids.begin(), ids.end());
    // The ids run from 0 to 199 without repeats, so after sorting, a lost or doubled item shows up
    // as a mismatch at its index.
    for (int i = 0; i < kThreads * kEach; ++i) ASSERT_EQ(ids[static_cast<size_t>(i)], i);
    EXPECT_EQ(ticker.TotalWidth(), 10 * kThreads * kEach);
}
}  // namespace
