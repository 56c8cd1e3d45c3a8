// Owned pop-ups open on the screen whatever point their owner gives them; the owner and its
// child windows are placed where they are asked to be.
#include "tests/platform/winui/gui_fixture.h"

#include <string>

using namespace qen::winui::testing;

namespace {

class PopupPlacementTest : public GuiTest {
protected:
    // A 1600x900 screen whose lowest 40 rows are the task bar.
    void SetUp() override
    {
        SetScreens({{RECT{0, 0, 1600, 900}, RECT{0, 0, 1600, 860}}});
        ASSERT_TRUE(CreateTop(owner, 100, 100, 1400, 700));
    }
    void TearDown() override
    {
        ResetHooks();
        GuiTest::TearDown();
    }

    // "left,top-right,bottom", readable in a failure.
    static std::string text(const RECT& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    static std::string window_rect(CWnd& w)
    {
        CRect r;
        w.GetWindowRect(&r);
        return text(r);
    }

    RecordingWnd owner;
};

TEST_F(PopupPlacementTest, APopUpShownPastAnEdgeOfTheWorkAreaComesBackInside)
{
    struct Case {
        const char* what;
        CRect asked, shown;
    };
    const Case cases[] = {
        {"inside: where asked", {1200, 300, 1310, 500}, {1200, 300, 1310, 500}},
        {"past the right edge (a palette beside a wide chart)", {1547, 140, 1657, 340}, {1490, 140, 1600, 340}},
        {"into the task bar", {300, 800, 400, 900}, {300, 760, 400, 860}},
        {"above and left of the screen", {-50, -20, 50, 80}, {0, 0, 100, 100}},
        {"wholly beyond the right edge", {1700, 300, 1800, 400}, {1500, 300, 1600, 400}},
        {"larger than the work area: its top-left corner on it", {-10, -10, 1700, 1000}, {0, 0, 1710, 1010}},
    };
    for (const Case& c : cases) {
        RecordingWnd popup;
        ASSERT_TRUE(popup.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"palette", WS_POPUP, c.asked.left, c.asked.top,
                                   c.asked.Width(), c.asked.Height(), owner, nullptr));
        EXPECT_EQ(window_rect(popup), text(c.asked)) << c.what << ": a hidden pop-up stays where it was put";
        popup.ShowWindow(SW_SHOWNOACTIVATE);
        EXPECT_EQ(window_rect(popup), text(c.shown)) << c.what;
        popup.DestroyWindow();

        // Created visible, or shown by its placement, it comes up in the same place.
        RecordingWnd visible;
        ASSERT_TRUE(visible.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"tip", WS_POPUP | WS_VISIBLE, c.asked.left, c.asked.top,
                                     c.asked.Width(), c.asked.Height(), owner, nullptr));
        EXPECT_EQ(window_rect(visible), text(c.shown)) << c.what << " (created visible)";
        visible.ShowWindow(SW_HIDE);
        visible.SetWindowPos(nullptr, c.asked.left, c.asked.top, c.asked.Width(), c.asked.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        EXPECT_EQ(window_rect(visible), text(c.shown)) << c.what << " (shown by its placement)";
        visible.DestroyWindow();
    }
}

TEST_F(PopupPlacementTest, AShownPopUpMovedPastTheEdgeStaysOnTheScreen)
{
    // A data window follows the pointer; at the screen's right edge it stays beside it, inside.
    RecordingWnd data;
    ASSERT_TRUE(data.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"data", WS_POPUP | WS_VISIBLE, 200, 200, 120, 240, owner, nullptr));
    data.MoveWindow(1560, 700, 120, 240);
    EXPECT_EQ(window_rect(data), text(CRect(1480, 620, 1600, 860)));
    data.DestroyWindow();
}

TEST_F(PopupPlacementTest, WindowsThatAreNoOwnedPopUpsGoWhereTheyAreAsked)
{
    // The main window may be dragged partly off the screen; a window of its own (no owner) is
    // placed by whoever made it.
    owner.MoveWindow(1500, 800, 400, 300);
    EXPECT_EQ(window_rect(owner), text(CRect(1500, 800, 1900, 1100)));
    RecordingWnd unowned;
    ASSERT_TRUE(unowned.CreateEx(0, nullptr, L"login", WS_POPUP | WS_VISIBLE, 1550, 850, 300, 200, nullptr, nullptr));
    EXPECT_EQ(window_rect(unowned), text(CRect(1550, 850, 1850, 1050)));
}

TEST_F(PopupPlacementTest, OnTwoScreensAPopUpComesBackOntoTheScreenItIsNearest)
{
    SetScreens({{RECT{0, 0, 1600, 900}, RECT{0, 0, 1600, 860}}, {RECT{1600, 0, 2880, 1024}, RECT{1600, 0, 2880, 1024}}});
    RecordingWnd palette;
    ASSERT_TRUE(palette.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"palette", WS_POPUP | WS_VISIBLE, 2840, 950, 110, 200, owner,
                                 nullptr));
    EXPECT_EQ(window_rect(palette), text(CRect(2770, 824, 2880, 1024))) << "the second screen is taller";
    palette.MoveWindow(1500, 700, 110, 200);
    EXPECT_EQ(window_rect(palette), text(CRect(1490, 660, 1600, 860))) << "mostly on the first screen";
}

}  // namespace
