/*
 * Drives a real frame with docked bars and checks what pinning them does to the layout. A click on
 * a bar's pin button turns the bar into a group on the auto-hide strip of its edge, and the strip
 * takes its thickness from the pane's room. Unpinning a group docks its bar again, and the strip
 * disappears with its last group. The tests read the result from the strip's items, from window
 * rectangles in frame coordinates and from painted pixels, so messages must be pumped before
 * anything is measured.
 */
#include "bars_fixture.h"

#include "controls/bars/dock_bar.h"

#include <algorithm>

using namespace qen::winui::testing;
using namespace bars_test;

namespace {
// A bar that hands over two pages when it is hidden.
class TwoPageBar : public CSStudBar {
public:
    // The base call comes first, so the bar's ordinary page stays at index 0 and the extra one
    // follows at index 1. Nothing here deletes the new item; it is handed over through `pages`.
    void GetAutoHideInfo(int& active, CPtrArray& pages) override {
        CSStudBar::GetAutoHideInfo(active, pages);
        auto* second = new CSAutoHidePageItem;
        second->m_strTitle = L"第二页";
        pages.Add(second);
    }
};

class AutoHideTest : public BarsTest {
protected:
    // Goes through a real mouse click, and the helper pumps messages afterwards, so the group is
    // already on the strip when this returns.
    void Pin(CSStudBar* bar) { ClickCaptionButton(bar, bar->GetPinButton()); }
};

TEST_F(AutoHideTest, AFrameGetsAutoHideBarsOnlyForItsEdgesAndIgnoresPinsFromOthers) {
    Open(CBRS_ALIGN_LEFT);
    EXPECT_NE(frame->HideBar(kHideLeft), nullptr);
    EXPECT_NE(dynamic_cast<CSDockBar*>(frame->GetDlgItem(AFX_IDW_DOCKBAR_LEFT)), nullptr);
    // The frame was opened for the left edge alone, so neither the auto-hide bars nor the dock
    // bars of the other three edges may have been created.
    for (UINT absent : {kHideTop, kHideBottom, kHideRight, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_RIGHT})
        EXPECT_EQ(frame->GetDlgItem(static_cast<int>(absent)), nullptr) << std::hex << absent;
    // The auto-hide bar comes first among the frame's bars, so it takes the outermost strip.
    std::vector<int> order;
    // GW_CHILD followed by GW_HWNDNEXT walks the children in Z order from the top, so a position
    // in `order` is a position in that order.
    for (HWND h = ::GetWindow(frame->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) order.push_back(::GetDlgCtrlID(h));
    // An id that is not there gives order.size(), the largest position. The left dock bar was
    // therefore checked above; without that, its absence would let the comparison pass.
    const auto at = [&](UINT id) { return std::find(order.begin(), order.end(), static_cast<int>(id)) - order.begin(); };
    EXPECT_LT(at(kHideLeft), at(AFX_IDW_DOCKBAR_LEFT));

    CSWidgetBar* bar = AddBar(L"自选股", AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(bar, nullptr);
    // None of these senders is the left dock bar where the bar sits. The frame has to drop the
    // request: the bar stays visible and no group appears.
    for (UINT from : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_FLOAT, 0u})
        frame->SendMessage(WM_SBAR_AUTOHIDE_ON, from, reinterpret_cast<LPARAM>(bar));
    Pump();
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(frame->HideBar(kHideLeft)->GetItemCount(), 0);
}

TEST_F(AutoHideTest, APinnedBarBecomesATabGroupAndTheFrameGivesItsStripToTheAutoHideBar) {
    // The second frame is 55 - 40 = 15 pixels high and has no border, so the strip cannot get its
    // usual 22 pixels and must settle for 15.
    struct Case {
        const char* name;
        DWORD edges;
        CRect where;
        DWORD style;
        UINT side, hide_id;
        int thickness;
    } cases[] = {
        {"left, a full frame", CBRS_ALIGN_ANY, CRect(40, 40, 680, 500), WS_OVERLAPPEDWINDOW | WS_VISIBLE, AFX_IDW_DOCKBAR_LEFT,
         kHideLeft, 22},
        {"top, a frame 15 pixels high", CBRS_ALIGN_TOP, CRect(40, 40, 640, 55), WS_POPUP | WS_VISIBLE, AFX_IDW_DOCKBAR_TOP,
         kHideTop, 15},
    };
    for (const Case& c : cases) {
        Open(c.edges, c.where, c.style);
        CSWidgetBar* bar = AddBar(L"自选股", c.side);
        ASSERT_NE(bar, nullptr) << c.name;
        Pin(bar);
        CSAutoHideBar* hide = frame->HideBar(c.hide_id);
        ASSERT_NE(hide, nullptr) << c.name;
        ASSERT_EQ(hide->GetItemCount(), 1) << c.name;
        const CAutoHideBarItem* item = hide->GetItem(0);
        // The group refers to the very bar that was pinned, and its page to the edit that AddBar
        // stored last.
        EXPECT_EQ(item->m_pHiddenBar, bar);
        EXPECT_EQ(item->m_nActive, 0);
        ASSERT_EQ(item->GetPageCount(), 1);
        EXPECT_STREQ(item->GetPage(0)->m_strTitle, L"自选股");
        EXPECT_EQ(item->GetPage(0)->m_pWnd, pages.back().get());
        EXPECT_FALSE(bar->IsWindowVisible()) << c.name;
        EXPECT_TRUE(hide->IsWindowVisible()) << c.name;
        // Both rectangles are converted to the frame's client coordinates, so the pane's near edge
        // can be compared directly with the strip's thickness.
        const CRect strip = InFrame(frame, hide), pane = InFrame(frame, frame->pane);
        if (c.side == AFX_IDW_DOCKBAR_LEFT) {
            EXPECT_EQ(strip.Width(), c.thickness) << c.name;
            EXPECT_EQ(pane.left, c.thickness) << c.name;
        } else {
            EXPECT_EQ(strip.Height(), c.thickness) << c.name;
            EXPECT_EQ(pane.top, c.thickness) << c.name;
        }
        // The next round's Open overwrites `frame`, so this round's windows and bars must be gone
        // before it starts.
        Close();
    }
}

TEST_F(AutoHideTest, BarsHiddenOnOneEdgeMakeGroupsEightPixelsApartWithOnlyActivePagesTitled) {
    Open(CBRS_ALIGN_ANY);
    // Two different colours let the pixel checks below tell a group's face from the bare strip.
    constexpr COLORREF kStrip = RGB(230, 232, 236), kItem = RGB(255, 244, 214);
    frame->HideBar(kHideLeft)->SetBkColorEx(kStrip);
    frame->HideBar(kHideLeft)->SetItemColor(kItem);
    CSWidgetBar* first = AddBar(L"自选股", AFX_IDW_DOCKBAR_LEFT);
    CSStudBar* second = AddStudBar<TwoPageBar>(L"两页", AFX_IDW_DOCKBAR_LEFT);
    ASSERT_TRUE(first && second);
    Pin(first);
    Pin(second);
    Pump();
    CSAutoHideBar* hide = frame->HideBar(kHideLeft);
    ASSERT_EQ(hide->GetItemCount(), 2);
    const CAutoHideBarItem *a = hide->GetItem(0), *b = hide->GetItem(1);
    EXPECT_EQ(a->m_rect.top, 2);
    EXPECT_EQ(b->m_rect.top - a->m_rect.bottom, 8);
    ASSERT_EQ(b->GetPageCount(), 2);
    EXPECT_TRUE(a->GetPage(0)->m_bTextShown);
    EXPECT_TRUE(b->GetPage(0)->m_bTextShown);
    EXPECT_FALSE(b->GetPage(1)->m_bTextShown);
    EXPECT_EQ(b->GetPage(1)->m_rect.Height(), 24) << "an untitled tab";
    EXPECT_GT(b->GetPage(0)->m_rect.Height(), 30) << "a titled tab: 30 and its title";
    EXPECT_EQ(b->GetPage(0)->m_rect.bottom, b->GetPage(1)->m_rect.top);

    // A left bar's groups are outlined on the three sides facing away from the frame's edge.
    const CRect r = a->m_rect;
    // Ten pixels below the group's top keeps the samples on the vertical sides, clear of the
    // corners.
    const int mid = r.top + 10;
    // A CRect excludes its right and bottom coordinates, so the last painted column is right - 1.
    EXPECT_EQ(BackingPixel(hide, r.right - 1, mid), RGB(128, 128, 128));
    EXPECT_EQ(BackingPixel(hide, r.left + 1, r.top), RGB(128, 128, 128));
    EXPECT_EQ(BackingPixel(hide, r.left, mid), kItem) << "open towards the frame's edge";
    EXPECT_EQ(BackingPixel(hide, r.left + 1, a->m_rect.bottom + 4), kStrip) << "the gap between groups";
}

TEST_F(AutoHideTest, TheLastGroupGoneGivesTheStripBackToThePane) {
    Open(CBRS_ALIGN_ANY);
    CSWidgetBar* first = AddBar(L"自选股", AFX_IDW_DOCKBAR_LEFT);
    CSWidgetBar* second = AddBar(L"板块", AFX_IDW_DOCKBAR_LEFT);
    ASSERT_TRUE(first && second);
    Pin(first);
    Pin(second);
    CSAutoHideBar* hide = frame->HideBar(kHideLeft);
    ASSERT_EQ(hide->GetItemCount(), 2);
    EXPECT_EQ(InFrame(frame, frame->pane).left, 22);

    // Groups move up when one is removed: after this call the second bar's group is at index 0,
    // which is why the same index is unpinned twice.
    hide->GetItem(0)->Unpin();
    Pump();
    EXPECT_EQ(hide->GetItemCount(), 1);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(InFrame(frame, first).left, 22) << "the strip stays while a group is left";

    hide->GetItem(0)->Unpin();
    Pump();
    EXPECT_EQ(hide->GetItemCount(), 0);
    EXPECT_FALSE(hide->IsWindowVisible());
    EXPECT_EQ(InFrame(frame, first).left, 0);
    // Both bars are docked again side by side, the second to the right of the first, so the pane
    // begins where the second ends.
    EXPECT_EQ(InFrame(frame, frame->pane).left, InFrame(frame, second).right);
}
}  // namespace
