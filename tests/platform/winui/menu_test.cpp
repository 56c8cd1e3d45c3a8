#include "sample_frame_test.h"

using namespace qen::winui::testing;
using namespace frame_sample;

namespace {
constexpr UINT kBuy = 101, kSell = 102, kMinute = 201, kDaily = 202;

// The state flags of an item found by command id.
UINT StateOf(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND); }

class MenuTest : public GuiTest {
protected:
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
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(period.Detach()), L"周期");
    // The owner checks the period it shows when the pop-ups are prepared.
    owner.on = [&](UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_INITMENUPOPUP) CheckMenuItem(reinterpret_cast<HMENU>(wp), kDaily, MF_BYCOMMAND | MF_CHECKED);
        return false;
    };
    std::vector<UINT> seen_flags;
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
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 100, 100, &owner));
    Pump();
    ASSERT_EQ(owner.Count(WM_COMMAND), 1);
    EXPECT_EQ(LOWORD(owner.Last(WM_COMMAND)->wp), kBuy);

    answer = 0;  // dismissed
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &owner), 0);
}

class FrameMenuTest : public SampleFrameTest {
protected:
    // Presses the menu bar's item at `position`.
    void ClickBar(UINT position) {
        CRect r;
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
    UINT day = 0, week = 0, locked = 0, open = 0;
    AnswerPopupMenus([&](HMENU shown, UINT, POINT) -> UINT {
        day = StateOf(shown, kDayChart), week = StateOf(shown, kWeekChart);
        locked = StateOf(shown, kLocked), open = StateOf(shown, kOpen);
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
    frame->GetMenu()->GetSubMenu(0)->EnableMenuItem(kLocked, MF_BYCOMMAND | MF_ENABLED);
    ClickBar(0);
    EXPECT_EQ(locked & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_TRUE(frame->commands.empty());
}
}  // namespace
