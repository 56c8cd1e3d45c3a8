/*
 * Tests pop-up menus and a frame's menu bar, from the preparation of the items to the delivery of
 * the chosen command. AnswerPopupMenus puts a callback in place of the user, which inspects the
 * menu and returns an id; TrackShown shows the real menu and chooses from it by text. The outcome
 * is read from the result of TrackPopupMenu and from the commands the owner or frame received, the
 * latter after pumping because a choice is posted. Both ways rest on hooks that outlast a test
 * body, so the fixture resets them.
 */
#include "sample_frame_test.h"

using namespace qen::winui::testing;
using namespace frame_sample;

namespace {
constexpr UINT kBuy = 101, kSell = 102, kMinute = 201, kDaily = 202;

// The state flags of an item found by command id.
UINT StateOf(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND); }

class MenuTest : public GuiTest {
protected:
    // The callbacks capture the test's locals by reference, and those are already gone here, so
    // the hooks are dropped before the rest of the teardown can run anything.
    void TearDown() override {
        ResetHooks();
        GuiTest::TearDown();
    }
};

TEST_F(MenuTest, TrackPopupMenuAnswersTheChosenIdOrPostsItsCommand) {
    RecordingWnd owner;
    ASSERT_TRUE(CreateTop(owner, 20, 20, 200, 150));
    CMenu menu, period;
    menu.CreatePopupMenu();
    period.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kBuy, L"买入");
    menu.AppendMenu(MF_STRING | MF_GRAYED, kSell, L"卖出");
    menu.AppendMenu(MF_SEPARATOR);
    period.AppendMenu(MF_STRING, kMinute, L"分时");
    period.AppendMenu(MF_STRING, kDaily, L"日线");
    // Detach gives the handle up to the outer menu, which destroys its pop-ups with itself. If
    // period kept it, the same menu would be destroyed twice.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(period.Detach()), L"周期");
    // The owner checks the period it shows when the pop-ups are prepared.
    owner.on = [&](UINT m, WPARAM wp, LPARAM, LRESULT&) {
        // MF_BYCOMMAND searches nested pop-ups too, which is also how the callback below can read
        // kDaily through the outer menu.
        if (m == WM_INITMENUPOPUP) CheckMenuItem(reinterpret_cast<HMENU>(wp), kDaily, MF_BYCOMMAND | MF_CHECKED);
        return false;
    };
    std::vector<UINT> seen_flags;
    // Captured by reference: assigning to it changes what the next menu answers, without
    // installing the callback again.
    UINT answer = kDaily;
    AnswerPopupMenus([&](HMENU shown, UINT flags, POINT) {
        seen_flags.push_back(flags);
        EXPECT_EQ(StateOf(shown, kDaily) & MF_CHECKED, static_cast<UINT>(MF_CHECKED)) << "nested pop-ups are prepared too";
        EXPECT_NE(StateOf(shown, kSell) & MF_GRAYED, 0u);
        return answer;
    });

    const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN;
    EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(flags, 100, 100, &owner)), kDaily);
    EXPECT_EQ(seen_flags, (std::vector<UINT>{flags}));
    Pump();
    EXPECT_EQ(owner.Count(WM_COMMAND), 0) << "a returned choice is not also sent";

    answer = kBuy;
    // Without TPM_RETURNCMD the result only says that something was chosen. The id travels in a
    // posted WM_COMMAND, which arrives with the pump.
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 100, 100, &owner));
    Pump();
    ASSERT_EQ(owner.Count(WM_COMMAND), 1);
    EXPECT_EQ(LOWORD(owner.Last(WM_COMMAND)->wp), kBuy);

    answer = 0;  // dismissed
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &owner), 0);
}

// Shows a real pop-up menu; `drive` runs while it is on the screen and chooses.
UINT TrackShown(CMenu& menu, CWnd& owner, UINT flags, const std::function<void()>& drive) {
    // Registered first, because TrackPopupMenu does not return until the menu is closed. The
    // result is the chosen id under TPM_RETURNCMD and otherwise just nonzero for success.
    WhenMenuShows(drive);
    return static_cast<UINT>(menu.TrackPopupMenu(flags, 40, 40, &owner));
}

std::wstring Entry(int n) { return L"板块" + std::to_wstring(n); }

TEST_F(MenuTest, ColumnBreaksShowAsColumnsOfTheShownMenu) {
    RecordingWnd owner;
    ASSERT_TRUE(CreateTop(owner, 20, 20, 200, 150));
    // The item with the break flag opens the new column. With 45 items and breaks at 20 and 40 the
    // columns hold 1 to 19, 20 to 39 and 40 to 45, which makes 19, 20 and 6.
    const struct {
        int items;
        std::vector<std::pair<int, UINT>> breaks;  // 1-based position and its break flag
        std::vector<size_t> column_sizes;
    } cases[] = {
        {45, {{20, MF_MENUBREAK}, {40, MF_MENUBARBREAK}}, {19, 20, 6}},
        {30, {{20, MF_MENUBARBREAK}}, {19, 11}},
        {5, {{1, MF_MENUBARBREAK}}, {5}},  // a break on the first item opens no empty column
        {7, {}, {7}},
    };
    for (const auto& c : cases) {
        CMenu menu;
        menu.CreatePopupMenu();
        for (int n = 1; n <= c.items; ++n) {
            UINT flags = MF_STRING;
            for (const auto& [at, flag] : c.breaks)
                if (at == n) flags |= flag;
            menu.AppendMenu(flags, 1000 + n, Entry(n).c_str());
        }
        std::vector<std::vector<std::wstring>> shown;
        const UINT chosen = TrackShown(menu, owner, TPM_RETURNCMD, [&] {
            // Read inside the callback, since the columns can be seen only while the menu is up.
            // Choosing the last entry then closes it and lets TrackPopupMenu return.
            shown = ShownMenuColumns();
            EXPECT_TRUE(ChooseShownMenuItem(Entry(c.items)));
        });
        std::vector<size_t> sizes;
        for (const auto& column : shown) sizes.push_back(column.size());
        EXPECT_EQ(sizes, c.column_sizes) << c.items << " items";
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front().front(), Entry(1));
        EXPECT_EQ(shown.back().back(), Entry(c.items));
        EXPECT_EQ(chosen, static_cast<UINT>(1000 + c.items)) << c.items << " items";
    }
    Pump();
    // All the cases asked for the id as the result, so no command may have been sent besides.
    EXPECT_EQ(owner.Count(WM_COMMAND), 0);
}

TEST_F(MenuTest, APopUpInsideAColumnMenuOpensAndItsChoiceIsSent) {
    RecordingWnd owner;
    ASSERT_TRUE(CreateTop(owner, 20, 20, 200, 150));
    CMenu menu, children;
    menu.CreatePopupMenu();
    children.CreatePopupMenu();
    children.AppendMenu(MF_STRING, kMinute, L"分时");
    children.AppendMenu(MF_STRING, kDaily, L"日线");
    menu.AppendMenu(MF_STRING, kBuy, L"买入");
    menu.AppendMenu(MF_STRING | MF_GRAYED, kSell, L"卖出");
    // The break sets the pop-up item in a second column, so the outer menu shows two columns and
    // its pop-up one.
    menu.AppendMenu(MF_POPUP | MF_MENUBARBREAK, reinterpret_cast<UINT_PTR>(children.Detach()), L"周期");
    std::vector<HMENU> prepared;
    owner.on = [&](UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_INITMENUPOPUP) prepared.push_back(reinterpret_cast<HMENU>(wp));
        return false;
    };
    std::vector<std::vector<std::wstring>> inner;
    const UINT chosen = TrackShown(menu, owner, TPM_LEFTALIGN, [&] {
        EXPECT_FALSE(ChooseShownMenuItem(L"卖出")) << "a grey item cannot be chosen";
        ASSERT_TRUE(ChooseShownMenuItem(L"周期"));
        // The pop-up may open only after some events have run. One column of two entries can only
        // be the inner menu, so the wait cannot be satisfied by the outer one.
        ASSERT_TRUE(PumpUntil([&] { return ShownMenuColumns().size() == 1 && ShownMenuColumns()[0].size() == 2; }, 2000));
        inner = ShownMenuColumns();
        EXPECT_TRUE(ChooseShownMenuItem(L"日线"));
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(inner, (std::vector<std::vector<std::wstring>>{{L"分时", L"日线"}}));
    EXPECT_EQ(prepared.size(), 2u) << "the menu and its pop-up are prepared as they open";
    Pump();
    ASSERT_EQ(owner.Count(WM_COMMAND), 1);
    EXPECT_EQ(LOWORD(owner.Last(WM_COMMAND)->wp), kDaily);
}

class FrameMenuTest : public SampleFrameTest {
protected:
    // Presses the menu bar's item at `position`.
    void ClickBar(UINT position) {
        CRect r;
        // The rectangle comes in screen coordinates while Click takes client ones, hence the
        // conversion.
        ASSERT_TRUE(GetMenuItemRect(frame->m_hWnd, frame->GetMenu()->m_hMenu, position, &r));
        CPoint p = r.CenterPoint();
        frame->ScreenToClient(&p);
        Click(frame, p);
        Pump();
    }
};

TEST_F(FrameMenuTest, ARunTimeMenuBarSendsTheCommandsOfItsItems) {
    AnswerPopupMenus([](HMENU, UINT, POINT) -> UINT { return kOpen; });
    ClickBar(0);
    EXPECT_EQ(frame->commands, (std::vector<UINT>{kOpen}));
    // An item with no pop-up is a command of its own.
    ClickBar(2);
    EXPECT_EQ(frame->commands, (std::vector<UINT>{kOpen, kAbout}));
}

TEST_F(FrameMenuTest, UpdateHandlersGreyAndCheckTheItemsBeforeTheyShow) {
    frame->chart = kWeekChart;
    // Each menu shown overwrites all four, so the chart items are checked before the next ClickBar
    // replaces their values.
    UINT day = 0, week = 0, locked = 0, open = 0;
    AnswerPopupMenus([&](HMENU shown, UINT, POINT) -> UINT {
        day = StateOf(shown, kDayChart), week = StateOf(shown, kWeekChart);
        locked = StateOf(shown, kLocked), open = StateOf(shown, kOpen);
        // 0 dismisses the menu, which is why no command has reached the frame by the end of the
        // test.
        return 0;
    });
    ClickBar(1);
    EXPECT_EQ(week & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(day & MF_CHECKED, 0u);
    ClickBar(0);
    EXPECT_NE(locked & MF_GRAYED, 0u) << "an item whose command has no handler is greyed";
    EXPECT_EQ(open & (MF_GRAYED | MF_DISABLED), 0u);

    // With automatic greying off, items are left as they are.
    frame->m_bAutoMenuEnable = FALSE;
    // The earlier showing left this item grey, so it is enabled by hand; with the automatic update
    // off, showing the menu again must not undo that.
    frame->GetMenu()->GetSubMenu(0)->EnableMenuItem(kLocked, MF_BYCOMMAND | MF_ENABLED);
    ClickBar(0);
    EXPECT_EQ(locked & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_TRUE(frame->commands.empty());
}
}  // namespace
