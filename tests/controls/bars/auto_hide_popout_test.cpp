/*
 * Follows one pinned bar through the life of its pop-out: it opens when the mouse rests on the
 * tab, hides on a timer, a click elsewhere or its close button, and docks the bar again through
 * its pin. SetUp leaves each test with a single group on the left strip, and the helpers look the
 * group and pop-out up anew because unpinning removes both. Mouse positions are given in screen or
 * client coordinates depending on the receiver, and posted work takes effect only once messages
 * are pumped.
 */
#include "bars_fixture.h"

#include "base/clock.h"

#include <chrono>

using namespace qen::winui::testing;
using namespace bars_test;
using std::chrono::milliseconds;

namespace {
class PopOutTest : public BarsTest {
protected:
    CSWidgetBar* bar = nullptr;
    CSAutoHideBar* hide = nullptr;

    void SetUp() override {
        Open(CBRS_ALIGN_ANY);
        bar = AddBar(L"自选股", AFX_IDW_DOCKBAR_LEFT);
        ASSERT_NE(bar, nullptr);
        Pin();
    }

    // Also used after a bar was docked again, so the strip is looked up afresh and must then hold
    // exactly one group.
    void Pin() {
        ClickCaptionButton(bar, bar->GetPinButton());
        hide = frame->HideBar(kHideLeft);
        ASSERT_NE(hide, nullptr);
        ASSERT_EQ(hide->GetItemCount(), 1);
    }

    // Null once the last group is gone, and PopOut then returns null too. HoverTab and
    // InsidePopOut do not check for this, so they need a group to be present.
    CAutoHideBarItem* Group() const { return hide->GetItemCount() ? hide->GetItem(0) : nullptr; }
    CSAutoHideFloatWnd* PopOut() const { return Group() ? Group()->m_pFloatWnd : nullptr; }

    // Rests the mouse on the group's tab.
    void HoverTab() {
        // Tab rectangles are in the strip's client coordinates, which is what MouseMove is given
        // here; MouseMoveScreen takes screen points instead.
        MouseMove(hide, Group()->GetPage(0)->m_rect.CenterPoint());
        Pump();
    }

    // A point on the screen over the pane, well away from the pop-out.
    CPoint Away() const {
        // Twenty pixels in from the pane's lower right corner, while the pop-out opens at the
        // strip on the left.
        CRect pane;
        frame->pane->GetWindowRect(&pane);
        return CPoint(pane.right - 20, pane.bottom - 20);
    }
    CPoint InsidePopOut() const {
        CRect r;
        PopOut()->GetWindowRect(&r);
        return r.CenterPoint();
    }
};

TEST_F(PopOutTest, RestingOnATabShowsThePageBesideTheBarInThePopOut) {
    HoverTab();
    CSAutoHideFloatWnd* pop = PopOut();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->IsWindowVisible());
    CRect strip, shown;
    hide->GetWindowRect(&strip);
    pop->GetWindowRect(&shown);
    EXPECT_EQ(shown.left, strip.right);
    EXPECT_EQ(shown.top, strip.top);
    EXPECT_EQ(shown.bottom, strip.bottom);
    EXPECT_EQ(shown.Width(), Group()->m_rectSaved.Width()) << "as wide as the bar was";
    EXPECT_EQ(pages[0]->GetParent(), pop);
    CRect client;
    pop->GetClientRect(&client);
    EXPECT_EQ(InFrame(pop, pages[0].get()), client);
    EXPECT_STREQ(pop->GetTitle(), L"自选股");

    // Resting there again neither moves nor hides it.
    pop->SetWindowPos(nullptr, 500, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The pop-out was moved by hand to (500, 300). Had this hover shown it a second time, it would
    // have jumped back beside the strip.
    HoverTab();
    pop->GetWindowRect(&shown);
    EXPECT_EQ(shown.TopLeft(), CPoint(500, 300));
    EXPECT_TRUE(pop->IsWindowVisible());
}

TEST_F(PopOutTest, ItHidesOneSecondAfterTheLastMoveOutsideItsZone) {
    // The clock is installed before the pop-out opens, so its timing runs on manual time from the
    // start. It is declared before the scoped installer and so outlives it.
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    HoverTab();
    CSAutoHideFloatWnd* pop = PopOut();
    ASSERT_TRUE(pop && pop->IsWindowVisible());

    // Away and back within the second: the check finds the mouse inside and keeps it.
    MouseMoveScreen(Away());
    Pump();
    // 600 ms outside and 400 ms back inside make the full second since the mouse left. The check
    // falls due at that moment and finds the mouse in the pop-out.
    clock.advance(milliseconds(600));
    MouseMoveScreen(InsidePopOut());
    Pump();
    clock.advance(milliseconds(400));
    Pump();
    EXPECT_TRUE(pop->IsWindowVisible());
    clock.advance(milliseconds(5000));
    Pump();
    EXPECT_TRUE(pop->IsWindowVisible()) << "no check is pending once the mouse is back";

    // Every move outside starts the second again.
    MouseMoveScreen(Away());
    Pump();
    // The second move comes at 600 ms and sets the end to 1600 ms. At 1599 ms the pop-out must
    // still be there, and the last millisecond hides it; without the restart it would have gone at
    // 1000 ms.
    clock.advance(milliseconds(600));
    MouseMoveScreen(Away() - CSize(5, 5));
    Pump();
    clock.advance(milliseconds(999));
    Pump();
    EXPECT_TRUE(pop->IsWindowVisible());
    clock.advance(milliseconds(1));
    Pump();
    EXPECT_FALSE(pop->IsWindowVisible());
    EXPECT_EQ(hide->GetItemCount(), 1) << "hidden, not removed";
}

TEST_F(PopOutTest, TheTabAndTheGapToThePopOutKeepItOpen) {
    HoverTab();
    CSAutoHideFloatWnd* pop = PopOut();
    CRect tab = Group()->GetPage(0)->m_rect, shown;
    // The zone is tested with screen points, so the tab has to leave the strip's client
    // coordinates first.
    hide->ClientToScreen(&tab);
    pop->GetWindowRect(&shown);
    struct Case {
        const char* name;
        CPoint at;
        BOOL inside;
    } cases[] = {
        {"the tab", tab.CenterPoint(), TRUE},
        {"the gap between tab and pop-out", CPoint(shown.left - 1, tab.CenterPoint().y), TRUE},
        {"the caption", CPoint(shown.CenterPoint().x, shown.top + 2), TRUE},
        {"the pop-out's frame", CPoint(shown.right - 1, shown.bottom - 1), TRUE},
        {"just beside the pop-out", CPoint(shown.right, shown.CenterPoint().y), FALSE},
        {"just below the pop-out", CPoint(shown.CenterPoint().x, shown.bottom), FALSE},
        {"the strip below the tab", CPoint(tab.CenterPoint().x, tab.bottom + 40), FALSE},
    };
    // Right and bottom are exclusive: the point at (right - 1, bottom - 1) still belongs to the
    // frame, while x = right or y = bottom is already outside.
    for (const Case& c : cases) EXPECT_EQ(pop->IsInKeepOpenZone(c.at), c.inside) << c.name;
}

TEST_F(PopOutTest, AClickElsewhereOrTheCloseButtonHidesIt) {
    enum class Way { ClickPane, CloseButton };
    // Both ways run on the same pop-out, so the second round also shows that a hidden one opens
    // again on hover.
    for (Way way : {Way::ClickPane, Way::CloseButton}) {
        HoverTab();
        CSAutoHideFloatWnd* pop = PopOut();
        ASSERT_TRUE(pop->IsWindowVisible());
        if (way == Way::ClickPane) {
            CPoint away = Away();
            // Click wants client coordinates of the window it is sent to, whereas Away gives a
            // screen point.
            frame->pane->ScreenToClient(&away);
            Click(frame->pane, away);
        }
        else Click(pop, WindowToClient(pop, pop->GetCloseButton()->GetRect().CenterPoint()));
        Pump();
        EXPECT_FALSE(pop->IsWindowVisible());
        EXPECT_EQ(hide->GetItemCount(), 1);
        EXPECT_EQ(pages[0]->GetParent(), pop) << "the page stays in the hidden pop-out";
    }
}

TEST_F(PopOutTest, ThePinDocksTheBarAgainAfterThePopOutsOwnHandlingIsOver) {
    HoverTab();
    CSAutoHideFloatWnd* pop = PopOut();
    ASSERT_NE(pop, nullptr);
    EXPECT_NE(CSAutoHideMouseWatcher::GetHook(), nullptr);
    // No pump follows the click on purpose. The pop-out is still handling the message, so its
    // window and group must survive until the posted unpinning runs.
    Click(pop, WindowToClient(pop, pop->GetPinButton()->GetRect().CenterPoint()));
    EXPECT_EQ(hide->GetItemCount(), 1) << "the unpinning is posted";
    EXPECT_TRUE(::IsWindow(pop->m_hWnd));
    // From here on `pop` is no longer used, since the unpinning takes the pop-out away.
    Pump();
    EXPECT_EQ(hide->GetItemCount(), 0);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(pages[0]->GetParent(), bar);
    EXPECT_EQ(InFrame(frame, bar).left, 0);
    EXPECT_EQ(InFrame(frame, frame->pane).left, InFrame(frame, bar).right);
    EXPECT_EQ(CSAutoHideMouseWatcher::GetHook(), nullptr) << "the hook goes with the last pop-out";
    EXPECT_EQ(CSAutoHideMouseWatcher::GetCount(), 0);

    Pin();
    EXPECT_NE(CSAutoHideMouseWatcher::GetHook(), nullptr) << "and comes back with a new one";
    EXPECT_EQ(CSAutoHideMouseWatcher::GetCount(), 1);
}

// A bar that hands over no page at all.
class EmptyBar : public CSStudBar {
public:
    // `pages` is left untouched, so the group made from this bar has no page to show or to dock
    // again.
    void GetAutoHideInfo(int& active, CPtrArray&) override { active = 0; }
};

TEST_F(PopOutTest, PagesOutsideTheGroupAreRefused) {
    // MFC exceptions are thrown as pointers, and the catcher must free them with Delete. Other
    // exception types pass through and fail the test.
    auto throws = [](auto&& call) {
        try {
            call();
        } catch (CInvalidArgException* e) {
            e->Delete();
            return true;
        }
        return false;
    };
    // The group has one page, so 0 is the sole valid index; 1 and -1 are the nearest values on
    // either side.
    EXPECT_TRUE(throws([&] { Group()->ShowPage(1); }));
    EXPECT_TRUE(throws([&] { Group()->ShowPage(-1); }));
    EXPECT_FALSE(PopOut()->IsWindowVisible());

    EmptyBar* empty = AddStudBar<EmptyBar>(L"空", AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(empty, nullptr);
    // Hands the bar straight to the strip instead of clicking its pin. The empty group is accepted
    // at first, Unpin throws on it, and UpdateBar then clears it out.
    hide->HidePageBar(empty);
    ASSERT_EQ(hide->GetItemCount(), 2);
    EXPECT_TRUE(throws([&] { hide->GetItem(1)->Unpin(); }));
    hide->UpdateBar();
    EXPECT_EQ(hide->GetItemCount(), 1) << "a group without pages is dropped";
}
}  // namespace
