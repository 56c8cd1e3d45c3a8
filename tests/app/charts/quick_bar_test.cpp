/*
 * Exercises a strip of buttons inside a real owner window: a test gives the bar a rectangle, adds
 * buttons and reads back the item list, the overflow rectangle, the posted commands and the drawn
 * pixels. Clicks post messages to the owner, so the queue must be pumped before the recorded
 * commands mean anything. Expected positions come from text widths measured on the spot, not from
 * fixed numbers, so they follow the font in use. The overflow menu is answered by a hook instead
 * of a user, and the fixture drops the hooks after each test.
 */
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/pane_quick_bar.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "platform/winui/menu.h"
#include "tests/app/charts/chart_test_support.h"

using namespace chart_test;
using namespace qen::winui::testing;

namespace {

// The owner: keeps the command of every code-10 message posted to it.
class CommandOwner : public CWnd {
public:
    // Filled in order of arrival and not cleared between clicks, so a comparison covers the whole
    // test up to that point, order and duplicates included.
    std::vector<std::pair<int, unsigned long>> commands;  // code, "Command"

protected:
    // The code is recorded rather than filtered on, so a command posted under another code shows
    // up as a mismatch against the expected 10 instead of vanishing.
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m != QEN_XWM_XMESSAGE) return CWnd::WindowProc(m, wp, lp);
        auto* message = reinterpret_cast<XMessage*>(lp);
        const auto* command = message->GetParamAs<XMsgParamULong>(0);
        // A null parameter, another name or an extra parameter leaves the message unrecorded; the
        // test then sees a missing entry.
        if (command && command->GetName() == "Command" && message->GetParamCount() == 1)
            commands.emplace_back(message->GetCode(), command->GetValue());
        // Reached for unrecorded messages too, because the message ends its trip here and is not
        // handed on to the base class.
        message->Release();
        return 0;
    }
};

// An item of the overflow menu as it was shown.
struct MenuItem {
    UINT id;
    std::wstring text;
    bool checked;
    // Lets EXPECT_EQ compare whole menus as vectors: id, caption and check mark must agree, in
    // order.
    bool operator==(const MenuItem& o) const { return id == o.id && text == o.text && checked == o.checked; }
};

// GoogleTest uses this to print an item when a comparison fails. The wide caption is left out, so
// two items that differ by caption alone print alike.
std::ostream& operator<<(std::ostream& out, const MenuItem& item) { return out << item.id << (item.checked ? " checked" : ""); }

// Tests build their bar on the stack with a pointer to the owner, so the bar is gone before
// TearDown destroys the window.
class QuickBarTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        // At 600 by 100 the owner is larger than the strips placed in it, the widest of which is
        // 590.
        ASSERT_TRUE(CreateTop(owner, 0, 0, 600, 100));
    }
    void TearDown() override {
        // Comes first because the popup hook set by ClickMore writes into this fixture's menu
        // vector and must not outlive it.
        ResetHooks();
        owner.DestroyWindow();
        ChartTest::TearDown();
    }
    // A caption's button width as the strip measures it.
    int Width(const wchar_t* caption) {
        // The width is the text extent in font 1 plus 6 pixels of padding; a caption 24 pixels
        // wide gives a 30-pixel button.
        CClientDC dc(&owner);
        XFontSelector font(&dc, XGetFont(1));
        return dc.GetTextExtent(CString(caption)).cx + 6;
    }
    // The overflow button has no padding, so the 6 pixels that Width adds are taken off again.
    int MoreWidth() { return Width(L"更多〉") - 6; }
    // Ids of the buttons that got a place on the strip, in strip order; the others can be reached
    // through the overflow menu.
    std::vector<int> Shown(const XWQuickBar& bar) const {
        std::vector<int> ids;
        for (const XQuickBarItem& item : bar.GetItems())
            if (item.shown) ids.push_back(item.id);
        return ids;
    }
    // One state per button, hidden ones included: 0 is normal, 1 checked and 2 hot.
    std::vector<int32_t> States(const XWQuickBar& bar) const {
        std::vector<int32_t> states;
        for (const XQuickBarItem& item : bar.GetItems()) states.push_back(item.state);
        return states;
    }
    // Clicks the overflow button; the menu is answered with `choice` and its items recorded.
    void ClickMore(XWQuickBar& bar, UINT choice) {
        menu.clear();
        // The hook stays installed after this method returns, so the local choice is captured by
        // value; the menu vector is reached through the fixture, which lives longer.
        AnswerPopupMenus([&, choice](HMENU m, UINT flags, POINT) {
            // With this flag TrackPopupMenu returns the chosen id instead of sending WM_COMMAND,
            // which is what lets the hook's return value stand for the user's choice.
            EXPECT_TRUE(flags & TPM_RETURNCMD);
            for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
                wchar_t text[64] = {};
                ::GetMenuString(m, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                const bool checked = (::GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
                menu.push_back({::GetMenuItemID(m, i), text, checked});
            }
            // Zero stands for a menu closed without a choice, as TrackPopupMenu itself reports it.
            return choice;
        });
        const CRect more(bar.GetOverflowRect());
        const CRect& pane = *bar.GetRect();
        // The overflow rectangle is relative to the pane, while mouse points are in the owner's
        // coordinates, so the pane's corner is added. With the pane at (10, 20) and the button at
        // 90, the click lands at (102, 25).
        EXPECT_EQ(bar.OnLButtonDown(0, pane.left + more.left + 2, pane.top + 5), 1);
        // The command is posted, not sent, so it reaches the owner only when the queue is pumped.
        Pump();
    }

    std::vector<MenuItem> menu;
    CommandOwner owner;
};

// The strip has room to spare, so here the overflow button owes its place to the menu-only button
// and not to a lack of space.
TEST_F(QuickBarTest, AMenuOnlyButtonBringsTheOverflowButtonRightAfterTheOthers) {
    XWQuickBar bar(&owner);
    bar.SetRect(CRect(10, 20, 590, 40));
    bar.AddItem(101, 1, L"日线", L"day", false, -1);
    bar.AddItem(102, 1, L"周线", L"week", false, -1);
    bar.AddItem(103, 1, L"月线", L"month", false, -1);
    bar.AddItem(104, 1, L"年线", L"year", true, -1);
    EXPECT_EQ(Shown(bar), (std::vector<int>{101, 102, 103}));
    const int third = bar.GetItems()[2].cell.right;
    // Cells start at 0 and touch one another, so the right edge of the third equals the sum of the
    // three widths. The pane's own offset of 10 does not enter.
    EXPECT_EQ(third, Width(L"日线") + Width(L"周线") + Width(L"月线"));
    EXPECT_EQ(CRect(bar.GetOverflowRect()), CRect(third, 0, third + MoreWidth(), 20));
    // Button 102 is checked first so that choosing 104, in the same group, has something to
    // uncheck: the states go from {0, 1, 0, 0} to {0, 0, 0, 1}.
    bar.CheckItem(102);
    ClickMore(bar, 104);
    EXPECT_EQ(menu, (std::vector<MenuItem>{{104, L"年线", false}})) << "the menu-only button alone";
    EXPECT_EQ(owner.commands, (std::vector<std::pair<int, unsigned long>>{{10, 104}}));
    EXPECT_EQ(States(bar), (std::vector<int32_t>{0, 0, 0, 1})) << "the chosen one is checked in its group";

    ClickMore(bar, 0);
    EXPECT_EQ(menu.back(), (MenuItem{104, L"年线", true}));
    // The owner's list still holds the command of the first menu, so a size of 1 means the second
    // added none.
    EXPECT_EQ(owner.commands.size(), 1u) << "a cancelled menu posts nothing";
}

TEST_F(QuickBarTest, ANarrowStripShowsWhatFitsAndTheMenuTheRest) {
    const wchar_t* captions[] = {L"一分钟", L"五分钟", L"十五分钟", L"三十分钟线", L"六十分钟线", L"日线图"};
    const int shown = Width(captions[0]) + Width(captions[1]) + Width(captions[2]);
    // Behind the third button MoreWidth() + 1 pixels are left. The fourth caption has to be wider
    // than that, or it could fit there and the expected split would not hold.
    ASSERT_GT(Width(captions[3]), MoreWidth() + 1);
    XWQuickBar bar(&owner);
    bar.SetRect(CRect(0, 0, shown + MoreWidth() + 1, 20));
    for (int i = 0; i < 6; ++i) bar.AddItem(201 + i, 0, captions[i], L"", false, -1);
    EXPECT_EQ(Shown(bar), (std::vector<int>{201, 202, 203}));
    // A button without a place has a null cell, so there is no area on the strip where it could be
    // hit.
    EXPECT_TRUE(CRect(bar.GetItems()[3].cell).IsRectNull());
    EXPECT_EQ(bar.GetOverflowRect().left, shown);
    ClickMore(bar, 205);
    std::vector<UINT> ids;
    for (const MenuItem& item : menu) ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<UINT>{204, 205, 206}));
    // A hidden button chosen from the menu posts the same code and parameter as a click on a
    // visible one.
    EXPECT_EQ(owner.commands, (std::vector<std::pair<int, unsigned long>>{{10, 205}}));

    // Wide enough for all: no overflow button.
    bar.SetRect(CRect(0, 0, 590, 20));
    // Setting a wider rectangle lays the strip out again, and the three hidden buttons return
    // without being added anew.
    EXPECT_EQ(Shown(bar).size(), 6u);
    EXPECT_TRUE(CRect(bar.GetOverflowRect()).IsRectEmpty());
}

// Buttons 1 and 2 share group 7 and button 3 is alone in group 8. Group 0 marks plain buttons,
// which post a command but hold no check.
TEST_F(QuickBarTest, ChecksWorkPerGroupAndClicksPostTheCommand) {
    XWQuickBar bar(&owner);
    bar.SetRect(CRect(0, 0, 590, 20));
    bar.AddItem(1, 7, L"甲", L"", false, -1);
    bar.AddItem(2, 7, L"乙", L"", false, -1);
    bar.AddItem(3, 8, L"丙", L"", false, -1);
    bar.AddItem(4, 0, L"丁", L"", false, -1);
    bar.AddItem(0, 0, L"无", L"", false, -1);
    EXPECT_TRUE(bar.CheckItem(3));
    EXPECT_TRUE(bar.CheckItem(1));
    // Button 2 takes the check from button 1, while button 3, checked earlier in another group,
    // keeps its own.
    EXPECT_TRUE(bar.CheckItem(2));
    EXPECT_EQ(States(bar), (std::vector<int32_t>{0, 1, 1, 0, 0})) << "the other of group 7 unchecked, group 8 left";
    // The result tells whether the id was found, not whether a check was set: a plain button gives
    // true and stays at 0.
    EXPECT_TRUE(bar.CheckItem(4));
    EXPECT_EQ(bar.GetItems()[3].state, 0) << "a plain button is not checked";
    EXPECT_FALSE(bar.CheckItem(99));
    EXPECT_TRUE(bar.UncheckItem(3));
    EXPECT_FALSE(bar.UncheckItem(99));
    EXPECT_EQ(States(bar), (std::vector<int32_t>{0, 1, 0, 0, 0}));

    // The pane starts at (0, 0), so cell coordinates can serve as mouse points without an offset.
    auto centre = [&](int index) {
        const CRect cell(bar.GetItems()[static_cast<size_t>(index)].cell);
        return cell.CenterPoint();
    };
    EXPECT_EQ(bar.OnLButtonDown(0, centre(3).x, centre(3).y), 1);
    EXPECT_EQ(bar.OnLButtonDown(0, centre(0).x, centre(0).y), 1);
    EXPECT_EQ(bar.OnLButtonDown(0, centre(4).x, centre(4).y), 0) << "id 0 is never clicked";
    // The point is inside the 590-pixel pane but behind the last button.
    EXPECT_EQ(bar.OnLButtonDown(0, 585, 10), 1) << "past the buttons: taken, nothing posted";
    EXPECT_EQ(bar.OnLButtonDown(0, 10, 30), 0) << "outside the pane";
    EXPECT_EQ(bar.OnLButtonDblClk(0, centre(0).x, centre(0).y), 0);
    Pump();
    // Six clicks leave two commands, in click order. The click on button 1 also moved the check of
    // group 7 away from button 2.
    EXPECT_EQ(owner.commands, (std::vector<std::pair<int, unsigned long>>{{10, 4}, {10, 1}}));
    EXPECT_EQ(States(bar), (std::vector<int32_t>{1, 0, 0, 0, 0})) << "the plain button's state kept";
    bar.UncheckAll();
    EXPECT_EQ(States(bar), (std::vector<int32_t>{0, 0, 0, 0, 0}));
}

// OnMouseMove returns 1 when some button's state changed and 0 otherwise, so the results show when
// a repaint is due.
TEST_F(QuickBarTest, ButtonsAreHotUnderTheMouseUnlessChecked) {
    XWQuickBar bar(&owner);
    bar.SetRect(CRect(0, 50, 590, 70));
    bar.AddItem(1, 1, L"一", L"", false, -1);
    bar.AddItem(2, 1, L"二", L"", false, -1);
    bar.AddItem(3, 1, L"三", L"", false, -1);
    bar.CheckItem(3);
    auto at = [&](int index) {
        CRect cell(bar.GetItems()[static_cast<size_t>(index)].cell);
        // The pane begins at y = 50 and cells are relative to it, so the point is shifted down to
        // the owner's coordinates.
        cell.OffsetRect(0, 50);
        return cell.CenterPoint();
    };
    EXPECT_EQ(bar.OnMouseMove(0, at(0).x, at(0).y), 1);
    EXPECT_EQ(States(bar), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(bar.OnMouseMove(0, at(1).x, at(1).y), 1);
    EXPECT_EQ(States(bar), (std::vector<int32_t>{0, 2, 1})) << "the first normal again, the second hot";
    EXPECT_EQ(bar.OnMouseMove(0, at(1).x + 1, at(1).y), 0) << "no change";
    // The result is 1 although the checked button stays as it is, because the second button loses
    // its hot state.
    EXPECT_EQ(bar.OnMouseMove(0, at(2).x, at(2).y), 1);
    EXPECT_EQ(States(bar), (std::vector<int32_t>{0, 0, 1})) << "the checked one does not become hot";
    EXPECT_EQ(bar.OnMouseMove(0, at(2).x, at(2).y), 0) << "the same point again";

    // Painted in the colour of each state, the overflow button in the normal colour.
    bar.OnMouseMove(0, at(0).x, at(0).y);
    // Added after the mouse move so that the first button is hot already, and menu-only so that
    // the overflow button appears and its colour can be checked too.
    bar.AddItem(4, 0, L"菜单", L"", true, -1);
    // DrawContent draws in pane coordinates, so a canvas of the pane's size is enough and the
    // offset of 50 plays no part.
    auto canvas = Canvas(590, 20);
    PrimitiveRecorder log(&canvas->dc);
    bar.DrawContent(&canvas->dc);
    std::vector<std::pair<std::wstring, COLORREF>> drawn;
    for (const Primitive& p : log.Of(PrimitiveKind::DrawText)) drawn.emplace_back(p.text, p.text_color);
    // Colour 72 belongs to the hot button, 71 to the checked one and 70 to a normal one, in
    // drawing order from left to right.
    EXPECT_EQ(drawn, (std::vector<std::pair<std::wstring, COLORREF>>{
                         {L"一", XGetColor(72)}, {L"二", XGetColor(70)}, {L"三", XGetColor(71)}, {L"更多〉", XGetColor(70)}}));
    EXPECT_EQ(canvas->dc.GetPixel(0, 10), XGetColor(4)) << "the frame";
    EXPECT_EQ(canvas->dc.GetPixel(589, 10), XGetColor(4));
}

TEST_F(QuickBarTest, ButtonsAreInsertedReplacedAndFoundById) {
    XWQuickBar bar(&owner);
    bar.SetRect(CRect(0, 0, 590, 20));
    bar.AddItem(1, 0, L"a", L"", false, -1);
    bar.AddItem(2, 0, L"b", L"", false, -1);
    bar.AddItem(3, 0, L"c", L"", false, -1);
    bar.AddItem(0x10, 0, L"front", L"", false, 0);
    // An index past the end appends, as -1 does, so the order is now 0x10, 1, 2, 3, 0x20.
    bar.AddItem(0x20, 0, L"back", L"", false, 99);
    struct Case {
        int index, id;
    };
    // Indices on either side of the list, -1 and 5, give id 0 instead of failing.
    const Case cases[] = {{-1, 0}, {0, 0x10}, {1, 1}, {4, 0x20}, {5, 0}};
    for (const Case& c : cases) EXPECT_EQ(bar.GetIdAt(c.index), c.id) << c.index;
    EXPECT_EQ(bar.IndexOf(3), 3);
    EXPECT_EQ(bar.IndexOf(7), -1);

    bar.AddItem(2, 5, L"bee", L"tip", true, 0);  // a known id: group, caption and tip only
    // The requested index 0 and the menu-only flag are ignored for a known id: the button keeps
    // its place and stays on the strip.
    EXPECT_EQ(bar.IndexOf(2), 2);
    EXPECT_EQ(bar.GetItemText(2), CString(L"bee"));
    EXPECT_FALSE(bar.GetItems()[2].menuOnly);
    EXPECT_TRUE(bar.SetItemText(3, L"see", L""));
    EXPECT_FALSE(bar.SetItemText(7, L"x", L""));
    EXPECT_EQ(bar.GetItemText(7), CString());
    EXPECT_TRUE(bar.SetItemData(1, 42));
    EXPECT_EQ(bar.GetItemData(1), 42u);
    // An unknown id reads as 0, which a caller cannot tell from stored data of 0.
    EXPECT_EQ(bar.GetItemData(7), 0u);
    bar.RemoveItem(0x10);
    EXPECT_EQ(bar.GetIdAt(0), 1);
    // With the front button removed, button 1 moves up and its cell starts at the strip's left
    // edge.
    EXPECT_EQ(bar.GetItems()[0].cell.left, 0) << "laid out again";
    bar.Clear();
    EXPECT_EQ(bar.GetCount(), 0);
}

}  // namespace
