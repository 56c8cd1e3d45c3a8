// CSBitmapButton: an owner-drawn push button that shows a bitmap per state (normal, pressed,
// under the mouse, disabled) with per-state background, border and text colours, an optional
// caption beside the bitmap and a tool-tip.
#pragma once

#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"

enum TEXT_POSITION : BYTE {
    TEXT_POSITION_RIGHT = 0,  // the bitmap at the left, the caption right of it
    TEXT_POSITION_LEFT = 1,   // the bitmap at the right, the caption left of it
};

class CSBitmapButton : public CButton {
    DECLARE_DYNAMIC(CSBitmapButton)

public:
    enum State { Normal = 0, Pressed = 1, Hover = 2, Disabled = 3 };
    static constexpr COLORREF kUnset = 0xFFFFFFFF;

    CSBitmapButton();
    ~CSBitmapButton() override;

    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // A visible child button with an empty caption.
    virtual BOOL Create(UINT id, const RECT& rect, CWnd* parent);

    // The normal bitmap is required; the others are loaded when named. FALSE at the first that
    // fails to load.
    BOOL LoadBitmaps(const wchar_t* normal, const wchar_t* pressed = nullptr, const wchar_t* hover = nullptr,
                     const wchar_t* disabled = nullptr);
    BOOL LoadBitmaps(UINT normal, UINT pressed = 0, UINT hover = 0, UINT disabled = 0);
    // Colours in state order; a state given kUnset takes the normal colour.
    void SetBkColor(COLORREF normal, COLORREF pressed = kUnset, COLORREF hover = kUnset, COLORREF disabled = kUnset);
    void SetBorderColor(COLORREF normal, COLORREF pressed = kUnset, COLORREF hover = kUnset, COLORREF disabled = kUnset);
    void SetTextColor(COLORREF normal, COLORREF pressed = kUnset, COLORREF hover = kUnset, COLORREF disabled = kUnset);
    void SetTextPosition(TEXT_POSITION position) { textPosition = position; }
    void SetFont(CFont* f) { font = f; }
    void SetTransparent(BOOL on) { transparent = on != FALSE; }
    // Registers the button as a tool of its tool-tip (each call once more).
    void SetTip(const CString& text);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void FreeBitmaps();

    CBitmap bitmaps[4];
    COLORREF bkColor[4];
    COLORREF borderColor[4];
    COLORREF textColor[4];
    TEXT_POSITION textPosition = TEXT_POSITION_LEFT;
    CFont* font = nullptr;
    CToolTipCtrl toolTip;
    bool hover = false;
    bool transparent = false;
};
