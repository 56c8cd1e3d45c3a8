/*
 * Tests the message layer and the life of windows: sending, posting, peeking and quitting,
 * creation and destruction order, notifications, scroll bars, monitors and maximizing. Most tests
 * use a RecordingWnd, which logs what it receives and lets its on callback answer: returning true
 * ends the handling with the value left in r, and false passes the message on. A sent message is
 * answered before the call returns, while a posted one arrives only when the test pumps, peeks or
 * runs the loop. Tests with worker threads must therefore keep the GUI thread serving messages for
 * as long as a worker waits on it.
 */
#include "gui_fixture.h"

#include "platform/winui/application.h"
#include "platform/winui/message_release.h"

#include <atomic>
#include <chrono>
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
            // Re-enters a while its kA handler is still running, because b answers by sending kC
            // back to it.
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
    // The 1 goes to b as 2 and back to a as 3; a doubles it to 6, b passes that on, and the outer
    // handler adds 100, which gives 106.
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
    // The worker gets the plain handle, so it does not touch the window object that belongs to the
    // GUI thread.
    const HWND h = w;
    std::thread t([&] {
        result = ::SendMessage(h, kA, 41);
        done = true;
    });
    // The worker is blocked until this thread handles its message, so the pump has to come before
    // join; joining first would wait for ever.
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
            // wParam names the sender and lParam is its running number, which the check below
            // needs to tell the sequences apart.
            for (int i = 0; i < kPerThread; ++i) ASSERT_TRUE(::PostMessage(h, kA, static_cast<WPARAM>(s), i));
        });
    // The GUI thread posts as a fourth sender, numbered 9, while the others run; that makes the 4
    // * kPerThread, or 1600, messages awaited below.
    for (int i = 0; i < kPerThread; ++i) ::PostMessage(h, kA, 9, i);
    for (auto& t : senders) t.join();
    ASSERT_TRUE(PumpUntil([&] { return w.Count(kA) == 4 * kPerThread; }, 5000));
    // A sender's entry starts at 0 on first use. The senders may interleave freely, but each one's
    // numbers must rise by one: 0, 1, 2 passes and 0, 2 fails.
    std::map<WPARAM, LPARAM> next;
    for (const Received& r : w.log) {
        if (r.message != kA) continue;
        EXPECT_EQ(r.lp, next[r.wp]) << "sender " << r.wp;
        // Continues from the number received, so one gap is reported once and not again for each
        // later message.
        next[r.wp] = r.lp + 1;
    }
}

struct Payload {
    // Atomic, because payloads are made and deleted on the sender's thread as well as on this one.
    // It ends at 0 only if each was deleted once: a leak leaves it above, a double delete below.
    static inline std::atomic<int> alive{0};
    Payload() { ++alive; }
    ~Payload() { --alive; }
};

TEST_F(GuiTest, ADestroyedWindowReleasesEachPendingPayloadOnce) {
    std::atomic<int> released{0};
    // lParam carries ownership of a Payload. A message still queued when its window goes never
    // reaches a handler, so this callback has to delete what it carries.
    qen::winui::SetPostedMessageReleaser(kB, [&](UINT, WPARAM, LPARAM lp) {
        delete reinterpret_cast<Payload*>(lp);
        ++released;
    });
    int delivered = 0;
    auto take = [&](UINT m, WPARAM, LPARAM lp, LRESULT&) {
        if (m != kB) return false;
        delete reinterpret_cast<Payload*>(lp);
        ++delivered;
        return true;
    };
    // Pending when the window goes: each released, none delivered.
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    w.on = take;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(::PostMessage(w, kB, 0, reinterpret_cast<LPARAM>(new Payload)));
    const HWND h = w;
    w.DestroyWindow();
    Pump();
    EXPECT_EQ(released.load(), 5);
    EXPECT_EQ(delivered, 0);
    // The window is gone, so PostMessage takes nothing and the payload is still the caller's to
    // delete. It enters none of the counts.
    auto* refused_payload = new Payload;
    EXPECT_FALSE(::PostMessage(h, kB, 0, reinterpret_cast<LPARAM>(refused_payload)));
    delete refused_payload;

    // A sender racing the destruction: each payload is delivered, released, or refused (and
    // then still the sender's) exactly once.
    RecordingWnd v;
    ASSERT_TRUE(CreateTop(v, 0, 0, 50, 50));
    v.on = take;
    const HWND hv = v;
    std::atomic<int> refused{0};
    std::thread sender([&] {
        for (int i = 0; i < 2000; ++i) {
            auto* p = new Payload;
            if (!::PostMessage(hv, kB, 0, reinterpret_cast<LPARAM>(p))) {
                delete p;
                ++refused;
            }
        }
    });
    // Waits for a first delivery so that the window is destroyed while the sender is probably
    // still posting.
    PumpUntil([&] { return delivered > 0; }, 2000);
    v.DestroyWindow();
    // Joining without pumping cannot hang here, since PostMessage does not wait for the receiver.
    // The counts are final only after this and the pump.
    sender.join();
    Pump();
    // The 5 are the payloads released in the first part, whose counter is carried on into this
    // one.
    EXPECT_EQ(delivered + released + refused, 5 + 2000);
    EXPECT_EQ(Payload::alive.load(), 0);
    // The callback refers to a local counter, so it must not stay registered beyond this test.
    qen::winui::SetPostedMessageReleaser(kB, nullptr);
}

TEST_F(GuiTest, RegisteredNamesMapToStableIds) {
    const UINT x = RegisterWindowMessage(L"QEN_XWM_XMESSAGE");
    const UINT y = RegisterWindowMessage(L"QEN_XWM_RECEIVE_EVENT");
    // Registered messages have the range 0xC000 to 0xFFFF to themselves, clear of WM_USER numbers
    // such as kA.
    EXPECT_GE(x, 0xC000u);
    EXPECT_LE(x, 0xFFFFu);
    EXPECT_NE(x, y);
    EXPECT_EQ(RegisterWindowMessage(L"QEN_XWM_XMESSAGE"), x);
    std::atomic<UINT> from_thread{0};
    // A name already registered on the GUI thread must give the same id on another, so the names
    // are shared between threads.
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
    // PM_NOREMOVE leaves the message queued, so the next call finds the same one; the third finds
    // none, as only one kC was posted.
    ASSERT_TRUE(PeekMessage(&m, a, kC, kC, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_TRUE(PeekMessage(&m, a, kC, kC, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, a, kC, kC, PM_REMOVE));
    // A range of 0 to 0 means any message, so only the window filters here.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    Pump();
    // The peeked messages were taken off the queue and never dispatched, so the windows did not
    // see them. The two kA left for a, 1 and 4, came with the pump.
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
    // The loop returns the code given to PostQuitMessage, but not before the three messages posted
    // ahead of it have been handled.
    EXPECT_EQ(qen::winui::RunMessageLoop(), 7);
    EXPECT_EQ(w.Count(kA), 3);
}

TEST_F(GuiTest, CreationAndDestructionSendTheirMessagesInOrder) {
    struct Tracked : RecordingWnd {
        // Both windows write to one list, which is what makes the order between parent and child
        // visible.
        std::vector<std::string>* events;
        std::string name;
        void PostNcDestroy() override { events->push_back(name + ":post"); }
    };
    std::vector<std::string> events;
    Tracked parent, child;
    // Set before any window exists: PostNcDestroy writes through this pointer, and it has no
    // initial value.
    parent.events = child.events = &events;
    parent.name = "parent", child.name = "child";
    ASSERT_TRUE(CreateTop(parent, 0, 0, 100, 100));
    EXPECT_EQ(parent.Only({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    ASSERT_TRUE(CreateChild(child, parent, CRect(10, 10, 40, 40), 7));
    EXPECT_EQ(parent.GetDlgItem(7), &child);
    EXPECT_EQ(child.GetParent(), &parent);
    auto record = [&](Tracked& t) {
        // Returns false throughout, so the window's own handling of the destruction still runs
        // after the event is noted.
        t.on = [&t](UINT m, WPARAM, LPARAM, LRESULT&) {
            if (m == WM_DESTROY) t.events->push_back(t.name + ":destroy");
            if (m == WM_NCDESTROY) t.events->push_back(t.name + ":ncdestroy");
            return false;
        };
    };
    record(parent);
    record(child);
    // Copied now, because the object's own handle is null once its window is gone.
    const HWND ch = child;
    parent.DestroyWindow();
    // WM_DESTROY runs from the parent down, WM_NCDESTROY from the child up, and PostNcDestroy
    // follows directly on each window's own WM_NCDESTROY.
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
    // By WM_CREATE the window already exists, so refusing it there still takes it through
    // destruction.
    EXPECT_EQ(w.Count(WM_DESTROY), 1);
}

// Whichever step refuses it, a failed creation ends with PostNcDestroy: an object that deletes
// itself with its window is not leaked, and none of them sees it twice.
TEST_F(GuiTest, AFailedCreationEndsWithPostNcDestroy) {
    using PreCreate = std::function<BOOL(CREATESTRUCT&)>;
    struct Refusing : RecordingWnd {
        PreCreate pre_create;
        int posts = 0;
        // An empty pre_create falls back to the base class, so the cases that refuse later get
        // ordinary creation parameters.
        BOOL PreCreateWindow(CREATESTRUCT& cs) override { return pre_create ? pre_create(cs) : RecordingWnd::PreCreateWindow(cs); }
        void PostNcDestroy() override { ++posts; }
    };
    auto refuse = [](UINT message, LRESULT answer) {
        // Captures by value, since the returned handler is used long after refuse has returned.
        return [message, answer](UINT m, WPARAM, LPARAM, LRESULT& r) {
            if (m != message) return false;
            r = answer;
            return true;
        };
    };
    const struct {
        const char* what;
        PreCreate pre_create;
        std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> on;
        // 0 where creation is refused before there is a window to receive anything; -1 where some
        // messages have already been sent and their number is not checked.
        int messages;  // messages the object saw
    } cases[] = {
        {"PreCreateWindow answers FALSE", [](CREATESTRUCT&) { return FALSE; }, nullptr, 0},
        {"an unknown window class",
         [](CREATESTRUCT& cs) {
             cs.lpszClass = L"NoSuchWindowClass";
             return TRUE;
         },
         nullptr, 0},
        {"a child window without a parent",
         [](CREATESTRUCT& cs) {
             cs.style = WS_CHILD | WS_VISIBLE;
             return TRUE;
         },
         nullptr, 0},
        {"WM_NCCREATE answers FALSE", nullptr, refuse(WM_NCCREATE, FALSE), -1},
        {"WM_CREATE answers -1", nullptr, refuse(WM_CREATE, -1), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so posts starts at 0 and a second PostNcDestroy would show
        // as 2.
        Refusing w;
        w.pre_create = c.pre_create;
        w.on = c.on;
        EXPECT_FALSE(CreateTop(w, 0, 0, 10, 10));
        EXPECT_EQ(w.m_hWnd, nullptr);
        EXPECT_EQ(w.posts, 1);
        if (c.messages >= 0) {
            EXPECT_EQ(static_cast<int>(w.log.size()), c.messages);
        }
    }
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
            // The base class offers the notification to the control through OnChildNotify. If the
            // control takes it, its answer stands and the parent does not count it.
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
    // The control declines at first, so the parent answers with the code, 20. Once take is set the
    // control's 5 comes back and seen stays at 1.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&hdr)), 20);
    EXPECT_EQ(parent.seen, 1);
    control.take = true;
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&hdr)), 5);
    EXPECT_EQ(parent.seen, 1);
}

TEST_F(GuiTest, AnOwnerTakesItsPopUpsWithIt) {
    RecordingWnd owner, popup;
    ASSERT_TRUE(CreateTop(owner, 0, 0, 100, 100));
    ASSERT_TRUE(popup.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"tip", WS_POPUP | WS_VISIBLE, 10, 10, 30, 20, owner, nullptr));
    EXPECT_EQ(popup.GetOwner(), &owner);
    const HWND p = popup;
    owner.DestroyWindow();
    EXPECT_FALSE(::IsWindow(p));
    // The recording object outlives its window, so its log can still be read; one WM_DESTROY shows
    // that the pop-up was not destroyed twice.
    EXPECT_EQ(popup.Count(WM_DESTROY), 1);
}

TEST_F(GuiTest, AWindowTakesThePopUpsOfItsChildWindowsWithIt) {
    RecordingWnd top, child, grandchild, tip_of_child, tip_of_grandchild;
    ASSERT_TRUE(CreateTop(top, 0, 0, 100, 100));
    ASSERT_TRUE(CreateChild(child, top, CRect(0, 0, 50, 50), 1));
    ASSERT_TRUE(CreateChild(grandchild, child, CRect(0, 0, 20, 20), 2));
    // The tips are created without WS_VISIBLE: pop-ups that were never shown have to go too.
    ASSERT_TRUE(tip_of_child.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"tip", WS_POPUP, 10, 10, 30, 20, child, nullptr));
    ASSERT_TRUE(tip_of_grandchild.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"tip", WS_POPUP, 10, 10, 30, 20, grandchild, nullptr));
    // Taken before the destruction, after which the objects hold null and could no longer name the
    // old windows.
    const HWND tips[] = {tip_of_child, tip_of_grandchild};
    top.DestroyWindow();
    for (HWND t : tips) EXPECT_FALSE(::IsWindow(t));
    EXPECT_EQ(tip_of_child.Count(WM_DESTROY), 1);
    EXPECT_EQ(tip_of_grandchild.Count(WM_DESTROY), 1);
    // Their objects outlive them safely: nothing is left to destroy.
    EXPECT_EQ(tip_of_child.m_hWnd, nullptr);
}

TEST_F(GuiTest, WindowScrollBarsKeepAConsistentState) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 100, 100));
    // The last position is max - page + 1, so 95 becomes 99 - 10 + 1 = 90. The page is limited to
    // the 100 values of the range, which leaves 0 as the only position. A position below the
    // minimum is raised to it, as -4 is to 0.
    const struct {
        int min, max;
        UINT page;
        int pos;
        int want_max, want_page, want_pos;
    } cases[] = {
        {0, 99, 10, 95, 99, 10, 90},  // the position stops a page before the end
        {0, 99, 200, 50, 99, 100, 0},  // the page never exceeds the range
        {10, 5, 0, 7, 10, 0, 10},      // a reversed range collapses to its minimum
        {0, 99, 0, -4, 99, 0, 0},
    };
    for (const auto& c : cases) {
        SCROLLINFO si{sizeof(si), SIF_ALL, c.min, c.max, c.page, c.pos, 0};
        // The call answers with the position after clamping, not the one asked for; reading the
        // bar back must give the same.
        EXPECT_EQ(::SetScrollInfo(w, SB_VERT, &si, FALSE), c.want_pos);
        SCROLLINFO got{sizeof(got), SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(w.GetScrollInfo(SB_VERT, &got));
        EXPECT_EQ(got.nMax, c.want_max);
        EXPECT_EQ(static_cast<int>(got.nPage), c.want_page);
        EXPECT_EQ(got.nPos, c.want_pos);
    }
    // A bar with something to scroll takes room from the client area; one without gives it back.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    w.SetScrollInfo(SB_VERT, &si);
    CRect client;
    w.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 100 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_TRUE(w.GetStyle() & WS_VSCROLL);
    // The range 0 to 99 has 100 values, so a page of 100 shows them all and nothing is left to
    // scroll.
    si.nPage = 100;
    w.SetScrollInfo(SB_VERT, &si);
    w.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 100);
}

TEST_F(GuiTest, WindowsAreCreatedFromTheirRuntimeClass) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("CWnd");
    // Compares pointers: looking the class up by name must find the very object that RUNTIME_CLASS
    // names, not a copy.
    ASSERT_EQ(cls, RUNTIME_CLASS(CWnd));
    std::unique_ptr<CObject> obj(cls->CreateObject());
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(obj->IsKindOf(RUNTIME_CLASS(CDC)));
    // CPen can be described at run time but not created that way, so the answer is null instead of
    // an object.
    EXPECT_EQ(RUNTIME_CLASS(CPen)->CreateObject(), nullptr);
}

TEST_F(GuiTest, MonitorsDescribeTheScreenAndItsWorkArea) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 10, 10, 100, 100));
    HMONITOR m = MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST);
    ASSERT_NE(m, nullptr);
    MONITORINFO mi{sizeof(mi), {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfo(m, &mi));
    EXPECT_EQ(mi.rcMonitor.right - mi.rcMonitor.left, GetSystemMetrics(SM_CXSCREEN));
    const CRect work(mi.rcWork), screen(mi.rcMonitor);
    // An intersection equal to the work area means that it lies wholly within the screen.
    EXPECT_EQ(work & screen, work);
    // The point is far off any screen, so the flag decides: no monitor at all, or the nearest one.
    EXPECT_EQ(MonitorFromPoint(POINT{-100000, -100000}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint(POINT{-100000, -100000}, MONITOR_DEFAULTTONEAREST), m);
}

TEST_F(GuiTest, MaximizingFillsTheWorkAreaAndRestoringPutsTheWindowBack) {
    RecordingWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_VISIBLE, 30, 40, 200, 100,
                           nullptr, nullptr));
    w.ShowWindow(SW_MAXIMIZE);
    EXPECT_TRUE(w.IsZoomed());
    RECT work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(work));
    ASSERT_NE(w.Last(WM_SIZE), nullptr);
    EXPECT_EQ(w.Last(WM_SIZE)->wp, static_cast<WPARAM>(SIZE_MAXIMIZED));
    w.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(w.IsZoomed());
    w.GetWindowRect(&r);
    // CRect holds edges, not sizes: 30 + 200 = 230 and 40 + 100 = 140, the rectangle the window
    // was created with.
    EXPECT_EQ(r, CRect(30, 40, 230, 140));
    EXPECT_EQ(w.Last(WM_SIZE)->wp, static_cast<WPARAM>(SIZE_RESTORED));
}
}  // namespace

// A GUI thread that waits for a worker while the worker is blocked sending to it: a filtered
// PeekMessage for an unrelated message still lets the send through, as Win32's does.
TEST_F(GuiTest, PeekMessageDeliversASendFromAnotherThread) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 50, 50));
    const HWND h = w;
    std::atomic<bool> done{false};
    std::atomic<LRESULT> result{0};
    w.on = [&](UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (m != kA) return false;
        r = static_cast<LRESULT>(wp) * 2;
        return true;
    };
    std::thread worker([&] {
        result = ::SendMessage(h, kA, 21);
        done = true;
    });
    // No Qt event processing here: only PeekMessage, as a stop loop calls it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    MSG msg;
    // The filter names kB, which nobody posts, so the peek finds nothing and its result is
    // ignored. The call matters because it lets the waiting send run its handler, which frees the
    // worker to set done.
    while (!done && std::chrono::steady_clock::now() < until) {
        ::PeekMessage(&msg, h, kB, kB, PM_REMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(result.load(), 42);
    // The repeated peeks must run the handler once for the one send, not again on later rounds.
    EXPECT_EQ(w.Count(kA), 1);
}
