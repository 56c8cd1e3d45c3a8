// The tooltip class: a small top-most pop-up that shows a tool's text after the pointer has
// rested on the tool. The tooltip learns of the pointer from the messages relayed to it
// (TTM_RELAYEVENT) or, for tools added with TTF_SUBCLASS, by watching their windows' mouse
// messages itself. A text given as LPSTR_TEXTCALLBACK is asked for with TTN_GETDISPINFO each
// time the tip shows. Tracking tools (TTF_TRACK) show where and while the program says.
#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace qen::winui {
namespace {
// Decides when a tip pops up, then measures, places and paints it. Pointer messages reach relay()
// from TTM_RELAYEVENT or from a mouse hook shared by the live tooltips; relay() works out the
// current tool and starts the show timer, whose firing leads to show(). A second timer, a button
// press or leaving the tool leads to hide(). Messages from the program go through proc(), which
// keeps the tool list and can also show or hide at once. Tools are referred to by index in that
// list, with -1 for none, and show() keeps the text it measured for paint().
constexpr UINT_PTR kShowTimer = 1, kHideTimer = 2;

// A tool is identified by hwnd and id together. With TTF_IDISHWND the id is itself a window handle
// and that whole window is the tool, so rect plays no part in hit testing; otherwise rect is an
// area in the client coordinates of hwnd.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    bool callback = false;
    std::wstring text;
    LPARAM param = 0;
};

struct TooltipState;
// Holds plain pointers and owns none of them: each state adds itself when constructed and takes
// itself out when destroyed, which lets the hook procedure, which gets no object of its own, find
// the tooltips.
std::vector<TooltipState*>& live_tooltips() {
    static std::vector<TooltipState*> all;
    return all;
}
// One hook serves all tooltips. It is set when the first TTF_SUBCLASS tool is stored and removed
// with the last live tooltip, not with the last such tool.
HHOOK watch_hook = nullptr;
LRESULT watch_mouse(int code, WPARAM wp, LPARAM lp);

struct TooltipState : ClassState {
    explicit TooltipState(HWND h) : hwnd(h) { live_tooltips().push_back(this); }
    ~TooltipState() override {
        auto& all = live_tooltips();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        if (all.empty() && watch_hook) UnhookWindowsHookEx(watch_hook), watch_hook = nullptr;
    }
    const HWND hwnd;
    std::vector<Tool> tools;
    bool active = true;
    int current = -1;  // the tool the pointer is on
    int shown = -1;    // the tool whose tip shows
    // Times in milliseconds: the wait before a first tip, how long a tip stays, and the shorter
    // wait when moving on from a tool whose tip was showing.
    UINT initial_ms = 500, autopop_ms = 5000, reshow_ms = 100;
    COLORREF back = CLR_DEFAULT, fore = CLR_DEFAULT;
    // Zero or less means no limit, and then lines break just where the text itself has line
    // breaks.
    int max_width = -1;
    // Screen coordinates, kept even while nothing shows, so a position sent before
    // TTM_TRACKACTIVATE is used by it.
    POINT track_pos{0, 0};
    std::wstring shown_text;

    DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

    int find(HWND tool_hwnd, UINT_PTR id) const {
        for (size_t i = 0; i < tools.size(); ++i)
            if (tools[i].hwnd == tool_hwnd && tools[i].id == id) return static_cast<int>(i);
        return -1;
    }
    // A null pointer gives -1 just like an unknown tool, so callers need to test the index alone
    // before they read through ti.
    int find(const TOOLINFO* ti) const { return ti ? find(ti->hwnd, ti->uId) : -1; }

    // The tool under a screen point, of those that belong to `over` (the window under the pointer).
    int tool_at(HWND over, POINT screen) const {
        for (size_t i = 0; i < tools.size(); ++i) {
            const Tool& t = tools[i];
            // Tracking tools never become current by pointer, so moving the mouse over their area
            // neither starts nor ends their tip.
            if (t.flags & TTF_TRACK) continue;
            if (t.flags & TTF_IDISHWND) {
                const HWND w = reinterpret_cast<HWND>(t.id);
                // Child windows count as part of the tool, for example the edit field inside a
                // combo box.
                if (w == over || IsChild(w, over)) return static_cast<int>(i);
                continue;
            }
            if (t.hwnd != over) continue;
            POINT p = screen;
            ScreenToClient(t.hwnd, &p);
            // The first match in the list wins where rectangles overlap. The right and bottom
            // edges are outside: a rect from 0 to 20 takes in 19 but not 20.
            if (CRect(t.rect).PtInRect(p)) return static_cast<int>(i);
        }
        return -1;
    }

    // A callback text is requested from the tool's own window, not the tooltip's parent. The
    // handler may answer by pointing lpszText at its own string or by filling szText; the latter
    // is read with the buffer's size as its limit.
    std::wstring text_of(int index) {
        Tool& t = tools[static_cast<size_t>(index)];
        if (!t.callback) return t.text;
        NMTTDISPINFO info{};
        info.hdr.hwndFrom = hwnd;
        info.hdr.idFrom = t.id;
        info.hdr.code = TTN_GETDISPINFO;
        info.uFlags = t.flags & TTF_IDISHWND;
        info.lParam = t.param;
        SendMessage(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
        if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK && info.lpszText != info.szText) return info.lpszText;
        return text_in_buffer(info.szText, std::size(info.szText));
    }

    // The wrapping flags and the font must stay the same as in paint(), or the drawn text would no
    // longer fit the window sized from this result.
    CRect text_rect(CDC& dc, const std::wstring& text) const {
        CRect r(0, 0, max_width > 0 ? max_width : 32767, 0);
        CFont* old = dc.SelectObject(CFont::FromHandle(window_font(hwnd)));
        dc.DrawText(text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | (max_width > 0 ? DT_WORDBREAK : 0));
        dc.SelectObject(old);
        return r;
    }

    void show(int index, POINT at) {
        if (index < 0) return;
        shown_text = text_of(index);
        if (!IsWindow(hwnd) || shown_text.empty()) return;
        shown = index;
        CClientDC dc(CWnd::FromHandle(hwnd));
        const CRect text = text_rect(dc, shown_text);
        // The extra 8 and 4 are the margins that paint() takes off again, 4 on each side and 2
        // above and below: a text of 100 by 16 gets a window of 108 by 20.
        const int w = text.Width() + 8, h = text.Height() + 4;
        // Below the pointer, kept on the screen that holds it.
        POINT p = at;
        if (!(tools[static_cast<size_t>(index)].flags & TTF_TRACK)) p.y += 20;
        RECT work{};
        if (HMONITOR m = MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST)) {
            MONITORINFO mi{};
            mi.cbSize = sizeof(mi);
            if (GetMonitorInfo(m, &mi)) work = mi.rcWork;
        }
        if (work.right > work.left) {
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp requires, when the tip is wider than the work area; it then starts at the
            // left edge.
            p.x = std::clamp<LONG>(p.x, work.left, std::max<LONG>(work.left, work.right - w));
            // Flips the tip above the point when it would run off the bottom. With at.y 1030, h 20
            // and a work area ending at 1040, p.y is 1050, so it becomes 1008 and the tip ends 2
            // pixels above the point.
            if (p.y + h > work.bottom) p.y = at.y - h - 2;
        }
        notify_parent(hwnd, TTN_SHOW);
        SetWindowPos(hwnd, HWND_TOPMOST, p.x, p.y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(hwnd, nullptr, TRUE);
        // Tracking tips get no hide timer, so they stay until told to go.
        if (!(tools[static_cast<size_t>(index)].flags & TTF_TRACK)) SetTimer(hwnd, kHideTimer, autopop_ms, nullptr);
    }

    // Shows the tip again with its text asked anew: at the pointer or, tracking, where it was put.
    void reshow(int index) {
        POINT p;
        GetCursorPos(&p);
        if (tools[static_cast<size_t>(index)].flags & TTF_TRACK) p = track_pos;
        // Hiding first also stops the old autopop timer, so the tip gets its full time again. The
        // index was passed by value and survives hide() resetting shown.
        hide();
        show(index, p);
    }

    // The timers are stopped before the early return, so a tip still waiting to appear is
    // cancelled too. Clearing shown before TTN_POP goes out makes a nested call from its handler
    // return early.
    void hide() {
        KillTimer(hwnd, kShowTimer);
        KillTimer(hwnd, kHideTimer);
        if (shown < 0) return;
        shown = -1;
        ShowWindow(hwnd, SW_HIDE);
        notify_parent(hwnd, TTN_POP);
    }

    void relay(const MSG& m) {
        if (!active) return;
        switch (m.message) {
            case WM_MOUSEMOVE: case WM_NCMOUSEMOVE: {
                POINT screen = m.pt;
                // A relayed message may come without its pt filled in, so a zero point is rebuilt
                // from the client position in lParam. WM_NCMOUSEMOVE is left out because its
                // lParam is already in screen coordinates.
                if (m.message == WM_MOUSEMOVE && screen.x == 0 && screen.y == 0) {
                    screen = POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
                    ClientToScreen(m.hwnd, &screen);
                }
                const int now = tool_at(m.hwnd, screen);
                // Moves within one tool do not restart the show timer, so the delay counts from
                // entering it.
                if (now == current) return;
                // Must be read before hide(), which clears shown.
                const bool was_showing = shown >= 0;
                hide();
                current = now;
                // Moving from one tip to the next shows it sooner.
                if (current >= 0) SetTimer(hwnd, kShowTimer, was_showing ? reshow_ms : initial_ms, nullptr);
                return;
            }
            case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONUP:
            case WM_MBUTTONUP: case WM_MOUSELEAVE:
                hide();
                // After a button press current stays set, so the tip does not come back by itself
                // until the pointer has left the tool and returned. Leaving the window forgets the
                // tool, and coming back counts as entering it.
                if (m.message == WM_MOUSELEAVE) current = -1;
                return;
            default: return;
        }
    }

    void paint(CDC& dc) {
        CRect r;
        GetClientRect(hwnd, &r);
        dc.FillSolidRect(&r, back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : back);
        dc.FrameRect(&r, CBrush::FromHandle(GetSysColorBrush(COLOR_WINDOWFRAME)));
        CFont* old = dc.SelectObject(CFont::FromHandle(window_font(hwnd)));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(fore == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : fore);
        r.DeflateRect(4, 2);
        dc.DrawText(shown_text.c_str(), static_cast<int>(shown_text.size()), &r, DT_NOPREFIX | (max_width > 0 ? DT_WORDBREAK : 0));
        dc.SelectObject(old);
    }

    void store(Tool& t, const TOOLINFO& ti, bool text_too) {
        t.flags = ti.uFlags;
        t.hwnd = ti.hwnd;
        t.id = ti.uId;
        t.rect = ti.rect;
        t.param = ti.lParam;
        if (text_too) set_text(t, ti.lpszText);
        // The hook stays in place once set, even if the tool later loses the flag.
        if ((t.flags & TTF_SUBCLASS) && !watch_hook) watch_hook = SetWindowsHookEx(WH_MOUSE, watch_mouse, nullptr, 0);
    }

    static void set_text(Tool& t, LPCTSTR text) {
        // LPSTR_TEXTCALLBACK is a marker value, not a string, so it is compared as a pointer and
        // never read; a null text becomes an empty one, which show() does not display.
        t.callback = text == LPSTR_TEXTCALLBACK;
        t.text = !t.callback && text ? text : L"";
    }

    void fill(const Tool& t, TOOLINFO* ti) const {
        ti->uFlags = t.flags;
        ti->rect = t.rect;
        ti->lParam = t.param;
        // A null lpszText means the caller wants the other fields without the text.
        if (!ti->lpszText) return;
        if (t.callback) ti->lpszText = LPSTR_TEXTCALLBACK;
        else std::wcscpy(ti->lpszText, t.text.c_str());
    }

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp) {
        switch (message) {
            case WM_PAINT: case WM_PRINTCLIENT: return paint_message(hwnd, wp, [this](CDC& dc) { paint(dc); });
            // paint() fills the whole client area, so erasing first would just flicker.
            case WM_ERASEBKGND: return TRUE;
            // Lets the mouse through to the window below, so a tip lying under the pointer does
            // not take the moves away from its tool.
            case WM_NCHITTEST: return HTTRANSPARENT;
            case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
            case WM_TIMER:
                if (wp == kShowTimer) {
                    // Windows timers repeat, so this one is stopped to make it fire once.
                    KillTimer(hwnd, kShowTimer);
                    POINT p;
                    GetCursorPos(&p);
                    if (current >= 0 && current < static_cast<int>(tools.size())) show(current, p);
                } else if (wp == kHideTimer) {
                    hide();
                }
                return 0;
            case TTM_ACTIVATE:
                active = wp != 0;
                // Also cancels a pending show; relay() then ignores the pointer until the tooltip
                // is active again.
                if (!active) hide();
                return 0;
            case TTM_ADDTOOL: {
                const auto* ti = reinterpret_cast<const TOOLINFO*>(lp);
                if (!ti) return FALSE;
                const int at = find(ti);
                // Adding a known hwnd and id overwrites that tool, which keeps the pair unique for
                // find().
                if (at >= 0) store(tools[static_cast<size_t>(at)], *ti, true);
                else store(tools.emplace_back(), *ti, true);
                return TRUE;
            }
            case TTM_DELTOOL: {
                const int at = find(reinterpret_cast<const TOOLINFO*>(lp));
                if (at < 0) return 0;
                if (at == shown) hide();
                tools.erase(tools.begin() + at);
                current = shown = -1;
                return 0;
            }
            case TTM_NEWTOOLRECT: {
                const auto* ti = reinterpret_cast<const TOOLINFO*>(lp);
                if (const int at = find(ti); at >= 0) tools[static_cast<size_t>(at)].rect = ti->rect;
                return 0;
            }
            case TTM_GETTOOLINFO: {
                auto* ti = reinterpret_cast<TOOLINFO*>(lp);
                const int at = find(ti);
                if (at < 0) return FALSE;
                fill(tools[static_cast<size_t>(at)], ti);
                return TRUE;
            }
            case TTM_SETTOOLINFO: {
                const auto* ti = reinterpret_cast<const TOOLINFO*>(lp);
                if (const int at = find(ti); at >= 0) store(tools[static_cast<size_t>(at)], *ti, true);
                return 0;
            }
            case TTM_UPDATETIPTEXT: {
                const auto* ti = reinterpret_cast<const TOOLINFO*>(lp);
                const int at = find(ti);
                if (at < 0) return 0;
                set_text(tools[static_cast<size_t>(at)], ti->lpszText);
                if (at == shown) reshow(at);
                return 0;
            }
            case TTM_GETTEXT: {
                auto* ti = reinterpret_cast<TOOLINFO*>(lp);
                const int at = find(ti);
                if (at < 0 || !ti->lpszText) return 0;
                const std::wstring text = text_of(at);
                // The room includes the terminating zero, and a wp of 0 sets no limit. With a text
                // of 9 characters and wp 5, 4 are copied and 4 is returned.
                const size_t room = wp ? static_cast<size_t>(wp) : text.size() + 1;
                const size_t n = std::min(text.size(), room - 1);
                std::wmemcpy(ti->lpszText, text.data(), n);
                ti->lpszText[n] = 0;
                return static_cast<LRESULT>(n);
            }
            case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(tools.size());
            case TTM_UPDATE:
                if (shown >= 0) reshow(shown);
                return 0;
            case TTM_POP: hide(); return 0;
            case TTM_POPUP: {
                POINT p;
                GetCursorPos(&p);
                const int at = current >= 0 ? current : tool_at(WindowFromPoint(p), p);
                if (at >= 0) reshow(at);
                return 0;
            }
            case TTM_SETDELAYTIME: {
                // The low word is read as signed, so 65535 arrives as -1 and selects the default
                // of 500.
                const int ms = static_cast<short>(LOWORD(static_cast<uintptr_t>(lp)));
                const UINT value = ms < 0 ? 500 : static_cast<UINT>(ms);
                switch (wp) {
                    // Derives the other two times from one value: 500 gives 5000 and 100, the same
                    // as the starting values.
                    case TTDT_AUTOMATIC: initial_ms = value, autopop_ms = value * 10, reshow_ms = value / 5; break;
                    case TTDT_INITIAL: initial_ms = value; break;
                    case TTDT_AUTOPOP: autopop_ms = value; break;
                    case TTDT_RESHOW: reshow_ms = value; break;
                    default: break;
                }
                return 0;
            }
            case TTM_GETDELAYTIME:
                // TTDT_AUTOMATIC and unknown kinds get the initial time.
                return wp == TTDT_AUTOPOP ? autopop_ms : wp == TTDT_RESHOW ? reshow_ms : initial_ms;
            case TTM_SETTIPBKCOLOR: back = static_cast<COLORREF>(wp); InvalidateRect(hwnd, nullptr, TRUE); return 0;
            case TTM_SETTIPTEXTCOLOR: fore = static_cast<COLORREF>(wp); InvalidateRect(hwnd, nullptr, TRUE); return 0;
            case TTM_SETMAXTIPWIDTH: {
                const int old = max_width;
                // The window is not measured again here; a tip on screen gets its new size the
                // next time it is shown.
                max_width = static_cast<int>(lp);
                return old;
            }
            case TTM_RELAYEVENT:
                if (const auto* m = reinterpret_cast<const MSG*>(lp)) relay(*m);
                return 0;
            case TTM_TRACKPOSITION:
                track_pos = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                if (shown >= 0 && (tools[static_cast<size_t>(shown)].flags & TTF_TRACK))
                    SetWindowPos(hwnd, HWND_TOPMOST, track_pos.x, track_pos.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
                return 0;
            case TTM_TRACKACTIVATE: {
                const int at = find(reinterpret_cast<const TOOLINFO*>(lp));
                // Hides in either case, so activating one tool takes down the tip of another
                // before its own appears.
                hide();
                if (wp && at >= 0) show(at, track_pos);
                return 0;
            }
            default: return DefWindowProc(hwnd, message, wp, lp);
        }
    }
};

// The mouse messages of the windows of TTF_SUBCLASS tools reach their tooltips here.
LRESULT watch_mouse(int code, WPARAM wp, LPARAM lp) {
    const auto* mh = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lp);
    if (code == HC_ACTION && mh) {
        const UINT message = static_cast<UINT>(wp);
        MSG m{mh->hwnd, message, 0, 0, 0, mh->pt};
        POINT client = mh->pt;
        ScreenToClient(mh->hwnd, &client);
        // The casts keep the low 16 bits, so a client x of -3 travels as 65533 and GET_X_LPARAM
        // turns it back into -3.
        m.lParam = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
        const std::vector<TooltipState*> all = live_tooltips();  // a tip may close on the way
        for (TooltipState* tip : all) {
            // Compares just the pointer value, so an entry that is gone from the live list is
            // skipped without being read.
            if (std::find(live_tooltips().begin(), live_tooltips().end(), tip) == live_tooltips().end()) continue;
            const bool watched = std::any_of(tip->tools.begin(), tip->tools.end(), [&](const Tool& t) {
                if (!(t.flags & TTF_SUBCLASS)) return false;
                const HWND w = (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd;
                return w == mh->hwnd || IsChild(w, mh->hwnd);
            });
            // The relay goes to the tooltip once, however many of its tools match; tool_at() then
            // picks the one meant.
            if (watched) tip->relay(m);
            else if (tip->current >= 0 && message == WM_MOUSEMOVE) tip->relay(m);  // left the tools
        }
    }
    // Reached on each path, so the hook watches the mouse without holding any message back.
    return CallNextHookEx(watch_hook, code, wp, lp);
}
}  // namespace

LRESULT tooltip_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<TooltipState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
