// The trackbar class: a thumb that slides along a channel between a minimum and a maximum, with
// tick marks. Moves made by the user are reported to the parent with WM_HSCROLL (WM_VSCROLL for
// a vertical bar) and the trackbar codes; moves made by the program are not.
#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"

#include <algorithm>
#include <set>

namespace qen::winui {
namespace {
// Implements the trackbar window class as one state object per window, with a single message
// procedure that drives it. Geometry is never cached: channel and thumb rectangles are worked out
// from the client size, the style bits and the position at each call, so a resize or style change
// needs no bookkeeping. Mouse and keyboard input ends in move_to, which clamps and repaints, and
// in notify, which tells the parent; program messages change the same fields without notify. A
// mouse press sets either dragging or paging, and the release reads them to decide which closing
// codes to send.
constexpr int kThumbLength = 11;  // along the channel
constexpr int kThumbBreadth = 20;

struct TrackbarState : ClassState {
    explicit TrackbarState(HWND h) : hwnd(h) {}
    const HWND hwnd;
    int min = 0, max = 100, pos = 0;
    int line = 1, page = 20, frequency = 1;
    std::set<int> ticks;    // ticks set by the program
    bool dragging = false;
    int drag_offset = 0;    // from the thumb's centre to where it was taken
    UINT paging = 0;        // TB_PAGEUP / TB_PAGEDOWN while the channel is held, else 0

    DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
    bool vertical() const { return (style() & TBS_VERT) != 0; }

    // Returns the groove, 4 pixels thick, in client coordinates. The margin of 11 / 2 + 2 = 7
    // pixels at each end leaves room for half the thumb at the extreme positions: a client width
    // of 200 gives a channel from 7 to 193.
    CRect channel() const {
        CRect r;
        GetClientRect(hwnd, &r);
        const int margin = kThumbLength / 2 + 2;
        const int breadth = std::min(kThumbBreadth, vertical() ? r.Width() : r.Height());
        // The thumb sits on the side away from the ticks, or centred with ticks on both sides.
        const DWORD s = style();
        const int across = vertical() ? r.Width() : r.Height();
        // For a bar 30 pixels high the thumb breadth is 20. Ticks below put the centre at 10 + 2 =
        // 12, TBS_TOP puts it at 30 - 10 - 2 = 18, and no ticks or TBS_BOTH leave it at 15.
        int centre = across / 2;
        if (!(s & TBS_NOTICKS) && !(s & TBS_BOTH)) centre = (s & TBS_TOP) ? across - breadth / 2 - 2 : breadth / 2 + 2;
        if (vertical()) return CRect(r.left + centre - 2, r.top + margin, r.left + centre + 2, r.bottom - margin);
        return CRect(r.left + margin, r.top + centre - 2, r.right - margin, r.top + centre + 2);
    }

    // Maps a value to a pixel along the channel. With a channel from 7 to 193 and a range of 0 to
    // 100, value 50 gives 50 * 186 / 100 = 93, so pixel 100. The product is taken in 64 bits
    // because value times length can exceed an int, and an empty range maps to the channel's start
    // instead of dividing by zero.
    int to_pixel(int value) const {
        const CRect c = channel();
        const int len = vertical() ? c.Height() : c.Width();
        const int span = max - min;
        const int offset = span > 0 ? static_cast<int>(static_cast<long long>(value - min) * len / span) : 0;
        return (vertical() ? c.top : c.left) + offset;
    }

    // The inverse of to_pixel. Adding len / 2 before the division rounds to the nearest value: in
    // the same 186 pixel channel, pixel 101 gives (94 * 100 + 93) / 186 = 51. Pixels beyond the
    // channel clamp to the ends, and a channel with no length yields min.
    int from_pixel(int pixel) const {
        const CRect c = channel();
        const int len = vertical() ? c.Height() : c.Width();
        if (len <= 0) return min;
        const int offset = pixel - (vertical() ? c.top : c.left);
        const long long value = min + (static_cast<long long>(offset) * (max - min) + len / 2) / len;
        return static_cast<int>(std::clamp<long long>(value, min, max));
    }

    // The thumb is centred on the position's pixel. The + 1 makes the length odd and the far edge
    // exclusive: at pixel 100 it covers 95 up to but not including 106, which is 11 pixels, and
    // its CenterPoint is 100 again, as the drag offset relies on.
    CRect thumb() const {
        const CRect c = channel();
        const int at = to_pixel(pos);
        const CPoint mid = c.CenterPoint();
        CRect r;
        GetClientRect(hwnd, &r);
        const int breadth = std::min(kThumbBreadth, vertical() ? r.Width() : r.Height());
        if (vertical()) return CRect(mid.x - breadth / 2, at - kThumbLength / 2, mid.x + breadth / 2, at + kThumbLength / 2 + 1);
        return CRect(at - kThumbLength / 2, mid.y - breadth / 2, at + kThumbLength / 2 + 1, mid.y + breadth / 2);
    }

    void draw_tick(CDC& dc, int value) {
        const CRect t = thumb();
        const int at = to_pixel(value);
        const DWORD s = style();
        auto mark = [&](int from) {
            if (vertical()) dc.FillSolidRect(from, at, 4, 1, GetSysColor(COLOR_BTNTEXT));
            else dc.FillSolidRect(at, from, 1, 4, GetSysColor(COLOR_BTNTEXT));
        };
        // Only the thumb's edges across the channel matter here, and they do not change as it
        // slides. Marks are 4 pixels long with a gap of 2, hence + 2 on one side and - 6 on the
        // other.
        const int after = (vertical() ? t.right : t.bottom) + 2;
        const int before = (vertical() ? t.left : t.top) - 6;
        if ((s & TBS_BOTH) || !(s & TBS_TOP)) mark(after);
        if ((s & TBS_BOTH) || (s & TBS_TOP)) mark(before);
    }

    // Draws back to front: background, channel, ticks, then the thumb, which has to cover the
    // channel. The whole client area is repainted, which is why WM_ERASEBKGND does nothing and
    // invalidation asks for no erase.
    void paint(CDC& dc) {
        CRect r;
        GetClientRect(hwnd, &r);
        const CtlColors colors = ask_ctl_colors(hwnd, WM_CTLCOLORSTATIC, dc.m_hDC);
        if (colors.hollow()) copy_parent_background(hwnd, dc);
        else dc.FillRect(&r, CBrush::FromHandle(colors.brush));
        const CRect c = channel();
        dc.FillSolidRect(&c, GetSysColor(COLOR_WINDOW));
        dc.Draw3dRect(&c, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (!(style() & TBS_NOTICKS)) {
            // Automatic ticks start at min, so max gets one only when the frequency divides the
            // range: 0 to 100 by 30 marks 0, 30, 60 and 90. The 64-bit counter lets the loop pass
            // a max near the int limit without overflowing.
            if ((style() & TBS_AUTOTICKS) && frequency > 0)
                for (long long v = min; v <= max; v += frequency) draw_tick(dc, static_cast<int>(v));
            else {
                draw_tick(dc, min), draw_tick(dc, max);
                for (int v : ticks) draw_tick(dc, v);
            }
        }
        if (style() & TBS_NOTHUMB) return;
        const CRect t = thumb();
        dc.FillSolidRect(&t, GetSysColor(dragging ? COLOR_3DLIGHT : COLOR_BTNFACE));
        dc.Draw3dRect(&t, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        if (GetFocus() == hwnd) {
            CRect f = r;
            dc.DrawFocusRect(&f);
        }
    }

    // Only the two thumb codes carry the position, and only its low 16 bits; for other codes, or
    // larger positions, the parent has to ask with TBM_GETPOS.
    void notify(UINT code) {
        const bool with_pos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
        SendMessage(notify_target(hwnd), vertical() ? WM_VSCROLL : WM_HSCROLL,
                    MAKEWPARAM(static_cast<WORD>(code), with_pos ? static_cast<WORD>(pos) : 0), reinterpret_cast<LPARAM>(hwnd));
    }

    // Returns whether the position changed, which lets a drag stay silent while the mouse moves
    // within one value. std::max(min, max) keeps the clamp bounds ordered when the range is
    // reversed; the position then becomes min.
    bool move_to(int value) {
        value = std::clamp(value, min, std::max(min, max));
        if (value == pos) return false;
        pos = value;
        InvalidateRect(hwnd, nullptr, FALSE);
        return true;
    }

    // A user's step: moves and tells the parent.
    void user_step(UINT code, int value) {
        move_to(value);
        notify(code);
    }

    void page_toward(CPoint p) {
        const int at = vertical() ? p.y : p.x;
        const int thumb_at = to_pixel(pos);
        if (at == thumb_at) return;
        // Stored before the parent is notified, so the button's release knows that a channel press
        // has to be closed with TB_ENDTRACK.
        paging = at < thumb_at ? TB_PAGEUP : TB_PAGEDOWN;
        user_step(paging, pos + (paging == TB_PAGEUP ? -page : page));
    }

    // Pulls the position into the new range without telling the parent. The program's ticks are
    // left as they are.
    void set_range(int lo, int hi, bool redraw) {
        min = lo, max = hi;
        pos = std::clamp(pos, min, std::max(min, max));
        if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
    }

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp) {
        switch (message) {
            case WM_PAINT: case WM_PRINTCLIENT: return paint_message(hwnd, wp, [this](CDC& dc) { paint(dc); });
            case WM_ERASEBKGND: return TRUE;
            case WM_GETDLGCODE: return DLGC_WANTARROWS;
            case WM_SETFOCUS: case WM_KILLFOCUS: case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
            case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: {
                SetFocus(hwnd);
                const CPoint p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
                SetCapture(hwnd);
                const CRect t = thumb();
                if (t.PtInRect(p) && !(style() & TBS_NOTHUMB)) {
                    dragging = true;
                    // Remembering where the thumb was taken keeps it from jumping to the mouse.
                    // Taken at 103 with its centre at 100, the offset is 3, and a move to 113 is
                    // read as pixel 110.
                    drag_offset = vertical() ? p.y - t.CenterPoint().y : p.x - t.CenterPoint().x;
                    InvalidateRect(hwnd, nullptr, FALSE);
                } else page_toward(p);
                return 0;
            }
            case WM_MOUSEMOVE:
                if (dragging) {
                    const int at = (vertical() ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp)) - drag_offset;
                    if (move_to(from_pixel(at))) notify(TB_THUMBTRACK);
                }
                return 0;
            case WM_LBUTTONUP: case WM_CAPTURECHANGED: case WM_CANCELMODE: {
                if (!dragging && !paging) return 0;
                const bool was_dragging = dragging;
                // Cleared before ReleaseCapture, because that call sends WM_CAPTURECHANGED
                // straight back to this window; the nested call then finds nothing active and
                // returns, so the closing codes are sent once.
                dragging = false, paging = 0;
                if (message != WM_CAPTURECHANGED && GetCapture() == hwnd) ReleaseCapture();
                InvalidateRect(hwnd, nullptr, FALSE);
                if (was_dragging) notify(TB_THUMBPOSITION);
                if (IsWindow(hwnd)) notify(TB_ENDTRACK);
                return 0;
            }
            case WM_KEYDOWN: {
                UINT code;
                int value;
                // Values are computed without regard to the range and clamped in move_to: End of
                // range 100, position 95 and page 20 ask for 115 and get 100.
                switch (wp) {
                    case VK_LEFT: case VK_UP: code = TB_LINEUP, value = pos - line; break;
                    case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN, value = pos + line; break;
                    case VK_PRIOR: code = TB_PAGEUP, value = pos - page; break;
                    case VK_NEXT: code = TB_PAGEDOWN, value = pos + page; break;
                    case VK_HOME: code = TB_TOP, value = min; break;
                    case VK_END: code = TB_BOTTOM, value = max; break;
                    default: return DefWindowProc(hwnd, message, wp, lp);
                }
                user_step(code, value);
                return 0;
            }
            // Releasing one of the keys handled in WM_KEYDOWN closes the series of steps, however
            // many repeats came before it.
            case WM_KEYUP:
                if (wp == VK_LEFT || wp == VK_UP || wp == VK_RIGHT || wp == VK_DOWN || wp == VK_PRIOR || wp == VK_NEXT ||
                    wp == VK_HOME || wp == VK_END)
                    notify(TB_ENDTRACK);
                return 0;
            case TBM_GETPOS: return pos;
            case TBM_SETPOS:
                move_to(static_cast<int>(lp));
                return 0;
            case TBM_GETRANGEMIN: return min;
            case TBM_GETRANGEMAX: return max;
            case TBM_SETRANGE:
                // Both limits are packed in one LPARAM as signed 16-bit words, so the casts to
                // short are needed for negative limits: 0xFFF6 becomes -10. The separate minimum
                // and maximum messages take full ints.
                set_range(static_cast<short>(LOWORD(static_cast<uintptr_t>(lp))), static_cast<short>(HIWORD(static_cast<uintptr_t>(lp))), wp != 0);
                return 0;
            case TBM_SETRANGEMIN: set_range(static_cast<int>(lp), max, wp != 0); return 0;
            case TBM_SETRANGEMAX: set_range(min, static_cast<int>(lp), wp != 0); return 0;
            case TBM_SETTIC:
                if (lp < min || lp > max) return FALSE;
                ticks.insert(static_cast<int>(lp));
                InvalidateRect(hwnd, nullptr, FALSE);
                return TRUE;
            case TBM_GETTIC: {
                // The index counts the program's own ticks in ascending order, not in order of
                // insertion, and leaves out the two end ticks.
                if (wp >= ticks.size()) return -1;
                return *std::next(ticks.begin(), static_cast<long>(wp));
            }
            case TBM_CLEARTICS: ticks.clear(); if (wp) InvalidateRect(hwnd, nullptr, FALSE); return 0;
            case TBM_GETNUMTICS:
                if (style() & TBS_NOTICKS) return 0;
                // Matches what paint draws: 0 to 100 by 30 gives 100 / 30 + 1 = 4. Otherwise the 2
                // added below stands for the ticks drawn at min and max.
                if ((style() & TBS_AUTOTICKS) && frequency > 0) return (max - min) / frequency + 1;
                return static_cast<LRESULT>(ticks.size()) + 2;
            // The floor of 1 keeps the tick loop in paint advancing.
            case TBM_SETTICFREQ: frequency = std::max(1, static_cast<int>(wp)); InvalidateRect(hwnd, nullptr, FALSE); return 0;
            case TBM_SETPAGESIZE: { const int old = page; page = static_cast<int>(lp); return old; }
            case TBM_GETPAGESIZE: return page;
            case TBM_SETLINESIZE: { const int old = line; line = static_cast<int>(lp); return old; }
            case TBM_GETLINESIZE: return line;
            case TBM_GETTHUMBRECT: if (auto* r = reinterpret_cast<RECT*>(lp)) *r = thumb(); return 0;
            case TBM_GETCHANNELRECT: if (auto* r = reinterpret_cast<RECT*>(lp)) *r = channel(); return 0;
            default: return DefWindowProc(hwnd, message, wp, lp);
        }
    }
};
}  // namespace

LRESULT trackbar_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<TrackbarState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
