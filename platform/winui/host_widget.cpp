// The widget of a window: shows the backing image and turns Qt input into routed input.
#include "platform/winui/window_impl.h"

#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace qen::winui {
// Feeds everything Qt reports to one widget into the layer's own routing. Mouse and wheel events
// are turned into a MouseInput and handed to route_mouse, keys are mapped by vk_from_qt and handed
// to route_key, and painting copies from the window's backing image. Close, move and resize
// requests go back to the window as messages or SetWindowPos calls. The handlers share the impl
// pointer to the window, which may be null, so those that use the window test it first.
int vk_from_qt(int key, bool keypad);  // keys.cpp

namespace {
Button button_of(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return Button::Left;
        case Qt::RightButton: return Button::Right;
        case Qt::MiddleButton: return Button::Middle;
        default: return Button::None;
    }
}

}  // namespace

// The position is taken in screen coordinates, not relative to the widget. The held mask has 1 for
// left, 2 for right and 4 for middle, so left and middle together give 5.
MouseInput mouse_input_of(MouseKind kind, const QMouseEvent* e) {
    MouseInput in;
    in.kind = kind;
    in.button = button_of(e->button());
    in.screen = e->globalPosition().toPoint();
    in.shift = e->modifiers() & Qt::ShiftModifier;
    in.control = e->modifiers() & Qt::ControlModifier;
    in.alt = e->modifiers() & Qt::AltModifier;
    in.held = (e->buttons() & Qt::LeftButton ? 1 : 0) | (e->buttons() & Qt::RightButton ? 2 : 0) |
              (e->buttons() & Qt::MiddleButton ? 4 : 0);
    return in;
}

void route_key_event(const QKeyEvent* e, bool down) {
    const int vk = vk_from_qt(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0);
    const std::wstring text = from_qstring(e->text());
    if (!vk) {
        // A key the platform has no code for (a letter of another layout, a dead key's result)
        // still types its characters.
        if (down && !text.empty()) route_text(text);
        return;
    }
    route_key(down, vk, text, e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier,
              e->modifiers() & Qt::AltModifier, e->isAutoRepeat());
}

// The button and held fields keep their defaults here. Only vertical rotation is used; Qt reports
// 120 for one step of an ordinary wheel.
MouseInput wheel_input_of(const QWheelEvent* e) {
    MouseInput in;
    in.kind = MouseKind::Wheel;
    in.screen = e->globalPosition().toPoint();
    in.wheel_delta = e->angleDelta().y();
    in.shift = e->modifiers() & Qt::ShiftModifier;
    in.control = e->modifiers() & Qt::ControlModifier;
    in.alt = e->modifiers() & Qt::AltModifier;
    return in;
}

// Mouse tracking makes move events arrive with no button down, and inputMethodEvent needs
// WA_InputMethodEnabled. The opaque attribute tells Qt not to clear first, because paintEvent
// overwrites the exposed region itself.
HostWidget::HostWidget(WndImpl* w, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), impl(w) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
}

void HostWidget::inputMethodEvent(QInputMethodEvent* e) {
    // Text composed by an input method arrives as characters.
    e->accept();
    if (impl) route_text(from_qstring(e->commitString()));
}

HostWidget::~HostWidget() {
    // Deleted with a parent widget before its window was destroyed: the window goes on without it.
    if (impl) impl->widget = nullptr;
}

bool HostWidget::event(QEvent* e) {
    // Tab keys are the window's, not Qt's focus chain.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // Both event types are accepted, but only the key press is routed, so one Tab stroke
            // is not delivered twice.
            if (e->type() == QEvent::KeyPress) keyPressEvent(k);
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void HostWidget::paintEvent(QPaintEvent* e) {
    if (!impl) return;
    QPainter p(this);
    // Source mode replaces the widget's pixels, alpha included, instead of blending over what was
    // there.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : e->region()) p.drawImage(r, impl->backing, r);
}

// Accepting keeps Qt from passing the event on to the parent widget, which could route the same
// press again.
void HostWidget::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (impl && !forwarding_input()) route_mouse(mouse_input_of(MouseKind::Press, e));
}

void HostWidget::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (impl && !forwarding_input()) route_mouse(mouse_input_of(MouseKind::Release, e));
}

void HostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    if (impl && !forwarding_input()) route_mouse(mouse_input_of(MouseKind::DoubleClick, e));
}

void HostWidget::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    if (impl && !forwarding_input()) route_mouse(mouse_input_of(MouseKind::Move, e));
}

void HostWidget::wheelEvent(QWheelEvent* e) {
    e->accept();
    if (impl && !forwarding_input()) route_mouse(wheel_input_of(e));
}

// There is no impl test here because key routing is not given this widget's window.
void HostWidget::keyPressEvent(QKeyEvent* e) {
    e->accept();
    if (!forwarding_input()) route_key_event(e, true);
}

void HostWidget::keyReleaseEvent(QKeyEvent* e) {
    e->accept();
    if (!forwarding_input()) route_key_event(e, false);
}

void HostWidget::timerEvent(QTimerEvent* e) {
    if (impl) deliver_timer(impl, e->timerId());
}

// Ignoring the event stops Qt from closing the widget by itself.
void HostWidget::closeEvent(QCloseEvent* e) {
    // The window decides: WM_CLOSE destroys it by default.
    e->ignore();
    if (impl) SendMessage(impl->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The size comparison ends the exchange once widget and window agree, since SetWindowPos can
// itself resize the widget.
void HostWidget::resizeEvent(QResizeEvent*) {
    // A top-level window resized by the desktop goes through the window's own placement.
    if (!impl || impl->is_child() || geometry().size() == impl->window_rect.size()) return;
    SetWindowPos(impl->hwnd, nullptr, 0, 0, width(), height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HostWidget::moveEvent(QMoveEvent*) {
    if (!impl || impl->is_child() || geometry().topLeft() == impl->window_rect.topLeft()) return;
    SetWindowPos(impl->hwnd, nullptr, x(), y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Leaving a child may only mean entering a neighbouring widget, so only a top-level window reports
// it.
void HostWidget::leaveEvent(QEvent*) {
    if (impl && !impl->is_child()) mouse_left_application();
}

}  // namespace qen::winui
