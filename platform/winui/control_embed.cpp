// Controls over embedded Qt widgets. The widget covers the control's client area; the desktop's
// input on it is taken away and routed like any other input, so that the control's window,
// its parents' PreTranslateMessage and the mouse hooks see it first; the control's default
// processing then hands each mouse and key message to the widget as a synthetic event.
#include "platform/winui/control_impl.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QWheelEvent>

namespace qen::winui {
namespace {
int forwarding_depth = 0;

// The host of a window that holds `w` as an embedded widget (w itself not being a host). A
// window of its own is not embedded, though its parent may be: the open list of a combo box
// takes its own input, and a key it leaves (Enter after it closed the list) must not go on to
// the control, and from there to the dialog's default button.
HostWidget* embedding_host(QWidget* w) {
    if (!w || dynamic_cast<HostWidget*>(w) || w->isWindow()) return nullptr;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* host = dynamic_cast<HostWidget*>(p)) return host;
        if (p->isWindow()) break;
    }
    return nullptr;
}

// Takes the desktop's input away from embedded widgets and routes it.
class InputDiverter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (forwarding_depth > 0 || !o->isWidgetType()) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: case QEvent::Wheel: case QEvent::KeyPress: case QEvent::KeyRelease:
            case QEvent::ShortcutOverride: case QEvent::InputMethod: case QEvent::ContextMenu:
                break;
            default: return false;
        }
        if (e->type() == QEvent::ShortcutOverride) note_shortcut_check(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e)->key());
        HostWidget* host = embedding_host(static_cast<QWidget*>(o));
        if (!host || !host->impl) return false;
        if (e->type() == QEvent::KeyPress && taken_by_list(static_cast<QKeyEvent*>(e)->key())) {
            e->accept();
            return true;
        }
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                route_mouse(mouse_input_of(MouseKind::Press, static_cast<QMouseEvent*>(e)));
                break;
            case QEvent::MouseButtonRelease:
                route_mouse(mouse_input_of(MouseKind::Release, static_cast<QMouseEvent*>(e)));
                break;
            case QEvent::MouseButtonDblClick:
                route_mouse(mouse_input_of(MouseKind::DoubleClick, static_cast<QMouseEvent*>(e)));
                break;
            case QEvent::MouseMove: route_mouse(mouse_input_of(MouseKind::Move, static_cast<QMouseEvent*>(e))); break;
            case QEvent::Wheel: route_mouse(wheel_input_of(static_cast<QWheelEvent*>(e))); break;
            case QEvent::KeyPress: route_key_event(static_cast<QKeyEvent*>(e), true); break;
            case QEvent::KeyRelease: route_key_event(static_cast<QKeyEvent*>(e), false); break;
            case QEvent::InputMethod: route_text(from_qstring(static_cast<QInputMethodEvent*>(e)->commitString())); break;
            default: break;  // shortcut overrides and context menus: nothing
        }
        e->accept();
        return true;
    }

private:
    // An open list (a combo box's) closes at the shortcut check of Enter or Esc, and the toolkit
    // then delivers the key itself to what has the focus once the list is gone: the control, whose
    // dialog would take Enter for its default button and Esc for its cancel button. The key of the
    // last shortcut check that an open pop-up had, while the check goes on in that pop-up.
    int list_key_ = 0;
    QPointer<QWidget> list_;

    void note_shortcut_check(QWidget* w, int key) {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && w->window() == popup) {
            list_key_ = key;
            list_ = popup;
        } else if (w->window() != list_) {
            list_key_ = 0;
            list_ = nullptr;
        }
    }
    // True for the key press of the pop-up's check when the pop-up closed at it.
    bool taken_by_list(int key) {
        const bool taken = list_key_ == key && (!list_ || !list_->isVisible());
        list_key_ = 0;
        list_ = nullptr;
        return taken;
    }
};

void install_diverter() {
    static InputDiverter* diverter = [] {
        auto* d = new InputDiverter;
        d->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(d);
        return d;
    }();
    (void)diverter;
}

Qt::KeyboardModifiers modifiers_now() {
    Qt::KeyboardModifiers m;
    if (GetKeyState(VK_SHIFT) < 0) m |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0) m |= Qt::ControlModifier;
    if (GetKeyState(VK_MENU) < 0) m |= Qt::AltModifier;
    return m;
}

// Marks the rectangle of the control's widget for painting; of a scroll area, the part of it that
// its viewport shows (Qt repaints a scroll area without the viewport over it). The bars are left
// alone, as the platform leaves a control's frame and bars when its client area is invalidated.
void update_client(QWidget* w, const QRect& rect) {
    auto* area = qobject_cast<QAbstractScrollArea*>(w);
    if (!area) return w->update(rect);
    QWidget* viewport = area->viewport();
    const QRect shown = rect.translated(-viewport->mapTo(w, QPoint(0, 0))) & viewport->rect();
    if (!shown.isEmpty()) viewport->update(shown);
}

// The device of the mouse events a control is handed. The toolkit keeps, for each device, when
// and where its last press was, and tells a double click from two clicks by it; a copy handed
// on with the desktop's mouse as its device would be taken for a press of that mouse, at the
// time 0, and the desktop's second press of a double click would then come as a plain press.
const QPointingDevice* forwarding_device() {
    static QPointer<QPointingDevice> device;
    if (!device)
        device = new QPointingDevice(QStringLiteral("forwarded mouse"), 0, QInputDevice::DeviceType::Mouse,
                                     QPointingDevice::PointerType::Generic,
                                     QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 1, 3,
                                     QString(), QPointingDeviceUniqueId(), QCoreApplication::instance());
    return device;
}

Qt::MouseButtons buttons_of(WPARAM keys) {
    Qt::MouseButtons b;
    if (keys & MK_LBUTTON) b |= Qt::LeftButton;
    if (keys & MK_RBUTTON) b |= Qt::RightButton;
    if (keys & MK_MBUTTON) b |= Qt::MiddleButton;
    return b;
}
}  // namespace

bool forwarding_input() { return forwarding_depth > 0; }
ForwardingScope::ForwardingScope() { ++forwarding_depth; }
ForwardingScope::~ForwardingScope() { --forwarding_depth; }

// Colours the widget as the parent wants before each paint.
class EmbeddedControl::PaintWatch : public QObject {
public:
    explicit PaintWatch(EmbeddedControl* owner) : owner_(owner) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !busy_) {
            busy_ = true;
            owner_->apply_colors();
            busy_ = false;
        }
        return false;
    }

private:
    EmbeddedControl* owner_;
    bool busy_ = false;
};

EmbeddedControl::EmbeddedControl(HWND h) : hwnd(h) { install_diverter(); }

EmbeddedControl::~EmbeddedControl() {
    if (color_dc_) DeleteDC(color_dc_);
    if (QWidget* w = widget_) {
        // The widget may be in the middle of delivering the event that destroys the control.
        w->blockSignals(true);
        w->removeEventFilter(watch_.get());
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->removeEventFilter(watch_.get());
        w->hide();
        w->deleteLater();
    }
}

void EmbeddedControl::embed(QWidget* w) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !impl->widget) return;
    widget_ = w;
    w->setParent(impl->widget);
    w->setAttribute(Qt::WA_InputMethodEnabled);
    w->setContextMenuPolicy(Qt::NoContextMenu);
    w->setFont(window_qfont(hwnd));
    w->setEnabled(!(impl->style & WS_DISABLED));
    watch_ = std::make_unique<PaintWatch>(this);
    w->installEventFilter(watch_.get());
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->installEventFilter(watch_.get());
    client_changed();
    w->show();
}

void EmbeddedControl::client_changed() {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !widget_) return;
    widget_->setGeometry(impl->client_rect);
}

void EmbeddedControl::apply_colors() {
    const UINT message = ctl_color_message();
    if (!message || !widget_) return;
    if (!color_dc_) color_dc_ = CreateCompatibleDC(nullptr);
    const CtlColors c = ask_ctl_colors(hwnd, message, color_dc_);
    QPalette pal = widget_->palette();
    const QColor text = to_qcolor(c.text);
    COLORREF back = c.back;
    const bool has_back = c.solid(&back);
    bool changed = pal.color(QPalette::Text) != text || pal.color(QPalette::WindowText) != text;
    if (has_back) changed = changed || pal.color(QPalette::Base) != to_qcolor(back);
    if (!changed) return;
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    if (has_back) {
        pal.setColor(QPalette::Base, to_qcolor(back));
        pal.setColor(QPalette::Window, to_qcolor(back));
    }
    widget_->setPalette(pal);
}

void EmbeddedControl::forward_mouse(UINT message, WPARAM wp, LPARAM lp) {
    QWidget* root = widget_;
    if (!root) return;
    QPoint local(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    if (message == WM_MOUSEWHEEL) {
        POINT p{local.x(), local.y()};
        ScreenToClient(hwnd, &p);
        local = QPoint(p.x, p.y);
    }
    const bool follow_press = pressed_ && (message == WM_MOUSEMOVE || message == WM_LBUTTONUP ||
                                           message == WM_RBUTTONUP || message == WM_MBUTTONUP);
    QWidget* target = follow_press ? pressed_.data() : root->childAt(local);
    if (!target) target = root;
    const QPointF at = target == root ? QPointF(local) : QPointF(target->mapFrom(root, local));
    const QPointF global = root->mapToGlobal(QPointF(local));
    const QPointF scene = target->mapTo(target->window(), at.toPoint());
    const Qt::KeyboardModifiers mods = modifiers_now();
    ForwardingScope scope;
    if (message == WM_MOUSEWHEEL) {
        QWheelEvent ev(at, global, QPoint(), QPoint(0, GET_WHEEL_DELTA_WPARAM(wp)), buttons_of(GET_KEYSTATE_WPARAM(wp)), mods,
                       Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, forwarding_device());
        QApplication::sendEvent(target, &ev);
        return;
    }
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
        case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress, button = Qt::LeftButton; break;
        case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress, button = Qt::RightButton; break;
        case WM_MBUTTONDOWN: type = QEvent::MouseButtonPress, button = Qt::MiddleButton; break;
        case WM_LBUTTONUP: type = QEvent::MouseButtonRelease, button = Qt::LeftButton; break;
        case WM_RBUTTONUP: type = QEvent::MouseButtonRelease, button = Qt::RightButton; break;
        case WM_MBUTTONUP: type = QEvent::MouseButtonRelease, button = Qt::MiddleButton; break;
        case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick, button = Qt::LeftButton; break;
        case WM_RBUTTONDBLCLK: type = QEvent::MouseButtonDblClick, button = Qt::RightButton; break;
        default: break;
    }
    Qt::MouseButtons buttons = buttons_of(wp);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
    if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
    QMouseEvent ev(type, at, scene, global, button, buttons, mods, forwarding_device());
    QPointer<QWidget> guard(target);
    QApplication::sendEvent(target, &ev);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) pressed_ = guard;
    if (type == QEvent::MouseButtonRelease && !buttons) pressed_ = nullptr;
}

void EmbeddedControl::forward_key(UINT message, WPARAM wp, LPARAM lp) {
    QWidget* root = widget_;
    if (!root) return;
    QWidget* target = QApplication::focusWidget();
    if (!target || (target != root && !root->isAncestorOf(target))) target = root;
    const Qt::KeyboardModifiers mods = modifiers_now();
    const bool repeat = (lp & (1 << 30)) != 0;
    ForwardingScope scope;
    if (message == WM_CHAR) {
        const QChar c(static_cast<char16_t>(wp));
        // Control characters came with their keys already.
        if (c.unicode() < 0x20) return;
        QKeyEvent ev(QEvent::KeyPress, 0, mods & ~Qt::ControlModifier, QString(c), repeat);
        QApplication::sendEvent(target, &ev);
        return;
    }
    const int key = qt_from_vk(static_cast<int>(wp));
    if (!key) return;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    QKeyEvent ev(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, QString(), down && repeat);
    QApplication::sendEvent(target, &ev);
}

LRESULT EmbeddedControl::focus_notice(UINT message, WPARAM wp, LPARAM lp, UINT set_code, UINT kill_code) {
    default_proc(message, wp, lp);
    if (IsWindow(hwnd)) command_parent(hwnd, message == WM_SETFOCUS ? set_code : kill_code);
    return 0;
}

LRESULT EmbeddedControl::default_proc(UINT message, WPARAM wp, LPARAM lp) {
    WndImpl* impl = impl_of(hwnd);
    switch (message) {
        case WM_CREATE: {
            const LRESULT r = DefWindowProc(hwnd, message, wp, lp);
            create(reinterpret_cast<const CREATESTRUCT*>(lp));
            return r;
        }
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK:
            // A press gives the control the focus and, as the platform's controls do, the mouse.
            if (takes_focus() && GetFocus() != hwnd && !has_focus_within(hwnd)) SetFocus(hwnd);
            if (!IsWindow(hwnd)) return 0;
            if (GetCapture() != hwnd) SetCapture(hwnd);
            forward_mouse(message, wp, lp);
            if (IsWindow(hwnd)) after_input(message, wp, lp);
            return 0;
        case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
            forward_mouse(message, wp, lp);
            if (!IsWindow(hwnd)) return 0;
            after_input(message, wp, lp);
            if (IsWindow(hwnd) && GetCapture() == hwnd && !(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
            // The right button asks for the context menu as with any window.
            if (message == WM_RBUTTONUP && IsWindow(hwnd)) return DefWindowProc(hwnd, message, wp, lp);
            return 0;
        case WM_MOUSEMOVE: case WM_MOUSEWHEEL:
            forward_mouse(message, wp, lp);
            if (IsWindow(hwnd)) after_input(message, wp, lp);
            return message == WM_MOUSEWHEEL ? TRUE : 0;
        case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_CHAR:
            forward_key(message, wp, lp);
            if (IsWindow(hwnd)) after_input(message, wp, lp);
            if (message == WM_SYSKEYDOWN) return DefWindowProc(hwnd, message, wp, lp);
            return 0;
        case WM_CANCELMODE:
            pressed_ = nullptr;
            return DefWindowProc(hwnd, message, wp, lp);
        case WM_SETFOCUS:
            if (widget_) widget_->setFocus(Qt::OtherFocusReason);
            return 0;
        case WM_KILLFOCUS:
            if (widget_ && (widget_->hasFocus() || widget_->isAncestorOf(QApplication::focusWidget()))) widget_->clearFocus();
            return 0;
        case WM_ENABLE:
            if (widget_) widget_->setEnabled(wp != 0);
            return 0;
        case WM_SETFONT:
            DefWindowProc(hwnd, message, wp, lp);
            if (widget_) widget_->setFont(window_qfont(hwnd));
            return 0;
        case WM_SETREDRAW:
            DefWindowProc(hwnd, message, wp, lp);
            if (widget_) widget_->setUpdatesEnabled(wp != 0);
            return 0;
        case WM_ERASEBKGND: return TRUE;
        case WM_PAINT: case WM_PRINTCLIENT:
            // The widget paints itself; into a given DC (a list drawn into a bitmap) it is rendered.
            if (wp && widget_) {
                QPainter& p = dc_painter(reinterpret_cast<HDC>(wp));
                widget_->render(&p, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
                return 0;
            }
            if (message == WM_PAINT) {
                // The widget covers the client area: what was invalidated there it draws again, as
                // the platform's controls repaint it (a list asks for its rows' texts and boxes
                // anew), and the window's own image under it stays as it is.
                if (widget_ && widget_->isVisible()) {
                    RECT r;
                    if (GetUpdateRect(hwnd, &r, FALSE)) update_client(widget_, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
                    ValidateRect(hwnd, nullptr);
                    return 0;
                }
                PAINTSTRUCT ps;
                BeginPaint(hwnd, &ps);
                EndPaint(hwnd, &ps);
            }
            return 0;
        case WM_CONTEXTMENU: return DefWindowProc(hwnd, message, wp, lp);
        default: break;
    }
    (void)impl;
    return DefWindowProc(hwnd, message, wp, lp);
}

}  // namespace qen::winui
