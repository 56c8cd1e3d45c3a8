#include "controls/widgets/tip_wnd.h"
#include "controls/widgets/ui_tip_ctrl.h"
#include "platform/winui/testing_timers.h"
#include "tests/platform/winui/gui_fixture.h"

using namespace qen::winui::testing;

namespace {
class ProbeTipCtrl : public CUiTipCtrl {
public:
    CString Text() const { return text; }
    int Alpha() const { return alpha; }
};

class ProbeTipWnd : public CSTipWnd {
public:
    using CSTipWnd::SetString;
    const std::vector<CString>& Lines() const { return lines; }
    CPoint Pos() const { return pos; }
    int Width() const { return width; }
    int Height() const { return height; }
};

BYTE ShownAlpha(CWnd& w) {
    BYTE alpha = 0;
    GetLayeredWindowAttributes(w.m_hWnd, nullptr, &alpha, nullptr);
    return alpha;
}

class TipTest : public GuiTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateTop(owner, 0, 0, 1900, 760)); }
    void TearDown() override {
        ResetHooks();
        owner.DestroyWindow();
        GuiTest::TearDown();
    }
    // Sends the fade timer's ticks until it stops; answers how many there were.
    static int TicksUntilStopped(CWnd& w, UINT_PTR id) {
        int ticks = 0;
        while (TimerPeriod(&w, id) != 0 && ticks < 1000) {
            w.SendMessage(WM_TIMER, id);
            ++ticks;
        }
        return ticks;
    }
    CWnd owner;
};

TEST_F(TipTest, ShowingTheSameRectangleAgainChangesNothingUntilHidden) {
    ProbeTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    const CRect anchor(100, 100, 160, 120);
    EXPECT_TRUE(tip.Show(anchor, CPoint(0, 22), L"璞岑银行", DT_SINGLELINE));
    CRect placed;
    tip.GetWindowRect(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(100, 122));
    EXPECT_TRUE(tip.Show(anchor, CPoint(5, 5), L"other", DT_SINGLELINE));
    EXPECT_EQ(tip.Text(), L"璞岑银行");
    CRect again;
    tip.GetWindowRect(&again);
    EXPECT_EQ(again, placed);
    // Hidden behind its back, the same anchor is refused.
    tip.ShowWindow(SW_HIDE);
    EXPECT_FALSE(tip.Show(anchor, CPoint(0, 22), L"璞岑银行", DT_SINGLELINE));
    // Hide forgets the anchor: the same rectangle shows again.
    tip.Hide();
    EXPECT_TRUE(tip.Show(anchor, CPoint(0, 22), L"again", DT_SINGLELINE));
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(tip.Text(), L"again");
    EXPECT_EQ(BackingPixel(&tip, 0, 0), RGB(255, 255, 240));
}

TEST_F(TipTest, ATipFadesInOverTwentySixTicksAndOutFromWhereItGot) {
    ProbeTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    ASSERT_TRUE(tip.Show(CRect(10, 10, 50, 30), CPoint(0, 22), L"MACD", DT_SINGLELINE));
    EXPECT_EQ(ShownAlpha(tip), 0);
    EXPECT_EQ(TimerPeriod(&tip, 1), 20);  // 500 ms in 25 steps of 10
    EXPECT_EQ(TicksUntilStopped(tip, 1), 26);
    EXPECT_EQ(ShownAlpha(tip), 255);
    tip.Hide();
    EXPECT_EQ(TicksUntilStopped(tip, 2), 26);
    EXPECT_FALSE(tip.IsWindowVisible());

    // Shown again and hidden half-way: the fade-out starts from the reached opacity.
    ASSERT_TRUE(tip.Show(CRect(60, 10, 90, 30), CPoint(0, 22), L"KDJ", DT_SINGLELINE));
    for (int i = 0; i < 10; ++i) tip.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(ShownAlpha(tip), 100);
    tip.Hide();
    EXPECT_EQ(TimerPeriod(&tip, 1), 0);
    EXPECT_EQ(TimerPeriod(&tip, 2), 10);  // 8 ms asked; the platform runs timers at 10 ms at least
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(TicksUntilStopped(tip, 2), 10);
    EXPECT_EQ(ShownAlpha(tip), 0);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(TipTest, ATextIsSplitIntoRowsWithAtMostElevenBeforeTheEllipsis) {
    auto numbered = [](int n) {
        CString s;
        for (int i = 1; i <= n; ++i) s.AppendFormat(i < n ? L"line %d\n" : L"line %d", i);
        return s;
    };
    const struct {
        CString text;
        size_t rows;
        CString first, last;
    } cases[] = {
        {numbered(12), 12, L"line 1", L"line 12"},
        {numbered(13), 12, L"line 1", L"... ..."},
        {L"a\r\nb", 2, L"a\r", L"b"},
        {L"a\n\rb", 2, L"a", L"b"},   // breaks opening the last piece are dropped
        {L"\r", 1, L"\r", L"\r"},     // a text that makes no row is shown whole
        {L"", 0, L"", L""},
    };
    ProbeTipWnd tip;
    ASSERT_TRUE(tip.Create(&owner));
    for (const auto& c : cases) {
        CString text = c.text;
        tip.SetString(text);
        ASSERT_EQ(tip.Lines().size(), c.rows) << c.text.GetString();
        if (c.rows == 0) continue;
        EXPECT_EQ(tip.Lines().front(), c.first);
        EXPECT_EQ(tip.Lines().back(), c.last);
        if (c.last == L"... ...") {
            EXPECT_EQ(tip.Lines()[10], L"line 11");
        }
    }
}

TEST_F(TipTest, ATipFlipsAwayFromTheRightAndBottomOfItsOwnScreensWorkArea) {
    // Two screens side by side; the second is wider and taller than the first.
    SetScreens({{{0, 0, 800, 600}, {0, 0, 800, 560}}, {{800, 0, 1824, 768}, {800, 0, 1824, 728}}});
    ProbeTipWnd tip;
    ASSERT_TRUE(tip.Create(&owner));
    owner.SetFocus();
    const struct {
        CPoint at;
        bool flip_x, flip_y;
    } cases[] = {
        {{100, 100}, false, false},
        {{790, 100}, true, false},    // near the first screen's right
        {{100, 550}, false, true},    // near the first work area's bottom
        {{1000, 600}, false, false},  // on the second screen, left of its right and above its bottom
        {{1810, 100}, true, false},   // near the second screen's right
        {{1000, 720}, false, true},   // near the second work area's bottom
    };
    for (const auto& c : cases) {
        tip.Show(c.at, L"画线工具", L"", CSTipWnd::ShowTitleNever);
        ASSERT_TRUE(tip.IsWindowVisible());
        const int w = tip.Width(), h = tip.Height();
        ASSERT_GT(w, 0);
        const CPoint expected(c.at.x + 15 - (c.flip_x ? w + 10 : 0), c.at.y + 15 - (c.flip_y ? 2 * h + 10 : 0));
        EXPECT_EQ(tip.Pos(), expected) << c.at.x << "," << c.at.y;
        CRect placed;
        tip.GetWindowRect(&placed);
        EXPECT_EQ(placed, CRect(expected, CSize(w, h)));
        tip.Hide();
    }
}

TEST_F(TipTest, AKeyOrTheOwnersDisappearanceHidesTheTip) {
    ProbeTipWnd tip;
    ASSERT_TRUE(tip.Create(&owner));
    owner.SetFocus();
    tip.Show(CPoint(50, 50), L"一\n二", L"标题", CSTipWnd::ShowTitleAuto);
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(BackingPixel(&tip, 0, 0), RGB(0, 64, 128)) << "the title row";
    EXPECT_EQ(BackingPixel(&tip, 0, tip.Height() - 3), RGB(226, 223, 222));
    MSG key{owner.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(tip.PreTranslateMessage(&key));
    EXPECT_FALSE(tip.IsWindowVisible());

    tip.Show(CPoint(50, 50), L"一", L"", CSTipWnd::ShowTitleAuto);
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(TimerPeriod(&tip, 11), 100);
    owner.ShowWindow(SW_HIDE);
    tip.SendMessage(WM_TIMER, 11);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(TimerPeriod(&tip, 11), 0);
}
}  // namespace
