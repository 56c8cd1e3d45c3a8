// CScrollBar: a scroll bar control spoken to through the SBM_ messages. The window's own
// scroll bars are reached through CWnd; a window that keeps its bars in separate controls
// returns them from CWnd::GetScrollBarCtrl.
#pragma once

#include "platform/winui/wnd.h"

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)

public:
    // A scroll bar control: SBS_HORZ or SBS_VERT in the style.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(pos), redraw)); }
    void GetScrollRange(LPINT min_pos, LPINT max_pos) const {
        SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(min_pos), reinterpret_cast<LPARAM>(max_pos));
    }
    void SetScrollRange(int min_pos, int max_pos, BOOL redraw = TRUE) {
        SendMessage(redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(min_pos), max_pos);
    }
    BOOL SetScrollInfo(LPSCROLLINFO si, BOOL redraw = TRUE) {
        si->cbSize = sizeof(SCROLLINFO);
        SendMessage(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si));
        return TRUE;
    }
    BOOL GetScrollInfo(LPSCROLLINFO si, UINT mask = SIF_ALL) {
        si->cbSize = sizeof(SCROLLINFO);
        si->fMask = mask;
        return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
    }
    int GetScrollLimit() {
        SCROLLINFO si{};
        GetScrollInfo(&si, SIF_RANGE | SIF_PAGE);
        return si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0);
    }
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return static_cast<BOOL>(SendMessage(SBM_ENABLE_ARROWS, arrows)); }
    void ShowScrollBar(BOOL show = TRUE) { ShowWindow(show ? SW_SHOW : SW_HIDE); }
};
