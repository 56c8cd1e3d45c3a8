#include "gui_fixture.h"

#include "platform/winui/application.h"
#include "platform/winui/message_release.h"

#include <atomic>
#include <thread>

using namespace qen::winui::testing;

namespace {
constexpr UINT kA = WM_USER + 1, kB = WM_USER + 2, kC = WM_USER + 3;

TEST_F(GuiTest, SendMessageIsSynchronousAndNests) {
    RecordingWnd a, b;
    ASSERT_TRUE(CreateTop(a, 0, 0, 50, 50));
    ASSERT_TRUE(CreateTop(b, 60, 0, 50, 50));
    std::vector<std::string> trace;
    a.on = [&](UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (m == kA) {
            trace.push_back("a>");
            r = ::SendMessage(b, kB, wp + 1) + 100;
            trace.push_back("a<");
            return true;
        }
        if (m == kC) {
            trace.push_back("a:c");
            r = static_cast<LRESULT>(wp) * 2;
            return true;
        }
        return false;
    };
    b.on = [&](UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (m != kB) return false;
        trace.push_back("b>");
        r = ::SendMessage(a, kC, wp + 1);
        trace.push_back("b<");
        return true;
    };
    EXPECT_EQ(a.SendMessage(kA, 1), (1 + 1 + 1) * 2 + 100);
    EXPECT_EQ(trace, (std::vector<std::string>{"a>", "b>", "a:c", "b<", "a<"}));
}

TEST_F(GuiTest, SendMessageFromAnotherThreadRunsOnTheWindowThread) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    const auto gui = std::this_thread::get_id();
    std::thread::id handled_on;
    w.on = [&](UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (m != kA) return false;
        handled_on = std::this_thread::get_id();
        r = static_cast<LRESULT>(wp) + 1;
        return true;
    };
    std::atomic<LRESULT> result{0};
    std::atomic<bool> done{false};
    const HWND h = w;
    std::thread t([&] {
        result = ::SendMessage(h, kA, 41);
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 5000));
    t.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(handled_on, gui);
}

TEST_F(GuiTest, PostedMessagesKeepTheirOrderPerSender) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    constexpr int kPerThread = 400;
    const HWND h = w;
    std::vector<std::thread> senders;
    for (int s = 0; s < 3; ++s)
        senders.emplace_back([h, s] {
            for (int i = 0; i < kPerThread; ++i) ASSERT_TRUE(::PostMessage(h, kA, static_cast<WPARAM>(s), i));
        });
    for (int i = 0; i < kPerThread; ++i) ::PostMessage(h, kA, 9, i);
    for (auto& t : senders) t.join();
    ASSERT_TRUE(PumpUntil([&] { return w.Count(kA) == 4 * kPerThread; }, 5000));
    std::map<WPARAM, LPARAM> next;
    for (const Received& r : w.log) {
        if (r.message != kA) continue;
        EXPECT_EQ(r.lp, next[r.wp]) << "sender " << r.wp;
        next[r.wp] = r.lp + 1;
    }
}

struct Payload {
    static inline std::atomic<int> alive{0};
    Payload() { ++alive; }
    ~Payload() { --alive; }
};

TEST_F(GuiTest, ADestroyedWindowReleasesEachPendingPayloadOnce) {
    std::atomic<int> released{0};
    qen::winui::SetPostedMessageReleaser(kB, [&](UINT, WPARAM, LPARAM lp) {
        delete reinterpret_cast<Payload*>(lp);
        ++released;
    });
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    int delivered = 0;
    w.on = [&](UINT m, WPARAM, LPARAM lp, LRESULT&) {
        if (m != kB) return false;
        delete reinterpret_cast<Payload*>(lp);
        ++delivered;
        return true;
    };
    const HWND h = w;
    // A sender racing the destruction: each payload is either queued (and then delivered or
    // released) or refused (and then still the sender's).
    std::atomic<int> refused{0};
    std::thread sender([&] {
        for (int i = 0; i < 2000; ++i) {
            auto* p = new Payload;
            if (!::PostMessage(h, kB, 0, reinterpret_cast<LPARAM>(p))) {
                delete p;
                ++refused;
            }
        }
    });
    for (int i = 0; i < 5; ++i) ::PostMessage(h, kB, 0, reinterpret_cast<LPARAM>(new Payload));
    Pump();
    w.DestroyWindow();
    sender.join();
    Pump();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(delivered + released + refused, 2005);
    EXPECT_GT(released + refused, 0);
    EXPECT_EQ(Payload::alive.load(), 0);
    qen::winui::SetPostedMessageReleaser(kB, nullptr);
}

TEST_F(GuiTest, RegisteredNamesMapToStableIds) {
    const UINT x = RegisterWindowMessage(L"QEN_XWM_XMESSAGE");
    const UINT y = RegisterWindowMessage(L"QEN_XWM_RECEIVE_EVENT");
    EXPECT_GE(x, 0xC000u);
    EXPECT_LE(x, 0xFFFFu);
    EXPECT_NE(x, y);
    EXPECT_EQ(RegisterWindowMessage(L"QEN_XWM_XMESSAGE"), x);
    std::atomic<UINT> from_thread{0};
    std::thread([&] { from_thread = RegisterWindowMessage(L"QEN_XWM_RECEIVE_EVENT"); }).join();
    EXPECT_EQ(from_thread.load(), y);
    EXPECT_EQ(RegisterWindowMessage(L""), 0u);
}

TEST_F(GuiTest, PeekMessageRemovesOnlyWhatTheFilterNames) {
    RecordingWnd a, b;
    ASSERT_TRUE(CreateTop(a, 0, 0, 50, 50));
    ASSERT_TRUE(CreateTop(b, 60, 0, 50, 50));
    ::PostMessage(a, kA, 1, 0);
    ::PostMessage(b, kA, 2, 0);
    ::PostMessage(a, kC, 3, 0);
    ::PostMessage(a, kA, 4, 0);
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, a, kC, kC, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_TRUE(PeekMessage(&m, a, kC, kC, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, a, kC, kC, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    Pump();
    EXPECT_EQ(a.Count(kC), 0);
    EXPECT_EQ(b.Count(kA), 0);
    ASSERT_EQ(a.Count(kA), 2);
    EXPECT_EQ(a.Last(kA)->wp, 4u);
}

TEST_F(GuiTest, PostedMessagesAreDeliveredBeforeTheQuit) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    for (int i = 0; i < 3; ++i) ::PostMessage(w, kA, static_cast<WPARAM>(i), 0);
    PostQuitMessage(7);
    EXPECT_EQ(qen::winui::RunMessageLoop(), 7);
    EXPECT_EQ(w.Count(kA), 3);
}

TEST_F(GuiTest, CreationAndDestructionSendTheirMessagesInOrder) {
    struct Tracked : RecordingWnd {
        std::vector<std::string>* events;
        std::string name;
        void PostNcDestroy() override { events->push_back(name + ":post"); }
    };
    std::vector<std::string> events;
    Tracked parent, child;
    parent.events = child.events = &events;
    parent.name = "parent", child.name = "child";
    ASSERT_TRUE(CreateTop(parent, 0, 0, 100, 100));
    EXPECT_EQ(parent.Only({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    ASSERT_TRUE(CreateChild(child, parent, CRect(10, 10, 40, 40), 7));
    EXPECT_EQ(parent.GetDlgItem(7), &child);
    EXPECT_EQ(child.GetParent(), &parent);
    auto record = [&](Tracked& t) {
        t.on = [&t](UINT m, WPARAM, LPARAM, LRESULT&) {
            if (m == WM_DESTROY) t.events->push_back(t.name + ":destroy");
            if (m == WM_NCDESTROY) t.events->push_back(t.name + ":ncdestroy");
            return false;
        };
    };
    record(parent);
    record(child);
    const HWND ch = child;
    parent.DestroyWindow();
    EXPECT_EQ(events, (std::vector<std::string>{"parent:destroy", "child:destroy", "child:ncdestroy", "child:post",
                                                 "parent:ncdestroy", "parent:post"}));
    EXPECT_FALSE(::IsWindow(ch));
    EXPECT_EQ(child.m_hWnd, nullptr);
}

TEST_F(GuiTest, ACreateHandlerAnsweringMinusOneFailsTheCreation) {
    RecordingWnd w;
    w.on = [](UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_CREATE) return false;
        r = -1;
        return true;
    };
    EXPECT_FALSE(CreateTop(w, 0, 0, 10, 10));
    EXPECT_EQ(w.m_hWnd, nullptr);
    EXPECT_EQ(w.Count(WM_DESTROY), 1);
}

TEST_F(GuiTest, NotificationsReachTheParentAndAreReflectedToTheControl) {
    struct Control : RecordingWnd {
        bool take = false;
        BOOL OnChildNotify(UINT m, WPARAM, LPARAM, LRESULT* r) override {
            if (m != WM_NOTIFY || !take) return FALSE;
            *r = 5;
            return TRUE;
        }
    };
    struct Parent : RecordingWnd {
        int seen = 0;
        BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* r) override {
            if (CWnd::OnNotify(wp, lp, r)) return TRUE;
            ++seen;
            *r = reinterpret_cast<NMHDR*>(lp)->code;
            return TRUE;
        }
    };
    Parent parent;
    Control control;
    ASSERT_TRUE(CreateTop(parent, 0, 0, 100, 100));
    ASSERT_TRUE(CreateChild(control, parent, CRect(0, 0, 10, 10), 3));
    NMHDR hdr{control, 3, 20};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&hdr)), 20);
    EXPECT_EQ(parent.seen, 1);
    control.take = true;
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&hdr)), 5);
    EXPECT_EQ(parent.seen, 1);
}
}  // namespace
