// CUiTipCtrl: a one-line tool-tip that fades in and out through the window's opacity.
#pragma once

#include "platform/winui/winui.h"

class CUiTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CUiTipCtrl)

public:
    static constexpr LPCTSTR CLASSNAME = L"Ui.UiTipCtrl";

    CUiTipCtrl();
    ~CUiTipCtrl() override;

    BOOL Create(CWnd* parent);
    // Shows `text` at the rectangle's top-left corner moved by `offset` (screen coordinates).
    // The rectangle is the anchor: showing again for the same one changes nothing (TRUE while
    // shown, FALSE while hidden) until Hide forgets it.
    virtual BOOL Show(CRect rect, const CPoint& offset, const wchar_t* text, UINT format);
    virtual void Hide();
    // The tip's own font, copied from `font` (null changes nothing).
    void SetFont(CFont* font);
    CFont* GetFont() { return font.GetSafeHandle() ? &font : nullptr; }
    BOOL PreTranslateMessage(MSG* msg) override;

    using SetLayeredWindowAttributesFn = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
    static SetLayeredWindowAttributesFn m_lpfnSetLayeredWindowAttributes;

protected:
    // Whether windows may be given an opacity; the layer offers it.
    static BOOL InitLayeredWindows();
    void ApplyAlpha();

    int OnMouseActivate(CWnd* top_level, UINT hit_test, UINT message) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;

    int fadeStep = 10;
    int fadeInTime = 500;
    int fadeOutTime = 200;
    bool layered = false;
    int alpha = 0;
    CRect anchorRect;
    CRect windowRect;
    CString text;
    CFont font;
    UINT format = 0;
};
