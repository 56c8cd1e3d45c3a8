// Update regions, WM_PAINT and WM_ERASEBKGND, window DCs, scrolling, and the default frame of
// windows whose non-client area the layer draws.
#include "platform/winui/dc_impl.h"

#include <QCoreApplication>
#include <QThread>
#include <QEvent>

#include <set>

namespace qen::winui {
namespace {
const QEvent::Type kPaintEvent = static_cast<QEvent::Type>(QEvent::User + 0x52);
std::set<uintptr_t> dirty_windows;  // handles in creation order: parents before children
bool paint_scheduled = false;

class PaintPass : public QObject {
public:
    void customEvent(QEvent* e) override {
        if (e->type() != kPaintEvent) return;
        // Cleared before any window paints, so that an invalidation made by a paint handler can
        // schedule the next pass.
        paint_scheduled = false;
        // The set is taken out whole: handlers may insert into dirty_windows while this loop runs,
        // and those entries belong to the next pass.
        const std::set<uintptr_t> pending = std::move(dirty_windows);
        dirty_windows.clear();
        // Handles are looked up one by one, since painting one window may destroy another that is
        // still pending.
        for (uintptr_t h : pending)
            if (WndImpl* impl = impl_of(reinterpret_cast<HWND>(h))) paint_now(impl);
    }
};

PaintPass* paint_pass() {
    static PaintPass* pass = nullptr;
    if (!pass && QCoreApplication::instance()) {
        pass = new PaintPass;
        pass->setParent(QCoreApplication::instance());
    }
    return pass;
}

QRect client_area(const WndImpl* impl) { return QRect(QPoint(0, 0), impl->client_rect.size()); }
}  // namespace

// Widths the default frame takes from each side of the window. The border styles exclude one
// another, the widest first, while extended edges, menu bar and scroll bars add up: a child with
// WS_BORDER and WS_EX_CLIENTEDGE gets 1 + 2 = 3 on each side. default_nc_paint draws the same
// parts and must be kept in step.
QMargins default_frame(const WndImpl* impl) {
    int l = 0, t = 0, r = 0, b = 0;
    auto all = [&](int n) { l += n, t += n, r += n, b += n; };
    const DWORD st = impl->style;
    // A top-level window with a caption gets the desktop's frame around it instead.
    const bool native_frame = !impl->is_child() && (st & WS_CAPTION) == WS_CAPTION;
    if (!native_frame) {
        if (st & WS_THICKFRAME) all(GetSystemMetrics(SM_CXFRAME));
        else if (st & WS_DLGFRAME) all(GetSystemMetrics(SM_CXDLGFRAME));
        else if (st & WS_BORDER) all(1);
        // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits are compared; a plain
        // mask test would give a caption to a window with only a border.
        if ((st & WS_CAPTION) == WS_CAPTION) t += GetSystemMetrics(SM_CYCAPTION);
    }
    t += menu_bar_height(impl);
    if (impl->ex_style & WS_EX_CLIENTEDGE) all(2);
    if (impl->ex_style & WS_EX_STATICEDGE) all(1);
    if (st & WS_VSCROLL) r += GetSystemMetrics(SM_CXVSCROLL);
    if (st & WS_HSCROLL) b += GetSystemMetrics(SM_CYHSCROLL);
    return QMargins(l, t, r, b);
}

// Asks the window, through WM_NCCALCSIZE, to shrink its window rectangle to the client area, then
// stores the answer relative to the window's corner. A window at (10, 20) of 100 x 80 passes {10,
// 20, 110, 100}; an answer of {13, 23, 107, 97} gives a client area at (3, 3) of 94 x 74.
void recalc_client(WndImpl* impl) {
    NCCALCSIZE_PARAMS p{};
    const QRect w = impl->window_rect;
    p.rgrc[0] = RECT{w.left(), w.top(), w.left() + w.width(), w.top() + w.height()};
    send_local(impl, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p));
    const RECT& c = p.rgrc[0];
    QRect client(c.left - w.left(), c.top - w.top(), std::max(0, static_cast<int>(c.right - c.left)),
                 std::max(0, static_cast<int>(c.bottom - c.top)));
    // The client area never reaches outside the window, whatever the handler answered; if nothing
    // remains, it keeps its corner with zero size.
    impl->client_rect = client.intersected(QRect(QPoint(0, 0), w.size()));
    if (impl->client_rect.isEmpty()) impl->client_rect = QRect(client.topLeft(), QSize(0, 0));
    // A control's embedded widget follows its client area.
    if (impl->class_state) impl->class_state->client_changed();
}

// Makes the backing image as large as the whole window, frame included. Old pixels stay at the top
// left and newly gained area starts white, so a resize does not lose what was already drawn.
void ensure_backing(WndImpl* impl) {
    const QSize size = impl->window_rect.size();
    if (impl->backing.size() == size) return;
    release_image(&impl->backing);
    // A zero-sized QImage is null and cannot be painted on, so an empty window gets one pixel.
    QImage fresh(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
    fresh.fill(0xFFFFFFFF);
    if (!impl->backing.isNull()) {
        QPainter p(&fresh);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, impl->backing);
    }
    impl->backing = std::move(fresh);
}

void schedule_paint() {
    // Without an application nothing is posted and the flag stays false, so a later invalidation
    // tries again.
    if (paint_scheduled || !paint_pass()) return;
    paint_scheduled = true;
    // The low priority lets other posted events go first, so that several invalidations end in one
    // pass.
    QCoreApplication::postEvent(paint_pass(), new QEvent(kPaintEvent), Qt::LowEventPriority);
}

void invalidate(WndImpl* impl, const QRegion& region, bool erase) {
    const QRegion r = region.intersected(client_area(impl));
    // An empty region still goes on when the frame is dirty; otherwise a request for the frame
    // alone would never be scheduled.
    if (r.isEmpty() && !impl->frame_dirty) return;
    impl->update += r;
    // Once asked for, erasing stays due until the region is painted or validated; a later request
    // without it does not cancel it.
    impl->erase = impl->erase || erase;
    dirty_windows.insert(reinterpret_cast<uintptr_t>(impl->hwnd));
    schedule_paint();
}

// Paints the frame first and then the client area, synchronously. Both messages run window code
// that may destroy the window, so the handle is looked up again after each before impl's state is
// touched.
void paint_now(WndImpl* impl) {
    if (!is_visible(impl) || !impl->redraw) {
        // Kept in the set without scheduling a pass, which would repeat for as long as the window
        // stays hidden. The next pass that something else schedules looks at it again.
        if (!impl->update.isEmpty() || impl->frame_dirty) dirty_windows.insert(reinterpret_cast<uintptr_t>(impl->hwnd));
        return;
    }
    const HWND h = impl->hwnd;
    if (impl->frame_dirty) {
        impl->frame_dirty = false;
        send_local(impl, WM_NCPAINT, 1, 0);
        if (!impl_of(h)) return;
        if (impl->widget) impl->widget->update();
    }
    // A window already painted through UpdateWindow may still be in the dirty set; its later pass
    // ends here.
    if (impl->update.isEmpty()) return;
    send_local(impl, WM_PAINT, 0, 0);
    if (WndImpl* still = impl_of(h)) {
        // A handler that drew nothing still validates, or it would be asked again forever.
        still->update = QRegion();
        still->erase = false;
    }
}

// Draws the frame from the outside in: each part shrinks r by what it covered, so the next one
// starts at its inner edge. The order of the steps is therefore the layout.
void default_nc_paint(WndImpl* impl) {
    const QMargins m = default_frame(impl);
    if (m.isNull()) return;
    HDC hdc = GetWindowDC(impl->hwnd);
    CDC* dc = CDC::FromHandle(hdc);
    CRect r(0, 0, impl->window_rect.width(), impl->window_rect.height());
    const DWORD st = impl->style;
    const bool native_frame = !impl->is_child() && (st & WS_CAPTION) == WS_CAPTION;
    if (!native_frame) {
        if (st & (WS_THICKFRAME | WS_DLGFRAME)) {
            const int n = GetSystemMetrics((st & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME);
            for (int i = 0; i < n; ++i) {
                // Only the outermost ring is shaded; the rings inside it are plain button face.
                dc->Draw3dRect(&r, GetSysColor(i == 0 ? COLOR_3DLIGHT : COLOR_BTNFACE),
                               GetSysColor(i == 0 ? COLOR_3DDKSHADOW : COLOR_BTNFACE));
                r.DeflateRect(1, 1);
            }
        } else if (st & WS_BORDER) {
            dc->Draw3dRect(&r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
            r.DeflateRect(1, 1);
        }
        if ((st & WS_CAPTION) == WS_CAPTION) {
            CRect cap(r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYCAPTION));
            dc->FillSolidRect(&cap, GetSysColor(COLOR_ACTIVECAPTION));
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
            cap.left += 4;
            dc->DrawText(impl->text.c_str(), static_cast<int>(impl->text.size()), &cap,
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            r.top = cap.bottom;
        }
    }
    // Outside the native_frame test, because the desktop's frame brings no menu bar.
    if (const int h = menu_bar_height(impl)) {
        draw_menu_bar(impl, *dc, CRect(r.left, r.top, r.right, r.top + h));
        r.top += h;
    }
    if (impl->ex_style & WS_EX_CLIENTEDGE) {
        dc->Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
        r.DeflateRect(1, 1);
    }
    if (impl->ex_style & WS_EX_STATICEDGE) {
        dc->Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        r.DeflateRect(1, 1);
    }
    for (int bar : {SB_VERT, SB_HORZ})
        if (st & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) draw_window_scroll_bar(impl, *dc, bar);
    ReleaseDC(impl->hwnd, hdc);
}

int default_nc_hit_test(WndImpl* impl, QPoint screen) {
    const QPoint p = screen - screen_origin(impl);
    const QRect win(QPoint(0, 0), impl->window_rect.size());
    if (!win.contains(p)) return HTNOWHERE;
    if (impl->client_rect.contains(p)) return HTCLIENT;
    const DWORD st = impl->style;
    const QRect c = impl->client_rect;
    // QRect's right and bottom are the last pixels inside, hence the strict comparison. The corner
    // where both bars meet matches neither test and falls through to the frame tests below.
    if ((st & WS_VSCROLL) && p.x() > c.right() && p.y() >= c.top() && p.y() <= c.bottom())
        return HTVSCROLL;
    if ((st & WS_HSCROLL) && p.y() > c.bottom() && p.x() >= c.left() && p.x() <= c.right())
        return HTHSCROLL;
    if (st & WS_THICKFRAME) {
        const int f = GetSystemMetrics(SM_CXFRAME);
        // With a frame of 4 and a width of 100, x from 0 to 3 is left and from 96 to 99 is right.
        // Corners are tested before sides, since a corner point satisfies both of its sides.
        const bool left = p.x() < f, right = p.x() >= win.width() - f, top = p.y() < f, bottom = p.y() >= win.height() - f;
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    // With a client edge of 2 and a menu bar of 20, the client area starts at 22 and y from 0 to
    // 21 counts as menu. This comes before the caption test, which would take everything above the
    // client area.
    if (const int h = menu_bar_height(impl); h && p.y() < c.top() && p.y() >= c.top() - h - 2) return HTMENU;
    if ((st & WS_CAPTION) == WS_CAPTION && p.y() < c.top()) return HTCAPTION;
    return HTBORDER;
}

}  // namespace qen::winui

using namespace qen::winui;

namespace {
QRegion region_arg(const WndImpl* impl, LPCRECT rect) {
    if (!rect) return QRegion(QRect(QPoint(0, 0), impl->client_rect.size()));
    return region_from_rect(rect->left, rect->top, rect->right, rect->bottom);
}
}  // namespace

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    if (!on_gui_thread()) {
        // From a worker thread the request is handed to the window's thread.
        if (!IsWindow(hwnd)) return FALSE;
        const bool whole = rect == nullptr;
        const RECT r = rect ? *rect : RECT{};
        // The rectangle is captured by value, because the caller's may be gone when the queued
        // call runs; `whole` preserves the meaning of a null one. TRUE says only that the request
        // was queued.
        QMetaObject::invokeMethod(
            gui_pump(), [=] { InvalidateRect(hwnd, whole ? nullptr : &r, erase); }, Qt::QueuedConnection);
        return TRUE;
    }
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    invalidate(impl, region_arg(impl, rect), erase != FALSE);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    RegionData* r = region_of(rgn);
    invalidate(impl, r ? r->region : region_arg(impl, nullptr), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    impl->update -= region_arg(impl, rect);
    // While part of the region is still pending, its erase request must survive.
    if (impl->update.isEmpty()) impl->erase = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    const QRect b = impl->update.boundingRect();
    // RECT's right and bottom lie one past the last pixel, QRect's on it: columns 10 to 19 give
    // left 10 and right 20.
    if (rect) *rect = impl->update.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return impl->update.isEmpty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    paint_now(impl);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT update, HRGN rgn, UINT flags) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    RegionData* r = region_of(rgn);
    // A valid region handle takes precedence over the rectangle; with neither, the whole client
    // area is meant.
    const QRegion region = r ? r->region : region_arg(impl, update);
    if (flags & RDW_INVALIDATE) {
        // Set before invalidate, which reads it to accept an empty region.
        if (flags & RDW_FRAME) impl->frame_dirty = true;
        invalidate(impl, region, (flags & RDW_ERASE) != 0);
    }
    if (flags & RDW_VALIDATE) {
        impl->update -= region;
        if (flags & RDW_NOFRAME) impl->frame_dirty = false;
    }
    if (flags & RDW_ALLCHILDREN) {
        // Handles are collected first, since the recursive call may paint at once and a handler
        // may then change the child list.
        std::vector<HWND> kids;
        for (WndImpl* c : impl->children) kids.push_back(c->hwnd);
        for (HWND k : kids) {
            WndImpl* c = impl_of(k);
            if (!c) continue;
            // From this window's client coordinates to the child's: for a child at (50, 40) whose
            // client area starts at (2, 2), the point (60, 50) becomes (8, 8).
            const QRegion in_child = region.translated(-c->window_rect.topLeft() - c->client_origin());
            if (!in_child.intersected(QRect(QPoint(0, 0), c->client_rect.size())).isEmpty()) {
                CRgn child_rgn;
                const QRect b = in_child.boundingRect();
                // The child is given the bounding box, so it may redraw more than the region
                // covers.
                child_rgn.CreateRectRgn(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
                RedrawWindow(k, nullptr, child_rgn, flags);
            }
        }
    }
    // Looked up again because painting the children may have destroyed this window.
    if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) && impl_of(hwnd)) paint_now(impl);
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scroll, LPCRECT clip) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    const QRect client(QPoint(0, 0), impl->client_rect.size());
    QRect area = scroll ? QRect(QPoint(scroll->left, scroll->top), QPoint(scroll->right - 1, scroll->bottom - 1)) : client;
    area &= client;
    QRect limit = clip ? QRect(QPoint(clip->left, clip->top), QPoint(clip->right - 1, clip->bottom - 1)) & client : client;
    // The destination of the pixels that can be reused: they come from the area and land inside
    // both it and the clip. Scrolling a client area 100 high by dy = -10 gives rows 0 to 89,
    // copied from rows 10 to 99, and leaves rows 90 to 99 to be repainted.
    const QRect moved = area.translated(dx, dy) & area & limit;
    if (!moved.isEmpty()) {
        release_image(&impl->backing);
        const QPoint o = impl->client_origin();
        // Copied out first, since source and destination overlap in the same image.
        const QImage part = impl->backing.copy(moved.translated(-dx, -dy).translated(o));
        QPainter p(&impl->backing);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(moved.topLeft() + o, part);
    }
    // What was pending moves with the pixels; what the move uncovered is repainted.
    QRegion pending = impl->update.intersected(area);
    impl->update -= pending;
    impl->update += pending.translated(dx, dy).intersected(area & limit);
    invalidate(impl, QRegion(area & limit) - QRegion(moved), true);
    // Children move along only when the whole client area scrolls, not a given rectangle.
    if (!scroll) {
        std::vector<HWND> kids;
        for (WndImpl* c : impl->children) kids.push_back(c->hwnd);
        for (HWND k : kids)
            if (WndImpl* c = impl_of(k))
                SetWindowPos(k, nullptr, c->window_rect.x() + dx, c->window_rect.y() + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (impl->widget) impl->widget->update();
    return TRUE;
}

// Hands the pending region to a new DC as its clip and marks the window validated. The DC lives
// until EndPaint deletes it, so each successful call needs its EndPaint.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !ps) return nullptr;
    ensure_backing(impl);
    const QRegion region = impl->update;
    const bool erase = impl->erase;
    impl->update = QRegion();
    impl->erase = false;
    auto* dc = new DcState(DcState::Kind::Paint);
    dc->hwnd = hwnd;
    // The backing image covers the whole window, so client drawing is shifted past the frame.
    dc->device_origin = impl->client_origin();
    dc->system_clip = region;
    *ps = PAINTSTRUCT{};
    ps->hdc = handle_of(dc);
    const QRect b = region.boundingRect();
    ps->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    // fErase stays set when the window did not erase its background, which tells the paint handler
    // to do so itself.
    if (erase && !SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0)) ps->fErase = TRUE;
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps || !ps->hdc) return FALSE;
    DcState* dc = dc_of(ps->hdc);
    if (!dc) return FALSE;
    // The window may have been destroyed while painting; the DC is still deleted below. rcPaint is
    // in client coordinates and is shifted to the widget's, which include the frame.
    if (WndImpl* impl = impl_of(hwnd); impl && impl->widget)
        impl->widget->update(QRect(QPoint(ps->rcPaint.left, ps->rcPaint.top), QPoint(ps->rcPaint.right - 1, ps->rcPaint.bottom - 1))
                                 .translated(impl->client_origin()));
    delete dc;
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) {
        auto* dc = new DcState(DcState::Kind::Screen);
        return handle_of(dc);
    }
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return nullptr;
    ensure_backing(impl);
    auto* dc = new DcState(DcState::Kind::Client);
    dc->hwnd = hwnd;
    dc->device_origin = impl->client_origin();
    // The clip is the whole client area, not the update region, so drawing outside WM_PAINT is not
    // limited to what is pending.
    dc->system_clip = QRegion(QRect(QPoint(0, 0), impl->client_rect.size()));
    return handle_of(dc);
}

HDC GetWindowDC(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    // An unknown window gets a screen DC here, whereas GetDC returns null for a handle that is not
    // null but has no window.
    if (!impl) return GetDC(nullptr);
    ensure_backing(impl);
    auto* dc = new DcState(DcState::Kind::Window);
    dc->hwnd = hwnd;
    dc->system_clip = QRegion(QRect(QPoint(0, 0), impl->window_rect.size()));
    return handle_of(dc);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    DcState* dc = dc_of(hdc);
    // Paint DCs are left to EndPaint, and memory DCs are not released here either; both give 0.
    if (!dc || dc->kind == DcState::Kind::Memory || dc->kind == DcState::Kind::Paint) return 0;
    // A null window means the one the DC was made for. The whole widget is updated, since the area
    // drawn through the DC is not known here.
    if (WndImpl* impl = impl_of(hwnd ? hwnd : dc->hwnd); impl && impl->widget) impl->widget->update();
    delete dc;
    return 1;
}
