// CDBMatrixSheetWnd: the grid of the two-period matrix. Its data cells are list cells holding the
// names of a cell's members, laid out as a small grid of name slots; a cell whose names do not
// fit shows a page of them with two arrow icons and a zoom icon. Header and row-header texts
// hold up to two lines, each with an optional colour tag ("[BkColor=1]") that fills its half.
// The sheet keeps one selected cell and one selected name in it.
#pragma once

#include "controls/sheet/sheet_wnd.h"

#include <vector>

class CxImage;

// Notifications of the sheet besides the base sheet's (the zoom icon of a cell).
constexpr UINT SSN_DBMATRIX_ZOOM = 24;

class CDBMatrixSheetWnd : public CSSheetWnd {
public:
    static constexpr int kSelectionPenSlot = 120;
    static constexpr int kSelectedNameSlot = 119;
    static constexpr int kTagSlots[3] = {125, 123, 124};  // [BkColor=0], [BkColor=1], [BkColor=2]
    static constexpr int kIconSize = 20;
    // The slots are as wide as this sample in the cell font.
    static constexpr const wchar_t* kSlotSample = L"四个汉字名称";
    static constexpr int kNameChars = 6;
    enum Icon { kIconNone = -1, kIconUp = 0, kIconDown = 1, kIconZoom = 2 };

    CDBMatrixSheetWnd();
    ~CDBMatrixSheetWnd() override;

    // The pen and the three icons ("up.png", "down.png", "zoom.png" of the resource folder).
    void LoadResources();
    void UpdateSkin();

    int GetSelectedRow() const { return m_selectedRow; }
    int GetSelectedColumn() const { return m_selectedColumn; }
    int GetSelectedName() const { return m_selectedName; }

    // The index in the cell's whole list of the name whose slot (as last drawn) holds the point.
    int HitNameIndex(CPoint point, int row, int column) const;
    // kIconUp, kIconDown, kIconZoom, or kIconNone.
    int HitIcon(CPoint point, int row, int column) const;
    // False only for a list cell whose names overflow what it shows.
    bool CellFits(int row, int column) const;
    void PageNames(int row, int column, bool forward);
    // Puts the names into the cell as a list cell. The page shown is kept; when the new list is
    // shorter than where that page starts, the cell goes to its last page.
    void SetCellNames(int row, int column, const std::vector<CString>& names);

    // The text drawn of a tagged line, and the palette slot of its tag (-1 none).
    static CString UntaggedText(const CString& line);
    static int TagSlot(const CString& line);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;

    void DrawColumn(CDC* dc, int column, const CRect& rect) override;
    void DrawItem(tagSHEETITEMDRAWSTR* draw) override;
    void DrawGrid(tagSHEETITEMDRAWSTR* draw) override;

private:
    tagSSListItemGrid* ListCell(int row, int column) const;
    void ResetSelection();
    void SelectRowByClick(int row);
    COLORREF CellTextColor(int row, int column) const;
    void DrawListCell(tagSHEETITEMDRAWSTR* draw, tagSSListItemGrid& cell);
    void LayoutNames(CDC* dc, tagSSListItemGrid& cell, const CRect& rect, bool selected);
    void DrawTextCell(tagSHEETITEMDRAWSTR* draw);
    // A line filled with its tag's colour and its text centred.
    void DrawTaggedLine(CDC* dc, const CRect& rect, const CString& line);
    // Upper and lower halves of the rectangle for the text's two lines; true when there are two.
    bool DrawTwoLines(CDC* dc, const CRect& rect, const CString& text);

    CPen m_selectionPen;
    int m_selectedRow = -1;
    int m_selectedColumn = -1;
    int m_selectedName = -1;
    CxImage* m_images[3] = {nullptr, nullptr, nullptr};  // up, down, zoom; the image cache owns them
    int m_marginX = 4;
    int m_marginY = 2;
};
