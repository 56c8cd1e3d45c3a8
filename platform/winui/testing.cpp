/*
 * Lets tests drive the GUI layer without a user. Input enters at three depths: straight into the
 * layer's routing, as toolkit events sent to a window's widget, or as mouse events reported for
 * the native window. The hooks share one TestHooks object, which the layer asks for an answer in
 * place of a dialog or service. EnsureApplication comes before anything that needs the toolkit,
 * the pump functions let timers and posted events run between steps, and ResetHooks clears what
 * one test set before the next begins.
 */
#include "platform/winui/testing.h"

#include "platform/winui/application.h"
#include "platform/winui/menu_popup.h"
#include "platform/winui/test_hooks.h"
#include "platform/winui/window_impl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QMenu>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <cstdlib>

// The toolkit's entry for a mouse event as the window system reports it (exported for test tools).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace qen::winui::testing {
namespace {
Button to_button(MouseButton b) {
    switch (b) {
        case MouseButton::Right: return Button::Right;
        case MouseButton::Middle: return Button::Middle;
        default: return Button::Left;
    }
}

// Builds the same MouseInput for every kind of mouse call and routes it at once. The client point
// becomes a screen point, and the modifiers are those held at the time of the call. Without a
// window behind wnd nothing happens.
void mouse(MouseKind kind, CWnd* wnd, CPoint client, Button b, int delta = 0) {
    WndImpl* impl = impl_of(wnd);
    if (!impl) return;
    MouseInput in;
    in.kind = kind;
    in.button = b;
    in.screen = client_to_screen(impl, QPoint(client.x, client.y));
    in.wheel_delta = delta;
    in.shift = GetKeyState(VK_SHIFT) < 0;
    in.control = GetKeyState(VK_CONTROL) < 0;
    in.alt = GetKeyState(VK_MENU) < 0;
    route_mouse(in);
}

// GetKeyState sets the high bit of its result while a key is held, which makes the value negative.
bool down(int vk) { return GetKeyState(vk) < 0; }
}  // namespace

// Can be called at the start of every test; it does nothing once the GUI is initialized. The
// platform variable has to be set before InitializeGui, because the toolkit reads it when the
// application object is created.
void EnsureApplication() {
    if (GuiInitialized()) return;
    // Off-screen unless a platform is asked for (QT_QPA_PLATFORM=xcb shows the windows).
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because the application object keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "qen-gui-test";
    static char* argv[] = {name, nullptr};
    InitializeGui(argc, argv);
}

void Pump(int ms) {
    fire_due_timers();
    ProcessPendingEvents();
    // Widgets of destroyed windows go now, as they would when the loop comes back to the top.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With 0 the call is one pass over what is due now; a positive time goes on handling timers
    // and events until it has passed.
    if (ms <= 0) return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        fire_due_timers();
        // Limited to 5 ms a round, so that a steady flow of events does not keep the timers and
        // the elapsed time from being looked at.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    ProcessPendingEvents();
}

// Tests the condition before pumping and then once a round, and stops asking after the first true.
// A condition that already holds skips the loop, and a timeout of 0 tests it just once. The result
// is false only if no test succeeded in time.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer t;
    t.start();
    bool reached = done();
    while (!reached && t.elapsed() < timeout_ms) {
        fire_due_timers();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Called from inside a modal loop's hook, the wait runs within the delivery of a posted
        // event; an event posted from another thread meanwhile is then not always handed out by
        // the nested processing (seen: a network answer waiting until the wait gave up). Deliver
        // what is posted directly, as the end of the wait does.
        QCoreApplication::sendPostedEvents();
        QThread::msleep(1);
        reached = done();
    }
    // The state was reached once; what the events still pending do to it afterwards (a timer
    // that moves on) is the caller's to look at.
    ProcessPendingEvents();
    return reached;
}

void MouseMove(CWnd* wnd, CPoint client) { mouse(MouseKind::Move, wnd, client, Button::None); }
void MouseDown(CWnd* wnd, CPoint client, MouseButton b) { mouse(MouseKind::Press, wnd, client, to_button(b)); }
void MouseUp(CWnd* wnd, CPoint client, MouseButton b) { mouse(MouseKind::Release, wnd, client, to_button(b)); }

void Click(CWnd* wnd, CPoint client, MouseButton b) {
    MouseDown(wnd, client, b);
    MouseUp(wnd, client, b);
}

// The second press is sent as a DoubleClick instead of a Press, so the sequence is press, release,
// double click, release.
void DoubleClick(CWnd* wnd, CPoint client, MouseButton b) {
    Click(wnd, client, b);
    mouse(MouseKind::DoubleClick, wnd, client, to_button(b));
    MouseUp(wnd, client, b);
}

void Wheel(CWnd* wnd, CPoint client, int delta) { mouse(MouseKind::Wheel, wnd, client, Button::None, delta); }

// Needs no window, since the point is already in screen coordinates. Kind and button stay at the
// defaults of MouseInput.
void MouseMoveScreen(POINT screen) {
    MouseInput in;
    in.screen = QPoint(screen.x, screen.y);
    in.shift = down(VK_SHIFT), in.control = down(VK_CONTROL), in.alt = down(VK_MENU);
    route_mouse(in);
}

// A modifier counts as held in its own press, even though the key state may not show it yet. KeyUp
// does the opposite: releasing VK_SHIFT reports shift as up while the key state may still have it
// down.
void KeyDown(int vk, const std::wstring& text) {
    const bool shift = vk == VK_SHIFT || down(VK_SHIFT);
    const bool control = vk == VK_CONTROL || down(VK_CONTROL);
    const bool alt = vk == VK_MENU || down(VK_MENU);
    route_key(true, vk, text, shift, control, alt, false);
}

void KeyUp(int vk) {
    const bool shift = vk != VK_SHIFT && down(VK_SHIFT);
    const bool control = vk != VK_CONTROL && down(VK_CONTROL);
    const bool alt = vk != VK_MENU && down(VK_MENU);
    route_key(false, vk, std::wstring(), shift, control, alt, false);
}

void KeyPress(int vk, const std::wstring& text) {
    KeyDown(vk, text);
    KeyUp(vk);
}

// Sends the key as a toolkit event, so it passes through the widget's own key handling before it
// reaches the layer.
void DesktopKeyPress(int qt_key, int qt_modifiers, const std::wstring& text) {
    WndImpl* impl = impl_of(GetFocus());
    if (!impl || !impl->widget) return;
    QWidget* target = impl->widget->window()->focusWidget();
    // The focus may be on a widget nested inside the control, which then gets the key. A focus
    // widget elsewhere in the top-level window is not used.
    if (!target || !impl->widget->isAncestorOf(target)) target = impl->widget;
    const auto modifiers = Qt::KeyboardModifiers(qt_modifiers);
    QKeyEvent press(QEvent::KeyPress, qt_key, modifiers, to_qstring(text));
    // Copied now, because the press can destroy the window and impl with it.
    const HWND hwnd = impl->hwnd;
    QPointer<QWidget> still(target);
    QApplication::sendEvent(target, &press);
    // The release is sent only if both the window and the target widget outlived the press.
    if (!impl_of(hwnd) || !still) return;
    QKeyEvent release(QEvent::KeyRelease, qt_key, modifiers, to_qstring(text));
    QApplication::sendEvent(target, &release);
}

// Goes directly to the window's widget, whichever widget lies under the point. qt_buttons_after
// holds the buttons still down after this event, so it includes the button for a press and lacks
// it for a release.
void DesktopMouseButton(CWnd* wnd, CPoint client, bool press, int qt_button, int qt_buttons_after) {
    WndImpl* impl = impl_of(wnd);
    if (!impl || !impl->widget) return;
    // Widget coordinates include the non-client part, so the client origin is added.
    const QPoint at = QPoint(client.x, client.y) + impl->client_origin();
    const QPointF global = QPointF(client_to_screen(impl, QPoint(client.x, client.y)));
    QMouseEvent e(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(at), QPointF(at), global,
                  Qt::MouseButton(qt_button), Qt::MouseButtons(qt_buttons_after), Qt::NoModifier);
    QApplication::sendEvent(impl->widget, &e);
}

// Enters where the window system would, leaving it to the toolkit to find the widget and to
// recognise double clicks.
void DesktopClick(CWnd* wnd, CPoint client, int ms_after_last) {
    WndImpl* impl = impl_of(wnd);
    if (!impl || !impl->widget) return;
    QWindow* window = impl->widget->window()->windowHandle();
    if (!window) return;
    // The window system's clock: only the time between the clicks counts.
    static int timestamp = 1000000;
    // The toolkit compares these times to tell a double click from two single ones. Calls with
    // 1000 and then 100 are stamped 1001000 and 1001100, so the second counts as 100 ms after the
    // first.
    timestamp += ms_after_last;
    const QPoint global = client_to_screen(impl, QPoint(client.x, client.y));
    const QPointF local = QPointF(window->mapFromGlobal(global));
    qt_handleMouseEvent(window, local, QPointF(global), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, timestamp);
    qt_handleMouseEvent(window, local, QPointF(global), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, timestamp);
}

// Reads the layer's own image of the window as it is, without handling events first, so a repaint
// still pending does not show. A point outside the image gives CLR_INVALID.
COLORREF BackingPixel(CWnd* wnd, int x, int y) {
    WndImpl* impl = impl_of(wnd);
    if (!impl) return CLR_INVALID;
    const QPoint p = QPoint(x, y) + impl->client_origin();
    if (!impl->backing.rect().contains(p)) return CLR_INVALID;
    return from_qrgb(impl->backing.pixel(p));
}

// Handles pending events and then has the widget draw itself, so unlike BackingPixel it also sees
// what child widgets draw.
COLORREF ShownPixel(CWnd* wnd, int x, int y) {
    WndImpl* impl = impl_of(wnd);
    if (!impl || !impl->widget) return CLR_INVALID;
    ProcessPendingEvents();
    const QImage shown = impl->widget->grab().toImage();
    const QPoint p = QPoint(x, y) + impl->client_origin();
    if (!shown.rect().contains(p)) return CLR_INVALID;
    return from_qrgb(shown.pixel(p));
}

// Saves the whole top-level window, even when wnd is a child. The screen is read where there is
// one; off-screen, or if that yields nothing, the window is rendered instead.
bool SaveScreenshot(CWnd* wnd, const std::string& path) {
    WndImpl* impl = impl_of(wnd);
    if (!impl || !impl->widget) return false;
    ProcessPendingEvents();
    QWidget* top = impl->widget->window();
    QPixmap shot;
    if (QScreen* screen = top->screen(); screen && QGuiApplication::platformName() != QLatin1String("offscreen"))
        shot = screen->grabWindow(0, top->x(), top->y(), top->width(), top->height());
    if (shot.isNull()) shot = top->grab();
    return shot.save(QString::fromStdString(path), "PNG");
}

}  // namespace qen::winui::testing

namespace qen::winui {
// Created at the first call and shared by the setters below and the code that consults the hooks.
// An empty function means that no answer has been set.
TestHooks& test_hooks() {
    static TestHooks hooks;
    return hooks;
}
void set_test_screens(std::vector<testing::ScreenSpec> screens);  // system_info.cpp
void set_lock_folder(const std::wstring& folder);                 // instance_lock.cpp
void discard_pending_quit();                                       // message_queue.cpp
}  // namespace qen::winui

namespace qen::winui::testing {
void OnModalLoop(std::function<void(CWnd*)> hook) { test_hooks().modal_loop = std::move(hook); }
void AnswerMessageBoxes(std::function<int(const MessageBoxCall&)> hook) { test_hooks().message_box = std::move(hook); }
void AnswerPopupMenus(std::function<UINT(HMENU, UINT, POINT)> hook) { test_hooks().popup_menu = std::move(hook); }

// Returns at once; the action runs later from the event loop, which the open menu keeps going. The
// application must exist, as it owns the timer.
void WhenMenuShows(std::function<void()> action) {
    // Polled: the menu's loop starts after this returns.
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        if (!qobject_cast<QMenu*>(QApplication::activePopupWidget())) return;
        // Stopped before the action runs, because an action that handles events itself would
        // otherwise be started again by the next tick.
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(5);
}

std::vector<std::vector<std::wstring>> ShownMenuColumns() { return shown_menu_columns(); }
bool ChooseShownMenuItem(const std::wstring& text) { return choose_shown_menu_item(text); }

void AnswerFileDialogs(std::function<bool(FileDialogCall&)> hook) { test_hooks().file_dialog = std::move(hook); }
void AnswerColorDialogs(std::function<bool(COLORREF&)> hook) { test_hooks().color_dialog = std::move(hook); }
void AnswerFolderPickers(std::function<bool(const std::wstring&, std::wstring&)> hook) {
    test_hooks().folder_picker = std::move(hook);
}
void CatchShellCalls(std::function<void(const ShellCall&)> hook) { test_hooks().shell = std::move(hook); }
void CatchSounds(std::function<void(const SoundCall&)> hook) { test_hooks().sound = std::move(hook); }
// GetSystemTimes takes this text as the first line of /proc/stat. It must start with "cpu" and at
// least four numbers, or the call returns FALSE. With 100 ticks a second, "cpu 1 2 3 4" gives user
// 300000, kernel 700000 and idle 400000.
void ReplaceProcStat(std::function<std::string()> read) { test_hooks().proc_stat = std::move(read); }
void SetScreens(std::vector<ScreenSpec> screens) { set_test_screens(std::move(screens)); }
void SetLockFolder(const std::wstring& folder) { set_lock_folder(folder); }

void ResetHooks() {
    // Assigning a fresh object drops every hook together, including any member added to TestHooks
    // later.
    test_hooks() = TestHooks{};
    // A test that closed its main window leaves the quit pending; the next starts without it.
    discard_pending_quit();
    // The screens and the lock folder are kept outside TestHooks, so each has to be reset by its
    // own call.
    set_test_screens({});
    set_lock_folder(std::wstring());
}
}  // namespace qen::winui::testing
