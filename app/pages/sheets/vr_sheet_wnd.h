// CVRSheetWnd: the virtual-row sheet of the quote lists, the integrated sort view and the review
// list. It keeps rows but no cell contents: every visible cell, the row icon and the mark after
// the name come from a VRSheetDelegate of the owning view. Columns carry data item numbers as
// their parameters. It adds a sort arrow in the header, an underline under the selected row and
// a keyboard selection that stays on the visible page.
#pragma once

#include "app/pages/sheets/sheet_skin.h"
#include "app/pages/sheets/vr_sheet_delegate.h"
#include "controls/sheet/sheet_wnd.h"

class CVRSheetWnd : public CSSheetWnd {
public:
    static constexpr int kSelectionPenSlot = 117;
    static constexpr int kMarkFontId = 16;
    static constexpr int kMarkColorSlot = 122;

    void SetDelegate(VRSheetDelegate* delegate) { m_pDelegate = delegate; }
    VRSheetDelegate* GetDelegate() const { return m_pDelegate; }

    void SetColumnParam(int column, DWORD value);
    DWORD GetColumnParam(int column) const;
    // Direction 1 ascending ("↑"), 2 descending ("↓"), other values no arrow. With a direction
    // above 0 and no index, the sort column is the first column carrying the parameter.
    void SetSortColumn(int column, DWORD param, int direction);
    int GetSortColumn() const { return m_nSortColumn; }
    int GetSortDirection() const { return m_nSortDirection; }
    // The whole rows of the default height that fit in the row area.
    int GetPageRowCount() const;
    void SetPageKeysEnabled(bool enabled) { m_bPageKeys = enabled; }
    // Reloads the pen and the row icons and repaints everything.
    virtual void UpdateSkin();

    void SelectItem(int item) override;
    int GetItemIcon(int item) const override;
    int GetSelectedRow() const { return m_nSelectedRow; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    // Also answers the inspection socket's question for the rows on screen (vr_sheet_probe.cpp).
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

    void DrawIcon(tagSHEETITEMDRAWSTR* draw) override;
    void DrawItem(tagSHEETITEMDRAWSTR* draw) override;
    void DrawGrid(tagSHEETITEMDRAWSTR* draw) override;
    void DrawColumn(CDC* dc, int column, const CRect& rect) override;

    void ProcessVScrollHome() override;
    void ProcessVScrollEnd() override;
    void ProcessVScrollPrior() override;
    void ProcessVScrollNext() override;
    void ProcessVScrollUp() override;
    void ProcessVScrollDown() override;

private:
    // The first and the last row on screen, partly shown rows included.
    void VisibleRange(int& first, int& last) const;
    // Drops every selection and selects the row.
    void MoveSelection(int row);
    // Page Up or Down: the selection keeps its place on the page.
    void PageAndKeepPlace(bool down);
    // The mark after the name of a name-column cell, placed by the column's alignment.
    void DrawMark(CDC* dc, const CRect& cell, int row, UINT format, int text_width);

    VRSheetDelegate* m_pDelegate = nullptr;
    CSheetSkin m_skin;
    CFont* m_pMarkFont = nullptr;
    int m_nSelectedRow = -1;
    int m_nSortColumn = -1;
    int m_nSortDirection = 0;
    bool m_bPageKeys = true;
};
