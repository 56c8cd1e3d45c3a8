// Internal to the GUI layer: what the standard controls' class procedures share. A control is
// either drawn by the layer into its backing image (buttons, statics, bars, tabs, tool bars) or
// an embedded Qt widget that covers its client area (edits, lists, trees, combo boxes, date-time
// pickers). Input to an embedded widget goes through the layer's router like all input: the
// control's window gets the mouse and key messages first and its default processing hands them
// to the widget.
#pragma once

#include "platform/winui/dc_impl.h"
#include "platform/winui/winctrl.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace qen::winui {

// The class state of a window, when it is of that kind.
template <class State>
State* state_of(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    return impl ? dynamic_cast<State*>(impl->class_state.get()) : nullptr;
}

// Creates the state on WM_NCCREATE and runs the state's procedure for every message; what the
// state leaves goes to DefWindowProc.
template <class State>
LRESULT class_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return 0;
    if (message == WM_NCCREATE && !impl->class_state) impl->class_state = std::make_unique<State>(hwnd);
    if (auto* state = dynamic_cast<State*>(impl->class_state.get())) return state->proc(message, wp, lp);
    return DefWindowProc(hwnd, message, wp, lp);
}

// ---- talking to the parent ----
// The window that hears a control's notifications: its parent (or, for a pop-up, its owner).
HWND notify_target(HWND hwnd);
// WM_NOTIFY with `hdr` (filled with the control's window, id and `code`); the parent's answer.
LRESULT notify_parent(HWND hwnd, UINT code, NMHDR* hdr);
LRESULT notify_parent(HWND hwnd, UINT code);
// WM_COMMAND with the control's id and `code`.
void command_parent(HWND hwnd, UINT code);

// What the parent answers to WM_CTLCOLOR...: a brush, text and background colours and mode.
struct CtlColors {
    HBRUSH brush = nullptr;
    COLORREF text = 0;
    COLORREF back = 0xFFFFFF;
    int bk_mode = OPAQUE;
    bool hollow() const;
    bool solid(COLORREF* color) const;
};
CtlColors ask_ctl_colors(HWND hwnd, UINT message, HDC hdc);
// Copies what the parent shows under the control into the control's client area: the look of a
// control with a transparent background.
void copy_parent_background(HWND hwnd, CDC& dc);

// The window's font (WM_SETFONT), or the default GUI font.
HFONT window_font(HWND hwnd);
QFont window_qfont(HWND hwnd);
std::wstring window_text(HWND hwnd);
// Class names and resource names compare without case.
bool equals_no_case(const std::wstring& a, const std::wstring& b);
// -1, 0 or 1 as the platform's case-insensitive compare (of at most `n` characters).
int compare_no_case(const std::wstring& a, const std::wstring& b, size_t n = std::wstring::npos);
// Text with "\r\n" line breaks (the platform's) and with "\n" (Qt's).
QString to_platform_text(QString s);
QString from_platform_text(QString s);
// WM_GETTEXT into the caller's buffer of `max_count` characters: the count copied.
LRESULT copy_text(const QString& text, WPARAM max_count, LPARAM buffer);
// What the program left in a buffer of `capacity` characters that the layer lent it: up to the
// terminator, or the whole buffer when it filled it without one.
std::wstring text_in_buffer(const wchar_t* buf, size_t capacity);
// WM_GETDLGCODE of an edit: a multi-line edit wants Enter (with ES_WANTRETURN) and other keys.
LRESULT edit_dlg_code(DWORD style, LPARAM lp);
// Whether the window or one of its children has the focus.
bool has_focus_within(HWND hwnd);

// ---- controls over embedded Qt widgets ----
class EmbeddedControl : public ClassState {
public:
    explicit EmbeddedControl(HWND hwnd);
    ~EmbeddedControl() override;
    EmbeddedControl(const EmbeddedControl&) = delete;
    EmbeddedControl& operator=(const EmbeddedControl&) = delete;

    const HWND hwnd;

    void client_changed() override;
    // Default processing of an embedded control: creation (then `create`), input handed to the
    // widget, focus, enabling, fonts, colours, painting into a DC; other messages go to
    // DefWindowProc.
    LRESULT default_proc(UINT message, WPARAM wp, LPARAM lp);

protected:
    // Makes the control's widget, once its window exists (WM_CREATE).
    virtual void create(const CREATESTRUCT* cs) = 0;
    // WM_SETFOCUS / WM_KILLFOCUS, then the parent hears `set_code` or `kill_code`.
    LRESULT focus_notice(UINT message, WPARAM wp, LPARAM lp, UINT set_code, UINT kill_code);
    // Makes `w` the control's widget: a child of the window's host covering the client area.
    void embed(QWidget* w);
    QWidget* widget() const { return widget_; }
    // After each input message has gone to the widget (a list reports its state changes here).
    virtual void after_input(UINT, WPARAM, LPARAM) {}
    // The message asking the parent for colours before the widget paints (0: none).
    virtual UINT ctl_color_message() const { return WM_CTLCOLOREDIT; }
    // Whether a press gives the control the focus.
    virtual bool takes_focus() const { return true; }
    void apply_colors();

private:
    class PaintWatch;
    QPointer<QWidget> widget_;
    QPointer<QWidget> pressed_;  // the widget a forwarded press went to, until its release
    std::unique_ptr<PaintWatch> watch_;
    HDC color_dc_ = nullptr;
    void forward_mouse(UINT message, WPARAM wp, LPARAM lp);
    void forward_key(UINT message, WPARAM wp, LPARAM lp);
};

// Counts the hand-over (a guard for the duration of one synthetic event).
struct ForwardingScope {
    ForwardingScope();
    ~ForwardingScope();
};

// Lets the program draw an item (WM_DRAWITEM, custom draw) in its window's client coordinates:
// `draw` gets a DC whose logical `item` rectangle is the returned image.
QImage draw_item_image(const QRect& item, const std::function<void(HDC)>& draw);

// ---- drawing helpers of the drawn controls ----
// Draws a check or radio indicator and a push button frame with the desktop's style.
void draw_check_box(QPainter& p, const QRect& r, int state, bool radio, bool enabled, bool hot);
void draw_push_frame(QPainter& p, const QRect& r, bool pressed, bool is_default, bool enabled, bool hot, bool flat);
// A painter on a DC's target, set up for drawing in logical coordinates.
QPainter& dc_painter(HDC hdc);
// WM_PAINT (a paint DC, or the DC in `wp`) and WM_PRINTCLIENT (the DC in `wp`) of a drawn control.
template <class Paint>
LRESULT paint_message(HWND hwnd, WPARAM wp, Paint&& paint) {
    if (wp) {
        paint(*CDC::FromHandle(reinterpret_cast<HDC>(wp)));
        return 0;
    }
    CPaintDC dc(CWnd::FromHandle(hwnd));
    paint(static_cast<CDC&>(dc));
    return 0;
}

}  // namespace qen::winui
