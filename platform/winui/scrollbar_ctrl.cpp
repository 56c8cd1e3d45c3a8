// The scroll bar class: a bar over the whole control that keeps its scroll state and tells its
// parent WM_HSCROLL or WM_VSCROLL with itself as the bar.
#include "platform/winui/control_impl.h"
#include "platform/winui/scrollbar.h"

namespace qen::winui {
namespace {
// Window procedure state of the scroll bar control. Each message finds the window's WndImpl and
// picks its vertical or horizontal scroll slot from the style. Position, range and page live in
// that slot, not here: the SBM_ messages read it or change it through store_scroll_info, and then
// invalidate the control if a redraw was asked for. Painting and mouse presses go to the shared
// control scroll bar functions, which work on the same WndImpl.
struct ScrollBarState : ClassState {
    explicit ScrollBarState(HWND h) : hwnd(h) {}
    const HWND hwnd;
    UINT arrows = ESB_ENABLE_BOTH;

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp) {
        WndImpl* impl = impl_of(hwnd);
        const int slot = (impl->style & SBS_VERT) ? SB_VERT : SB_HORZ;
        auto redraw = [&](bool on) {
            if (on) InvalidateRect(hwnd, nullptr, FALSE);
        };
        switch (message) {
            case WM_PAINT: {
                CPaintDC dc(CWnd::FromHandle(hwnd));
                draw_control_scroll_bar(impl, dc);
                return 0;
            }
            // Answering TRUE without erasing leaves all drawing to WM_PAINT, which avoids a flash
            // of background between the two.
            case WM_ERASEBKGND: return TRUE;
            // A quick second press arrives as a double click; handled alike, it still counts as a
            // press. The point is turned into screen coordinates for the press function.
            case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: {
                POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                ClientToScreen(hwnd, &p);
                press_control_scroll_bar(impl, QPoint(p.x, p.y));
                return 0;
            }
            case SBM_SETSCROLLINFO: {
                const auto* si = reinterpret_cast<LPCSCROLLINFO>(lp);
                if (!si) return 0;
                const int pos = store_scroll_info(impl, slot, si);
                redraw(wp != 0);
                return pos;
            }
            case SBM_GETSCROLLINFO: return read_scroll_info(impl, slot, reinterpret_cast<LPSCROLLINFO>(lp));
            case SBM_SETPOS: {
                const int old = impl->scroll[slot].nPos;
                // Only SIF_POS is set, so the zeros for range and page are not taken as values.
                // The old position was read first because it is the answer.
                SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, static_cast<int>(static_cast<intptr_t>(wp)), 0};
                store_scroll_info(impl, slot, &si);
                redraw(lp != 0);
                return old;
            }
            case SBM_GETPOS: return impl->scroll[slot].nPos;
            case SBM_SETRANGE: case SBM_SETRANGEREDRAW: {
                // The answer is the position before the change, so it is read before the new range
                // is stored.
                const int old = impl->scroll[slot].nPos;
                SCROLLINFO si{sizeof(si), SIF_RANGE, static_cast<int>(static_cast<intptr_t>(wp)), static_cast<int>(lp), 0, 0, 0};
                store_scroll_info(impl, slot, &si);
                redraw(message == SBM_SETRANGEREDRAW);
                return old;
            }
            case SBM_GETRANGE:
                // Either pointer may be null, and that end of the range is then left out.
                if (auto* lo = reinterpret_cast<int*>(wp)) *lo = impl->scroll[slot].nMin;
                if (auto* hi = reinterpret_cast<int*>(lp)) *hi = impl->scroll[slot].nMax;
                return 0;
            case SBM_ENABLE_ARROWS:
                arrows = static_cast<UINT>(wp);
                return TRUE;
            case WM_ENABLE:
                InvalidateRect(hwnd, nullptr, FALSE);
                return 0;
            default: return DefWindowProc(hwnd, message, wp, lp);
        }
    }
};
}  // namespace

LRESULT scrollbar_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<ScrollBarState>(hwnd, message, wp, lp); }

}  // namespace qen::winui

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_SCROLLBAR, nullptr, style | WS_CHILD, rect, parent, id);
}
