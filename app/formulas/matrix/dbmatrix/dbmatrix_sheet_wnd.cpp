/*
 * Draws a sheet whose cells can hold lists of names, and finds out which name or icon the mouse
 * hits. LayoutNames does the central work during painting: it places the names in slots and stores
 * their rectangles, the number shown and the icon squares in the cell. Hit tests, paging and
 * SetCellNames read these stored values, so they go by the last painted layout. Mouse handlers
 * keep the selected row, column and name, which the drawing code marks, and pass clicks on through
 * Notify. Header and text cells can carry a tag that sets the background of a line.
 */
#include "app/formulas/matrix/dbmatrix/dbmatrix_sheet_wnd.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_image.h"
#include "app/pages/sheets/sheet_drawing.h"
#include "base/common/xpath.h"
#include "controls/sheet/sheet_item.h"
#include "platform/image/ximage.h"

#include <algorithm>

namespace {

constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
// Text cells beyond the first column keep their text in a band this high.
constexpr int kTextBand = 50;
constexpr int kTextCellInset = 4;
constexpr int kMinDrawWidth = 6;
// Entry i of kTags belongs to entry i of kTagPalette, so both arrays have to be changed together.
constexpr const wchar_t* kTags[3] = {L"[BkColor=1]", L"[BkColor=2]", L"[BkColor=0]"};
constexpr int kTagPalette[3] = {123, 124, 125};

bool meets(const CRect& a, const CRect& b)
{
    CRect meet;
    return meet.IntersectRect(&a, &b) != FALSE;
}

// The text split at its first line break; the lower line is empty without one.
void split_lines(const CString& text, CString& upper, CString& lower, bool& two)
{
    // Just the first break counts; a further one stays in the lower line. The text A\nB gives A
    // and B, and a text without a break goes to the upper line whole.
    const int at = text.Find(L'\n');
    two = at >= 0;
    upper = two ? text.Left(at) : text;
    lower = two ? text.Mid(at + 1) : CString();
}

}  // namespace

CDBMatrixSheetWnd::CDBMatrixSheetWnd() { LoadResources(); }

CDBMatrixSheetWnd::~CDBMatrixSheetWnd() = default;

void CDBMatrixSheetWnd::LoadResources()
{
    // The pen still owns its old handle when the skin changes, and a GDI object has to be released
    // before CreatePen attaches a new one.
    m_selectionPen.DeleteObject();
    m_selectionPen.CreatePen(PS_SOLID, 1, XGetColor(kSelectionPenSlot));
    // The order has to match rcOwner and the icon codes HitIcon returns, because LayoutNames draws
    // image i into square i.
    const char* files[3] = {"up.png", "down.png", "zoom.png"};
    for (int i = 0; i < 3; ++i) m_images[i] = XGetImage(XPath::GetResPath() + "/" + files[i]);
}

void CDBMatrixSheetWnd::UpdateSkin()
{
    LoadResources();
    if (m_hWnd) Invalidate(TRUE);
}

// Cuts at the first opening bracket, whatever follows it, so a text for display can't contain one
// itself.
CString CDBMatrixSheetWnd::UntaggedText(const CString& line)
{
    const int at = line.Find(L'[');
    return at < 0 ? line : line.Left(at);
}

// Gives the palette slot for the line's tag, or -1 without one. A header ending in [BkColor=0]
// matches the third tag and gets slot 125.
int CDBMatrixSheetWnd::TagSlot(const CString& line)
{
    for (int i = 0; i < 3; ++i)
        if (line.Find(kTags[i]) >= 0) return kTagPalette[i];
    return -1;
}

// ---- cells ----

tagSSListItemGrid* CDBMatrixSheetWnd::ListCell(int row, int column) const
{
    tagSSBaseItemGrid* grid = GetGridObject(row, column);
    return grid && grid->nType == SHEET_GRID_LIST ? static_cast<tagSSListItemGrid*>(grid) : nullptr;
}

int CDBMatrixSheetWnd::HitNameIndex(CPoint point, int row, int column) const
{
    const tagSSListItemGrid* cell = ListCell(row, column);
    if (!cell) return -1;
    for (size_t k = 0; k < cell->vItemRects.size(); ++k) {
        if (!cell->vItemRects[k].PtInRect(point)) continue;
        // Rectangle k belongs to name nFirstShown + k: with 15 as first shown name, slot 3 is name
        // 18. The names may have been replaced since the last painting, so an index past the end
        // counts as no hit.
        const int index = cell->nFirstShown + static_cast<int>(k);
        return index < static_cast<int>(cell->vItems.size()) ? index : -1;
    }
    return -1;
}

int CDBMatrixSheetWnd::HitIcon(CPoint point, int row, int column) const
{
    const tagSSListItemGrid* cell = ListCell(row, column);
    if (!cell) return kIconNone;
    // LayoutNames empties the squares when the names fit, and an empty rectangle contains no
    // point, so such a cell reports no icon.
    for (int i = 0; i < 3; ++i)
        if (cell->rcOwner[i].PtInRect(point)) return i;
    return kIconNone;
}

// The shown count is the capacity of the cell when the names fit and can then exceed their number,
// hence the comparison with greater or equal. Cells without a list count as fitting.
bool CDBMatrixSheetWnd::CellFits(int row, int column) const
{
    const tagSSListItemGrid* cell = ListCell(row, column);
    return !cell || cell->nShownCount >= static_cast<int>(cell->vItems.size());
}

// Moves by whole pages and leaves the repainting to the caller. With 30 names and 11 shown the
// start goes 0, 11, 22 and stops there, since 22 + 11 is past the end. Going back stops at 0 even
// if the page size has changed in between.
void CDBMatrixSheetWnd::PageNames(int row, int column, bool forward)
{
    tagSSListItemGrid* cell = ListCell(row, column);
    if (!cell) return;
    const int count = static_cast<int>(cell->vItems.size());
    if (forward) {
        if (cell->nFirstShown + cell->nShownCount < count) cell->nFirstShown += cell->nShownCount;
    } else if (cell->nFirstShown > 0) {
        cell->nFirstShown = std::max(0, cell->nFirstShown - cell->nShownCount);
    }
}

void CDBMatrixSheetWnd::SetCellNames(int row, int column, const std::vector<CString>& names)
{
    tagSSListItemGrid list;
    list.vItems.reserve(names.size());
    for (const CString& name : names) {
        tagSSTextItemGrid entry;
        entry.strText = name;
        list.vItems.push_back(std::move(entry));
    }
    // The view writes the names again on each refresh. Replacing the whole cell would lose
    // nFirstShown and throw a user who has paged forward back to the first page.
    if (ListCell(row, column)) {
        // A copy keeps the cell's layout; only the names are replaced.
        tagSSListItemGrid* cell = ListCell(row, column);
        cell->vItems = std::move(list.vItems);
    } else {
        SetItem(row, column, list);
    }
    // Looked up again because SetItem may just have created the cell.
    tagSSListItemGrid* cell = ListCell(row, column);
    if (!cell) return;
    // A page that starts past the new end would show nothing, count as fitting and offer no
    // arrow back: the cell goes to its last page.
    const int count = static_cast<int>(cell->vItems.size());
    if (cell->nFirstShown >= count) {
        const int page = std::max(cell->nShownCount, 1);
        // The integer division rounds down to the start of a page. With 20 names left, 11 per page
        // and an old start of 22, 19 / 11 * 11 gives 11, so names 11 to 19 are shown. A cell that
        // has no shown count yet starts at 0.
        cell->nFirstShown = count == 0 || cell->nShownCount <= 0 ? 0 : (count - 1) / page * page;
    }
}

// ---- mouse ----

int CDBMatrixSheetWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (const int r = CSSheetWnd::OnCreate(cs); r != 0) return r;
    CSSheetWnd::ShowScrollBar(SB_VERT, FALSE);
    return 0;
}

// The value -1 stands for no selection; no cell gets a frame and no name a mark in drawing.
void CDBMatrixSheetWnd::ResetSelection() { m_selectedRow = m_selectedColumn = m_selectedName = -1; }

void CDBMatrixSheetWnd::SelectRowByClick(int row)
{
    CSItem* clicked = FindItem(row);
    // Shift extends the selection from the anchor and leaves the anchor in place, so a second
    // Shift click starts from the same row. Without a valid anchor the click is treated as one of
    // the cases below.
    if ((m_dwStyleEx & SSS_MULTISELECT) && GetKeyState(VK_SHIFT) < 0 && IsValidItem(m_nAnchorItem)) {
        SelectRange(clicked, row);
        return;
    }
    // Ctrl toggles the row, keeps the other selected rows and makes this row the new anchor.
    // GetKeyState is negative while the key is down.
    if ((m_dwStyleEx & SSS_MULTISELECT) && GetKeyState(VK_CONTROL) < 0) {
        if (ItemIsSelected(row)) UnSelectItem(row);
        else SelectItem(row);
        m_nClickMode = 2;
        m_nAnchorItem = FindItemIndex(clicked, row);
        return;
    }
    ClearAllSelectedItems();
    SelectItem(FindItemIndex(clicked, row));
    m_nClickMode = 0;
    m_nAnchorItem = FindItemIndex(clicked, row);
}

void CDBMatrixSheetWnd::OnLButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    if (m_bDragging) return;
    ResetSelection();
    int index = -1;
    const int code = HitTest(point, index);
    // Clicks on the header keep the base behaviour, such as dragging a divider.
    if (code == SHT_DIVIDER || code == SHT_COLUMN) return CSSheetWnd::OnLButtonDown(flags, point);
    if (code == SHT_ICON) {
        ClearAllSelectedItems();
        SelectItem(index);
        m_selectedRow = index;
        m_selectedName = HitNameIndex(point, index, -1);
        Notify(SSN_ICONCLICK, index, -1, m_selectedName, point.x, point.y);
        return;
    }
    if (code != SHT_ITEM) return;
    SelectRowByClick(index);
    const int column = PtInSubItem(point);
    const int name = HitNameIndex(point, index, column);
    // The selection is stored before Notify, so a handler that asks the sheet already gets the
    // clicked cell.
    m_selectedRow = index;
    m_selectedColumn = column;
    m_selectedName = name;
    Notify(SSN_LBUTTONDOWN, index, column, name, point.x, point.y);
    // The icons are served just in sheets with the multi-select style. Paging is done here and
    // redraws the one cell; zooming is left to the receiver of the notification.
    if (m_dwStyleEx & SSS_MULTISELECT) {
        switch (HitIcon(point, index, column)) {
            case kIconZoom: Notify(SSN_DBMATRIX_ZOOM, index, column, -1, point.x, point.y); break;
            case kIconUp: PageNames(index, column, false); RedrawGrid(index, column); break;
            case kIconDown: PageNames(index, column, true); RedrawGrid(index, column); break;
            default: break;
        }
    }
    RedrawItem(index);
    // The row is tested again because the notifications above can run handlers that change the
    // rows. From here on the mouse is captured for dragging the row.
    if (!m_bSupportTrackItem || !IsValidItem(index)) return;
    SetCapture();
    m_bDragging = TRUE;
    m_nDragMode = SHT_ITEM;
    m_nDragIndex = index;
    m_ptDragStart = m_ptDragLast = point;
    m_rcDrag.SetRectEmpty();
}

void CDBMatrixSheetWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    SetFocus();
    int index = -1;
    const int code = HitTest(point, index);
    if (code == SHT_DIVIDER) {
        OptimizeColumn(index, TRUE);
    } else if (code == SHT_ITEM) {
        const int column = PtInSubItem(point);
        Notify(SSN_DBLCLICK, index, column, HitNameIndex(point, index, column), point.x, point.y);
    }
    // Goes to CWnd rather than CSSheetWnd, so the base sheet doesn't handle the same double click
    // a second time.
    CWnd::OnLButtonDblClk(flags, point);
}

void CDBMatrixSheetWnd::OnRButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    ResetSelection();
    int index = -1;
    const int code = m_bDragging ? SHT_NOWHERE : HitTest(point, index);
    if (code == SHT_COLUMN && index >= 0) {
        Notify(SSN_COLUMNRCLICK, index, 0, point.x, point.y);
    } else if (code == SHT_ITEM) {
        // A right click on a row keeps a selection of two or more rows, so a command can apply to
        // them; a smaller one is replaced by the clicked row.
        if (GetSelectedItemCount() < 2) {
            ClearAllSelectedItems();
            SelectItem(index);
        }
        const int column = PtInSubItem(point);
        const int name = HitNameIndex(point, index, column);
        Notify(SSN_RBUTTONDOWN, index, column, name, point.x, point.y);
        m_selectedRow = index;
        m_selectedColumn = column;
        m_selectedName = name;
    }
    CWnd::OnRButtonDown(flags, point);
}

// ---- drawing ----

COLORREF CDBMatrixSheetWnd::CellTextColor(int row, int column) const
{
    const CSItem* item = FindItem(row);
    // The cell's own colour comes first, then the row's, then the sheet's default m_crText, which
    // also serves when the row doesn't exist.
    COLORREF color = item ? item->GetGridTextColor(column) : SHEET_COLOR_NONE;
    if (color == SHEET_COLOR_NONE && item) color = item->GetTextColor();
    return color == SHEET_COLOR_NONE ? m_crText : color;
}

void CDBMatrixSheetWnd::DrawTaggedLine(CDC* dc, const CRect& rect, const CString& line)
{
    // The fill has to come before the text, or it would cover it. Without a tag the background is
    // left alone.
    if (const int slot = TagSlot(line); slot >= 0) dc->FillSolidRect(&rect, XGetColor(slot));
    CRect text = rect;
    dc->DrawText(UntaggedText(line), &text, kCentredLine);
}

// The result tells DrawColumn whether to draw a line between the halves. The lines can have
// different tags, so the upper and the lower half may get different backgrounds.
bool CDBMatrixSheetWnd::DrawTwoLines(CDC* dc, const CRect& rect, const CString& text)
{
    CString upper, lower;
    bool two = false;
    split_lines(text, upper, lower, two);
    if (!two) {
        DrawTaggedLine(dc, rect, upper);
        return false;
    }
    const int middle = rect.top + rect.Height() / 2;
    DrawTaggedLine(dc, CRect(rect.left, rect.top, rect.right, middle), upper);
    DrawTaggedLine(dc, CRect(rect.left, middle, rect.right, rect.bottom), lower);
    return true;
}

void CDBMatrixSheetWnd::DrawColumn(CDC* dc, int column, const CRect& rect)
{
    CPen* old_pen = dc->SelectObject(&m_GridPen);
    FillColumnBackground(dc, rect, GetColumnBkColor(column), GetHeaderBkColor());
    dc->Draw3dRect(&rect, m_crGridLine, m_crGridLine);
    // A very narrow column gets background and frame but no text; the pen has to be put back on
    // this early way out too.
    if (rect.Width() < kMinDrawWidth) {
        dc->SelectObject(old_pen);
        return;
    }
    const COLORREF own = GetColumnTextColor(column);
    const COLORREF old_text = own != SHEET_COLOR_NONE ? dc->SetTextColor(own) : SHEET_COLOR_NONE;
    const CString text = GetColumnText(column);
    if (column == 0) {
        DrawTaggedLine(dc, rect, text);
    } else {
        CRect area = rect;
        area.DeflateRect(0, 1);
        if (DrawTwoLines(dc, area, text)) {
            // Uses the same area and formula as DrawTwoLines, so the line falls on the seam of the
            // halves: a header from 0 to 50 gives an area from 1 to 49 and a middle of 25.
            const int middle = area.top + area.Height() / 2;
            dc->MoveTo(rect.left, middle);
            dc->LineTo(rect.right, middle);
        }
    }
    if (own != SHEET_COLOR_NONE) dc->SetTextColor(old_text);
    dc->SelectObject(old_pen);
}

void CDBMatrixSheetWnd::DrawItem(tagSHEETITEMDRAWSTR* draw)
{
    const CSItem* row = FindItem(draw->nItem);
    if (!row) return;
    CDC* dc = draw->pDC;
    if (row->GetBkColor() != SHEET_COLOR_NONE && row->GetBkColor() != m_crBk) dc->FillSolidRect(&draw->rcItem, row->GetBkColor());
    const COLORREF row_text = row->GetTextColor();
    const COLORREF old = row_text != SHEET_COLOR_NONE ? dc->SetTextColor(row_text) : SHEET_COLOR_NONE;
    const CRect row_rect = draw->rcItem;
    CRect selected;
    // rcItem.left moves along as a cursor: widths of 80 and 120 put the cells at 0 to 80 and 80 to
    // 200. A cell outside the paint area isn't drawn but still moves the cursor, or the cells
    // after it would land in the wrong place.
    auto walk = [&](int first, int last) {
        for (int c = first; c <= last && c < GetColumnCount() && draw->rcItem.left < draw->rcArea.right; ++c) {
            draw->rcItem.right = draw->rcItem.left + CalcColumnWidth(c);
            draw->nColumn = c;
            if (meets(draw->rcItem, draw->rcPaint)) DrawGrid(draw);
            if (draw->nItem == m_selectedRow && c == m_selectedColumn && c >= m_nFixedColumnCount) selected = draw->rcItem;
            draw->rcItem.left = draw->rcItem.right;
        }
    };
    draw->rcItem.left = draw->rcArea.left;
    // The fixed columns come first at the left edge, and the scrolled ones follow from the first
    // visible column, directly beside them.
    walk(0, m_nFixedColumnCount - 1);
    if (IsValidColumn(m_nFirstVisibleColumn)) walk(m_nFirstVisibleColumn, m_nLastVisibleColumn);
    // The caller's rectangle is restored after the walk. The frame is drawn last, so cells painted
    // later can't cover its edges; the null brush keeps the names inside it visible.
    draw->rcItem = row_rect;
    if (!selected.IsRectEmpty()) {
        CPen* old_pen = dc->SelectObject(&m_selectionPen);
        CGdiObject* old_brush = dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(&selected);
        dc->SelectObject(old_brush);
        dc->SelectObject(old_pen);
    }
    if (row_text != SHEET_COLOR_NONE) dc->SetTextColor(old);
}

void CDBMatrixSheetWnd::DrawGrid(tagSHEETITEMDRAWSTR* draw)
{
    tagSSBaseItemGrid* grid = GetGridObject(draw->nItem, draw->nColumn);
    if (grid && grid->nType == SHEET_GRID_LIST) return DrawListCell(draw, *static_cast<tagSSListItemGrid*>(grid));
    if (grid && grid->nType == SHEET_GRID_TEXT) return DrawTextCell(draw);
    CSSheetWnd::DrawGrid(draw);
}

void CDBMatrixSheetWnd::DrawListCell(tagSHEETITEMDRAWSTR* draw, tagSSListItemGrid& cell)
{
    CDC* dc = draw->pDC;
    const CRect& rect = draw->rcItem;
    const int saved = dc->SaveDC();
    // Names are drawn in slots of a fixed size and could reach past the cell, so drawing is
    // clipped to it until RestoreDC.
    dc->IntersectClipRect(&rect);
    const CSItem* row = FindItem(draw->nItem);
    if (cell.crBk != SHEET_COLOR_NONE && (!row || cell.crBk != row->GetBkColor())) dc->FillSolidRect(&rect, cell.crBk);
    const COLORREF old = dc->SetTextColor(CellTextColor(draw->nItem, draw->nColumn));
    LayoutNames(dc, cell, rect, draw->nItem == m_selectedRow && draw->nColumn == m_selectedColumn);
    dc->SetTextColor(old);
    DrawCellGridLines(dc, &m_GridPen, m_dwStyleEx, rect);
    dc->RestoreDC(saved);
}

// Fills in the layout the hit tests use. The slot size comes from a sample text, so the names
// stand in even columns whatever their length.
void CDBMatrixSheetWnd::LayoutNames(CDC* dc, tagSSListItemGrid& cell, const CRect& rect, bool selected)
{
    CRect area = rect;
    area.DeflateRect(m_marginX / 2, m_marginY);
    const CSize sample = dc->GetTextExtent(kSlotSample);
    const int slot_w = sample.cx + m_marginX, slot_h = sample.cy + m_marginY;
    const int per_line = slot_w > 0 ? std::max(0, area.Width()) / slot_w : 0;
    const int lines = slot_h > 0 ? std::max(0, area.Height()) / slot_h : 0;
    const int capacity = per_line * lines;
    const int count = static_cast<int>(cell.vItems.size());
    const bool overflow = capacity < count;
    cell.vItemRects.clear();
    // On overflow one slot is given up, since the icons take the bottom right corner. An area of
    // 380 by 100 with slots of 90 by 22 holds 4 by 4 = 16 names; with 30 names 15 are shown. If
    // nothing fits the count is 0, and the loop below doesn't divide by a per_line of 0.
    cell.nShownCount = overflow ? std::max(0, capacity - 1) : capacity;
    for (int k = 0; k < cell.nShownCount; ++k) {
        const int index = cell.nFirstShown + k;
        // The last page may have fewer names than slots; vItemRects then holds just the slots in
        // use.
        if (index >= count) break;
        const int x = area.left + (k % per_line) * slot_w, y = area.top + (k / per_line) * slot_h;
        CRect slot(x, y, x + slot_w, y + slot_h);
        if (selected && index == m_selectedName) dc->FillSolidRect(&slot, XGetColor(kSelectedNameSlot));
        dc->DrawText(cell.vItems[static_cast<size_t>(index)].strText.Left(kNameChars), &slot,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        cell.vItemRects.push_back(slot);
    }
    if (!overflow) {
        // Old squares would still answer to clicks after the names fit again.
        for (CRect& r : cell.rcOwner) r.SetRectEmpty();
        return;
    }
    // Zoom, up and down along the bottom edge at the right end.
    const int offsets[3] = {40, 20, 60};  // from the right edge to each square's left: up, down, zoom
    for (int i = 0; i < 3; ++i) {
        CRect& square = cell.rcOwner[i];
        // With a right edge of 400 the squares start at 340 for zoom, 360 for up and 380 for down.
        // They are set before the image is tested, so an icon without an image can still be
        // clicked.
        square.SetRect(area.right - offsets[i], area.bottom - kIconSize, area.right - offsets[i] + kIconSize, area.bottom);
        const CxImage* image = m_images[i];
        if (!image || !image->IsValid()) continue;
        const int height = static_cast<int>(image->GetHeight());
        image->Draw(dc->GetSafeHdc(), square.left + 2, square.top + (square.Height() - height) / 2);
    }
}

void CDBMatrixSheetWnd::DrawTextCell(tagSHEETITEMDRAWSTR* draw)
{
    CDC* dc = draw->pDC;
    const CRect& cell = draw->rcItem;
    const CSItem* row = FindItem(draw->nItem);
    const COLORREF bk = row ? row->GetGridBkColor(draw->nColumn) : SHEET_COLOR_NONE;
    if (bk != SHEET_COLOR_NONE && row && bk != row->GetBkColor()) dc->FillSolidRect(&cell, bk);
    if (cell.Width() > kMinDrawWidth) {
        const COLORREF old = dc->SetTextColor(CellTextColor(draw->nItem, draw->nColumn));
        CRect text = cell;
        if (draw->nColumn > 0) {
            text.DeflateRect(kTextCellInset, 0);
            const int middle = cell.top + cell.Height() / 2;
            // The band stays centred however high the row is: a cell from 0 to 112 has its middle
            // at 56 and the band from 31 to 81, which leaves 25 pixels for each of two lines.
            // Column 0 uses the full height instead.
            text.top = middle - kTextBand / 2;
            text.bottom = middle + kTextBand / 2;
        }
        DrawTwoLines(dc, text, GetItemText(draw->nItem, draw->nColumn));
        dc->SetTextColor(old);
    }
    DrawCellGridLines(dc, &m_GridPen, m_dwStyleEx, cell);
}
