/*
 * Shows the local time by repainting on a one-second timer that starts with the window. No time is
 * stored: OnPaint reads the clock itself, so a late or merged tick still paints the current time.
 */
#include "controls/widgets/time_wnd.h"

#include "platform/winui/system.h"

IMPLEMENT_DYNCREATE(CSTimeWnd, CWnd)

namespace {
constexpr UINT_PTR kTick = 1;
}

CSTimeWnd::CSTimeWnd() : bkColor(GetSysColor(COLOR_BTNFACE)), textColor(GetSysColor(COLOR_BTNTEXT)) {}

BOOL CSTimeWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, nullptr, style, rect, parent, id);
}

int CSTimeWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    SetTimer(kTick, 1000);
    return 0;
}

void CSTimeWnd::OnDestroy() {
    CWnd::OnDestroy();
    KillTimer(kTick);
}

void CSTimeWnd::OnTimer(UINT_PTR id) {
    if (id == kTick) InvalidateRect(nullptr, FALSE);
    else CWnd::OnTimer(id);
}

// OnPaint fills the whole client area, so erasing first would only add flicker.
BOOL CSTimeWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CSTimeWnd::OnPaint() {
    CPaintDC dc(this);
    // Without a font the DC keeps its own, and the null here means there is nothing to restore.
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, bkColor);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString text;
    text.Format(L"%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    dc.SetTextColor(textColor);
    dc.SetBkColor(bkColor);
    dc.DrawText(text, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    if (old) dc.SelectObject(old);
}
