// Internal to the GUI layer: the state behind a window handle, the widget that shows it, and
// the services shared by the layer's sources. Never included by the program.
#pragma once

#include "platform/winui/wnd.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;
class QWindow;
class QMouseEvent;
class QWheelEvent;
class QKeyEvent;

namespace qen::winui {

class HostWidget;

struct WindowClass {
    std::wstring name;
    UINT style = 0;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    WNDPROC proc = nullptr;  // the class's window procedure; none: the default one
    // The object a window of the class gets when the program made it without one (a dialog's
    // control): the control's own class, so that the program may take it for one.
    CWnd* (*make_object)() = nullptr;
};

// What a class window procedure keeps with its window (standard controls, dialogs).
struct ClassState {
    virtual ~ClassState() = default;
    // The client area moved or changed size.
    virtual void client_changed() {}
};

struct WndImpl {
    CWnd* wnd = nullptr;
    HWND hwnd = nullptr;
    HostWidget* widget = nullptr;
    std::shared_ptr<const WindowClass> cls;
    DWORD style = 0;
    DWORD ex_style = 0;
    UINT id = 0;
    WndImpl* parent = nullptr;  // child windows: the parent; pop-ups: the owner
    std::vector<WndImpl*> children;
    std::wstring text;
    QRect window_rect;  // child: in the parent's client coordinates; top-level: on the screen
    QRect client_rect;  // in window coordinates
    QRect restore_rect; // a maximized window's place before it was maximized
    QImage backing;     // the whole window
    QRegion update;     // client coordinates
    bool erase = false;
    bool frame_dirty = false;
    bool redraw = true;
    bool alive = true;
    bool track_leave = false;
    bool minimized = false;
    bool maximized = false;
    HFONT font = nullptr;
    BYTE alpha = 255;
    COLORREF color_key = 0;
    DWORD layered_flags = 0;
    LONG user_data = 0;
    std::map<UINT_PTR, int> timers;  // timer id -> Qt timer id
    std::map<UINT_PTR, TIMERPROC> timer_procs;
    SCROLLINFO scroll[2] = {{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0}, {sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0}};
    HMENU menu = nullptr;                     // a top-level window's menu bar
    std::unique_ptr<ClassState> class_state;  // kept by the class procedure
    std::unique_ptr<CWnd> owned_wnd;          // the object of a window made without one of the program's
    WindowMessageHook hook;                   // sees every message before the window's object

    bool is_child() const { return (style & WS_CHILD) != 0; }
    QPoint client_origin() const { return client_rect.topLeft(); }
};

// ---- registry (window_registry.cpp) ----
HWND register_window(WndImpl* impl);
void unregister_window(HWND hwnd);  // also drops the window's posted messages
WndImpl* impl_of(HWND hwnd);       // GUI thread only
inline WndImpl* impl_of(const CWnd* wnd) { return wnd ? impl_of(wnd->m_hWnd) : nullptr; }
std::vector<WndImpl*> top_level_windows();  // front to back
void bring_to_front(WndImpl* impl);  // the windows it owns stay in front of it
// The top-level windows that `owner` owns, directly or through another owned window, front first.
std::vector<WndImpl*> owned_windows(WndImpl* owner);
// Raises the widgets of the windows `impl` owns above it, as the system keeps owned windows in front.
void raise_owned_widgets(WndImpl* impl);
std::shared_ptr<const WindowClass> find_class(const std::wstring& name);
// Registers one of the layer's classes, with the object its windows get (see WindowClass).
BOOL register_layer_class(const WNDCLASS& wc, CWnd* (*make_object)());
// The object for a window of the class made without one of the program's.
std::unique_ptr<CWnd> layer_object(const std::shared_ptr<const WindowClass>& cls);
// Registers the standard control and dialog classes (controls_registry.cpp); once, before lookups.
void register_standard_classes();

// ---- geometry (wnd_geometry.cpp) ----
QPoint screen_origin(const WndImpl* impl);  // window's top-left on the screen
QPoint client_to_screen(const WndImpl* impl, QPoint p);
QPoint screen_to_client(const WndImpl* impl, QPoint p);
void apply_window_pos(WndImpl* impl, QRect rect, UINT flags);
bool is_visible(const WndImpl* impl);  // this window and every parent shown
void show_widget(WndImpl* impl, bool without_activating);
WndImpl* window_from_point(QPoint screen);

// ---- messages (message_queue.cpp) ----
QObject* gui_pump();
bool on_gui_thread();
LRESULT send_local(WndImpl* impl, UINT message, WPARAM wp, LPARAM lp);
bool walk_pre_translate(MSG* msg);
// The application's part of the pre-translation, after the window chain (app.cpp sets it).
std::function<bool(MSG*)>& application_pre_translate();
const MSG* current_message();
bool has_posted(HWND hwnd, UINT message, WPARAM wp);
void remove_posted(HWND hwnd, UINT message, WPARAM wp);
// Dispatches the keyboard messages posted before a key of the keyboard is routed, and what was
// queued ahead of them: posted messages come before the keyboard's input.
void dispatch_posted_keys_before_input();

enum class MouseKind { Move, Press, DoubleClick, Release, Wheel };

// ---- painting (painting.cpp) ----
void ensure_backing(WndImpl* impl);
void invalidate(WndImpl* impl, const QRegion& client_region, bool erase);
void schedule_paint();
void paint_now(WndImpl* impl);
void recalc_client(WndImpl* impl);
QMargins default_frame(const WndImpl* impl);  // non-client insets of the styles
void default_nc_paint(WndImpl* impl);
int default_nc_hit_test(WndImpl* impl, QPoint screen);
// Scroll states kept in a window (scroll_info.cpp): its own bars or a scroll bar control's.
int store_scroll_info(WndImpl* impl, int slot, LPCSCROLLINFO si);
BOOL read_scroll_info(const WndImpl* impl, int slot, LPSCROLLINFO si);
// A scroll bar control draws and tracks like a window's bar over its whole client area.
void draw_control_scroll_bar(WndImpl* impl, CDC& dc);
void press_control_scroll_bar(WndImpl* impl, QPoint screen);
// A raised (or, pressed, sunken) button face with a small triangle pointing that way: the arrows
// of scroll bars and up-down controls.
enum class ArrowDirection { Up, Down, Left, Right };
void draw_arrow_button(CDC& dc, const CRect& r, ArrowDirection direction, bool pressed = false, bool enabled = true);
// The window's own scroll bars (window_scroll_bar.cpp).
void draw_window_scroll_bar(WndImpl* impl, CDC& dc, int bar);
void press_window_scroll_bar(WndImpl* impl, int hit, QPoint screen);
bool window_scroll_bar_input(MouseKind kind, QPoint screen);  // true while a bar takes the mouse

// ---- input (input_router.cpp) ----
enum class Button { None, Left, Right, Middle };
struct MouseInput {
    MouseKind kind = MouseKind::Move;
    Button button = Button::None;
    QPoint screen;
    int wheel_delta = 0;
    bool shift = false, control = false, alt = false;
    // The buttons down after the event, as the desktop reports them (1 left, 2 right, 4 middle);
    // none: as the router's own presses and releases leave them.
    std::optional<int> held;
};
void route_mouse(const MouseInput& in);
// Qt input as the router takes it (host_widget.cpp).
MouseInput mouse_input_of(MouseKind kind, const QMouseEvent* e);
MouseInput wheel_input_of(const QWheelEvent* e);
void route_key_event(const QKeyEvent* e, bool down);
int qt_from_vk(int vk);  // keys.cpp
// True while the layer hands an input message to a control's embedded widget (control_embed.cpp);
// what the widget leaves must not come back into the router.
bool forwarding_input();
void route_key(bool down, int vk, const std::wstring& text, bool shift, bool control, bool alt, bool auto_repeat);
// WM_CHAR (or another character message) for each character, to the focus window.
void route_text(const std::wstring& text, UINT message = WM_CHAR, LPARAM lp = 1);
// TranslateMessage of the key message the router is delivering: routes its characters now and
// true; false for any other message. A pre-translation that takes the key and dispatches it
// itself (a dialog's IsDialogMessage) translates it this way, as the router then does not.
bool translate_routed_key(const MSG* msg);
void mouse_left_application();
void desktop_activated(QWindow* window);  // the desktop's active window changed
void forget_window(WndImpl* impl);  // focus, capture, hover and active state of a dying window
// The active window going (hidden or destroyed) leaves the activation, and with it the keyboard
// focus, to its owner, else to the front-most window that can take it; nothing for any other.
void pass_activation_on(WndImpl* leaving);
void kill_all_timers(WndImpl* impl);
void deliver_timer(WndImpl* impl, int qt_timer_id);
// Ticks every timer that the process clock has made due (a test's manual clock moved on).
void fire_due_timers();

// ---- menu bar in the non-client area (menu_bar.cpp) ----
int menu_bar_height(const WndImpl* impl);
void draw_menu_bar(WndImpl* impl, CDC& dc, const CRect& bar);
void press_menu_bar(WndImpl* impl, QPoint screen);

// ---- system (system_info.cpp) ----
struct ScreenArea {
    QRect geometry;
    QRect work;
};
// The monitors (the desktop's, or a test's), the primary one first.
std::vector<ScreenArea> screen_list();
bool desktop_windows();  // false on the off-screen platform, which has no stacking of windows
QColor to_qcolor(COLORREF c);
COLORREF from_qrgb(unsigned rgb);
HCURSOR class_cursor_or_arrow(const WndImpl* impl);
void apply_cursor(HCURSOR cursor);

// ---- text ----
QString to_qstring(const std::wstring& s);
QString to_qstring(LPCTSTR s, int count = -1);
std::wstring from_qstring(const QString& s);

// While one of Qt's desktop dialogs (message box, file, colour or folder chooser) runs for a
// window: the window's top level is disabled, and gets the activation back afterwards.
class QtModalScope {
public:
    explicit QtModalScope(HWND owner);
    ~QtModalScope();
    QtModalScope(const QtModalScope&) = delete;
    QtModalScope& operator=(const QtModalScope&) = delete;
    // The widget to parent the dialog to.
    QWidget* parent() const;

private:
    HWND top_ = nullptr;
    bool disabled_ = false;
};

// The widget that shows a window's backing image and feeds its input to the router.
class HostWidget : public QWidget {
public:
    HostWidget(WndImpl* impl, QWidget* parent, Qt::WindowFlags flags);
    ~HostWidget() override;
    WndImpl* impl;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
};

// Tells whether one object's window was destroyed or refused (its PostNcDestroy called, which may
// free the object) while the watch lasts: a caller whose creation failed learns whether it still
// owns it.
class NcDestroyWatch {
public:
    explicit NcDestroyWatch(const CWnd* wnd);
    ~NcDestroyWatch();
    NcDestroyWatch(const NcDestroyWatch&) = delete;
    NcDestroyWatch& operator=(const NcDestroyWatch&) = delete;
    bool destroyed() const { return destroyed_; }

private:
    friend void note_nc_destroy(const CWnd* wnd);
    const CWnd* wnd_;
    NcDestroyWatch* previous_;
    bool destroyed_ = false;
};
void note_nc_destroy(const CWnd* wnd);

}  // namespace qen::winui
