// CSStudBar: a resizable docking bar that, while docked, draws a caption of its own with the
// bar's title, a close button and a pin button. The pin asks the frame (message 0x465) to hide
// the bar at its edge, on an auto-hide bar.
#pragma once

#include "controls/bars/auto_hide_page_item.h"
#include "controls/bars/bar_color.h"
#include "controls/bars/caption_buttons.h"
#include "platform/winui/collections.h"
#include "platform/winui/sizing_control_bar.h"

// Sent by a docked bar's pin button to its frame: wParam the dock bar id, lParam the bar.
constexpr UINT WM_SBAR_AUTOHIDE_ON = WM_USER + 101;

class CSStudBar : public CSSizingControlBar {
    DECLARE_DYNAMIC(CSStudBar)

public:
    CSStudBar();
    ~CSStudBar() override;

    int GetGripperHeight() const { return m_nGripperHeight; }
    // Takes effect at the next non-client calculation.
    void SetGripperHeight(int height) { m_nGripperHeight = height; }
    // Kept for the program; the bar's background is erased in the system colour.
    void SetBkColorEx(COLORREF color) { m_clrBk = color; }
    BOOL IsCaptionActive() const { return m_bActive; }

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;
    void NcPaintGripper(CDC* dc, const CRect& client) override;
    void NcCalcClient(LPRECT rect, UINT dock_bar_id) override;

    // The pages the bar hands to an auto-hide bar, and the one that shows first.
    virtual void GetAutoHideInfo(int& active, CPtrArray& pages);
    // Has the bar fit its child again (a WM_SIZE of its client size).
    virtual void RecalcLayout();

    CSIconCloseDrawButton* GetCloseButton() const { return m_pCloseBtn; }
    CSIconVStudDrawButton* GetPinButton() const { return m_pStudBtn; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;

    // A client point in the window coordinates the caption buttons live in.
    CPoint ClientToWindow(CPoint point) const;
    BOOL IsDocked() const { return IsEdgeDockBar(GetDockBarID()); }

    int m_nGripperHeight = 18;
    BOOL m_bActive = FALSE;
    BOOL m_bTrackingLeave = FALSE;
    CSIconCloseDrawButton* m_pCloseBtn;
    CSIconVStudDrawButton* m_pStudBtn;
    CFont m_fontCaption;
    CToolTipCtrl m_ToolTip;
    COLORREF m_clrBk = kBarColorNone;
};
