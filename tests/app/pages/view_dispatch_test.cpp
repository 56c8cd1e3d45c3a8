// What a view makes of its input: in-process messages by group and code, data events in batches,
// the wheel, keys and commands, and what it posts to its frame for them.
#include "app/config/config.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "dmc/dmc_events.h"
#include "tests/app/pages/page_world.h"
#include "tests/app/pages/probe_views.h"

#include <boost/property_tree/ptree.hpp>

using namespace page_test;
using namespace qen::winui::testing;

namespace {

class DispatchTest : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        frame = MakeFrame(CSize(640, 480));
        view = Probe(0);
        // Hot keys and the sync setting sit in the config singleton and tests overwrite them, so
        // the values found here are kept and written back in TearDown.
        keys = single<CConfig>().GetHotKeyConfig().GetHotKeys();
        sync = single<CConfig>().GetInterfaceConfig().MMSymbolSync;
    }

    void TearDown() override
    {
        single<CConfig>().GetHotKeyConfig().SetHotKeys(keys);
        single<CConfig>().GetInterfaceConfig().MMSymbolSync = sync;
        PageWorld::TearDown();
    }

    // Makes a view of the given group as a child of the frame. The group goes in through
    // LoadSettings, as an XML attribute of the view's settings, so the probe gets it the way a
    // stored layout would give it. Null is returned, with a failure recorded, when the window
    // cannot be created.
    ProbeView* Probe(int group)
    {
        // There is no matching delete: an MFC view deletes itself once its window is destroyed.
        // Raising ids before use gives each probe its own child id, 0xE801 for the first.
        auto* probe = new ProbeView;
        probe->SetOwnerFrame(frame);
        if (!probe->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame, 0xE800 + ++ids)) {
            ADD_FAILURE() << "no view window";
            return nullptr;
        }
        boost::property_tree::ptree settings;
        settings.put("<xmlattr>.GroupID", group);
        probe->LoadSettings(settings);
        return probe;
    }

    // Sends the key as the desktop would, to the focused view.
    void Press(int vk, bool ctrl = false)
    {
        view->SetFocus();
        if (ctrl) KeyDown(VK_CONTROL);
        KeyPress(vk);
        if (ctrl) KeyUp(VK_CONTROL);
        Pump();
    }

    // Cuts each delivered message down to its code and first parameter, in order of arrival, so a
    // test can compare the whole sequence at once.
    std::vector<std::pair<int, std::string>> Delivered() const
    {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& d : frame->delivered) out.emplace_back(d.code, d.first);
        return out;
    }

    TestFrame* frame = nullptr;
    ProbeView* view = nullptr;
    int ids = 0;
    std::vector<HotKeyItem> keys;
    int32_t sync = 0;
};

TEST_F(DispatchTest, ASymbolReachesTheViewsOfItsGroupAndThoseWithoutGroup)
{
    ProbeView* group0 = view;
    ProbeView* group3 = Probe(3);
    ProbeView* group4 = Probe(4);
    // A view of group 0 takes a message of any tag here, and tag 0 reaches all three views;
    // otherwise tag and group must be equal, so tag 3 passes group 4 by.
    const struct {
        int tag;
        bool to0, to3, to4;
    } cases[] = {{3, true, true, false}, {0, true, true, true}, {4, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("tag " + std::to_string(c.tag));
        // The code carries the tag (600003, 600000, 600004), so a symbol left over from an earlier
        // case cannot pass for the one just posted.
        const symbol_info symbol{1, "60000" + std::to_string(c.tag)};
        for (ProbeView* v : {group0, group3, group4}) XMsgSender(v, 0, c.tag).PostSymbol(symbol, 0);
        Pump();
        EXPECT_EQ(group0->GetCurrentSymbol() == symbol, c.to0);
        EXPECT_EQ(group3->GetCurrentSymbol() == symbol, c.to3);
        EXPECT_EQ(group4->GetCurrentSymbol() == symbol, c.to4);
    }
}

// Counts destructions. The destructor is protected, so a test cannot delete the message itself and
// has to go through Release.
class CountedMessage : public XMessage {
public:
    CountedMessage(int code, int tag2) : XMessage(code, 0, tag2) {}
    static int deleted;

protected:
    ~CountedMessage() override { ++deleted; }
};
int CountedMessage::deleted = 0;

TEST_F(DispatchTest, ARefusedOrMalformedMessageIsReleasedOnceAndChangesNothing)
{
    ProbeView* group3 = Probe(3);
    CountedMessage::deleted = 0;
    // This one is well formed but tagged 4, so the view of group 3 must refuse it. The next has
    // tag 0, which the group check lets through, but carries a string where a symbol is expected.
    auto* other_group = new CountedMessage(3, 4);
    other_group->AddParam(std::make_shared<XMsgParamSymbol>("Symbol", symbol_info{1, "600001"}));
    auto* wrong_type = new CountedMessage(3, 0);
    wrong_type->AddParam(std::make_shared<XMsgParamString>("Symbol", "600001"));
    for (XMessage* msg : {static_cast<XMessage*>(other_group), static_cast<XMessage*>(wrong_type)}) {
        XMsgSender(group3).Post(msg);
        // The sender gives up its own reference right after posting, while the message still waits
        // in the queue. Exactly two deletions after the pump mean that neither message leaked or
        // was released twice.
        msg->Release();
    }
    Pump();
    EXPECT_EQ(CountedMessage::deleted, 2);
    EXPECT_FALSE(group3->Has("symbol 1:600001"));
}

TEST_F(DispatchTest, FortyEventsAreHandledThirtyTwoPerWakeInTheOrderQueued)
{
    view->SubscribeEvents();
    // Each OnEvent also posts a wake. Sending the wake message directly below runs one batch at a
    // time without the queue, which makes the limit visible: 32 first, then the remaining 8.
    for (int i = 0; i < 40; ++i) view->GetReceiver().OnEvent(std::make_shared<qen::evt::evtbase>(1106));
    view->SendMessage(QEN_XWM_RECEIVE_EVENT, 0, 0);
    EXPECT_EQ(view->memoryEvents, 32);
    view->SendMessage(QEN_XWM_RECEIVE_EVENT, 0, 0);
    EXPECT_EQ(view->memoryEvents, 40);
    Pump();  // the forty posted wakes find nothing more
    EXPECT_EQ(view->memoryEvents, 40);
    view->Deactivate();
}

TEST_F(DispatchTest, AQuoteServerLoginAsksTheViewForItsDataAgain)
{
    // The kind and the flag both count: 0x85 asks with flag 0 but not with flag 1, and 0x86 does
    // not ask even with flag 0.
    const struct {
        uint8_t kind, flag;
        bool asks;
    } cases[] = {{0x85, 0, true}, {0x85, 1, false}, {0x86, 0, false}};
    view->SubscribeEvents();
    view->GetReceiver().Subscribe(105);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.flag));
        // Cleared for each case, or the "force 1" of the first one would still be found in the two
        // that must not ask.
        view->calls.clear();
        auto login = std::make_shared<dm_evt_login_svr_recovery>();
        login->conn_kind = c.kind;
        login->flag = c.flag;
        view->GetReceiver().OnEvent(login);
        Pump();
        EXPECT_EQ(view->Has("force 1"), c.asks);
    }
    view->Deactivate();
}

TEST_F(DispatchTest, TheWheelPagesOneSymbolPerNotchAndRefreshesOnce)
{
    view->SetFocus();  // the wheel goes to the focus window
    // A notch is 120 (WHEEL_DELTA), so -240 is two notches: two steps to the next symbol, but a
    // single refresh message with code 9.
    Wheel(view, CPoint(50, 50), -240);
    Pump();
    EXPECT_EQ(view->nextSymbols, 2);
    EXPECT_EQ(view->prevSymbols, 0);
    EXPECT_EQ(Delivered(), (std::vector<std::pair<int, std::string>>{{9, "0"}}));
}

TEST_F(DispatchTest, FunctionKeysPostTheirPagesSymbolsAndRefreshes)
{
    using Posts = std::vector<std::pair<int, std::string>>;
    // Posts are listed in the order they must arrive: the page first, then the symbol, then the
    // refresh. An empty list means that the frame gets nothing for the key.
    const struct {
        int vk;
        bool ctrl;
        Posts posts;
        const char* call;
    } cases[] = {
        {VK_F1, false, {{1, "4407"}}, nullptr},
        {VK_F3, false, {{1, "4402"}, {3, "2:000001"}, {9, "0"}}, nullptr},
        {VK_F4, false, {{1, "4402"}, {3, "1:399001"}, {9, "0"}}, nullptr},
        {VK_F6, false, {{1, "5410"}}, nullptr},
        {VK_F10, false, {{1, "1123"}}, nullptr},
        {VK_ESCAPE, false, {{1, "4201"}}, nullptr},
        {VK_LEFT, true, {}, "left"},
        {'Q', true, {}, "ctrl+q"},
        {VK_F2, true, {}, nullptr},  // F2 is not Q
        {VK_F11, true, {}, nullptr},
    };
    // Both records are emptied before each key, since the comparisons below are against the full
    // list of posts and calls.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.vk) + (c.ctrl ? " with Ctrl" : ""));
        frame->Forget();
        view->calls.clear();
        Press(c.vk, c.ctrl);
        EXPECT_EQ(Delivered(), c.posts);
        // A row that names a call demands exactly that one; the other rows just rule out ctrl+q.
        // This matters for F2, whose key code 0x71 is also the character code of a small q.
        if (c.call) EXPECT_EQ(view->calls, std::vector<std::string>{c.call});
        else EXPECT_FALSE(view->Has("ctrl+q"));
    }
}

TEST_F(DispatchTest, AConfiguredKeyComesFirstAndOneWithoutIdsSwallowsTheKey)
{
    // With no page, symbol or command id set, this entry still takes the key: F1 posts nothing,
    // although by default it would post page 4407.
    HotKeyItem silent;
    silent.Char = VK_F1;
    HotKeyItem page;
    page.Char = VK_F2;
    page.PageId = 4403;
    page.SvcId = 1;
    page.SymbolId = "600000";
    HotKeyItem command;
    command.Char = VK_DELETE;
    command.CmdId = 4213;
    single<CConfig>().GetHotKeyConfig().SetHotKeys({silent, page, command});
    Press(VK_F1);
    EXPECT_TRUE(frame->delivered.empty());
    Press(VK_F2);
    EXPECT_EQ(Delivered(), (std::vector<std::pair<int, std::string>>{{1, "4403"}, {3, "1:600000"}, {9, "0"}}));
    Press(VK_DELETE);
    EXPECT_EQ(view->commands, std::vector<UINT>{4213});
    EXPECT_TRUE(view->Has("delete"));
}

TEST_F(DispatchTest, PageCommandsGoToTheFrameAndViewCommandsStayInTheView)
{
    XMsgSender(view).PostCommand(4500);
    Pump();
    EXPECT_EQ(Delivered(), (std::vector<std::pair<int, std::string>>{{1, "4500"}}));

    frame->Forget();
    view->ChangeSymbol(symbol_info{1, "600000"});
    XMsgSender(view).PostCommand(4204);
    Pump();
    // The command may post other messages for the symbol, so just the page code 1 is ruled out
    // here rather than comparing the full list.
    for (const auto& d : frame->delivered) EXPECT_NE(d.code, 1) << "no page command";

    // A menu command reaches the frame's active view.
    frame->SetActiveView(view, FALSE);
    // MFC routes a frame's WM_COMMAND to its active view first. The list is cleared because the
    // commands above may have left entries in it.
    view->commands.clear();
    frame->SendMessage(WM_COMMAND, 6150, 0);
    EXPECT_EQ(view->commands, std::vector<UINT>{6150});
}

TEST_F(DispatchTest, SymbolSyncAlsoTellsTheOtherFrames)
{
    for (const int on : {0, 1}) {
        SCOPED_TRACE(on ? "sync on" : "sync off");
        single<CConfig>().GetInterfaceConfig().MMSymbolSync = on;
        frame->Forget();
        Press(VK_F3);
        // The view's own frame gets the same three messages with sync off and on; the setting
        // changes nothing but the broadcasts.
        EXPECT_EQ(Delivered(), (std::vector<std::pair<int, std::string>>{{1, "4402"}, {3, "2:000001"}, {9, "0"}}));
        const std::vector<std::string> others =
            on ? std::vector<std::string>{"symbol 2:000001", "force 0"} : std::vector<std::string>{};
        EXPECT_EQ(frame->broadcasts, others);
    }
}

TEST_F(DispatchTest, FullViewIsAskedOfTheFrameWithTheView)
{
    view->RequestFullView(true);
    view->RequestFullView(false);
    Pump();
    // The size is asserted first because the lines below index both entries. Code 11 answers the
    // request with true and 12 the one with false, and each carries the view that asked.
    ASSERT_EQ(frame->delivered.size(), 2u);
    EXPECT_EQ(frame->delivered[0].code, 11);
    EXPECT_EQ(frame->delivered[1].code, 12);
    EXPECT_EQ(frame->delivered[0].view, static_cast<CView*>(view));
    EXPECT_EQ(frame->delivered[1].view, static_cast<CView*>(view));
}

}  // namespace
