// CSAutoHideFloatWnd: the pop-out window that shows a hidden bar's page beside the auto-hide
// bar. It has a caption of its own (title, close and pin buttons), borrows the page's window as
// its client, and hides itself one second after the mouse last moved outside it, when it
// loses activation, or by its close button; its pin button gives the bar back.
#pragma once

#include "controls/bars/caption_buttons.h"

class CAutoHideBarItem;

class CSAutoHideFloatWnd : public CWnd {
public:
    // Hit codes of the caption: the pin, the close button, and anywhere else (so the pop-out can
    // be neither moved nor resized by the user).
    static constexpr LRESULT kHitPin = 22, kHitClose = 23, kHitElsewhere = 24;
    static constexpr UINT_PTR kCloseTimer = 1;
    static constexpr UINT kCloseDelayMs = 1000;

    CSAutoHideFloatWnd();
    ~CSAutoHideFloatWnd() override;

    // Creates the pop-out, hidden, owned by the auto-hide bar `owner` with the first size
    // `rect`, for the tab group `item` of a bar with the style `bar_style`.
    BOOL Create(CWnd* owner, const CRect& rect, CAutoHideBarItem* item, DWORD bar_style);

    void SetTitle(const CString& title) { m_strTitle = title; }
    const CString& GetTitle() const { return m_strTitle; }
    // The shown page's tab, in the auto-hide bar's client coordinates.
    void SetTabRect(const CRect& rect) { m_rectTab = rect; }
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    BOOL IsCaptionActive() const { return m_bActive; }
    CSIconCloseDrawButton* GetCloseButton() const { return m_pCloseBtn; }
    CSIconHStudDrawButton* GetPinButton() const { return m_pPinBtn; }

    // Whether a point on the screen is where the mouse keeps the pop-out open: the client area
    // with the caption above it, grown by 4 pixels (the frame), the shown page's tab on the
    // auto-hide bar and the gap between that tab and the pop-out.
    BOOL IsInKeepOpenZone(CPoint screen) const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnNcCalcSize(BOOL calc_valid_rects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnNcMouseMove(UINT hit_test, CPoint point) override;
    void OnNcLButtonDown(UINT hit_test, CPoint point) override;
    void OnNcLButtonUp(UINT hit_test, CPoint point) override;
    int OnMouseActivate(CWnd* top_level, UINT hit_test, UINT message) override;
    BOOL OnNcActivate(BOOL active) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

    // A screen point in window coordinates, where the caption buttons live.
    CPoint ScreenToWindow(CPoint point) const;
    void SetCaptionActive(BOOL active);

    CAutoHideBarItem* m_pItem = nullptr;  // not owned
    DWORD m_dwStyle = 0;
    CString m_strTitle;
    CSIconCloseDrawButton* m_pCloseBtn;
    CSIconHStudDrawButton* m_pPinBtn;
    int m_nCaptionHeight = 18;
    CFont m_fontCaption;
    BOOL m_bActive = FALSE;
    BOOL m_bChecking = FALSE;
    CToolTipCtrl m_ToolTip;
    CRect m_rectTab;
};

// The thread's mouse watcher: while pop-outs exist, a mouse hook posts every mouse move (in
// screen coordinates, wParam 1) to each visible one, wherever the mouse is.
class CSAutoHideMouseWatcher {
public:
    static void Register(CWnd* wnd);
    static void Unregister(CWnd* wnd);
    static HHOOK GetHook();
    static int GetCount();
};
