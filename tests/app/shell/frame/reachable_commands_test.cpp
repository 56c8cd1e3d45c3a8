// Every command of the shipped menu and of the bars, tried as a user does in a logged-in main
// window: each menu is opened from the title bar, and every item whose window or action is part
// of the program must be enabled and, chosen, open that window or do that action; the items of
// windows that are not part of the program yet stay greyed. The tool, quick and navigation
// buttons are pressed the same way. The frame answers most commands outside any message map:
// without its update handler the menu greyed them although they worked from the buttons.
#include "app/account/download_dlg.h"
#include "app/pages/main_control_bar.h"
#include "app/shell/frame/main_frame_data_commands.h"
#include "base/common/text_codec.h"
#include "platform/titlebar/custom_title.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/app/shell/frame/loopback_login.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

constexpr const char* kHelpUrl = "http://127.0.0.1:9/help";

// What a command shows when carried out, as the user sees it: the caption of the window it opens,
// the text of the message it asks, the address it hands to the browser, or "page:" and the page it
// switches to. Empty: the command is answered, but its window is not part of the program yet, and
// its menu item is greyed.
std::optional<std::wstring> expected_of(UINT id)
{
    static const std::map<UINT, std::wstring> shows = {
        {1004, L"盘后数据下载"},
        {1010, L"云存储"},
        {1013, L"主站测速"},
        {1015, L"云同步完成后，会自动退出系统，继续此操作吗？"},
        {1016, L"数据导出"},
        {1017, L"数据导入"},
        {1022, L"已经是最新版本，不需要更新！"},
        {1023, L"导入0508历史数据"},
        {1025, L"云同步还原后，会自动退出系统，继续此操作吗？"},
        {1008, L"http://127.0.0.1:9/help"},
        {1011, L"版本说明"},
        {1014, L"选项"},
        {1020, L"外部交易委托程序"},
        {1021, L"备份与恢复"},
        {1024, L"板块运算"},
        {1101, L"公式管理器"},
        {1103, L"条件预警设置"},
        {1104, L"条件预警"},
        {1109, L"盯盘精灵"},
        {1102, L"条件选股"},
        {1110, L"云选股"},
        {1111, L"云策略选股"},
        {1112, L"通知消息"},
        {1113, L"多指标评测"},
        {1124, L"盯盘筛选"},
        {1125, L"自定义组合商品"},
        {4003, L"股票仓位计算器"},
        {1134, L"阶段统计"},
        {4401, L"page:分类报价"},
        {4402, L"page:分时走势"},
        {4403, L"page:技术分析"},
        {4416, L"page:个股资料"},
        {4404, L"page:分时多股同列"},
        {4405, L"page:多股同列"},
        {4406, L"page:多周期同列"},
        {4407, L"page:分笔成交"},
        {4408, L"page:分价表"},
        {4409, L"page:自选股"},
        {4426, L"page:筹码分布"},
        {4434, L"page:往年K线"},
        {4435, L"page:文本资料"},
        {4463, L"page:热点散点"},
        {4417, L"page:个股矩阵"},
        {4460, L"page:多股矩阵"},
        {4461, L"page:多周期矩阵"},
        {4433, L"page:云笔"},
        {4458, L"page:云策略"},
        {4459, L"page:阶段统计"},
        {4462, L"page:信号云选股"},
        {4456, L"page:K线训练"},
        {4457, L"page:指标评测"},
        {4420, L"page:板块分析"},
        {4419, L"page:综合排名"},
        {4423, L"page:期货行情"},
        {4201, L"page:阶段统计"},  // back, after the pages above in the menu's order
        {3702, L"创建新版面"},
        {3705, L"版面管理"},
        {3707, L"版面另存为..."},
        {57664, L"关于 Velmor金融终端"},
        {57665, L"您确定退出本系统吗？请选择:"},
    };
    // Greyed here: custom pages and the quote lists of the market classes and blocks (this world has
    // none), and by rules of their own: re-login while connected, the sub-screens on one screen,
    // layout editing on a system page and the view list outside it.
    static const std::map<UINT, int> not_shown = {
        {1001, 0}, {1114, 0}, {1122, 0}, {1133, 0},
        {3701, 0}, {3703, 0}, {3708, 0}, {3709, 0},
    };
    if (const auto it = shows.find(id); it != shows.end()) return it->second;
    if (not_shown.count(id) || (id >= 1201 && id <= 1250) || (id >= 3801 && id <= 4000) || (id >= 10001 && id <= 15000))
        return std::wstring();
    return std::nullopt;
}

class ReachableCommands : public frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        // The screen scripts/run gives the program: the title bar holds the menus, tools and
        // quick buttons side by side (a narrower window's title offers what does not fit from
        // its overflow button).
        SetScreens({{{0, 0, 1600, 900}, {0, 0, 1600, 860}}});
        write_sys("Net.xml", std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n<HELP URL=\"") + kHelpUrl +
                                 "\"/>\n</NET_V1>\n");
        ASSERT_NO_FATAL_FAILURE(loopback.start("tester"));
        frame = open_main_frame();
        ASSERT_NE(frame, nullptr);
        // As the start-up shows it: the bars are laid out.
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        Pump();
        box_answer = IDCANCEL;
        CatchShellCalls([this](const ShellCall& call) { shell.push_back(call.file); });
        OnModalLoop([this](CWnd* dialog) {
            CString caption;
            dialog->GetWindowText(caption);
            modal.push_back(caption.GetString());
            dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        velmor::SetLoginRunner([this](bool) {
            ++logins;
            return velmor::LoginOutcome{};
        });
    }

    void TearDown() override
    {
        velmor::CloseDownloadWindow();
        close_all();
        loopback.stop();
        frame_world::TearDown();
    }

    // A press on the title bar at a point of the window, as the mouse gives it.
    void press_title(const CRect& window_rect)
    {
        ASSERT_FALSE(window_rect.IsRectEmpty());
        CRect w;
        frame->GetWindowRect(&w);
        const CPoint at = window_rect.CenterPoint() + w.TopLeft();
        frame->SendMessage(WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(at.x, at.y));
    }

    using item_states = std::vector<std::pair<UINT, bool>>;

    // The command items of the menu and its pop-ups, in the menu's order, and whether each is enabled.
    static void collect(HMENU menu, item_states& enabled)
    {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            if (const HMENU sub = ::GetSubMenu(menu, i)) {
                collect(sub, enabled);
                continue;
            }
            const UINT id = ::GetMenuItemID(menu, i);
            if (id != 0) enabled.emplace_back(id, (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) == 0);
        }
    }

    // Opens menu `index` of the bar from the title bar and chooses `choose` in it (0: nothing);
    // the state of every item as the frame updated it.
    item_states open_menu(int index, UINT choose = 0)
    {
        item_states enabled;
        AnswerPopupMenus([&](HMENU menu, UINT, POINT) {
            collect(menu, enabled);
            return choose;
        });
        press_title(frame->GetTitleBar()->GetMenuItemRect(index));
        AnswerPopupMenus({});
        return enabled;
    }

    // What the action showed (see expected_of); a window it left open is hidden again.
    std::wstring observe(const std::function<void()>& act)
    {
        modal.clear();
        boxes.clear();
        shell.clear();
        CPageFrame* pages = frame->GetPageFrame();
        const std::string page = pages->GetCurrentPageName();
        const size_t history = frame->GetPageHistory().size();
        frame->SetActiveWindow();
        act();
        Pump(50);
        if (!modal.empty()) return modal.front();
        if (!boxes.empty()) return boxes.front().text;
        if (!shell.empty()) return shell.front();
        if (CWnd* active = CWnd::FromHandle(::GetActiveWindow()); active && active != frame) {
            CString caption;
            active->GetWindowText(caption);
            active->ShowWindow(SW_HIDE);
            return caption.GetString();
        }
        if (pages->GetCurrentPageName() != page || frame->GetPageHistory().size() != history)
            return L"page:" + qen::text::gbk_to_wide(pages->GetCurrentPageName());
        return L"";
    }

    loopback_login loopback;
    CMainFrame* frame = nullptr;
    std::vector<std::wstring> modal, shell;
    int logins = 0;
};

TEST_F(ReachableCommands, EveryShippedMenuItemOfABuiltWindowIsEnabledAndOpensIt)
{
    const int menus = ::GetMenuItemCount(frame->GetFrameMenu());
    ASSERT_EQ(menus, 10);
    for (int index = 0; index < menus; ++index) {
        const item_states enabled = open_menu(index);
        for (const auto& [id, on] : enabled) {
            SCOPED_TRACE(testing::Message() << "menu " << index << ", command " << id);
            if (id == 1002) {
                EXPECT_TRUE(on) << "disconnecting, tried last";
                continue;
            }
            if (id == 1126) {
                // Composite refresh does nothing while no composite exists, as in this world; the
                // composites' own program test goes through it with one.
                EXPECT_TRUE(on);
                continue;
            }
            if (id == 3706) {
                // Saving the shown page shows nothing; the page commands' own tests go through it.
                EXPECT_TRUE(on);
                continue;
            }
            const std::optional<std::wstring> expected = expected_of(id);
            ASSERT_TRUE(expected.has_value()) << "a shipped command the test does not know";
            EXPECT_EQ(on, !expected->empty());
            if (on) {
                EXPECT_EQ(observe([&, command = id] { open_menu(index, command); }), *expected);
            }
            // Creating a page and the page manager switch layout editing on: off again, so that
            // the view list stays outside it for the menus that follow.
            if (id == 3702 || id == 3705) frame->GetPageFrame()->SetEditMode(false);
        }
    }

    // Logging in again is for a program that has lost its connection.
    EXPECT_EQ(logins, 0);
    open_menu(0, 1002);
    EXPECT_TRUE(PumpUntil([] { return !NetApi::IsConnected(); }, 30000));
    const item_states offline = open_menu(0);
    EXPECT_NE(std::find(offline.begin(), offline.end(), std::pair<UINT, bool>(1001, true)), offline.end());
    open_menu(0, 1001);
    Pump();
    EXPECT_EQ(logins, 1);
}

TEST_F(ReachableCommands, EveryBarButtonOfABuiltWindowOpensIt)
{
    // Presses the button of the command where it is and compares what it showed.
    const auto press = [this](const char* bar, int id, const std::function<void()>& at) {
        SCOPED_TRACE(testing::Message() << bar << " button " << id);
        const std::optional<std::wstring> expected = expected_of(static_cast<UINT>(id));
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(observe(at), *expected);
    };
    const CSysConfig& sys = single<CConfig>().GetSysConfig();
    CCustomTitle* title = frame->GetTitleBar();
    // A title-bar button is pressed where it shows, or else chosen from the title's overflow
    // pop-up, where the frame must have left it enabled.
    int overflowed = 0;
    const auto press_in_title = [&](int id, const CRect& rect) {
        if (!rect.IsRectEmpty()) return press_title(rect);
        ++overflowed;
        AnswerPopupMenus([id](HMENU menu, UINT, POINT) {
            item_states offered;
            collect(menu, offered);
            EXPECT_NE(std::find(offered.begin(), offered.end(), std::pair<UINT, bool>(static_cast<UINT>(id), true)), offered.end())
                << "offered by the overflow, enabled";
            return static_cast<UINT>(id);
        });
        press_title(title->GetOverflowButtonRect());
        AnswerPopupMenus({});
    };
    // The screen scripts/run gives the program, then narrower windows: there the title's
    // overflow button offers what does not fit.
    for (const int width : {1600, 800, 480}) {
        SCOPED_TRACE(testing::Message() << width << " px");
        if (width != 1600) {
            frame->ShowWindow(SW_RESTORE);
            frame->MoveWindow(0, 0, width, 600);
            Pump();
        }
        overflowed = 0;
        for (const SysToolItem& item : sys.MainToolBar)
            if (item.id != 0)
                press("tool", item.id, [&] { press_in_title(item.id, title->GetToolButtonRect(static_cast<UINT>(item.id))); });
        for (const SysQuickItem& item : sys.MainQuickBar)
            if (item.id != 0)
                press("quick", item.id, [&] { press_in_title(item.id, title->GetQuickButtonRect(static_cast<UINT>(item.id))); });
        if (width == 1600) EXPECT_EQ(overflowed, 0);
        if (width == 480) EXPECT_GT(overflowed, 0);
    }
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    Pump();
    CMainControlBar* nav = frame->GetNavigationBar();
    int pressed = 0;
    for (const SysBarItem& item : sys.MainCtrlBar) {
        if (const CMainControlBar::_BarButton* button = nav->FindButton(item.id)) {
            press("navigation", item.id, [&] { Click(nav, button->rect.CenterPoint()); });
            ++pressed;
        }
    }
    EXPECT_GE(pressed, 6);
}

}  // namespace
