// The progress bar class: a bar filled in proportion of its position within its range, in
// blocks or smooth, horizontal or vertical.
#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"

#include <algorithm>

namespace qen::winui {
namespace {
// State and message handling of one progress bar. pos is kept between the smaller and the larger
// of low and high: after construction only set_pos writes it, and a new range sends the old
// position through it again. low may be greater than high; the bar then fills as pos falls.
struct ProgressState : ClassState {
    explicit ProgressState(HWND h) : hwnd(h) {}
    const HWND hwnd;
    int low = 0, high = 100, pos = 0, step = 10;
    COLORREF bar = CLR_DEFAULT, back = CLR_DEFAULT;

    DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

    // Returns the position from before the change, which is what PBM_SETPOS, PBM_DELTAPOS and
    // PBM_STEPIT answer.
    int set_pos(int p) {
        const int old = pos;
        pos = std::clamp(p, std::min(low, high), std::max(low, high));
        if (pos != old) InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }

    void paint(CDC& dc) {
        CRect r;
        GetClientRect(hwnd, &r);
        dc.FillSolidRect(&r, back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : back);
        dc.Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        r.DeflateRect(1, 1);
        const int span = high - low;
        // An empty range has no proportion to show and would divide by zero below, so only
        // background and frame appear.
        if (span == 0) return;
        const bool vertical = (style() & PBS_VERTICAL) != 0;
        const int length = vertical ? r.Height() : r.Width();
        // With a length of 200 and position 30 in 0..100, 60 pixels are filled. The product is
        // taken in 64 bits because wide ranges would overflow an int. For a reversed range both
        // differences are negative and the quotient is positive again.
        const int filled = static_cast<int>(static_cast<long long>(length) * (pos - low) / span);
        const COLORREF color = bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : bar;
        CRect fill = r;
        if (vertical) fill.top = fill.bottom - filled;
        else fill.right = fill.left + filled;
        if (style() & PBS_SMOOTH) {
            dc.FillSolidRect(&fill, color);
            return;
        }
        // Blocks two thirds as wide as the bar is thick, with a gap of two pixels.
        const int block = std::max(2, (vertical ? r.Width() : r.Height()) * 2 / 3);
        // A bar 18 pixels thick gets blocks of 12 starting every 14. With 60 pixels filled they
        // start at 0, 14, 28, 42 and 56, and the last is cut to 4 so that it ends where the fill
        // does.
        for (int at = 0; at < filled; at += block + 2) {
            CRect b = fill;
            if (vertical) b.bottom = r.bottom - at, b.top = std::max(fill.top, b.bottom - block);
            else b.left = r.left + at, b.right = std::min(fill.right, b.left + block);
            dc.FillSolidRect(&b, color);
        }
    }

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp) {
        switch (message) {
            case WM_PAINT: case WM_PRINTCLIENT: return paint_message(hwnd, wp, [this](CDC& dc) { paint(dc); });
            // paint covers the whole client area itself, so erasing first would only flicker.
            case WM_ERASEBKGND: return TRUE;
            case WM_NCHITTEST: return HTTRANSPARENT;
            case PBM_SETRANGE: case PBM_SETRANGE32: {
                const LRESULT old = MAKELRESULT(static_cast<WORD>(low), static_cast<WORD>(high));
                if (message == PBM_SETRANGE)
                    low = LOWORD(static_cast<uintptr_t>(lp)), high = HIWORD(static_cast<uintptr_t>(lp));
                else low = static_cast<int>(static_cast<intptr_t>(wp)), high = static_cast<int>(lp);
                set_pos(pos);
                // Needed even if set_pos left the position alone: the same position is another
                // proportion of the new range.
                InvalidateRect(hwnd, nullptr, FALSE);
                return old;
            }
            case PBM_GETRANGE:
                // The structure is optional; wParam alone chooses which limit is returned.
                if (auto* range = reinterpret_cast<PBRANGE*>(lp)) range->iLow = low, range->iHigh = high;
                return wp ? low : high;
            case PBM_SETPOS: return set_pos(static_cast<int>(static_cast<intptr_t>(wp)));
            case PBM_DELTAPOS: return set_pos(pos + static_cast<int>(static_cast<intptr_t>(wp)));
            case PBM_GETPOS: return pos;
            case PBM_SETSTEP: {
                const int old = step;
                step = static_cast<int>(static_cast<intptr_t>(wp));
                return old;
            }
            case PBM_STEPIT: {
                // Past the end the bar starts over from the beginning.
                int next = pos + step;
                // In 0..100, position 95 with step 10 gives 105 and wraps to 5; landing exactly on
                // 100 does not wrap. A negative step wraps the other way, from 5 by -10 to 95.
                if (next > std::max(low, high)) next = std::min(low, high) + (next - std::max(low, high));
                else if (next < std::min(low, high)) next = std::max(low, high) - (std::min(low, high) - next);
                return set_pos(next);
            }
            case PBM_SETBARCOLOR: case PBM_SETBKCOLOR: {
                COLORREF& slot = message == PBM_SETBARCOLOR ? bar : back;
                const COLORREF old = slot;
                slot = static_cast<COLORREF>(lp);
                InvalidateRect(hwnd, nullptr, FALSE);
                return static_cast<LRESULT>(old);
            }
            default: return DefWindowProc(hwnd, message, wp, lp);
        }
    }
};
}  // namespace

LRESULT progress_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    return class_proc<ProgressState>(hwnd, message, wp, lp);
}

}  // namespace qen::winui
