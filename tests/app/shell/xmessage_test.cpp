/*
 * Checks how long reference-counted messages live and what they carry when XMsgSender posts or
 * sends them to a window. The creator holds one reference and each delivery holds another, which
 * the receiving window releases once it has looked at the message. If the delivery fails, that
 * reference has to be given back without the handler. A message that counts its deletions and a
 * window that counts what it handles make both sides visible. The last two tests cover the stock
 * market check and the registered message numbers.
 */
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "tests/platform/winui/gui_fixture.h"

#include <functional>

namespace {

using qen::winui::testing::Pump;
using qen::winui::testing::PumpUntil;

// A message that counts its deletions.
class CountedMessage : public XMessage {
public:
    // The counter belongs to the caller and has to outlive the message, which writes to it when it
    // is deleted.
    explicit CountedMessage(int code, int* deleted) : XMessage(code), m_deleted(deleted) {}

protected:
    // Protected, so a message cannot live on the stack or be deleted directly; it ends through
    // Release.
    ~CountedMessage() override { ++*m_deleted; }

private:
    int* m_deleted;
};

// A window that handles QEN_XWM_XMESSAGE as every window of the program does: it looks at the
// message (optionally passing it on) and releases it.
class MessageWnd : public CWnd {
public:
    // Runs while the window still holds its reference. A callback may read the message or post it
    // on, but must copy what it wants to keep.
    std::function<void(XMessage*)> handle;
    int handled = 0;

    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m != QEN_XWM_XMESSAGE) return CWnd::WindowProc(m, wp, lp);
        auto* msg = reinterpret_cast<XMessage*>(lp);
        // A null message is answered with 0 and not counted, before anything could be called on
        // it.
        if (!msg) return 0;
        ++handled;
        if (handle) handle(msg);
        // Released after the callback, so that posts made there take their own references while
        // the message is certain to exist.
        msg->Release();
        // Send returns this value to its caller, which tells a handled message from an ignored
        // one.
        return 1;
    }
};

class XMessageTest : public GuiTest {};

// With three views the count goes from 1 at creation to 2 for the frame's post, back to 1 when the
// test releases, up to 4 as the frame passes the message on, down to 3 when the frame releases,
// and to 0 after the last view. With no views the frame's release is the last.
TEST_F(XMessageTest, AMessagePassedOnToViewsIsDeletedOnceAfterTheLastRelease) {
    for (int views : {0, 1, 3}) {
        SCOPED_TRACE(views);
        int deleted = 0;
        MessageWnd frame;
        // Held by pointer, so that the windows keep their addresses while the vector grows.
        std::vector<std::unique_ptr<MessageWnd>> children;
        ASSERT_TRUE(CreateTop(frame, 0, 0, 50, 50));
        for (int i = 0; i < views; ++i) {
            children.push_back(std::make_unique<MessageWnd>());
            ASSERT_TRUE(CreateTop(*children.back(), 0, 0, 20, 20));
        }
        frame.handle = [&](XMessage* msg) {
            for (auto& c : children) EXPECT_TRUE(XMsgSender(c.get()).Post(msg));
        };
        auto* msg = new CountedMessage(23, &deleted);
        ASSERT_TRUE(XMsgSender(&frame).Post(msg));
        // The creator lets go before delivery. From here the queued post alone keeps the message
        // alive, so nothing may be deleted yet.
        msg->Release();
        EXPECT_EQ(deleted, 0);
        // The views receive their posts only after the frame has handled its own, so the wait
        // covers both counts.
        ASSERT_TRUE(PumpUntil([&] {
            int n = 0;
            for (auto& c : children) n += c->handled;
            return frame.handled == 1 && n == views;
        }, 5000));
        EXPECT_EQ(deleted, 1);
        frame.DestroyWindow();
        for (auto& c : children) c->DestroyWindow();
    }
}

// In each case the handler never runs, so the reference taken for the delivery must be given back
// some other way. A final count of 0 would be a leak and 2 a double deletion.
TEST_F(XMessageTest, UndeliveredMessagesAreFreedOnce) {
    struct Case {
        const char* what;
        std::function<void(MessageWnd&, XMessage*)> deliver;
    };
    const Case cases[] = {
        {"posted, then the window is destroyed before delivery",
         [](MessageWnd& w, XMessage* msg) {
             // The post succeeds and its reference waits in the queue; destroying the window has
             // to release it.
             EXPECT_TRUE(XMsgSender(&w).Post(msg));
             w.DestroyWindow();
         }},
        {"the window went between the check and the post",
         [](MessageWnd& w, XMessage* msg) {
             // The handle is saved before the window is destroyed, so the sender sees a target
             // that has a handle and learns only from the post that it is dead.
             const HWND h = w.GetSafeHwnd();
             w.DestroyWindow();
             CWnd stale;
             stale.m_hWnd = h;  // a handle that no longer names a window
             EXPECT_FALSE(XMsgSender(&stale).Post(msg));
             // Cleared so that the object does not go out of scope with a handle that it never
             // owned.
             stale.m_hWnd = nullptr;
         }},
        {"a target without a window",
         [](MessageWnd& w, XMessage* msg) {
             w.DestroyWindow();
             EXPECT_FALSE(XMsgSender(&w).Post(msg));
             EXPECT_EQ(XMsgSender(nullptr).Send(msg), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int deleted = 0;
        MessageWnd w;
        ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
        auto* msg = new CountedMessage(1, &deleted);
        c.deliver(w, msg);
        msg->Release();
        // Gives a message that is wrongly still queued the chance to arrive, so the check that
        // nothing was handled means something.
        Pump();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(w.handled, 0);
    }
}

TEST_F(XMessageTest, SendDeliversAtOnceAndTheHandlerReleases) {
    int deleted = 0;
    MessageWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    auto* msg = new CountedMessage(9, &deleted);
    // Send runs the window procedure before it returns, so the result is the handler's 1 and no
    // pumping is needed. The handler has released the delivery's reference, and the test's own
    // still keeps the message.
    EXPECT_EQ(XMsgSender(&w).Send(msg), 1);
    EXPECT_EQ(w.handled, 1);
    EXPECT_EQ(deleted, 0);
    msg->Release();
    EXPECT_EQ(deleted, 1);
    // A null message arrives as lParam 0 and is ignored.
    EXPECT_EQ(XMsgSender(&w).Send(nullptr), 0);
    EXPECT_EQ(w.handled, 1);
    w.DestroyWindow();
}

TEST_F(XMessageTest, GetParamOutsideTheListIsNull) {
    auto* msg = new XMessage(16);
    msg->AddParam(std::make_shared<XMsgParamSymbol>("Symbol", symbol_info{1, "600000"}));
    // A null parameter is dropped and takes no position, so the date after it gets index 1 and the
    // count is 2.
    msg->AddParam(nullptr);
    msg->AddParam(std::make_shared<XMsgParamDate>("Date", qen::xdate()));
    ASSERT_EQ(msg->GetParamCount(), 2);
    for (int index : {-1, 2, 100}) EXPECT_EQ(msg->GetParam(index), nullptr) << index;
    EXPECT_EQ(msg->GetParam(1)->GetName(), "Date");
    EXPECT_EQ(msg->GetParam(1)->GetType(), 11);
    // Parameter 1 is the date, so asking for it as a symbol gives null and not a wrongly typed
    // pointer. FindParam searches by type and needs no index.
    EXPECT_EQ(msg->GetParamAs<XMsgParamSymbol>(1), nullptr);
    ASSERT_NE(msg->FindParam<XMsgParamSymbol>(), nullptr);
    EXPECT_EQ(msg->FindParam<XMsgParamSymbol>()->GetValue().code, "600000");
    msg->Release();
}

struct Param {
    std::string name;
    std::uint16_t type;
};

TEST_F(XMessageTest, BuildersPostTheirCodeAndParametersWithTheSendersTags) {
    struct Case {
        const char* what;
        std::function<BOOL(const XMsgSender&)> build;
        int code;
        std::vector<Param> params;
    };
    // The expected lists are exact in order and number. PostSymbol leaves the KeyWizzard parameter
    // out when the flag is 0, so a receiver has to accept its absence.
    const Case cases[] = {
        {"command", [](const XMsgSender& s) { return s.PostCommand(32771); }, 1, {{"Command", 6}}},
        {"symbol without flag", [](const XMsgSender& s) { return s.PostSymbol({1, "600000"}, 0); }, 3,
         {{"Symbol", 257}}},
        {"symbol typed in the wizard", [](const XMsgSender& s) { return s.PostSymbol({1, "600000"}, 1); }, 3,
         {{"Symbol", 257}, {"KeyWizzard", 2}}},
        {"formula", [](const XMsgSender& s) { return s.PostTAFormula("MACD", -1); }, 7,
         {{"TAFormula", 14}, {"Window", 5}}},
        {"refresh", [](const XMsgSender& s) { return s.PostRefresh(); }, 23, {}},
        {"templates", [](const XMsgSender& s) { return s.PostTemplatesChanged(); }, 26, {}},
        {"period", [](const XMsgSender& s) { return s.PostHistoryType(101); }, 5, {{"HistoryType", 4}}},
        {"force", [](const XMsgSender& s) { return s.PostForce(1); }, 9, {{"Force", 2}}},
        {"block", [](const XMsgSender& s) { return s.PostBlock(block_info("行业", "银行")); }, 14, {{"Block", 259}}},
        {"formula changed", [](const XMsgSender& s) { return s.PostFormulaChanged("KDJ"); }, 8, {{"TAFormula", 14}}},
        {"ex-rights mode", [](const XMsgSender& s) { return s.PostDividenMode(DividenMode{2, qen::xdate(20240105)}); }, 6,
         {{"DividenMode", 261}}},
        // Delivered before the call returns.
        {"formula sent", [](const XMsgSender& s) { return s.SendTAFormula("MACD", 2); }, 7, {{"TAFormula", 14}, {"Window", 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageWnd w;
        ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
        int code = -1, tag1 = -1, tag2 = -1;
        std::vector<Param> got;
        // Names and types are copied out here, because the builders keep no reference for the test
        // and the message may be gone once the handler returns.
        w.handle = [&](XMessage* m) {
            code = m->GetCode();
            tag1 = m->GetTag1();
            tag2 = m->GetTag2();
            for (int i = 0; i < m->GetParamCount(); ++i) got.push_back({m->GetParam(i)->GetName(), m->GetParam(i)->GetType()});
        };
        // The two tags differ, so a sender that swapped them would be caught.
        ASSERT_TRUE(c.build(XMsgSender(&w, 7, 3)));
        // For the sent formula the count is already 1 here, so the same wait serves both ways of
        // delivery.
        ASSERT_TRUE(PumpUntil([&] { return w.handled == 1; }, 5000));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(tag1, 7);
        EXPECT_EQ(tag2, 3);
        // An assertion, because the loop below indexes both vectors with one counter.
        ASSERT_EQ(got.size(), c.params.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.params[i].name);
            EXPECT_EQ(got[i].type, c.params[i].type);
        }
        w.DestroyWindow();
    }
}

TEST_F(XMessageTest, TheBlockMessageCarriesACopyOfTheBlockAndIsFreedWithoutATarget) {
    // No window to post to: nothing is posted and the message is released at once (a leak shows
    // under the address sanitizer).
    CWnd never_created;
    // Covers a window object without a handle and no window object at all; both return 0.
    EXPECT_EQ(XMsgSender(&never_created).PostBlock(block_info("行业", "银行")), 0);
    EXPECT_EQ(XMsgSender(nullptr).PostBlock(block_info("行业", "银行")), 0);

    MessageWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    block_info got;
    std::uint16_t type = 0;
    w.handle = [&](XMessage* m) {
        for (int i = 0; i < m->GetParamCount(); ++i)
            if (m->GetParam(i)->GetName() == "Block") {
                // Recorded before the typed access, so a wrong type number shows up separately
                // from a wrong value.
                type = m->GetParam(i)->GetType();
                if (const auto* p = m->GetParamAs<XMsgParamBlock>(i)) got = p->GetValue();
            }
    };
    {
        // The block is destroyed before the message is pumped. A message that merely pointed to it
        // would read a dead object in the handler.
        const block_info posted("自定义", "地区", "华东");
        ASSERT_TRUE(XMsgSender(&w).PostBlock(posted));
    }  // the message holds its own copy
    ASSERT_TRUE(PumpUntil([&] { return w.handled == 1; }, 5000));
    EXPECT_EQ(type, 259);
    EXPECT_EQ(got, block_info("自定义", "地区", "华东"));
    w.DestroyWindow();
}

TEST_F(XMessageTest, SymbolMessageCarriesTheSymbolAndTheFlag) {
    MessageWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    symbol_info symbol;
    // Starts at -1 because a missing flag parameter would otherwise look like a flag of 0.
    int flag = -1;
    w.handle = [&](XMessage* m) {
        // The symbol is read by position, since it is the first parameter; the flag is found by
        // type, since it is optional.
        symbol = m->GetParamAs<XMsgParamSymbol>(0)->GetValue();
        if (auto* f = m->FindParam<XMsgParamByte>()) flag = f->GetValue();
    };
    ASSERT_TRUE(XMsgSender(&w).PostSymbol({2, "000001"}, 1));
    ASSERT_TRUE(PumpUntil([&] { return w.handled == 1; }, 5000));
    EXPECT_EQ(symbol, (symbol_info{2, "000001"}));
    EXPECT_EQ(flag, 1);
    w.DestroyWindow();
}

// Markets 1 to 4 and 10 count. The higher bits are ignored: 0x10A has the low byte 10 and counts,
// while 0x100 has the low byte 0 and does not.
TEST(StockMarketTest, OnlyTheStockMarketsCountAndOnlyTheLowByte) {
    const struct {
        unsigned int market;
        bool stock;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {9, false},
                 {10, true}, {11, false}, {255, false}, {0x101, true}, {0x10A, true}, {0x100, false}};
    for (const auto& c : cases) EXPECT_EQ(IsStockMarket(c.market), c.stock) << c.market;
}

TEST(ShellMessagesTest, EveryCopyOfANameIsTheSameNumber) {
    // Registering the same text again returns the same number, so code that registers the name for
    // itself still agrees with the shared constant. A changed text would silently split senders
    // from receivers.
    EXPECT_EQ(QEN_XWM_XMESSAGE, ::RegisterWindowMessage(L"QEN_XWM_XMESSAGE"));
    EXPECT_EQ(QEN_XWM_RECEIVE_EVENT, ::RegisterWindowMessage(L"QEN_XWM_RECEIVE_EVENT"));
    const UINT shell[] = {QEN_XWM_XMESSAGE, QEN_XWM_ACTIVE_VIEW, QEN_XWM_RECEIVE_EVENT, QEN_XWM_CALC_TASTUDY,
                          QEN_XWM_BOSS_KEY, UMESS_WM_QUICKBARNOTIFY};
    // Compares each pair once. Two equal numbers would make a window take one message for the
    // other.
    for (std::size_t i = 0; i < std::size(shell); ++i)
        for (std::size_t j = i + 1; j < std::size(shell); ++j) EXPECT_NE(shell[i], shell[j]);
}

}  // namespace
