// The up-down class: two arrow buttons that step a position within a range. Each step asks the
// parent first (UDN_DELTAPOS, which may change or refuse the step), then moves the position,
// shows it in the buddy window when asked to, and reports it with WM_VSCROLL / WM_HSCROLL. As on
// the platform, a range whose lower end is above its upper end (the default, 100 to 0) makes the
// up arrow lower the position.
#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"

#include <algorithm>
#include <cwctype>

namespace qen::winui {
namespace {
// Mouse presses, timer ticks and arrow keys all end in the same step routine, which takes in what
// was typed in the buddy before it moves the position. The pressed arrow links the mouse path
// together: the press sets it and takes the capture, the timer repeats while it is nonzero, and
// the release clears it and reports the end of scrolling. The range may run either way, so
// clamping goes by the smaller and the larger end, while the direction of a step goes by their
// order.
constexpr UINT_PTR kRepeatTimer = 1;
// The first wait is longer so that a plain click gives one step. Each tick then arms the same
// timer id again with the short interval, about 16 steps a second.
constexpr UINT kFirstRepeatMs = 400, kRepeatMs = 60;

struct UpDownState : ClassState {
    explicit UpDownState(HWND h) : hwnd(h) {}
    const HWND hwnd;
    // With these defaults the up arrow asks for -1 and stays clamped at 0, while the down arrow
    // goes to 1.
    int lower = 100, upper = 0, pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    int pressed = 0;  // +1 the up (right) arrow, -1 the down (left) arrow, 0 none

    // Read afresh at each use, so a style changed while the window lives counts from the next
    // message on.
    DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
    bool horizontal() const { return (style() & UDS_HORZ) != 0; }

    // The arrow under a client point: +1 for up (right), -1 for down (left).
    int arrow_at(CPoint p) const {
        CRect r;
        GetClientRect(hwnd, &r);
        if (!r.PtInRect(p)) return 0;
        // The middle pixel belongs to the second half, as in painting: in a control 20 high, y 0
        // to 9 is up and 10 to 19 is down.
        return horizontal() ? (p.x >= r.CenterPoint().x ? 1 : -1) : (p.y < r.CenterPoint().y ? 1 : -1);
    }

    void paint(CDC& dc) {
        CRect r, first, second;
        GetClientRect(hwnd, &r);
        first = second = r;
        const bool enabled = IsWindowEnabled(hwnd) != FALSE;
        if (horizontal()) {
            // The first half is the -1 arrow here but the +1 arrow in the vertical layout, so the
            // pressed tests swap signs between the branches.
            first.right = second.left = r.CenterPoint().x;
            draw_arrow_button(dc, first, ArrowDirection::Left, pressed < 0, enabled);
            draw_arrow_button(dc, second, ArrowDirection::Right, pressed > 0, enabled);
        } else {
            first.bottom = second.top = r.CenterPoint().y;
            draw_arrow_button(dc, first, ArrowDirection::Up, pressed > 0, enabled);
            draw_arrow_button(dc, second, ArrowDirection::Down, pressed < 0, enabled);
        }
    }

    bool buddy_int() const { return buddy && (style() & UDS_SETBUDDYINT); }

    // The buddy's text as a position, when it holds a number.
    void read_buddy() {
        if (!buddy_int()) return;
        std::wstring text = window_text(buddy);
        // Undoes the grouping that show_in_buddy adds; otherwise "1,234" would stop parsing at the
        // comma.
        std::erase_if(text, [](wchar_t c) { return c == L',' || std::iswspace(c); });
        if (text.empty()) return;
        try {
            size_t used = 0;
            // With base 16 the parser accepts the 0x prefix that show_in_buddy writes. Text with
            // no number, or one too large for a long, throws, and the position stays as it was.
            const long value = base == 16 ? std::stol(text, &used, 16) : std::stol(text, &used, 10);
            // Text with a tail, such as "12ab", is ignored as a whole. A number outside the range
            // is pulled in: "250" in 100 to 0 gives 100.
            if (used == text.size()) pos = static_cast<int>(std::clamp<long>(value, std::min(lower, upper), std::max(lower, upper)));
        } catch (const std::exception&) {
        }
    }

    void show_in_buddy() {
        if (!buddy_int()) return;
        std::wstring text;
        if (base == 16) {
            wchar_t buf[16];
            swprintf(buf, 16, L"0x%04X", static_cast<unsigned>(pos));
            text = buf;
        } else {
            // Widened before abs, because the lowest int has no positive counterpart in an int.
            // The sign waits until the commas are in; counted as a digit, it would turn -123 into
            // "-,123".
            text = std::to_wstring(std::abs(static_cast<long long>(pos)));
            // Works from the right so that earlier insertions do not shift later ones: 1234567
            // gets a comma at 4, then at 1, giving 1,234,567.
            if (!(style() & UDS_NOTHOUSANDS))
                for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3) text.insert(static_cast<size_t>(at), 1, L',');
            if (pos < 0) text.insert(0, 1, L'-');
        }
        SetWindowText(buddy, text.c_str());
    }

    // Moves the position by `delta`: within the range, or around it with UDS_WRAP.
    bool offset(int delta) {
        const int lo = std::min(lower, upper), hi = std::max(lower, upper);
        // The parent may have put any int in the delta, so the sum is made in 64 bits.
        long long next = static_cast<long long>(pos) + delta;
        if (next < lo || next > hi) {
            if (!(style() & UDS_WRAP)) next = std::clamp<long long>(next, lo, hi);
            else next = next < lo ? hi : lo;
        }
        if (next == pos) return false;
        pos = static_cast<int>(next);
        return true;
    }

    // One step of an arrow (+1 up or right, -1 down or left).
    void step(int arrow) {
        // A number typed since the last step becomes the starting point, and the parent sees it in
        // iPos.
        read_buddy();
        NMUPDOWN nm{};
        nm.iPos = pos;
        nm.iDelta = lower > upper ? -arrow : arrow;
        // A nonzero answer refuses the step. The delta is read back from the record afterwards, so
        // a value the parent wrote there is the one applied.
        if (!notify_parent(hwnd, UDN_DELTAPOS, &nm.hdr) && IsWindow(hwnd)) {
            if (offset(nm.iDelta)) show_in_buddy();
        }
        if (!IsWindow(hwnd)) return;
        // The position is reported whether or not it moved.
        SendMessage(notify_target(hwnd), horizontal() ? WM_HSCROLL : WM_VSCROLL,
                    MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
    }

    void release() {
        if (!pressed) return;
        // Cleared before the capture goes, since ReleaseCapture sends WM_CAPTURECHANGED, which
        // would otherwise enter here again and report the end twice.
        pressed = 0;
        KillTimer(hwnd, kRepeatTimer);
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        SendMessage(notify_target(hwnd), horizontal() ? WM_HSCROLL : WM_VSCROLL,
                    MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
    }

    // Puts the control beside its buddy, which gives up the room, when an alignment is asked.
    void attach_to_buddy() {
        const DWORD s = style();
        if (!buddy || !(s & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT))) return;
        HWND parent = GetParent(hwnd);
        CRect b, own;
        GetWindowRect(buddy, &b);
        GetWindowRect(hwnd, &own);
        // Converts the rectangle as two points, left with top and right with bottom, because
        // MoveWindow places a child in its parent's client coordinates.
        ScreenToClient(parent, reinterpret_cast<POINT*>(&b.left));
        ScreenToClient(parent, reinterpret_cast<POINT*>(&b.right));
        // Leaves the buddy at least one pixel: a buddy 100 wide and an own width of 16 give 84 and
        // 16, a buddy 10 wide gives 1 and 9.
        const int width = std::min(own.Width(), std::max(0, b.Width() - 1));
        if (s & UDS_ALIGNRIGHT) {
            MoveWindow(buddy, b.left, b.top, b.Width() - width, b.Height(), TRUE);
            MoveWindow(hwnd, b.right - width, b.top, width, b.Height(), TRUE);
        } else {
            MoveWindow(buddy, b.left + width, b.top, b.Width() - width, b.Height(), TRUE);
            MoveWindow(hwnd, b.left, b.top, width, b.Height(), TRUE);
        }
    }

    HWND set_buddy(HWND w) {
        const HWND old = buddy;
        buddy = w;
        attach_to_buddy();
        return old;
    }

    // Returns the position held before, without reading the buddy first, and sends the parent no
    // scroll message.
    LRESULT set_pos(int p) {
        const int old = pos;
        pos = std::clamp(p, std::min(lower, upper), std::max(lower, upper));
        show_in_buddy();
        return old;
    }

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp) {
        switch (message) {
            case WM_CREATE: {
                const LRESULT r = DefWindowProc(hwnd, message, wp, lp);
                // An automatic buddy is the window created just before this one.
                if (style() & UDS_AUTOBUDDY) set_buddy(GetWindow(hwnd, GW_HWNDPREV));
                return r;
            }
            case WM_PAINT: case WM_PRINTCLIENT: return paint_message(hwnd, wp, [this](CDC& dc) { paint(dc); });
            // The two buttons cover the whole client area, so erasing first would just flicker.
            case WM_ERASEBKGND: return TRUE;
            case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: {
                const int arrow = arrow_at(CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
                if (!arrow) return 0;
                pressed = arrow;
                SetCapture(hwnd);
                InvalidateRect(hwnd, nullptr, FALSE);
                step(arrow);
                // The parent may have destroyed the window or ended the press during the step; the
                // repeat must not start then.
                if (IsWindow(hwnd) && pressed) SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
                return 0;
            }
            case WM_TIMER:
                if (wp != kRepeatTimer) return DefWindowProc(hwnd, message, wp, lp);
                if (!pressed) {
                    KillTimer(hwnd, kRepeatTimer);
                    return 0;
                }
                step(pressed);
                if (IsWindow(hwnd) && pressed) SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
                return 0;
            case WM_LBUTTONUP: case WM_CANCELMODE: release(); return 0;
            case WM_CAPTURECHANGED:
                // Taking the capture for itself is no loss; another window taking it ends the
                // press.
                if (pressed && reinterpret_cast<HWND>(lp) != hwnd) release();
                return 0;
            case WM_KEYDOWN:
                if ((style() & UDS_ARROWKEYS) && (wp == VK_UP || wp == VK_DOWN || wp == VK_LEFT || wp == VK_RIGHT)) {
                    step(wp == VK_UP || wp == VK_RIGHT ? 1 : -1);
                    return 0;
                }
                return DefWindowProc(hwnd, message, wp, lp);
            case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
            case UDM_SETRANGE:
                // The casts to short bring back the sign: a word of 0xFFFF is -1. The stored
                // position stays put until the next set, step or buddy read fits it to the new
                // range.
                upper = static_cast<short>(LOWORD(static_cast<uintptr_t>(lp)));
                lower = static_cast<short>(HIWORD(static_cast<uintptr_t>(lp)));
                return 0;
            case UDM_GETRANGE: return MAKELRESULT(static_cast<WORD>(upper), static_cast<WORD>(lower));
            case UDM_SETRANGE32:
                // The lower end comes first here, in wp, unlike the packed form, where the low
                // word is the upper end.
                lower = static_cast<int>(static_cast<intptr_t>(wp)), upper = static_cast<int>(lp);
                return 0;
            case UDM_GETRANGE32:
                if (auto* lo = reinterpret_cast<int*>(wp)) *lo = lower;
                if (auto* hi = reinterpret_cast<int*>(lp)) *hi = upper;
                return 0;
            case UDM_SETPOS: return set_pos(static_cast<short>(LOWORD(static_cast<uintptr_t>(lp))));
            case UDM_SETPOS32: return set_pos(static_cast<int>(lp));
            case UDM_GETPOS: read_buddy(); return MAKELRESULT(static_cast<WORD>(pos), 0);
            case UDM_GETPOS32:
                read_buddy();
                if (auto* error = reinterpret_cast<BOOL*>(lp)) *error = FALSE;
                return pos;
            case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(set_buddy(reinterpret_cast<HWND>(wp)));
            case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(buddy);
            case UDM_SETBASE: {
                // Other bases are refused with 0, which cannot be mistaken for a former base.
                if (wp != 10 && wp != 16) return 0;
                const int old = base;
                base = static_cast<int>(wp);
                show_in_buddy();
                return old;
            }
            case UDM_GETBASE: return base;
            case UDM_SETACCEL: return TRUE;
            case UDM_GETACCEL: return 0;
            default: return DefWindowProc(hwnd, message, wp, lp);
        }
    }
};
}  // namespace

LRESULT updown_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<UpDownState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
