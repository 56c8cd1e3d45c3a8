// A scroll bar drawn entirely from one skin bitmap. It is created as a standard scroll bar
// window but keeps its own scroll state, answers the SBM_ messages from it (so that its owner's
// usual scroll calls work on it), paints and handles the mouse itself, and reports to its
// parent with WM_HSCROLL or WM_VSCROLL.
//
// The skin is a grid of 5 columns by 4 rows of equal cells. Columns: first arrow, second arrow,
// thumb, shaft, grip. Rows: normal, hot, pressed, disabled.
#pragma once

#include "platform/winui/scrollbar.h"

// Style bits of the bar beyond SBS_VERT: a 1-pixel frame round it, and a grip on the thumb.
constexpr DWORD SSBS_BORDER = 0x0800, SSBS_GRIPPER = 0x1000;

class CSScrollBar : public CScrollBar {
    DECLARE_DYNAMIC(CSScrollBar)

public:
    CSScrollBar();
    ~CSScrollBar() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    virtual void OnDraw(CDC* dc);

    // Loads the skin from a file (as a DIB section) or from a named bitmap resource; a null
    // name leaves the bar without skin. FALSE when the load fails (the bar is then without skin).
    BOOL SetCtrlBitmap(const wchar_t* name, BOOL from_file);
    // The width a vertical bar (height a horizontal bar) needs.
    int GetCtrlBreadth() const;
    void SetBorderColor(COLORREF color) { m_clrBorder = color; }

    // The parts along the bar, in this order; -1 is none.
    enum Part { PART_NONE = -1, PART_FIRST_ARROW = 0, PART_SHAFT_BEFORE = 1, PART_THUMB = 2, PART_SHAFT_AFTER = 3,
                PART_SECOND_ARROW = 4, PART_COUNT = 5 };

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseLeave() override;

    BOOL IsVert() const { return (m_wStyle & SBS_VERT) != 0; }
    BOOL HasBorder() const { return (m_wStyle & SSBS_BORDER) != 0; }
    // The five part lengths from the client size and the scroll state.
    void RecalcPosition();
    void SizeToContent();
    int HitTestCtrl(CPoint point) const;
    int CalculateTrackPos() const;

    SCROLLINFO m_si{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    WORD m_wStyle = 0;
    CBitmap m_bmpSkin;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nPartLength[PART_COUNT] = {0, 0, 0, 0, 0};
    int m_nHotPart = PART_NONE;
    int m_nShownPressed = PART_NONE;
    BOOL m_bButtonDown = FALSE;
    BOOL m_bTrackingLeave = FALSE;
    int m_nPressedPart = PART_NONE;
    // A thumb drag: the shafts at the press, the last offset, the press point.
    int m_nDragBefore = 0;
    int m_nDragAfter = 0;
    int m_nDragOffset = 0;
    CPoint m_ptPress;
    BOOL m_bFirstArrowEnabled = TRUE;
    BOOL m_bSecondArrowEnabled = TRUE;
    UINT_PTR m_nRepeatTimer = 0;
    COLORREF m_clrBorder = RGB(192, 192, 192);

private:
    LRESULT OnSetScrollInfo(BOOL redraw, const SCROLLINFO* info);
    LRESULT OnGetScrollInfo(SCROLLINFO* info) const;
    LRESULT OnEnableArrows(UINT arrows);
    void SendScroll(UINT code, int pos = 0);
    bool CanScroll() const;
    int CellLength() const;
    CRect BarRect() const;
    CRect PartRect(int part) const;
    void DrawPart(CDC* dc, CDC* skin, int part) const;
    int StateRow(int part) const;
    // Draws the bar again at once (outside WM_PAINT).
    void RedrawNow();
    void SetHotPart(int part);
    void SetShownPressed(int part);
    void StopRepeat();
    void Press(CPoint point);
};
