// The colour value by which the bars mean "no colour set": the system colour is used instead.
#pragma once

#include "platform/winui/wnd.h"

constexpr COLORREF kBarColorNone = 0xFF000000;

// Erases a bar's client area in its own colour; FALSE, with nothing done, when it has none.
inline BOOL EraseInBarColor(CWnd* bar, CDC* dc, COLORREF color) {
    if (color == kBarColorNone) return FALSE;
    CRect client;
    bar->GetClientRect(&client);
    dc->FillSolidRect(&client, color);
    return TRUE;
}
