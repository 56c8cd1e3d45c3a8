// CSSizingControlBar: a control bar the user can resize. It docks and floats like the frame's
// other bars and keeps three sizes of its own: docked along a top or bottom edge, docked along
// a left or right edge, and floating; its layout calls answer with them. Docked, it has a sizing
// edge on its inner side (the side facing the frame's client area): a drag on that edge resizes
// the bar, live when windows show their contents while dragged, else with an inverted tracker
// line that the bar takes up when the button goes up. A press anywhere else starts the dock
// context's drag. Derived bars shape the non-client area through NcCalcClient and paint it
// through NcPaintGripper.
#pragma once

#include "platform/winui/frame.h"

// Sizing style: the bar keeps its first child window over its whole client area.
constexpr DWORD SIZING_FIT_CHILD = 0x20;

class CSSizingControlBar : public CControlBar {
    DECLARE_DYNAMIC(CSSizingControlBar)

public:
    CSSizingControlBar();
    ~CSSizingControlBar() override;

    // Creates the bar as a child of its frame with a title, the size it starts with in every
    // position, its id and its window and CBRS_ bits.
    virtual BOOL Create(LPCTSTR title, CWnd* parent, CSize size, UINT id,
                        DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP);

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;

    // The id of the dock bar that holds the bar (AFX_IDW_DOCKBAR_TOP... or AFX_IDW_DOCKBAR_FLOAT),
    // 0 while no dock bar does.
    UINT GetDockBarID() const;
    // Whether `dock_bar_id` is one of the frame's four edge dock bars.
    static BOOL IsEdgeDockBar(UINT dock_bar_id);

    // The client rectangle inside the window rectangle `rect` for a bar held by `dock_bar_id`:
    // the sizing edge comes off the inner side of a docked bar.
    virtual void NcCalcClient(LPRECT rect, UINT dock_bar_id);
    // Paints the caption part of the non-client area; `client` is the client rectangle in
    // window coordinates. The bar itself paints none.
    virtual void NcPaintGripper(CDC* dc, const CRect& client);
    // A resize in progress follows the mouse at `point` (screen coordinates).
    virtual void OnTrackUpdateSize(CPoint& point);

    CSize m_szHorz, m_szVert, m_szFloat;           // docked top or bottom, docked left or right, floating
    CSize m_szMinHorz, m_szMinVert, m_szMinFloat;  // the smallest a resize makes them
    DWORD m_dwSizingStyle = 0;                     // SIZING_ bits
    BOOL m_bTracking = FALSE;                      // a drag on the sizing edge is in progress
    BOOL m_bDragShowContent = FALSE;               // resize live (else an inverted tracker)
    int m_cxEdge = 5;                              // the sizing edge's thickness

protected:
    void OnNcCalcSize(BOOL calc_valid_rects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnNcLButtonDown(UINT hit_test, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* wnd) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hit_test, UINT message) override;
    void OnSize(UINT type, int cx, int cy) override;

    void StartTracking(CPoint screen);
    void StopTracking(BOOL accept);

private:
    // The hit code of the sizing edge for the bar's dock bar (HTRIGHT for a bar docked left...),
    // HTNOWHERE when floating.
    int edge_hit_code() const;
    // The size being tracked: the bar's height docked top or bottom, its width docked left or right.
    int& tracked_dimension();
    int tracked_limit() const;
    void invert_tracker();
    // Recomputes the non-client area after the bar changed dock bars.
    void refresh_frame();

    UINT m_nNcDockBarID = 0;  // the dock bar the non-client area was computed for
    CPoint m_ptTrackStart;
    int m_nTrackStart = 0;
    int m_nTrackSize = 0;
};
