// CSSheetWnd: the owner-drawn grid window of every quote list, ranking, matrix and report list.
// A header row of columns over rows of cells; leading fixed columns and fixed rows stay in place
// while the rest scrolls by whole columns and whole rows. It paints itself through a memory
// bitmap, keeps its own selection, and tells its parent about the user's actions with WM_NOTIFY
// (records of tagSHEETNOTIFYSTR). Texts, rows, cells and icons are drawn through virtual
// operations, so a subclass can show rows whose cells it never stores.
#pragma once

#include "controls/sheet/sheet_header.h"
#include "controls/sheet/sheet_item.h"
#include "platform/winui/winui.h"

#include <vector>

// ---- extended style bits (Create, SetStyleEx) ----
constexpr DWORD SSS_HGRIDLINE = 0x0001;         // a line along the bottom of every cell
constexpr DWORD SSS_VGRIDLINE = 0x0002;         // a line along the right of every cell
constexpr DWORD SSS_MULTISELECT = 0x0008;       // Shift and Ctrl clicks select several rows
constexpr DWORD SSS_EXTERNALSCROLL = 0x0010;    // the bars belong to the parent (SWRM_SCROLLBARCTRL)
constexpr DWORD SSS_NOSCROLLBARS = 0x0020;      // never show either bar
constexpr DWORD SSS_NOVSCROLL = 0x0040;         // never show the vertical bar
constexpr DWORD SSS_NOHSCROLL = 0x0080;         // never show the horizontal bar
constexpr DWORD SSS_DISABLENOSCROLL = 0x0100;   // bars stay, disabled, when there is nothing to scroll
constexpr DWORD SSS_HSCROLLTOLAST = 0x0200;     // scroll right until only the last column is left
constexpr DWORD SSS_VSCROLLTOLAST = 0x0400;     // scroll down until only the last row is left
constexpr DWORD SSS_NOSELECTEDBK = 0x0800;      // selected rows keep their own background
constexpr DWORD SSS_WRAPPAGES = 0x1000;         // Page Up at the top goes to the last page, and back
constexpr DWORD SSS_NOCOLUMNMOVE = 0x2000;      // header columns cannot be moved

// ---- notification codes (tagSHEETNOTIFYSTR::hdr.code); values by slot, see the record ----
constexpr UINT SSN_LBUTTONDOWN = 1;    // row, column under the point, -, x, y
constexpr UINT SSN_RBUTTONDOWN = 2;    // row, column under the point, -, x, y
constexpr UINT SSN_DBLCLICK = 3;       // row, column under the point, -, x, y
constexpr UINT SSN_SELCHANGED = 4;     // the row just selected, or -1
constexpr UINT SSN_ITEMMOVED = 5;      // old index, -, new index
constexpr UINT SSN_UNSELECTING = 6;    // 1-based place in the selection list; nonzero answer keeps it
constexpr UINT SSN_UNSELECTED = 7;     // the same place
constexpr UINT SSN_ICONCLICK = 8;      // row, -1, -, x, y
constexpr UINT SSN_HOVER = 9;          // row or -1, column or -1, -, screen x, screen y
constexpr UINT SSN_COLUMNCLICK = 20;   // column, -, x, y
constexpr UINT SSN_COLUMNRCLICK = 21;  // column, -, x, y
constexpr UINT SSN_COLUMNMOVED = 22;   // old index, new index
constexpr UINT SSN_COLUMNSIZED = 23;   // column, -, x, y
constexpr UINT SSN_KEYDOWN = 40;       // virtual key, key flags (high word of the key message's lParam)
constexpr UINT SSN_HSCROLLED = 41;
constexpr UINT SSN_VSCROLLED = 42;

// What every WM_NOTIFY of a sheet carries: the header and five values whose meaning depends on
// the code (the comments above list them in order; points are the sheet's client coordinates
// unless noted). Values a code does not name are 0.
struct tagSHEETNOTIFYSTR {
    NMHDR hdr;
    int32_t nValue1;
    int32_t nValue2;
    int32_t nValue3;
    int32_t nValue4;
    int32_t nValue5;
};

// The registered message through which a sheet with external bars asks its parent (wParam: the
// bar, SB_HORZ or SB_VERT; lParam: a tagSCROLLBARREQSTR that lives for the call).
extern const UINT SWRM_SCROLLBARCTRL;

class CSSheetWnd;

// Operations of SWRM_SCROLLBARCTRL.
constexpr BYTE SSBR_GETCONTROL = 1;  // the parent writes its bar control into pScrollBar
constexpr BYTE SSBR_SHOW = 2;        // nValue: nonzero shows the bar, 0 hides it
constexpr BYTE SSBR_SETINFO = 3;     // the sheet is about to set the bar's scroll information
constexpr BYTE SSBR_VSCROLLED = 4;   // nValue: the WM_VSCROLL wParam, MAKELONG(code, position)

struct tagSCROLLBARREQSTR {
    BYTE nOperation;
    CSSheetWnd* pSender;
    CScrollBar* pScrollBar;  // null on entry; for SSBR_GETCONTROL the parent's answer
    int32_t nValue;
    int32_t nReserved;
};

// What DrawItem, DrawGrid and DrawIcon draw with.
struct tagSHEETITEMDRAWSTR {
    CDC* pDC;
    CRect rcArea;   // the row area, cut where the visible columns end
    CRect rcPaint;  // what is being repainted
    CRect rcItem;   // the row (DrawItem, DrawIcon) or the cell (DrawGrid)
    int nItem;
    int nColumn;    // set by DrawItem before each DrawGrid
};

// Orders rows by the text of one column, code unit by code unit (case-sensitive).
class CSXSheetItemCompare {
public:
    explicit CSXSheetItemCompare(int column) : m_nColumn(column) {}
    virtual ~CSXSheetItemCompare() = default;
    virtual bool operator()(const CSItem* a, const CSItem* b) const;
    // The comparison in two steps, for sorting many rows: each row's text read once with Key,
    // the texts then ordered with Less.
    CString Key(const CSItem* row) const;
    static bool Less(const CString& a, const CString& b) { return a.Compare(b) < 0; }

protected:
    int m_nColumn;
};

// The hit codes of the hit tests.
constexpr int SHT_NOWHERE = 0, SHT_DIVIDER = 1, SHT_COLUMN = 3, SHT_ITEM = 4, SHT_ICON = 5;

class CSSheetWnd : public CWnd {
    DECLARE_DYNAMIC(CSSheetWnd)

public:
    CSSheetWnd();
    ~CSSheetWnd() override;

    // ---- creation and appearance ----
    BOOL Create(DWORD style, DWORD style_ex, const RECT& rect, CWnd* parent, UINT id);
    void SetTextFont(const LOGFONT& font);
    void SetTextFont(CFont* font);
    void SetHeaderTextFont(const LOGFONT& font);
    void SetHeaderTextFont(CFont* font);
    void SetGridLine(int pen_style, int width, COLORREF color);
    int SetStyleEx(DWORD style_ex);
    DWORD GetStyleEx() const { return m_dwStyleEx; }
    int SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_crText; }
    int SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_crBk; }
    int SetSelectedBkColor(COLORREF color);
    COLORREF GetSelectedBkColor() const { return m_crSelectedBk; }
    int SetHeaderHeight(int height);
    int GetHeaderHeight() const;
    int SetHeaderBkColor(COLORREF color);
    COLORREF GetHeaderBkColor() const;
    int SetHeaderTextColor(COLORREF color);
    COLORREF GetHeaderTextColor() const;
    void SupportTrackItem(BOOL on) { m_bSupportTrackItem = on; }
    BOOL IsSupportTrackItem() const { return m_bSupportTrackItem; }
    void SetHoverTimerValue(DWORD ms) { m_dwHoverDelay = ms; }

    // ---- columns ----
    int SetColumnText(int column, LPCTSTR text);
    int SetColumnTextColor(int column, COLORREF color);
    int SetColumnBkColor(int column, COLORREF color);
    int SetColumnStyle(int column, WORD style);
    int SetColumnWidth(int column, int width);
    virtual int SetColumnFormat(int column, WORD format);
    int InsertColumn(int index, LPCTSTR text, WORD style = 0, WORD format = 0, int width = 80);
    // Deletes the column and its cell in every row; 0 for a bad column.
    virtual int DeleteColumn(int column);
    virtual int DeleteAllColumns(BOOL delete_items);
    virtual int SwapColumn(int a, int b);
    virtual int MoveColumn(int from, int to);
    int GetColumnCount() const;
    CString GetColumnText(int column) const;
    COLORREF GetColumnTextColor(int column) const;
    COLORREF GetColumnBkColor(int column) const;
    WORD GetColumnStyle(int column) const;
    int GetColumnWidth(int column) const;
    WORD GetColumnFormat(int column) const;
    BOOL IsValidColumn(int column) const;
    int GetFixedColumnCount() const { return m_nFixedColumnCount; }

    // ---- rows ----
    virtual int InsertItem(int index, CSItem* item);
    virtual int InsertItem(int index, LPCTSTR text, WORD style = 0, BYTE state = 0, int image = -1,
                           COLORREF text_color = SHEET_COLOR_NONE, COLORREF bk_color = SHEET_COLOR_NONE);
    virtual int DeleteItem(int item);
    virtual int DeleteAllItems();
    // Makes the row count `count` in one step: empty rows appended, or the last rows deleted as
    // DeleteItem deletes them, with one scroll-bar rebuild and one invalidation for the lot. For
    // a list that shows rows it never stores, and refills thousands of them at a time.
    int SetItemCount(int count);
    virtual int MoveItem(int from, int to);
    int SetItemStyle(int item, WORD style);
    WORD GetItemStyle(int item) const;
    int SetItemState(int item, BYTE state);
    BYTE GetItemState(int item) const;
    int SetItemHighLight(int item, BOOL on);
    int SetItemData(int item, LPVOID data);
    LPVOID GetItemData(int item) const;
    int SetItemTextColor(int item, COLORREF color);
    COLORREF GetItemTextColor(int item) const;
    int SetItemBkColor(int item, COLORREF color);
    COLORREF GetItemBkColor(int item) const;
    int SetItemDefaultHeight(int height);
    int GetItemDefaultHeight() const { return m_nItemDefaultHeight; }
    int SetItemHeight(int item, int height);
    int GetItemHeight(int item) const;
    int GetItemCount() const { return static_cast<int>(m_vItems.size()); }
    BOOL IsValidItem(int item) const { return item >= 0 && item < GetItemCount(); }
    int GetFixedItemCount() const { return m_nFixedItemCount; }

    // ---- cells ----
    int SetItemText(int item, int column, LPCTSTR text);
    int SetItemTextColor(int item, int column, COLORREF color);
    int SetItemBkColor(int item, int column, COLORREF color);
    int SetItemImage(int item, int column, int image);
    int SetItemState(int item, int column, BYTE state);
    int SetItemHighLight(int item, int column, BOOL on);
    int SetItem(int item, int column, LPCTSTR text, BYTE state, int image, COLORREF text_color, COLORREF bk_color);
    int SetItem(int item, int column, const tagSSTextItemGrid& grid);
    int SetItem(int item, int column, const tagSSListItemGrid& grid);
    int SetItem(int item, int column, const std::vector<CString>& texts, BYTE state, int image, COLORREF text_color,
                COLORREF bk_color);
    virtual CString GetItemText(int item, int column) const;
    COLORREF GetItemTextColor(int item, int column) const;
    COLORREF GetItemBkColor(int item, int column) const;
    int GetItemImage(int item, int column) const;
    BYTE GetItemState(int item, int column) const;
    BYTE GetItemType(int item, int column) const;
    tagSSBaseItemGrid* GetGridObject(int item, int column) const;

    // ---- redrawing (each does nothing when its target is not on screen) ----
    void RedrawHeader();
    void RedrawClient();
    void RedrawColumn(int column, BOOL to_right_and_bottom = FALSE);
    void RedrawItem(int item);
    void RedrawItems(int first, int last);
    void RedrawGrid(int item, int column);

    // ---- sorting: ascending by one column's texts; only the scrolling rows unless `all` ----
    int SortItems(int column, BOOL all = FALSE);

    // ---- selection ----
    virtual void SelectItem(int item);
    virtual void UnSelectItem();
    virtual void UnSelectItem(int item);
    int GetSelectedItemCount() const { return static_cast<int>(m_vSelectedItems.size()); }
    // The current index of the n-th selected row; -1 when there is none.
    int GetSelectedItem(int n) const;

    // ---- geometry ----
    int CalcColumnWidth(int column) const;
    int CalcColumnWidth(int from, int to) const;
    int CalcVisibleColumnsWidth(BOOL with_fixed) const;
    int CalcItemHeight(int item) const;
    virtual int CalcItemsHeight(int from, int to) const;
    void GetVisibleColumns(int& first, int& last) const;
    void GetVisibleItems(int& first, int& last) const;
    int GetVisibleColumnCount(int start, BOOL whole_only, BOOL with_fixed, BOOL backwards) const;
    virtual int GetVisibleItemCount(int start, BOOL whole_only, BOOL with_fixed, BOOL backwards) const;
    BOOL GetColumnVisibleRect(int column, CRect& rect) const;
    BOOL ColumnIsVisible(int column) const;
    virtual BOOL GetItemVisibleRect(int item, CRect& rect) const;
    virtual int ItemIsVisible(const CSItem* item) const;
    virtual BOOL ItemIsVisible(int item) const;
    BOOL GetGridVisibleRect(int item, int column, CRect& rect) const;
    int GetHScrollPos() const;
    int GetVScrollPos() const;

    // ---- hit tests (codes SHT_...) ----
    int HitTestHeader(CPoint point, int& column) const;
    int HitTestClient(CPoint point, int& item) const;
    BOOL HitTestIcon(CPoint point, const CRect& item_rect, int item) const;
    int HitTest(CPoint point, int& index) const;
    int PtInSubItem(CPoint point) const;

    // ---- scroll bars ----
    void SetHScrollBar();
    void SetVScrollBar();
    void ReSetScrollBar();
    CScrollBar* GetScrollBarCtrl(int bar) const override;
    virtual void ShowScrollBar(UINT bar, BOOL show);

    // ---- the row icon kind: 1 and 2 make a clickable square at the left of the row ----
    virtual int GetItemIcon(int item) const { return 0; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

    virtual void InitHeader();
    // ---- painting, on the memory device context ----
    virtual void DrawHeader(CDC* dc, const CRect& paint);
    virtual void DrawColumn(CDC* dc, int column, const CRect& rect);
    virtual void DrawColumnInvertTrack(CDC* dc);
    virtual void DrawClient(CDC* dc, const CRect& paint);
    virtual void DrawItem(tagSHEETITEMDRAWSTR* draw);
    virtual void DrawGrid(tagSHEETITEMDRAWSTR* draw);
    virtual void DrawIcon(tagSHEETITEMDRAWSTR* draw) {}
    // Inverts the row-drag marker on the window itself; twice restores what was there.
    virtual void OnItemInvertTracker(const CRect& rect);
    UINT GetDrawTextFormat(int column) const;
    virtual void InitMemDC(CDC* paint_dc, const CRect& rect);
    virtual void ReleaseMemDC();

    // ---- input ----
    virtual void SetCursor(int hit_code);
    virtual void ProcessVScrollHome();
    virtual void ProcessVScrollEnd();
    virtual void ProcessVScrollPrior();
    virtual void ProcessVScrollNext();
    virtual void ProcessVScrollUp();
    virtual void ProcessVScrollDown();
    virtual void ProcessHScrollLeft();
    virtual void ProcessHScrollRight();
    int CalcColumnOptimalWidth(int column, int first, int last);
    void OptimizeColumn(int column, BOOL visible_only);

    // A left press on a row: selection by the click's kind, notification 1, and a row drag.
    void ClickItem(int item, CPoint point);
    // A Shift click: the rows from the anchor to the clicked one follow the clicked row.
    void SelectRange(CSItem* clicked, int item);
    // Mouse moves while sizing a column and while dragging a row.
    void SizeColumn(CPoint point);
    void TrackItem(CPoint point);
    // Up and Down: the selection becomes that row, and the sheet scrolls a line when it is off screen.
    void MoveSelectionTo(int item, UINT scroll_code);

    // ---- selection internals ----
    void ClearAllSelectedItems();
    // Takes the row out of the selection list (notifications 6 and 7); a row being deleted leaves
    // the list whatever the parent answers.
    void DeleteSelectedItem(CSItem* item, BOOL deleting = FALSE);
    BOOL ItemIsSelected(int item) const;

    // ---- layout and scrolling internals ----
    void CalcClient();
    void CalcColumnsInfo();
    void CalcItemsInfo();
    void SetHScrollPos(int pos);
    void SetVScrollPos(int pos);
    // Gives a bar its range (0 to max, page 1) and position, showing or hiding it as it needs.
    void UpdateScrollBar(int bar, int max, int pos);
    // Where the bar's thumb is being dragged; `current` when the bar cannot tell.
    int TrackPosition(int bar, int current);
    // The last scrolling row drawn, whole, at the current position (rows are drawn whole only);
    // one before the first visible row when none is.
    int LastDrawnItem() const;
    // The drawn heights of the rows from `from` to `to`, both included.
    int DrawnItemsHeight(int from, int to) const;
    // After a vertical move from the rows old_first..old_last (as drawn), moves the pixels of the
    // rows still on screen to their new place and invalidates only what changed; FALSE, having
    // done nothing, when no row stays on screen.
    BOOL ScrollKeptItems(int old_first, int old_last);
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);

    CSItem* FindItem(int item) const { return IsValidItem(item) ? m_vItems[static_cast<size_t>(item)] : nullptr; }
    // Takes the rows from `first` on out of the sheet and destroys them, as DeleteItem does each.
    void DeleteItemsFrom(int first);
    // The current index of a row object (looked for at `hint` first); -1 when it is gone.
    int FindItemIndex(const CSItem* item, int hint = -1) const;
    virtual void __Destroy();

    // Sends WM_NOTIFY to the parent; its answer.
    LRESULT Notify(UINT code, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0, int v5 = 0);
    // Sends SWRM_SCROLLBARCTRL to the parent; the control it wrote, for SSBR_GETCONTROL.
    CScrollBar* RequestScrollBar(BYTE operation, int bar, int value) const;
    // Invalidates from the column's left edge to the right of the header and down to the bottom
    // of the row area, when the column is on screen.
    void InvalidateFromColumn(int column);
    // Invalidates from the row's top over the row area's width down to its bottom, when on screen.
    void InvalidateFromItem(int item);
    // Where the screen changes when the rows from `item` on are taken out, asked before they
    // go (a deleted last row leaves no row whose place could be asked after): that row's top, or
    // the top of the scrolling rows when it lies above the view (every row in view moves up);
    // -1 when it lies below the view.
    int ChangedTopFrom(int item) const;
    // Invalidates the row area from `top` down, unless top is -1.
    void InvalidateBelow(int top);

    // ---- state read by subclasses ----
    DWORD m_dwStyleEx = 0;
    SCROLLINFO m_siHorz{};
    int m_nFirstVisibleColumn = 0;
    int m_nLastVisibleColumn = -1;
    int m_nHScrollMax = 0;
    SCROLLINFO m_siVert{};
    int m_nFirstVisibleItem = 0;
    int m_nLastVisibleItem = -1;
    int m_nVScrollMax = 0;
    CDC m_MemDC;
    CBitmap m_MemBitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CFont m_TextFont;
    CFont m_HeaderFont;
    CPen m_GridPen;
    COLORREF m_crGridLine;
    CRect m_rcHeader;
    CRect m_rcClient;
    CSHeader* m_pHeader = nullptr;
    int m_nFixedColumnCount = 0;
    int m_nFixedColumnsWidth = 0;
    int m_nItemDefaultHeight = 20;
    std::vector<CSItem*> m_vItems;
    std::vector<CSItem*> m_vSelectedItems;  // not owned
    int m_nAnchorItem = -1;
    int m_nClickMode = 0;  // 0 plain, 1 range (Shift), 2 toggle (Ctrl)
    int m_nFixedItemCount = 0;
    int m_nFixedItemsHeight = 0;
    COLORREF m_crBk = RGB(255, 255, 255);
    COLORREF m_crSelectedBk;
    COLORREF m_crText;
    BOOL m_bSortChanged = FALSE;
    // Dragging: mode 1 sizing a column, 3 a pressed (maybe moving) header column, 4 a row.
    BOOL m_bDragging = FALSE;
    int m_nDragMode = 0;
    CPoint m_ptDragStart;
    CPoint m_ptDragLast;
    int m_nDragIndex = -1;
    int m_nDragTarget = -1;
    CRect m_rcDrag;
    BOOL m_bSupportTrackItem = FALSE;
    BOOL m_bColumnResized = FALSE;
    // Hover: the last mouse-move point and its tick count.
    CPoint m_ptLastMouse;
    BOOL m_bHoverPending = FALSE;
    DWORD m_dwLastMouseTick;
    DWORD m_dwHoverDelay = 500;

    static constexpr UINT_PTR kHoverTimer = 20210714;
};
