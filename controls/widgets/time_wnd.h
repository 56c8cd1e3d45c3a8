// CSTimeWnd: a small window showing the local time as hh:mm:ss, refreshed every second.
#pragma once

#include "platform/winui/winui.h"

class CSTimeWnd : public CWnd {
    DECLARE_DYNCREATE(CSTimeWnd)

public:
    CSTimeWnd();

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // These store only: the next tick shows them.
    void SetBkColor(COLORREF c) { bkColor = c; }
    void SetTextColor(COLORREF c) { textColor = c; }
    void SetFont(CFont* f) { font = f; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;

    COLORREF bkColor;
    COLORREF textColor;
    CFont* font = nullptr;
};
