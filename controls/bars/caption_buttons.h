// The small buttons of a bar's own caption strip (close, pin): not windows, but rectangles in
// their owner window's coordinates that paint themselves into a device context, follow the
// mouse and show a tooltip through the owner's tooltip control.
#pragma once

#include "platform/winui/commonctrls.h"
#include "platform/winui/wnd.h"

class CSDrawButton {
public:
    // States of the button.
    static constexpr WORD kNormal = 0, kHover = 1, kPressed = 2;

    CSDrawButton();
    virtual ~CSDrawButton();
    CSDrawButton(const CSDrawButton&) = delete;
    CSDrawButton& operator=(const CSDrawButton&) = delete;

    virtual void SetOwner(CWnd* owner);
    // With a device context: the frame, then the face. Without one: the owner repaints its
    // non-client area over the button.
    virtual void Draw(CDC* dc = nullptr);
    virtual void DrawFrame(CDC* dc);
    virtual void DrawFace(CDC* dc);

    CWnd* GetOwner() const { return m_pOwner; }
    const CRect& GetRect() const { return m_rect; }
    void SetRect(const CRect& rect) { m_rect = rect; }
    WORD GetState() const { return m_wState; }
    void SetState(WORD state) { m_wState = state; }
    const CString& GetToolTipText() const { return m_strToolTip; }
    void SetToolTipText(LPCTSTR text) { m_strToolTip = text ? text : L""; }
    void SetToolTipCtrl(CToolTipCtrl* tips) { m_pToolTip = tips; }
    // The caption painter gives the band's colour and the text colour before each paint.
    void SetColors(COLORREF back, COLORREF fore) { m_clrBack = back, m_clrFore = fore; }

protected:
    CWnd* m_pOwner = nullptr;
    CRect m_rect;            // in the owner's window coordinates
    WORD m_wState = kNormal;
    CString m_strToolTip;
    CToolTipCtrl* m_pToolTip = nullptr;  // the owner's, not owned
    COLORREF m_clrBack = RGB(0, 0, 0);
    COLORREF m_clrFore = RGB(0, 0, 0);
};

// The hover look shared by the glyph buttons: a fill lighter and a frame darker than the band.
class CSIconDrawButton : public CSDrawButton {
public:
    void DrawFrame(CDC* dc) override;
    void DrawFace(CDC* dc) override;
    // `point` in the owner's window coordinates; TRUE when it is over the button. Entering and
    // leaving repaint the button and switch the owner's tooltip to this button's text.
    BOOL UpdateHover(CPoint point);
};

class CSIconCloseDrawButton : public CSIconDrawButton {
public:
    void DrawFace(CDC* dc) override;
};

// An upright pin: the bar is docked.
class CSIconVStudDrawButton : public CSIconDrawButton {
public:
    void DrawFace(CDC* dc) override;
};

// A lying pin: the bar hides itself automatically.
class CSIconHStudDrawButton : public CSIconDrawButton {
public:
    void DrawFace(CDC* dc) override;
};

// A colour with `delta` added to each of its channels, each channel wrapping modulo 256.
COLORREF ShiftColorChannels(COLORREF color, int delta);
