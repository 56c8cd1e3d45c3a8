/*
 * Checks how main and sub-screen frames are built from the configuration and how they react to
 * client events, a hot key and closing. Settings are written and reloaded before a frame is
 * opened, so the frame is built from them. Events pushed into the client arrive through the
 * dispatcher, so tests wait with PumpUntil for something to happen and pump a fixed time to show
 * that nothing more does. Sub-screen numbers passed to the frame manager start at 0 and refer to
 * the monitors after the first.
 */
#include "app/account/init_market_dlg.h"
#include "app/charts/draw_manager.h"
#include "app/pages/info_control_bar.h"
#include "app/pages/main_control_bar.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/DmcApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_events.h"
#include "platform/titlebar/custom_title.h"
#include "tests/app/shell/frame/frame_world.h"

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

// SysConfig.xml with the caption values, the product kind and the information bar's mode.
std::string sys_config(const std::string& caption, int product, int info_mode)
{
    // The two navigation lists differ on purpose: 4423 stands in the first list alone and 4403 in
    // the second, so a lookup tells which list a frame has read. `caption` goes in unescaped and
    // must be a complete element.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG_V1>\n" + caption +
           "\n<Release SlowDownEvent=\"0\" Product=\"" + std::to_string(product) + "\"/>\n<InfoControlBar Mode=\"" +
           std::to_string(info_mode) +
           "\"/>\n"
           "<MainCtrlBar><Item id=\"4401\" name=\"报价\"/><Item id=\"4402\" name=\"分时\"/>"
           "<Item id=\"4423\" name=\"期货\"/></MainCtrlBar>\n"
           "<MainCtrlBar2><Item id=\"4401\" name=\"报价\"/><Item id=\"4403\" name=\"K线\"/></MainCtrlBar2>\n"
           "<MainQuickBar><Item id=\"1020\" name=\"交易\"/><Item id=\"0\" name=\"无\"/></MainQuickBar>\n"
           "</CONFIG_V1>\n";
}

class Frame : public frame_world {};

TEST_F(Frame, CaptionValuesAndBarModesComeFromSysConfig)
{
    // `product` and `mode` go into the file; `main_mode` and `sub_mode` are what the two
    // information bars must report.
    struct Case {
        int product, mode;
        int main_mode, sub_mode;
    };
    // Mode 0 leaves the choice to the product and the kind of frame: product 0 gives 3 on the main
    // frame and 2 on the sub-screen, product 3 gives 1 on both. A configured mode of 2 is used by
    // both frames as it stands.
    const Case cases[] = {{0, 0, 3, 2}, {3, 0, 1, 1}, {0, 2, 2, 2}};
    for (const Case& c : cases) {
        write_sys("SysConfig.xml", sys_config("<Caption MX=\"40\" show=\"0\"/>", c.product, c.mode));
        // The second monitor is needed for ShowSubScreen(0) below.
        SetScreens({{{0, 0, 1280, 800}, {0, 0, 1280, 760}}, {{1280, 0, 2560, 800}, {1280, 0, 2560, 760}}});
        CMainFrame* main = open_main_frame();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetTitleBar()->GetMX_NCTITLE(), 40);
        CRect window, client;
        main->GetWindowRect(&window);
        main->GetClientRect(&client);
        // The client origin in screen coordinates less the window's top is the height of the band
        // above the client area, here the 40 given as MX.
        CPoint origin(0, 0);
        main->ClientToScreen(&origin);
        EXPECT_EQ(origin.y - window.top, 40) << "the band takes the top of the frame";
        EXPECT_EQ(main->GetInfoBar()->GetMode(), c.main_mode);
        EXPECT_EQ(main->GetTitleBar()->GetQuickButtonCount(), 1) << "quick buttons with id 0 are not shown";
        ASSERT_TRUE(single<CFrameManager>().ShowSubScreen(0));
        auto* sub = dynamic_cast<CMainFrame*>(single<CFrameManager>().GetFrame(0, 0));
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->GetInfoBar()->GetMode(), c.sub_mode);
        EXPECT_EQ(sub->GetTitleBar()->GetQuickButtonCount(), 0);
        // Ends the case's frames and application object, so that the next pass builds both from
        // its own settings.
        close_all();
    }
}

TEST_F(Frame, ASubScreenFrameHasNoMenuItsOwnCaptionAndTheSecondNavigationList)
{
    write_sys("SysConfig.xml", sys_config("<Caption MX=\"31\" show=\"0\"/>", 0, 0));
    // With three monitors, sub-screen 1 lands on the third one: GetScreenIndex gives 2, counting
    // the main screen as 0, and the caption carries the same 2.
    SetScreens({{{0, 0, 1000, 700}, {0, 0, 1000, 700}},
                {{1000, 0, 2000, 700}, {1000, 0, 2000, 700}},
                {{2000, 0, 3000, 700}, {2000, 0, 3000, 700}}});
    CMainFrame* main = open_main_frame();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->GetFrameMenu(), nullptr);
    ASSERT_TRUE(single<CFrameManager>().ShowSubScreen(1));
    auto* sub = dynamic_cast<CMainFrame*>(single<CFrameManager>().GetFrame(1, 0));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetScreenIndex(), 2);
    EXPECT_FALSE(sub->IsMainScreen());
    EXPECT_EQ(sub->GetFrameMenu(), nullptr);
    EXPECT_EQ(sub->GetTitleBar()->GetCaptionText(), L"副屏2");
    // Two buttons, 4401 and 4403, are the whole second list.
    EXPECT_EQ(sub->GetNavigationBar()->GetButtonCount(), 2);
    EXPECT_NE(sub->GetNavigationBar()->FindButton(4403), nullptr);
    EXPECT_EQ(main->GetNavigationBar()->FindButton(4403), nullptr);
}

TEST_F(Frame, TheFuturesButtonNeedsMarketFive)
{
    write_sys("SysConfig.xml", sys_config("<Caption MX=\"31\"/>", 0, 0));
    CMainFrame* main = open_main_frame();
    ASSERT_NE(main, nullptr);
    // The configuration lists 4423, but market 5 has not been added yet, so the button is left out
    // while its neighbour 4402 is there.
    EXPECT_EQ(main->GetNavigationBar()->FindButton(4423), nullptr);
    EXPECT_NE(main->GetNavigationBar()->FindButton(4402), nullptr);
    close_all();

    ASSERT_TRUE(QuoApi::Initialize(XPath::GetMainPath()));
    ASSERT_TRUE(QuoApi::AddMarket(5));
    // The button is looked for on a new frame, opened after the market was added.
    main = open_main_frame();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->GetNavigationBar()->FindButton(4423), nullptr);
    close_all();
    QuoApi::Uninitialize();
}

TEST_F(Frame, ARepeatedLoginIsReportedOnlyByTheMainFrame)
{
    SetScreens({{{0, 0, 1000, 700}, {0, 0, 1000, 700}}, {{1000, 0, 2000, 700}, {1000, 0, 2000, 700}}});
    CMainFrame* main = open_main_frame();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(single<CFrameManager>().ShowSubScreen(0));
    // Two events with different reasons reach two open frames, yet one box is expected in all: one
    // reason stays silent, and the sub-screen frame does not repeat the report.
    for (const uint8_t reason : {uint8_t{1}, uint8_t{4}}) {
        auto logout = std::make_shared<dm_evt_logout_request>();
        logout->reason = reason;
        DmcApi::PushEvent(logout);
    }
    EXPECT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 10000));
    // Leaves time for a second box to turn up before the count is checked.
    Pump(300);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"网络连接已经断开，重复登录！");
}

TEST_F(Frame, MarketActionOneOpensTheInitialisationWindowOnceInsideTheCorner)
{
    // A screen that holds the frame: a pop-up is kept on the screen, so a frame reaching past
    // its edge would have the window pushed back from the frame's corner.
    SetScreens({{RECT{0, 0, 1600, 900}, RECT{0, 0, 1600, 860}}});
    CMainFrame* main = open_main_frame();
    ASSERT_NE(main, nullptr);
    // The frame now ends at x = 100 + 900 = 1000 and y = 60 + 600 = 660, so the window's bottom
    // right corner is expected at (990, 650).
    main->SetWindowPos(nullptr, 100, 60, 900, 600, SWP_NOZORDER);
    auto push = [](uint8_t market, uint8_t action) {
        auto event = std::make_shared<dm_evt_market_action>();
        event->market = market;
        event->action = action;
        DmcApi::PushEvent(event);
    };
    // Sent first, while no window exists yet, so that a null pointer after the wait shows the
    // action was ignored.
    push(1, 2);
    Pump(300);
    EXPECT_EQ(main->GetInitMarketWindow(), nullptr) << "only action 1 asks for the window";

    push(1, 1);
    ASSERT_TRUE(PumpUntil([&] { return main->GetInitMarketWindow() && main->GetInitMarketWindow()->IsWindowVisible(); },
                          10000));
    CInitMarketDlg* window = main->GetInitMarketWindow();
    CRect frame, placed;
    main->GetWindowRect(&frame);
    window->GetWindowRect(&placed);
    EXPECT_EQ(placed.right, frame.right - 10);
    EXPECT_EQ(placed.bottom, frame.bottom - 10);

    // The frame moved: the next action places the same window again, keeping its size.
    main->SetWindowPos(nullptr, 40, 30, 700, 500, SWP_NOZORDER);
    // Another market with the same action must reuse the window, not add one for each market.
    push(2, 1);
    Pump(300);
    EXPECT_EQ(main->GetInitMarketWindow(), window) << "made once";
    CRect again;
    main->GetWindowRect(&frame);
    window->GetWindowRect(&again);
    EXPECT_EQ(again.Size(), placed.Size());
    EXPECT_EQ(again.BottomRight(), CPoint(frame.right - 10, frame.bottom - 10));
}

TEST_F(Frame, ChangedPrivateBlocksDropTheirCachedPages)
{
    ASSERT_TRUE(QuoApi::Initialize(XPath::GetMainPath()));
    CMainFrame* main = open_main_frame();
    ASSERT_NE(main, nullptr);
    const block_info changed{XStr::UTF82GBK("自定义"), XStr::UTF82GBK("改过的")};
    const block_info kept{XStr::UTF82GBK("自定义"), XStr::UTF82GBK("没动的")};
    CSymbolManager& symbols = single<CSymbolManager>();
    // Both blocks go through the same steps, so the event sent later is the one difference between
    // them.
    for (const block_info& block : {changed, kept}) {
        BlockApi::Create(block.category, block.name);
        BlockApi::AddMember(block, {1, "000001"});
        // The block needs a command id before its symbols can be fetched, since GetSymbolList is
        // keyed by that id.
        AddBlockCmdId(block);
        std::vector<symbol_info> members;
        ASSERT_TRUE(symbols.GetSymbolList(GetBlockCmdId(block), members));
    }
    // Page 7 now shows the changed block and page 8 the other. GetCurrentPage returns the command
    // id stored for a page, and 0 once it has been dropped.
    symbols.SetCurrentPage(GetBlockCmdId(changed), 7);
    symbols.SetCurrentPage(GetBlockCmdId(kept), 8);

    auto event = std::make_shared<dm_evt_new_block>();
    // Just one block is named as changed; the second serves as the control.
    event->after = {changed};
    DmcApi::PushEvent(event);
    EXPECT_TRUE(PumpUntil([&] { return symbols.GetCurrentPage(7) == 0; }, 10000)) << "the changed block's page is dropped";
    // Checked after the wait for page 7, when the event has been handled.
    EXPECT_EQ(symbols.GetCurrentPage(8), GetBlockCmdId(kept));
    close_all();
    QuoApi::Uninitialize();
}

TEST_F(Frame, TheBossKeyHidesAndShowsEveryFrame)
{
    // Character 66 is 'B', so the file binds Ctrl+B to command 1129. It is written before the
    // frame opens.
    write_sys("HotKey.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><Config><HotKey>"
              "<Item Char=\"66\" Alt=\"0\" Ctrl=\"1\" Shift=\"0\" CmdId=\"1129\"/></HotKey></Config>");
    SetScreens({{{0, 0, 1000, 700}, {0, 0, 1000, 700}}, {{1000, 0, 2000, 700}, {1000, 0, 2000, 700}}});
    CMainFrame* main = open_main_frame();
    ASSERT_NE(main, nullptr);
    main->ShowWindow(SW_SHOW);
    ASSERT_TRUE(single<CFrameManager>().ShowSubScreen(0));
    CWnd* sub = single<CFrameManager>().GetFrame(0, 0);
    ASSERT_NE(sub, nullptr);
    // The simulated keys need a focused window of the program to go to.
    main->SetFocus();
    Pump();
    // Control is released at the end, so each call is one complete key combination and the second
    // press does not start with the key still down.
    auto press = [] {
        KeyDown(VK_CONTROL);
        KeyPress('B');
        KeyUp(VK_CONTROL);
        Pump(50);
    };
    press();
    EXPECT_TRUE(PumpUntil([&] { return !main->IsWindowVisible() && !sub->IsWindowVisible(); }, 5000));
    // This press comes while both frames are hidden, so the hot key has to work without a visible
    // window.
    press();
    EXPECT_TRUE(PumpUntil([&] { return main->IsWindowVisible() && sub->IsWindowVisible(); }, 5000));
}

TEST_F(Frame, ClosingAsksOnceCancelKeepsRunningExitSavesOnce)
{
    CMainFrame* main = open_main_frame();
    ASSERT_NE(main, nullptr);
    // The counter belongs to a singleton shared by the whole process, so the test compares with
    // its starting value and not with 0.
    const int saves = single<XDrawManager>().SaveCount();
    box_answer = IDCANCEL;
    main->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"退出确认");
    EXPECT_TRUE(::IsWindow(main->GetSafeHwnd())) << "取消 leaves everything running";
    EXPECT_EQ(single<XDrawManager>().SaveCount(), saves);

    box_answer = IDOK;
    main->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(single<XDrawManager>().SaveCount(), saves + 1);
    // The accepted close destroyed the frame. The pointer is cleared so that neither the next
    // application object nor close_all works with it.
    app->m_pMainWnd = nullptr;

    CMainFrame* second = open_main_frame();
    ASSERT_NE(second, nullptr);
    // With the save skipped the close goes straight through: the box count stays at 2 and the save
    // count at one above the start.
    second->SetSkipSave(true);
    second->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(boxes.size(), 2u) << "a skipped save asks nothing";
    EXPECT_EQ(single<XDrawManager>().SaveCount(), saves + 1);
    app->m_pMainWnd = nullptr;
}

}  // namespace
