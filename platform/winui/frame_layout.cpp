// RepositionBars: control bars take their room along the edges of the client area (the bar
// message WM_SIZEPARENT) and the rest goes to one window, all moved in one deferred batch.
#include "platform/winui/frame.h"

void CWnd::RepositionBars(UINT first, UINT last, UINT left_over, UINT flags, LPRECT param, LPCRECT client, BOOL stretch) {
    AFX_SIZEPARENTPARAMS layout{};
    layout.bStretch = stretch;
    if (client) layout.rect = *client;
    else GetClientRect(&layout.rect);
    layout.hDWP = flags == reposQuery ? nullptr : ::BeginDeferWindowPos(8);
    HWND left_over_wnd = nullptr;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id == left_over) left_over_wnd = child;
        else if (id >= first && id <= last) ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (flags == reposQuery) {
        if (!param) return;
        if (stretch) *param = layout.rect;
        else *param = RECT{0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
        return;
    }
    if (left_over && left_over_wnd) {
        RECT r = layout.rect;
        if (flags == reposExtra && param) {
            r.left += param->left, r.top += param->top;
            r.right -= param->right, r.bottom -= param->bottom;
        }
        layout.hDWP = ::DeferWindowPos(layout.hDWP, left_over_wnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                       SWP_NOACTIVATE | SWP_NOZORDER);
    }
    ::EndDeferWindowPos(layout.hDWP);
}
