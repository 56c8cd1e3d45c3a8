// The splitter window: shows a tree of views laid out by a proportional layout table. It places
// the views, frames each one (the active one in the selected colour), lets the user drag the
// bars between cells, folds and unfolds tables on request, and creates and destroys views.
// Every page of the program stands on one; the page frame derives from it.
#pragma once

#include "controls/layout/splitter.h"
#include "platform/winui/frame.h"

// wParam non-zero: the view in lParam (a CView*) becomes the active one; zero: it stops being it.
constexpr UINT WM_SPLITTER_VIEW_ACTIVE = 0x0466;
// The main frame's fold request, passed on to OnSplitterFold: wParam 1 folds, 2 unfolds the
// table whose fold type mask has a bit of lParam.
constexpr UINT WM_SPLITTER_FOLD = 0x0467;

class CSSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSSplitterWnd)

public:
    CSSplitterWnd();
    ~CSSplitterWnd() override;

    // ---- creation and views ----
    virtual bool Create(CWnd* parent, CRect& rect, CCreateContext* context, DWORD style);
    // A view of the run-time class as a child window with the next view id; the caller puts it
    // into a cell (CSSplitterGrid::SetView) and RecalcLayout moves it there. Null on failure.
    virtual CView* CreateView(const CRuntimeClass* view_class, CCreateContext* context);
    virtual void DestroyView(CView* view);

    // ---- the active view ----
    virtual void SetActivePane(const CPoint& point);
    virtual void SetActivePane();
    virtual void SetActivePane(CView* view);
    virtual CView* GetActivePane(CSSplitter** table, int& row, int& column);
    // Null without a parent frame.
    virtual CView* GetActivePane(CSSplitter** table, CSSplitterGrid** cell);
    // The window or its nearest ancestor that is a view of the tree; null when none.
    virtual CWnd* GetChildActiveView(CWnd* window);

    // ---- layout and painting ----
    virtual void RecalcLayout();
    virtual void DrawBorder(CDC* dc);
    virtual void DrawSplitter(CDC* dc, CSSplitter* table);
    virtual void DrawSplitterGrid(CDC* dc, CSSplitterGrid* cell, const CRect& rect);
    virtual void OnInvertTracker(const CRect& rect);
    // Starts over with an empty root table and the defaults; the next view id restarts too.
    virtual void Init();

    // ---- dragging bars ----
    virtual int HitTest(CPoint point);
    virtual void SetSplitCursor(int kind);
    virtual void StartTracking(int kind);
    virtual void StopTracking(int commit);
    virtual CRect GetHitRect(int kind, CPoint point);
    virtual void PreDestroyView(CView* view);
    // The client rectangle less 1 pixel on every side: the root table's rectangle.
    virtual CRect GetSplitterRect();

    BOOL PreTranslateMessage(MSG* msg) override;
    // The main frame's fold request (WM_SPLITTER_FOLD), called by the frame. Answers 0.
    LRESULT OnSplitterFold(WPARAM wp, LPARAM lp);

    CSSplitter* GetSplitter() const { return m_pSplitter; }
    void SetSpace(int space) { m_nSpace = space; }
    int GetSpace() const { return m_nSpace; }
    void SetBkColor(COLORREF color) { m_clrBk = color; }
    COLORREF GetBkColor() const { return m_clrBk; }
    void SetBorderColor(COLORREF color) { m_clrBorder = color; }
    COLORREF GetBorderColor() const { return m_clrBorder; }
    void SetSelectedBorderColor(COLORREF color) { m_clrSelectedBorder = color; }
    COLORREF GetSelectedBorderColor() const { return m_clrSelectedBorder; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hit_test, UINT message) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnCancelMode() override;
    BOOL OnNcCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    LRESULT OnDisplayChange(WPARAM wp, LPARAM lp) override;
    void OnWinIniChange(LPCTSTR section) override;
    void OnSysCommand(UINT id, LPARAM lp) override;
    void OnDestroy() override;
    LRESULT OnViewActive(WPARAM wp, LPARAM lp);

    // The root table; a derived window may put another one here (it owns what it puts).
    CSSplitter* m_pSplitter = nullptr;
    CDocument* m_pDocument = nullptr;
    uint16_t m_nNextViewID = AFX_IDW_PANE_FIRST;
    int32_t m_nSpace = 1;
    COLORREF m_clrBk = 0;
    COLORREF m_clrBorder = 150;
    COLORREF m_clrSelectedBorder = 150;
    // The selected cell met while painting, drawn again last so that its frame lies on top.
    CSSplitterGrid* m_pPaintLast = nullptr;
    CRect m_rcPaintLast;
    CSBaseTable* m_pTrackTable = nullptr;
    BOOL m_bTracking = FALSE;
    int32_t m_nTrackX = 0;
    int32_t m_nTrackY = 0;
    CRect m_rcTrackLimit;
    CRect m_rcTracker;
    int32_t m_nTrackKind = SPLIT_BAR_NONE;

private:
    void BeginBarDrag(CPoint client);
    // The window that a size command goes to, or null.
    CWnd* GetSizingParent();
};
