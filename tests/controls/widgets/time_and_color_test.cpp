/*
 * Checks the clock window and the coloured label and check box by their pixels. For the clock, a
 * manual clock replaces the system time, the expected text is drawn into a memory bitmap, and that
 * picture is compared pixel by pixel with what the window shows. The coloured controls are only
 * sampled: one background point and a count of text pixels.
 */
#include "base/clock.h"
#include "controls/widgets/color_controls.h"
#include "controls/widgets/time_wnd.h"
#include "controls/widgets/ui_common.h"
#include "platform/winui/testing_timers.h"
#include "tests/platform/winui/gui_fixture.h"

using namespace qen::winui::testing;

namespace {
constexpr int kClockW = 90, kClockH = 20;

class TimeAndColorTest : public GuiTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateTop(parent, 60, 60, 300, 120)); }
    void TearDown() override {
        parent.DestroyWindow();
        GuiTest::TearDown();
    }
    CWnd parent;
};

// How `text` looks when the clock draws it: the same font, colours, box and format.
std::vector<COLORREF> Rendered(const wchar_t* text, COLORREF back, COLORREF fore) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(kClockW, kClockH, 1, 32, nullptr);
    CBitmap* old_bitmap = dc.SelectObject(&bitmap);
    CFont* old_font = dc.SelectObject(GetUiDefaultFont());
    CRect r(0, 0, kClockW, kClockH);
    dc.FillSolidRect(&r, back);
    dc.SetTextColor(fore);
    dc.SetBkColor(back);
    dc.DrawText(text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    std::vector<COLORREF> out;
    for (int y = 0; y < kClockH; ++y)
        for (int x = 0; x < kClockW; ++x) out.push_back(dc.GetPixel(x, y));
    // The old objects go back in before the bitmap and the device context are destroyed, as GDI
    // does not delete a bitmap that is still selected.
    dc.SelectObject(old_font);
    dc.SelectObject(old_bitmap);
    return out;
}

// Reads row by row, in the same order as Rendered, so that the two vectors can be compared
// directly.
std::vector<COLORREF> Shown(CWnd& w) {
    std::vector<COLORREF> out;
    for (int y = 0; y < kClockH; ++y)
        for (int x = 0; x < kClockW; ++x) out.push_back(BackingPixel(&w, x, y));
    return out;
}

TEST_F(TimeAndColorTest, TheClockShowsTheInjectedLocalTimeAndTicksEverySecond) {
    qen::manual_clock clock;
    clock.set_local(2024, 3, 15, 9, 5, 3);
    // Installed before the window is created, so that the first painting already uses the set
    // time. The manual clock is declared earlier and therefore outlives its installation.
    qen::scoped_clock installed(clock);
    const COLORREF back = RGB(0, 0, 0), fore = RGB(255, 255, 0);
    CSTimeWnd w;
    w.SetBkColor(back);
    w.SetTextColor(fore);
    w.SetFont(GetUiDefaultFont());
    ASSERT_TRUE(w.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kClockW, kClockH), &parent, 12));
    EXPECT_EQ(TimerPeriod(&w, 1), 1000);
    Pump();
    const auto at_9_05_03 = Rendered(L"09:05:03", back, fore);
    // Makes sure that one second changes the picture; if both texts came out alike, the
    // comparisons below would prove nothing.
    ASSERT_NE(at_9_05_03, Rendered(L"09:05:04", back, fore));
    EXPECT_EQ(Shown(w), at_9_05_03);

    // A second later, with new colours: the tick shows both.
    clock.advance(std::chrono::seconds(1));
    w.SetBkColor(RGB(0, 0, 96));
    // Sent by hand, since advancing the manual clock does not make the window's real timer fire.
    w.SendMessage(WM_TIMER, 1);
    Pump();
    EXPECT_EQ(Shown(w), Rendered(L"09:05:04", RGB(0, 0, 96), fore));
    w.DestroyWindow();
    EXPECT_EQ(TimerPeriod(&w, 1), 0);
}

TEST_F(TimeAndColorTest, ColouredControlsPaintTheirTextAndBackgroundInTheirOwnColours) {
    const COLORREF navy = RGB(0, 0, 128), white = RGB(255, 255, 255);
    CStaticEx label;
    ASSERT_TRUE(label.Create(L"■■■■", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 120, 30), &parent, 21));
    label.SetBkColor(navy);
    label.SetForeColor(white);
    label.SetTextFont(200, L"宋体");
    CButtonEx check;
    ASSERT_TRUE(check.Create(L"■■■■", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 40, 120, 70), &parent, 22));
    check.SetBkColor(RGB(128, 0, 0));
    check.SetForeColor(white);
    check.SetTextFont(new CFont);  // the button deletes it
    label.Invalidate();
    check.Invalidate();
    Pump();
    for (auto [wnd, back] : {std::pair<CWnd*, COLORREF>{&label, navy}, {&check, RGB(128, 0, 0)}}) {
        // The point lies near the bottom right corner of the 120 x 30 control, away from the text
        // at the left.
        EXPECT_EQ(BackingPixel(wnd, 118, 28), back) << "the background";
        int text = 0;
        for (int x = 0; x < 120; ++x)
            for (int y = 0; y < 30; ++y) text += BackingPixel(wnd, x, y) == white;
        EXPECT_GT(text, 20) << "white text";
    }
}
}  // namespace
