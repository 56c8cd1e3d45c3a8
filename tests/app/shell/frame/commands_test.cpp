/*
 * Drives a main frame through page commands, in-process messages and key presses, then checks the
 * page shown, the history, the button states and what the frame posted to itself. The fixture
 * writes its page catalogue, layouts and tool buttons before it opens the frame, and every test
 * starts from that frame with an emptied message queue. A test either takes posted messages off
 * the queue to inspect them, in which case they never take effect, or pumps so that they are
 * delivered.
 */
#include "app/pages/info_control_bar.h"
#include "app/pages/main_control_bar.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "platform/titlebar/custom_title.h"
#include "tests/app/shell/frame/frame_world.h"

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

// What a frame posted to itself: (code, first parameter as text).
struct Posted {
    int code;
    std::string first;
    // Stays 0 when the second parameter is missing or not an integer, so an expected -1, 1, 2 or 3
    // cannot be met by a message that lacks it.
    int window = 0;
};

class Commands : public frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        // A catalogue of the pages the commands switch between, and the analysis tool buttons.
        write_tree_file(XPath::GetPagesPath() + "/pages.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PAGES>\n"
                   "<PAGE Name=\"分类报价\" FilePath=\"q.xml\" IsSys=\"1\" Cmd=\"4401\"/>\n"
                   "<PAGE Name=\"分时走势\" FilePath=\"m.xml\" IsSys=\"1\" Cmd=\"4402\"/>\n"
                   "<PAGE Name=\"技术分析\" FilePath=\"k.xml\" IsSys=\"1\" KeyChangeSymbol=\"0\" Cmd=\"4403\"/>\n"
                   "<PAGE Name=\"多股同列\" FilePath=\"d.xml\" IsSys=\"1\" Cmd=\"4404\"/>\n"
                   "<PAGE Name=\"多周期\" FilePath=\"z.xml\" IsSys=\"1\" Cmd=\"4405\"/>\n"
                   "<PAGE Name=\"主力\" FilePath=\"x.xml\" IsSys=\"1\" Cmd=\"4406\"/>\n"
                   "<PAGE Name=\"资讯\" FilePath=\"i.xml\" IsSys=\"1\" Cmd=\"4409\"/>\n"
                   "</PAGES>\n");
        // One layout for each FilePath in the catalogue above; keep the two lists in step.
        write_plain_layouts({"q.xml", "m.xml", "k.xml", "d.xml", "z.xml", "x.xml", "i.xml"});
        std::string sys = ::read_file(XPath::GetSysPath(0) + "/SysConfig.xml");
        // 13 is the length of "<MainToolBar>". The tag is put back with two items after it, so
        // items already there stay behind them. Without the tag, find() returns npos and replace()
        // throws.
        sys.replace(sys.find("<MainToolBar>"), 13,
                    "<MainToolBar><Item id=\"4410\" name=\"分型\"/><Item id=\"4418\" name=\"三重\"/>");
        write_sys("SysConfig.xml", sys);
        frame = open_main_frame();
        ASSERT_NE(frame, nullptr);
        // Drops what opening the frame posted, so that the tests count only the messages of their
        // own commands.
        take_posted();
    }

    void set_only_main_study(int on)
    {
        // The setting sits in a process-wide singleton and outlives the frame, so a test that
        // turns it on sets it back to 0.
        single<CConfig>().GetTAConfig().OnlyChangeMainStudy = on;
    }

    // Takes the in-process messages the frame posted to itself, in order.
    std::vector<Posted> take_posted()
    {
        std::vector<Posted> out;
        MSG msg;
        // Equal lower and upper bounds leave the window's other messages, such as painting, in the
        // queue. The messages are removed without being dispatched, so the frame does not act on
        // them.
        while (::PeekMessage(&msg, frame->GetSafeHwnd(), QEN_XWM_XMESSAGE, QEN_XWM_XMESSAGE, PM_REMOVE)) {
            auto* x = reinterpret_cast<XMessage*>(msg.lParam);
            Posted p{x->GetCode(), {}};
            // The first parameter is either a string or an unsigned long; a number is kept as its
            // decimal text, so 6184 becomes "6184".
            if (const auto* s = x->GetParamAs<XMsgParamString>(0)) p.first = s->GetValue();
            if (const auto* c = x->GetParamAs<XMsgParamULong>(0)) p.first = std::to_string(c->GetValue());
            if (const auto* w = x->GetParamAs<XMsgParamInt>(1)) p.window = w->GetValue();
            out.push_back(p);
            // No handler runs for a message taken this way, so its reference is released here.
            x->Release();
        }
        return out;
    }

    std::string page() const { return frame->GetPageFrame()->GetCurrentPageName(); }
    static std::string gbk(const wchar_t* text) { return XStr::UNC2ASC(text); }

    CMainFrame* frame = nullptr;
};

TEST_F(Commands, AnalysisPagesPresetTheirIndicatorsMainOnlyWhenAsked)
{
    set_only_main_study(0);
    frame->OnPageCommand(4411);
    EXPECT_EQ(page(), gbk(L"技术分析"));
    std::vector<Posted> posted = take_posted();
    // Fatal on a mismatch, because the checks below index up to posted[4].
    ASSERT_EQ(posted.size(), 5u);
    const std::vector<std::pair<std::string, int>> formulas = {
        {"NCHBZS", -1}, {"VOL", 1}, {gbk(L"NMACD面积"), 2}, {"CHDL", 3}};
    for (size_t i = 0; i < formulas.size(); ++i) {
        EXPECT_EQ(posted[i].code, 7);
        EXPECT_EQ(posted[i].first, formulas[i].first);
        EXPECT_EQ(posted[i].window, formulas[i].second);
    }
    EXPECT_EQ(posted[4].code, 1);
    EXPECT_EQ(posted[4].first, "6184");

    set_only_main_study(1);
    // The same command again with the setting on: only the first of the five messages remains.
    frame->OnPageCommand(4411);
    posted = take_posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, "NCHBZS");

    frame->OnPageCommand(4418);  // always everything
    posted = take_posted();
    ASSERT_EQ(posted.size(), 5u);
    EXPECT_EQ(posted[3].first, "MACD3");
    set_only_main_study(0);
}

TEST_F(Commands, APageThatDoesNotExistChangesNothing)
{
    frame->OnPageCommand(4402);
    const size_t history = frame->GetPageHistory().size();
    // Clears what 4402 posted, so the emptiness check at the end speaks for 4499 alone, an id the
    // catalogue lacks.
    take_posted();
    frame->OnPageCommand(4499);
    EXPECT_EQ(page(), gbk(L"分时走势"));
    EXPECT_EQ(frame->GetPageHistory().size(), history);
    EXPECT_TRUE(take_posted().empty());
}

TEST_F(Commands, Command5408TogglesBetweenIntradayAndKLine)
{
    frame->OnPageCommand(5408);
    Pump();
    EXPECT_EQ(page(), gbk(L"分时走势"));
    frame->OnPageCommand(5408);
    Pump();
    EXPECT_EQ(page(), gbk(L"技术分析"));
}

TEST_F(Commands, BackFollowsTheHistoryThenFallsToTheQuoteList)
{
    // The pages run 分类报价, 分时走势, 资讯, so two steps back return through 分时走势 to 分类报价.
    frame->OnPageCommand(4402);
    frame->OnPageCommand(4409);
    frame->OnGoBack();
    EXPECT_EQ(page(), gbk(L"分时走势"));
    frame->OnGoBack();
    EXPECT_EQ(page(), gbk(L"分类报价"));
    // Adds history again for the loop to drain; the loop ends only because each step back shortens
    // the history.
    frame->OnPageCommand(4403);
    while (!frame->GetPageHistory().empty()) frame->OnGoBack();
    frame->OnGoBack();  // empty history
    EXPECT_EQ(page(), gbk(L"分类报价"));
}

TEST_F(Commands, ButtonsFollowTheCurrentPage)
{
    // State 2 marks the current page's button and 0 an unmarked one. FindButton's result is used
    // unchecked, so the id must be on the bar.
    auto nav_state = [&](int id) { return frame->GetNavigationBar()->FindButton(id)->state; };
    EXPECT_EQ(nav_state(4401), 2);
    frame->OnPageCommand(4402);
    EXPECT_EQ(nav_state(4402), 2);
    EXPECT_EQ(nav_state(4401), 0);
    frame->OnPageCommand(4410);
    take_posted();
    EXPECT_EQ(nav_state(4403), 0) << "an analysis preset checks its tool button, not the K-line page";
    EXPECT_TRUE(frame->GetTitleBar()->IsToolButtonChecked(4410));
    // The second preset takes the check mark over from the first: 4410 is cleared as 4418 is set.
    frame->OnPageCommand(4418);
    take_posted();
    EXPECT_FALSE(frame->GetTitleBar()->IsToolButtonChecked(4410));
    EXPECT_TRUE(frame->GetTitleBar()->IsToolButtonChecked(4418));
}

TEST_F(Commands, MessagesThatReachTheFrame)
{
    auto send = [&](XMessage* msg) {
        // Send acts before it returns, since the page is checked below without pumping. The test
        // then drops the reference it got from new.
        XMsgSender(frame).Send(msg);
        msg->Release();
    };
    // "Page" shows by name; with a wrong tag it is dropped.
    auto* by_name = new XMessage(2);
    by_name->AddParam(std::make_shared<XMsgParamString>("Page", gbk(L"多周期")));
    send(by_name);
    EXPECT_EQ(page(), gbk(L"多周期"));
    auto* wrong = new XMessage(2);
    // 4401 is a valid page id, so the page would change to 分类报价 if the integer were accepted.
    wrong->AddParam(std::make_shared<XMsgParamInt>("Page", 4401));
    send(wrong);
    EXPECT_EQ(page(), gbk(L"多周期"));
    // "Command" page ids switch pages; 4201 goes back.
    XMsgSender(frame).PostCommand(4402);
    // Posted commands wait in the queue until pumped, unlike those passed to Send.
    Pump();
    EXPECT_EQ(page(), gbk(L"分时走势"));
    XMsgSender(frame).PostCommand(4201);
    Pump();
    EXPECT_EQ(page(), gbk(L"多周期"));
    // A symbol typed into the keyboard wizard leaves a page without KeyChangeSymbol for the K-line.
    frame->OnPageCommand(4403);
    take_posted();
    // 4403 is the catalogue entry with KeyChangeSymbol="0"; 4402, used next, has no such attribute
    // and stays shown.
    XMsgSender(frame).PostSymbol(symbol_info{1, "000001"}, 0);
    Pump();
    EXPECT_EQ(page(), gbk(L"技术分析"));
    frame->OnPageCommand(4402);
    XMsgSender(frame).PostSymbol(symbol_info{1, "000001"}, 1);
    Pump();
    EXPECT_EQ(page(), gbk(L"分时走势")) << "this page lets the keypad change the symbol";
    // "Info" goes to the information bar's status text.
    auto* info = new XMessage(15);
    info->AddParam(std::make_shared<XMsgParamString>("Info", gbk(L"导入完成")));
    send(info);
    Pump();
    // The text went out as GBK and is compared as wide characters, so its conversion is covered
    // too.
    EXPECT_EQ(frame->GetInfoBar()->GetStatusText(), L"导入完成");
}

TEST_F(Commands, ShortcutsAndTheConnectionCommandsState)
{
    frame->ShowWindow(SW_SHOW);
    // The simulated keys need the frame to be shown and focused first.
    frame->SetFocus();
    Pump();
    KeyDown(VK_CONTROL);
    KeyPress('M');
    KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(page(), gbk(L"多股同列")) << "Ctrl+M from the quote list";
    frame->OnPageCommand(4403);
    take_posted();
    KeyDown(VK_CONTROL);
    // The same shortcut depends on the page it is pressed on: 多股同列 from the quote list, 多周期 from
    // here.
    KeyPress('M');
    KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(page(), gbk(L"多周期")) << "Ctrl+M from the K-line page";
    KeyDown(VK_CONTROL);
    KeyPress('X');
    KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(page(), gbk(L"主力"));

    // Offline: login again is offered, disconnect is not.
    for (const auto& [id, enabled] : {std::pair{1001u, TRUE}, std::pair{1002u, FALSE}}) {
        // A fresh object for each id, so that one command's enabled state cannot carry over to the
        // next.
        CTestCmdUI ui;
        ui.m_nID = id;
        // TRUE means that a handler answered the update request; whether the command is enabled is
        // read from ui afterwards.
        EXPECT_TRUE(frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_EQ(ui.m_bEnabled, enabled) << id;
    }
}

}  // namespace
