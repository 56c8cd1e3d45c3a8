/*
 * Drives a real tab strip inside a parent window that records its notifications, and checks
 * selection, deletion, layout, the overflow menu and the hover tip. Calls and simulated mouse
 * input go into the strip; what comes back is read from the parent's recorded notes, from the
 * strip's getters and from the rectangles the probe class exposes. The parent can also answer a
 * notification, which lets a test refuse a deletion or change the strip in the middle of one.
 * Expected widths are measured with the font the strip uses, so they do not depend on fixed pixel
 * counts for text.
 */
#include "controls/widgets/ui_common.h"
#include "controls/widgets/ui_tab_wnd.h"
#include "platform/winui/menu.h"
#include "platform/winui/testing_timers.h"
#include "tests/platform/winui/gui_fixture.h"
#include "tests/support/png_writer.h"

using namespace qen::winui::testing;

namespace {
class ProbeTabWnd : public CUiTabWnd {
public:
    using CUiTabWnd::RecalcPopMenu;
    using CUiTabWnd::RecalcTabClose;
    // The index must name an existing tab, because the pointer from GetTab is used without a
    // check.
    CRect TabRect(int index) const { return GetTab(index)->rect; }
    CRect TabArea() const { return tabArea; }
    CRect MenuArea() const { return menuArea; }
    CUiTipCtrl& Tip() { return tip; }
};

struct TabNote {
    UINT code;
    int index;
    int action;
};

class TabParent : public CWnd {
public:
    // A note is stored before the answer runs, so notifications caused from inside an answer come
    // after the one being answered.
    std::vector<TabNote> notes;
    // Answers (and may act on) a notification after it is recorded.
    std::function<LRESULT(const UiTabNotify&)> answer;
    std::vector<UINT> Codes() const {
        std::vector<UINT> out;
        for (const TabNote& n : notes) out.push_back(n.code);
        return out;
    }

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m != WM_NOTIFY) return CWnd::WindowProc(m, wp, lp);
        // Any WM_NOTIFY that arrives here is read as a UiTabNotify, so only controls that send
        // this structure may be children of this window. The fields are copied because the
        // structure belongs to the sender.
        const auto& n = *reinterpret_cast<UiTabNotify*>(lp);
        notes.push_back({n.hdr.code, n.index, n.action});
        // Zero is the neutral result and lets a deletion go ahead; a nonzero result to
        // UTN_TABDELETING refuses it.
        return answer ? answer(n) : 0;
    }
};

// The width a tab's caption takes in the strip's font.
int TextWidth(const CString& text) {
    // A null window gives the screen's device context, so text can be measured before a strip
    // exists.
    CClientDC dc(nullptr);
    CFont* old = dc.SelectObject(GetUiDefaultFont());
    const int w = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return w;
}

class TabWndTest : public GuiTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateTop(parent, 10, 10, 900, 80)); }
    void TearDown() override {
        ResetHooks();
        // Some tests create strips of their own and leave this one without a window, hence the
        // check. The child goes before its parent.
        if (strip.m_hWnd) strip.DestroyWindow();
        parent.DestroyWindow();
        GuiTest::TearDown();
    }
    // A strip 24 high (its tab area 22) and `width` wide.
    bool Make(int width) { return strip.Create(&parent, 101, CRect(0, 0, width, 24), WS_CHILD | WS_VISIBLE) != FALSE; }
    void AddTabs(std::initializer_list<const wchar_t*> captions, bool closable = false) {
        // Ids start at 1 on each call, so a second call on the same strip would repeat ids that
        // AddTab refuses.
        UINT id = 1;
        for (const wchar_t* c : captions) strip.AddTab(id++, c, closable, false, nullptr);
    }
    // A two-frame button image, 16 x 8: frame 0 grey, frame 1 white.
    std::wstring ButtonImage(const char* name) {
        return png_writer::write(dir / name, 16, 8, [](int x, int) { return x < 8 ? 0xFF808080u : 0xFFFFFFFFu; });
    }
    temp_folder dir;
    TabParent parent;
    ProbeTabWnd strip;
};

TEST_F(TabWndTest, ADuplicateIdIsRefusedAndMayMoveTheSelectionSilently) {
    ASSERT_TRUE(Make(400));
    EXPECT_EQ(strip.AddTab(7, L"日线", true, false, nullptr), 0);
    EXPECT_EQ(strip.AddTab(8, L"分时", true, false, nullptr), 1);
    EXPECT_EQ(parent.Codes(), (std::vector<UINT>{UTN_TABADDED, UTN_TABADDED}));
    EXPECT_EQ(parent.notes[1].index, 1);
    parent.notes.clear();
    EXPECT_EQ(strip.AddTab(7, L"again", true, false, nullptr), -1);
    // The two tabs were added without asking for selection, so nothing is selected yet. A refused
    // duplicate leaves it so unless its fourth argument asks for selection; then the existing tab
    // with that id is selected, no notification is sent and the result is still -1.
    EXPECT_EQ(strip.GetSel(), -1);
    EXPECT_EQ(strip.AddTab(7, L"again", true, true, nullptr), -1);
    EXPECT_EQ(strip.GetSel(), 0);
    EXPECT_TRUE(parent.notes.empty());
    EXPECT_EQ(strip.GetTabCount(), 2);
    EXPECT_EQ(strip.GetTabText(0), L"日线");
    // An index past the end gives id 0 instead of failing.
    EXPECT_EQ(strip.GetTabID(5), 0u);
    EXPECT_EQ(strip.GetTabIndex(8), 1);
}

TEST_F(TabWndTest, DeletingNotifiesThreeFourOneAndMovesTheSelection) {
    const struct {
        int count, sel, deleted;
        int new_sel;
    } cases[] = {
        {3, 2, 2, 1},   // the selected last tab: the one before it
        {3, 0, 0, 0},   // the selected first tab: the one that follows
        {3, 2, 0, 1},   // a tab before the selection
        {3, 0, 2, 0},   // a tab after it
        {1, 0, 0, -1},  // the only tab
    };
    // The selection follows the tab, not the number: with tab 2 selected, deleting tab 0 leaves
    // the same tab selected under index 1. UTN_SELCHANGE is expected even where the index stays
    // the same, as when tab 2 goes while tab 0 is selected, so a parent cannot take it as proof of
    // a different index.
    for (const auto& c : cases) {
        ProbeTabWnd s;
        ASSERT_TRUE(s.Create(&parent, 102, CRect(0, 0, 400, 24), WS_CHILD | WS_VISIBLE));
        for (int i = 0; i < c.count; ++i) s.AddTab(static_cast<UINT>(i + 1), L"页面", true, false, nullptr);
        s.SetSel(c.sel);
        // Adding and selecting the tabs has already sent notifications; they are dropped so that
        // the deletion's own sequence can be compared exactly.
        parent.notes.clear();
        EXPECT_TRUE(s.DeleteTab(c.deleted));
        ASSERT_EQ(parent.Codes(), (std::vector<UINT>{UTN_TABDELETING, UTN_TABDELETED, UTN_SELCHANGE}));
        EXPECT_EQ(parent.notes[0].index, c.deleted);
        EXPECT_EQ(parent.notes[1].index, c.deleted);
        EXPECT_EQ(parent.notes[2].index, c.new_sel);
        EXPECT_EQ(s.GetSel(), c.new_sel);
        EXPECT_EQ(s.GetTabCount(), c.count - 1);
        s.DestroyWindow();
    }
}

TEST_F(TabWndTest, AVetoKeepsTheTabAndAClickOnTheCloseButtonAsksForIt) {
    ASSERT_TRUE(Make(400));
    strip.SetCloseBtnImage(ButtonImage("close.png").c_str());
    AddTabs({L"日线", L"周线"}, true);
    strip.SetSel(1);
    parent.notes.clear();
    parent.answer = [](const UiTabNotify& n) { return n.hdr.code == UTN_TABDELETING ? 1 : 0; };
    // The close rectangle is asked of the strip itself, after the button image is set and with
    // closable tabs. It ends 6 pixels inside the tab's right edge.
    const CRect close = strip.RecalcTabClose(0);
    ASSERT_FALSE(close.IsRectEmpty());
    EXPECT_EQ(close.right, strip.TabRect(0).right - 6);
    Click(&strip, close.CenterPoint());
    EXPECT_EQ(parent.Codes(), (std::vector<UINT>{UTN_TABDELETING}));
    EXPECT_EQ(strip.GetTabCount(), 2);
    // The click landed on tab 0 but tab 1 stays selected: a press on the close button does not
    // select the tab under it, even when the deletion is refused.
    EXPECT_EQ(strip.GetSel(), 1);

    parent.answer = nullptr;
    parent.notes.clear();
    // The rectangle is worked out afresh and the answer is gone, so the same click now deletes tab
    // 0. The selected tab moves from index 1 to 0.
    Click(&strip, strip.RecalcTabClose(0).CenterPoint());
    EXPECT_EQ(parent.Codes(), (std::vector<UINT>{UTN_TABDELETING, UTN_TABDELETED, UTN_SELCHANGE}));
    EXPECT_EQ(strip.GetTabCount(), 1);
    EXPECT_EQ(strip.GetTabText(0), L"周线");
    EXPECT_EQ(strip.GetSel(), 0);
}

TEST_F(TabWndTest, ATabIsDeletedByIdentityWhenTheParentChangesTheStripFirst) {
    ASSERT_TRUE(Make(400));
    AddTabs({L"A", L"B", L"C"});
    strip.SetSel(0);
    // Asked about C, the parent first deletes A.
    bool nested = false;
    parent.answer = [&](const UiTabNotify& n) {
        // The flag is set before the inner call because DeleteTab(0) sends its own UTN_TABDELETING
        // to this same handler, which would otherwise delete again without end.
        if (n.hdr.code == UTN_TABDELETING && !nested) nested = true, strip.DeleteTab(0);
        return 0;
    };
    // Index 2 means C when the call is made, but once A is gone C stands at index 1. Only B
    // remaining shows that the strip deleted the tab it asked about and not whatever the old index
    // points to afterwards.
    EXPECT_TRUE(strip.DeleteTab(2));
    ASSERT_EQ(strip.GetTabCount(), 1);
    EXPECT_EQ(strip.GetTabText(0), L"B");
    EXPECT_EQ(strip.GetSel(), 0);
}

TEST_F(TabWndTest, TabsThatDoNotFitShrinkToTheAbbreviatedWidthAndThenGetAMenuButton) {
    const CString caption = L"上证指数成份股一览";
    const int margin = 6, area_height = 22;
    // A closable tab is its text, a margin of 6 on both sides and a further square as wide as the
    // tab area is high: text + 12 + 22.
    const int full = TextWidth(caption) + 2 * margin + area_height;
    const int abbreviated = TextWidth(L"一二...") + 2 * margin + area_height;
    ASSERT_LT(abbreviated, full);
    const int count = 6;
    // The 2 is the strip's one-pixel border at each end. Five abbreviated tabs and one full tab
    // then fill the area exactly.
    const int both_fit = 2 + (count - 1) * abbreviated + full;  // the selected tab keeps its width
    const struct {
        int width;
        bool menu;
    } cases[] = {{both_fit + count * (full - abbreviated), false}, {both_fit + 2, false}, {both_fit - 10, true}};
    for (const auto& c : cases) {
        ProbeTabWnd s;
        ASSERT_TRUE(s.Create(&parent, 102, CRect(0, 0, c.width, 24), WS_CHILD | WS_VISIBLE));
        for (int i = 0; i < count; ++i) s.AddTab(static_cast<UINT>(i + 1), caption, true, false, nullptr);
        s.SetSel(2);
        // The first width leaves room for six full tabs, so nothing shrinks. At both_fit + 2 the
        // unselected tabs are abbreviated and just fit; 10 pixels below both_fit even that is too
        // wide, and the menu button appears.
        const bool shrunk = c.width < both_fit + count * (full - abbreviated);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(s.TabRect(i).Width(), i == 2 || !shrunk ? full : abbreviated) << c.width << " tab " << i;
        EXPECT_EQ(!s.MenuArea().IsRectEmpty(), c.menu) << c.width;
        if (c.menu) {
            // 1.5 times the area's height at the right end, the tabs left of it.
            EXPECT_EQ(s.MenuArea(), CRect(c.width - 1 - 33, 1, c.width - 1, 23));
            EXPECT_EQ(s.TabArea().right, s.MenuArea().left - 1);
        }
        s.DestroyWindow();
    }
}

TEST_F(TabWndTest, WithTheMenuButtonTheSelectedTabStaysWhereItWas) {
    const CString caption = L"上证指数成份股一览";
    const int abbreviated = TextWidth(L"一二...") + 12 + 22;
    ASSERT_TRUE(Make(2 + 5 * abbreviated));  // ten tabs overflow even abbreviated
    for (UINT id = 1; id <= 10; ++id) strip.AddTab(id, caption, true, false, nullptr);
    ASSERT_FALSE(strip.MenuArea().IsRectEmpty());
    strip.SetSel(3);
    const CRect seen = strip.TabRect(3);
    const CRect area = strip.TabArea();
    CRect inside;
    // The selected tab must be at least partly in view, or its staying in place would say nothing
    // about what the user sees.
    ASSERT_TRUE(inside.IntersectRect(&seen, &area));
    // New layouts, from a caption change elsewhere and from a new tab, keep it in place.
    strip.SetTabText(8, L"深证成指");
    EXPECT_EQ(strip.TabRect(3), seen);
    strip.AddTab(11, caption, true, false, nullptr);
    EXPECT_EQ(strip.TabRect(3), seen);
    EXPECT_EQ(strip.TabRect(2).right, seen.left) << "its neighbours are laid out around it";
    EXPECT_EQ(strip.TabRect(4).left, seen.right);
}

TEST_F(TabWndTest, TheMenuListsEveryTabAndItsChoiceSelectsWhileDismissingKeepsTheSelection) {
    // These tabs are not closable, so their width lacks the square for the close button. Room for
    // three abbreviated tabs cannot hold five, which forces the menu button.
    const int abbreviated = TextWidth(L"一二...") + 12;
    ASSERT_TRUE(Make(2 + 3 * abbreviated));
    strip.SetPopMenuBtnImage(ButtonImage("menu.png").c_str());
    const std::vector<std::wstring> captions{L"上证指数A", L"深证成指B", L"创业板指C", L"沪深三百D", L"中证五百E"};
    for (size_t i = 0; i < captions.size(); ++i) strip.AddTab(static_cast<UINT>(i + 1), captions[i].c_str(), false, false, nullptr);
    strip.SetSel(1);
    const CRect button = strip.RecalcPopMenu();
    ASSERT_FALSE(button.IsRectEmpty());
    // Item ids are the tab's index plus one, so choosing 4 selects index 3, while 0 is free to
    // mean that the menu was dismissed.
    for (UINT chosen : {4u, 0u}) {
        std::vector<std::wstring> texts;
        int checked = -1;
        AnswerPopupMenus([&](HMENU menu, UINT, POINT) -> UINT {
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[64] = {};
                GetMenuString(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                texts.push_back(text);
                if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) checked = i;
                EXPECT_EQ(GetMenuItemID(menu, i), static_cast<UINT>(i + 1));
            }
            return chosen;
        });
        parent.notes.clear();
        Click(&strip, button.CenterPoint());
        EXPECT_EQ(texts, captions);
        EXPECT_EQ(checked, 1);
        if (chosen) {
            EXPECT_EQ(parent.Codes(), (std::vector<UINT>{UTN_SELCHANGE}));
            EXPECT_EQ(parent.notes[0].index, 3);
            EXPECT_EQ(strip.GetSel(), 3);
            // Puts the selection back so that the second round again finds item 1 checked and can
            // show that dismissal leaves it there.
            strip.SetSel(1);
        } else {
            EXPECT_TRUE(parent.notes.empty()) << "a dismissed menu changes nothing";
            EXPECT_EQ(strip.GetSel(), 1);
        }
    }
}

TEST_F(TabWndTest, TheTipOpensJustBelowTheHoveredTab) {
    ASSERT_TRUE(Make(400));
    AddTabs({L"日线", L"上证指数"});
    const CRect tab = strip.TabRect(1);
    MouseMove(&strip, tab.CenterPoint());
    CUiTipCtrl& tip = strip.Tip();
    ASSERT_TRUE(tip.IsWindowVisible());
    CRect screen_tab = tab;
    strip.ClientToScreen(&screen_tab);
    CRect placed;
    tip.GetWindowRect(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(screen_tab.left, screen_tab.bottom + 2));
    // Within 4 pixels of the tab's edge the tip fades out.
    EXPECT_EQ(TimerPeriod(&tip, 2), 0);
    // This point is still inside the tab, 2 pixels from its left edge, so the fade-out comes from
    // the edge margin and not from leaving the tab. Timer 2 is the tip's fade-out; a period of 0
    // means it is not running.
    MouseMove(&strip, CPoint(tab.left + 2, tab.CenterPoint().y));
    EXPECT_EQ(TimerPeriod(&tip, 2), 10);
}
}  // namespace
