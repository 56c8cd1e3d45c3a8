// The posted-message queue of the GUI thread, synchronous sends across threads, message
// retrieval and the pre-translation walk.
#include "platform/winui/message_release.h"
#include "platform/winui/window_impl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace qen::winui {
std::mutex& window_registry_mutex();
bool is_live_handle_locked(HWND hwnd);
void deliver_incoming_sends();

namespace {
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x51);
const QEvent::Type kSendEvent = static_cast<QEvent::Type>(QEvent::User + 0x52);

// A message sent from another thread, waiting for the GUI thread. As in Win32, it is handled
// when the GUI thread next pumps events or retrieves messages (PeekMessage, GetMessage, whatever
// their filters), so that a GUI thread waiting for a worker blocked in a send can let it go on.
struct IncomingSend {
    HWND hwnd;
    UINT message;
    WPARAM wp;
    LPARAM lp;
    LRESULT result = 0;
    std::atomic<bool> done{false};
};
constexpr int kSendSpins = 200;
std::mutex send_mutex;
std::condition_variable send_done;
std::deque<IncomingSend*> incoming_sends;

std::mutex queue_mutex;
std::deque<MSG> queue;
bool quit_posted = false;
int quit_code = 0;
int manual_retrieval = 0;  // depth of GetMessage calls, which take messages themselves
// Depth of the application's message loop. A quit posted while it does not run waits for it, as
// WM_QUIT waits in the thread's queue: telling Qt to quit with no loop running would make every
// later event loop (a modal dialog's) end at once.
int message_loop_depth = 0;

std::mutex releaser_mutex;
std::unordered_map<UINT, PostedMessageReleaser>& releasers() {
    static std::unordered_map<UINT, PostedMessageReleaser> m;
    return m;
}

thread_local std::vector<const MSG*> current_messages;

DWORD message_time() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return static_cast<DWORD>(timer.elapsed());
}

void release_dropped(const MSG& m) {
    PostedMessageReleaser fn;
    {
        std::lock_guard lock(releaser_mutex);
        auto it = releasers().find(m.message);
        if (it != releasers().end()) fn = it->second;
    }
    if (fn) fn(m.message, m.wParam, m.lParam);
}

bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

void dispatch_posted(MSG m) {
    if (!impl_of(m.hwnd)) {
        release_dropped(m);
        return;
    }
    if (walk_pre_translate(&m)) return;
    // As a thread's message loop does: a posted key-down of a printable key brings its character.
    TranslateMessage(&m);
    DispatchMessage(&m);
}

// The character a key-down of the virtual key gives, 0 for none. Letters follow Shift and Caps
// Lock; digits and the number pad give their own signs.
wchar_t character_of_key(int vk) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(shift != caps ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9' && !shift) return static_cast<wchar_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<wchar_t>(vk - VK_NUMPAD0 + '0');
    switch (vk) {
        case VK_SPACE: return L' ';
        case VK_MULTIPLY: return L'*';
        case VK_ADD: return L'+';
        case VK_SUBTRACT: return L'-';
        case VK_DECIMAL: return L'.';
        case VK_DIVIDE: return L'/';
        default: return 0;
    }
}

class Pump : public QObject {
public:
    void customEvent(QEvent* e) override {
        if (e->type() == kSendEvent) {
            deliver_incoming_sends();
            return;
        }
        if (e->type() != kWakeEvent || manual_retrieval > 0) return;
        size_t budget;
        {
            std::lock_guard lock(queue_mutex);
            budget = queue.size();
        }
        // Only what was queued on entry, so that a window re-posting to itself cannot starve input.
        while (budget-- > 0) {
            MSG m;
            {
                std::lock_guard lock(queue_mutex);
                if (queue.empty()) break;
                m = queue.front();
                queue.pop_front();
            }
            dispatch_posted(m);
        }
        bool quit = false;
        {
            std::lock_guard lock(queue_mutex);
            quit = queue.empty() && quit_posted && message_loop_depth > 0;
            if (quit) quit_posted = false;
        }
        if (quit) QCoreApplication::exit(quit_code);
    }
};

void wake() {
    if (QObject* pump = gui_pump()) QCoreApplication::postEvent(pump, new QEvent(kWakeEvent));
}
}  // namespace

QObject* gui_pump() {
    static Pump* pump = nullptr;
    if (!pump && QCoreApplication::instance()) {
        pump = new Pump;
        pump->moveToThread(QCoreApplication::instance()->thread());
        pump->setParent(QCoreApplication::instance());
    }
    return pump;
}

bool on_gui_thread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void drop_posted_messages(HWND hwnd) {
    std::vector<MSG> dropped;
    {
        std::lock_guard lock(queue_mutex);
        for (auto it = queue.begin(); it != queue.end();) {
            if (it->hwnd == hwnd) {
                dropped.push_back(*it);
                it = queue.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const MSG& m : dropped) release_dropped(m);
}

bool has_posted(HWND hwnd, UINT message, WPARAM wp) {
    std::lock_guard lock(queue_mutex);
    for (const MSG& m : queue)
        if (m.hwnd == hwnd && m.message == message && m.wParam == wp) return true;
    return false;
}

void remove_posted(HWND hwnd, UINT message, WPARAM wp) {
    std::lock_guard lock(queue_mutex);
    std::erase_if(queue, [&](const MSG& m) { return m.hwnd == hwnd && m.message == message && m.wParam == wp; });
}

void dispatch_posted_keys_before_input() {
    // A GetMessage loop takes its messages itself, in its own order.
    if (manual_retrieval > 0 || !on_gui_thread()) return;
    // Each pass dispatches up to the last queued keyboard message; a posted key-down's character
    // is queued behind it and taken by the next pass. The bound keeps a window that posts keys to
    // itself from holding the keyboard's input back.
    for (int pass = 0; pass < 64; ++pass) {
        size_t through = 0;
        {
            std::lock_guard lock(queue_mutex);
            for (size_t i = 0; i < queue.size(); ++i)
                if (queue[i].message >= WM_KEYFIRST && queue[i].message <= WM_KEYLAST) through = i + 1;
        }
        if (through == 0) return;
        while (through-- > 0) {
            MSG m;
            {
                std::lock_guard lock(queue_mutex);
                if (queue.empty()) return;
                m = queue.front();
                queue.pop_front();
            }
            dispatch_posted(m);
        }
    }
}

void deliver_incoming_sends() {
    for (;;) {
        IncomingSend* send = nullptr;
        {
            std::lock_guard lock(send_mutex);
            if (incoming_sends.empty()) return;
            send = incoming_sends.front();
            incoming_sends.pop_front();
        }
        const LRESULT result = send_local(impl_of(send->hwnd), send->message, send->wp, send->lp);
        std::lock_guard lock(send_mutex);
        send->result = result;
        send->done.store(true, std::memory_order_release);
        send_done.notify_all();
    }
}

const MSG* current_message() { return current_messages.empty() ? nullptr : current_messages.back(); }

LRESULT send_local(WndImpl* impl, UINT message, WPARAM wp, LPARAM lp) {
    if (!impl || !impl->alive || !impl->wnd) return 0;
    MSG m{impl->hwnd, message, wp, lp, message_time(), {0, 0}};
    current_messages.push_back(&m);
    struct Pop {
        ~Pop() { current_messages.pop_back(); }
    } pop;
    if (impl->hook) {
        // The hook runs on a copy: it may remove itself.
        const WindowMessageHook hook = impl->hook;
        LRESULT result = 0;
        if (hook(message, wp, lp, result)) return result;
        if (!impl_of(m.hwnd) || !impl->wnd) return result;
    }
    return impl->wnd->WindowProc(message, wp, lp);
}

std::function<bool(MSG*)>& application_pre_translate() {
    static std::function<bool(MSG*)> fn;
    return fn;
}

bool walk_pre_translate(MSG* msg) {
    for (WndImpl* w = impl_of(msg->hwnd); w; w = w->parent) {
        if (w->wnd && w->wnd->PreTranslateMessage(msg)) return true;
        if (!impl_of(msg->hwnd)) return true;  // destroyed while pre-translating
    }
    // Then the application, when there is one.
    if (const auto& app = application_pre_translate(); app && app(msg)) return true;
    return !impl_of(msg->hwnd);
}

int run_message_loop() {
    ++message_loop_depth;
    // A quit posted before the loop ends it after the messages queued before the quit.
    wake();
    const int code = QCoreApplication::exec();
    --message_loop_depth;
    return code;
}

void discard_pending_quit() {
    std::lock_guard lock(queue_mutex);
    quit_posted = false;
}
}  // namespace qen::winui

using namespace qen::winui;

void qen::winui::SetPostedMessageReleaser(UINT message, PostedMessageReleaser releaser) {
    std::lock_guard lock(releaser_mutex);
    if (releaser)
        releasers()[message] = std::move(releaser);
    else
        releasers().erase(message);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    if (!on_gui_thread()) {
        if (!IsWindow(hwnd)) return 0;
        IncomingSend send{hwnd, message, wp, lp};
        {
            std::lock_guard lock(send_mutex);
            incoming_sends.push_back(&send);
        }
        QCoreApplication::postEvent(gui_pump(), new QEvent(kSendEvent));
        // An idle GUI thread answers within microseconds: a short spin spares the sender a sleep
        // and a wake-up for each message of a worker that reports often.
        for (int spin = 0; spin < kSendSpins && !send.done.load(std::memory_order_acquire); ++spin)
            std::this_thread::yield();
        std::unique_lock lock(send_mutex);
        send_done.wait(lock, [&] { return send.done.load(std::memory_order_acquire); });
        return send.result;
    }
    return send_local(impl_of(hwnd), message, wp, lp);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    {
        // The registry lock orders this against the window's destruction: a message is either
        // queued before its window's messages are dropped, or refused.
        std::lock_guard reg(window_registry_mutex());
        if (!hwnd || !is_live_handle_locked(hwnd)) return FALSE;
        std::lock_guard lock(queue_mutex);
        queue.push_back(MSG{hwnd, message, wp, lp, message_time(), {0, 0}});
    }
    wake();
    return TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT remove) {
    if (on_gui_thread()) deliver_incoming_sends();
    std::lock_guard lock(queue_mutex);
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!matches(*it, hwnd, lo, hi)) continue;
        if (msg) *msg = *it;
        if (remove & PM_REMOVE) queue.erase(it);
        return TRUE;
    }
    if (!hwnd && quit_posted && queue.empty()) {
        if (msg) *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quit_code), 0, message_time(), {0, 0}};
        if (remove & PM_REMOVE) quit_posted = false;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
    ++manual_retrieval;
    MSG m{};
    while (!PeekMessage(&m, hwnd, lo, hi, PM_REMOVE)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    --manual_retrieval;
    {
        std::lock_guard lock(queue_mutex);
        if (!queue.empty()) wake();
    }
    if (msg) *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    // Typed keys bring their characters from the input router; the rest are key-downs that were
    // posted (a window handing a key on to an edit).
    if (translate_routed_key(msg)) return TRUE;
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    const wchar_t c = character_of_key(static_cast<int>(msg->wParam));
    return c && PostMessage(msg->hwnd, WM_CHAR, static_cast<WPARAM>(c), msg->lParam);
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return send_local(impl_of(msg->hwnd), msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exit_code) {
    {
        std::lock_guard lock(queue_mutex);
        quit_posted = true;
        quit_code = exit_code;
    }
    wake();
}

DWORD GetMessageTime() { return message_time(); }

DWORD GetMessagePos() {
    POINT p{0, 0};
    GetCursorPos(&p);
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(QThread::currentThreadId()));
}
