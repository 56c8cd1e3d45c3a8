// A window's own scroll bars in its non-client area, and scroll bar controls: two arrows, a
// shaft and a thumb. A press on an arrow or the shaft scrolls by a line or a page and repeats
// while the button is held; the thumb can be dragged. The window (for a control: its parent)
// hears WM_VSCROLL or WM_HSCROLL.
#include "platform/winui/dc_impl.h"

#include <QTimer>

#include <algorithm>

namespace qen::winui {
namespace {
// kNone stands for a point off the bar and also for a shaft without a thumb, so neither can start
// a press.
enum Part { kNone = -1, kFirstArrow = 0, kShaftBefore = 1, kThumb = 2, kShaftAfter = 3, kSecondArrow = 4 };

// An empty thumb rectangle with thumb_len 0 means there is nothing to scroll.
struct Geometry {
    CRect bar, first_arrow, second_arrow, shaft, thumb;
    int shaft_len = 0, thumb_len = 0;
};

// While a bar is pressed: which one, which part, and where a dragged thumb is.
struct Tracking {
    HWND hwnd = nullptr;
    bool control = false;  // a scroll bar control: client coordinates, the parent is told
    int bar = SB_VERT;
    Part part = kNone;
    int press = 0;         // pointer position along the bar at the press
    int thumb_start = 0;   // thumb offset in the shaft at the press
    int thumb_offset = -1; // thumb offset while dragged
    QPoint pointer;
} tracking;

int along(int bar, QPoint p) { return bar == SB_VERT ? p.y() : p.x(); }

// Drawing, hit testing and dragging all take their layout from here, so what is painted and what
// reacts to the pointer agree.
Geometry geometry_of(const WndImpl* impl, int bar, bool control = false) {
    Geometry g;
    const QRect c = impl->client_rect;
    int breadth = GetSystemMetrics(bar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL);
    if (control) {
        // A control is all bar, in its client coordinates.
        g.bar = CRect(0, 0, c.width(), c.height());
        breadth = bar == SB_VERT ? c.width() : c.height();
    } else {
        // QRect's right() and bottom() are the last pixels inside, while CRect ends one past them,
        // hence the + 1. The bar lies just outside the client area.
        g.bar = bar == SB_VERT ? CRect(c.right() + 1, c.top(), c.right() + 1 + breadth, c.bottom() + 1)
                               : CRect(c.left(), c.bottom() + 1, c.right() + 1, c.bottom() + 1 + breadth);
    }
    const int len = bar == SB_VERT ? g.bar.Height() : g.bar.Width();
    // On a short bar the arrows share the length: breadth 17 and length 20 give two arrows of 10
    // and no shaft.
    const int arrow = std::min(breadth, len / 2);
    g.first_arrow = g.second_arrow = g.shaft = g.bar;
    if (bar == SB_VERT) {
        g.first_arrow.bottom = g.bar.top + arrow;
        g.second_arrow.top = g.bar.bottom - arrow;
        g.shaft.top = g.first_arrow.bottom, g.shaft.bottom = g.second_arrow.top;
    } else {
        g.first_arrow.right = g.bar.left + arrow;
        g.second_arrow.left = g.bar.right - arrow;
        g.shaft.left = g.first_arrow.right, g.shaft.right = g.second_arrow.left;
    }
    g.shaft_len = std::max(0, len - 2 * arrow);
    const SCROLLINFO& si = impl->scroll[bar];
    // With nMin 0, nMax 99, page 10 and a shaft of 200, range is 100 and the thumb 20 long.
    // Position 45 lies at 180 * 45 / 90 = 90, and the last position, 90, at 180, the end of the
    // shaft. The 64-bit type keeps the sums from overflowing.
    const long long range = static_cast<long long>(si.nMax) - si.nMin + 1;
    const long long page = std::max<long long>(1, si.nPage);
    // Also protects the lines below: range - page cannot be zero as a divisor, and the clamp's
    // lower bound of 8 cannot exceed the shaft.
    if (range <= page || g.shaft_len < 8) return g;  // nothing to scroll: no thumb
    // Without a page size the thumb is as long as the bar is broad.
    g.thumb_len = static_cast<int>(std::clamp<long long>(si.nPage ? g.shaft_len * page / range : breadth, 8, g.shaft_len));
    int offset = static_cast<int>((g.shaft_len - g.thumb_len) * static_cast<long long>(si.nPos - si.nMin) / (range - page));
    // During a drag the thumb follows the pointer, whether or not the window has updated nPos yet.
    if (tracking.hwnd == impl->hwnd && tracking.bar == bar && tracking.thumb_offset >= 0) offset = tracking.thumb_offset;
    g.thumb = g.shaft;
    if (bar == SB_VERT) g.thumb.top += offset, g.thumb.bottom = g.thumb.top + g.thumb_len;
    else g.thumb.left += offset, g.thumb.right = g.thumb.left + g.thumb_len;
    return g;
}

// Expects p in the coordinates of the geometry, as local() returns it.
Part part_at(const Geometry& g, int bar, QPoint p) {
    const CPoint pt(p.x(), p.y());
    if (g.first_arrow.PtInRect(pt)) return kFirstArrow;
    if (g.second_arrow.PtInRect(pt)) return kSecondArrow;
    if (!g.thumb.IsRectEmpty() && g.thumb.PtInRect(pt)) return kThumb;
    if (!g.shaft.PtInRect(pt) || g.thumb.IsRectEmpty()) return kNone;
    return along(bar, p) < along(bar, QPoint(g.thumb.left, g.thumb.top)) ? kShaftBefore : kShaftAfter;
}

// Serves both directions, as the left and right codes have the same values as up and down. Callers
// sort out kThumb and kNone first; here they would fall into SB_LINEDOWN.
UINT code_of(Part part) {
    switch (part) {
        case kFirstArrow: return SB_LINEUP;
        case kShaftBefore: return SB_PAGEUP;
        case kShaftAfter: return SB_PAGEDOWN;
        default: return SB_LINEDOWN;
    }
}

// The position travels in 16 bits, so 70000 arrives as 4464; during a drag the full value is in
// nTrackPos. A control names itself in the LPARAM, a window's own bar sends 0.
void send_scroll(HWND hwnd, bool control, int bar, UINT code, int pos = 0) {
    const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    const WPARAM wp = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos));
    if (control) SendMessage(GetParent(hwnd), message, wp, reinterpret_cast<LPARAM>(hwnd));
    else SendMessage(hwnd, message, wp, 0);
}

void redraw_bar(WndImpl* impl, bool control) {
    if (control) {
        invalidate(impl, QRegion(QRect(QPoint(0, 0), impl->client_rect.size())), false);
        return;
    }
    // The window's own bar belongs to the frame, so the frame is marked and the client region
    // stays empty.
    impl->frame_dirty = true;
    invalidate(impl, QRegion(), false);
}

// The pointer in the coordinates of the bar's geometry.
QPoint local(const WndImpl* impl, bool control, QPoint screen) {
    return control ? screen_to_client(impl, screen) : screen - screen_origin(impl);
}

// Declared early because repeat() and the timer refer to each other.
QTimer& repeat_timer();

// Uses the layout of the moment: once paging has brought the thumb under the pointer, the part no
// longer matches and the scrolling pauses.
void repeat() {
    WndImpl* impl = impl_of(tracking.hwnd);
    if (!impl || tracking.part == kNone || tracking.part == kThumb) return;
    const Geometry g = geometry_of(impl, tracking.bar, tracking.control);
    // Held on the pressed part: the same step again, faster after the first delay.
    if (part_at(g, tracking.bar, local(impl, tracking.control, tracking.pointer)) == tracking.part)
        send_scroll(tracking.hwnd, tracking.control, tracking.bar, code_of(tracking.part));
    // Restarted even when no step was sent, so moving back onto the pressed part resumes the
    // scrolling. If the handler destroyed the window, the next call finds no window and stops.
    repeat_timer().start(60);
}

// Created on first use with gui_pump() as parent and as context of the connection. Being
// single-shot, it runs on only as repeat() restarts it, so slow handlers do not pile up ticks.
QTimer& repeat_timer() {
    static QTimer* timer = [] {
        auto* t = new QTimer(gui_pump());
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, gui_pump(), [] { repeat(); });
        return t;
    }();
    return *timer;
}

// The shaft is the background fill of the whole bar; arrows and thumb are painted over it.
void draw_bar(WndImpl* impl, CDC& dc, int bar, bool control) {
    const Geometry g = geometry_of(impl, bar, control);
    dc.FillSolidRect(&g.bar, GetSysColor(COLOR_SCROLLBAR));
    const bool vertical = bar == SB_VERT;
    draw_arrow_button(dc, g.first_arrow, vertical ? ArrowDirection::Up : ArrowDirection::Left);
    draw_arrow_button(dc, g.second_arrow, vertical ? ArrowDirection::Down : ArrowDirection::Right);
    if (g.thumb.IsRectEmpty()) return;
    dc.FillSolidRect(&g.thumb, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&g.thumb, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void press_bar(WndImpl* impl, int bar, bool control, QPoint screen) {
    const Geometry g = geometry_of(impl, bar, control);
    const QPoint p = local(impl, control, screen);
    const Part part = part_at(g, bar, p);
    if (part == kNone) return;
    // Set before any message goes out, because the handler may redraw the bar or destroy the
    // window. The -1 means no thumb is being dragged.
    tracking = Tracking{impl->hwnd, control, bar, part, along(bar, p), 0, -1, screen};
    if (part == kThumb) {
        // Measured from the start of the shaft, the same origin that geometry_of uses for its
        // offset.
        tracking.thumb_start = along(bar, QPoint(g.thumb.left, g.thumb.top)) - along(bar, QPoint(g.shaft.left, g.shaft.top));
        tracking.thumb_offset = tracking.thumb_start;
        return;
    }
    // The handler may destroy the window, so impl is not used after this.
    send_scroll(impl->hwnd, control, bar, code_of(part));
    repeat_timer().start(400);
}
}  // namespace

void draw_arrow_button(CDC& dc, const CRect& r, ArrowDirection direction, bool pressed, bool enabled) {
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    if (pressed) dc.Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    // A pressed button swaps its light and dark edges and shifts the arrow by one pixel, which
    // makes it look sunken.
    const CPoint c = r.CenterPoint() + CSize(pressed ? 1 : 0, pressed ? 1 : 0);
    const bool vertical = direction == ArrowDirection::Up || direction == ArrowDirection::Down;
    const bool towards_start = direction == ArrowDirection::Up || direction == ArrowDirection::Left;
    const int size = std::clamp(std::min(r.Width(), r.Height()) / 4, 1, 4);
    CPen pen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    CPen* old = dc.SelectObject(&pen);
    // Draws the arrow as lines of 1, 3, 5 and 7 pixels for size 4. Pointing up, d runs -2, -1, 0,
    // 1, so the tip is at the top; pointing down it runs the other way. LineTo leaves out its end
    // point, hence the + 1.
    for (int i = 0; i < size; ++i) {
        const int d = towards_start ? i - size / 2 : size / 2 - i;
        if (vertical) dc.MoveTo(c.x - i, c.y + d), dc.LineTo(c.x + i + 1, c.y + d);
        else dc.MoveTo(c.x + d, c.y - i), dc.LineTo(c.x + d, c.y + i + 1);
    }
    // The old pen goes back before the local one is destroyed.
    dc.SelectObject(old);
}

void draw_window_scroll_bar(WndImpl* impl, CDC& dc, int bar) { draw_bar(impl, dc, bar, false); }

void press_window_scroll_bar(WndImpl* impl, int hit, QPoint screen) {
    press_bar(impl, hit == HTVSCROLL ? SB_VERT : SB_HORZ, false, screen);
}

int control_bar_of(const WndImpl* impl) { return (impl->style & SBS_VERT) ? SB_VERT : SB_HORZ; }

void draw_control_scroll_bar(WndImpl* impl, CDC& dc) { draw_bar(impl, dc, control_bar_of(impl), true); }

void press_control_scroll_bar(WndImpl* impl, QPoint screen) { press_bar(impl, control_bar_of(impl), true, screen); }

// Returns true when the input belonged to a pressed bar and needs no other handling. Without a
// press, or when the window is gone, the caller goes on as usual.
bool window_scroll_bar_input(MouseKind kind, QPoint screen) {
    if (!tracking.hwnd) return false;
    WndImpl* impl = impl_of(tracking.hwnd);
    if (!impl) {
        tracking = Tracking{};
        return false;
    }
    // repeat() tests this position, so it must follow moves for arrows and shaft too.
    tracking.pointer = screen;
    const int bar = tracking.bar;
    const bool control = tracking.control;
    if (kind == MouseKind::Move && tracking.part == kThumb) {
        const Geometry g = geometry_of(impl, bar, control);
        const int room = g.shaft_len - g.thumb_len;
        // Adds the distance from the press to the thumb's starting offset, so the thumb does not
        // jump to the pointer when gripped off its start.
        const int offset = std::clamp(tracking.thumb_start + along(bar, local(impl, control, screen)) - tracking.press, 0,
                                      std::max(0, room));
        if (offset != tracking.thumb_offset) {
            tracking.thumb_offset = offset;
            SCROLLINFO& si = impl->scroll[bar];
            const long long span = static_cast<long long>(si.nMax) - si.nMin + 1 - std::max<long long>(1, si.nPage);
            // Reverses the calculation in geometry_of, rounded to the nearest position: with span
            // 90 and room 180, offset 90 gives (8100 + 90) / 180 = 45.
            si.nTrackPos = si.nMin + static_cast<int>(room > 0 ? (offset * span + room / 2) / room : 0);
            // Comes before the message, whose handler may destroy the window.
            redraw_bar(impl, control);
            send_scroll(impl->hwnd, control, bar, SB_THUMBTRACK, si.nTrackPos);
        }
        return true;
    }
    if (kind == MouseKind::Release) {
        repeat_timer().stop();
        const HWND h = tracking.hwnd;
        const bool thumb = tracking.part == kThumb;
        const int pos = impl->scroll[bar].nTrackPos;
        // Cleared before the messages, so that handlers see the press as over and the thumb is
        // again placed by nPos. The values still needed were copied above.
        tracking = Tracking{};
        if (thumb) send_scroll(h, control, bar, SB_THUMBPOSITION, pos);
        // Each message can destroy the window, so the handle is checked again before the next use.
        if (IsWindow(h)) send_scroll(h, control, bar, SB_ENDSCROLL);
        if (WndImpl* still = impl_of(h)) redraw_bar(still, control);
        return true;
    }
    return kind == MouseKind::Move;
}

}  // namespace qen::winui
