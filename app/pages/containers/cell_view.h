// CCellView: a container view that shows a grid of child views (its cells) in equal rectangles,
// draws the grid lines between them and passes activation, deactivation, redraws and in-process
// messages on to every cell. The multi-period and multi-symbol chart views derive from it: they
// choose the grid size and create the cells as child windows of the container.
#pragma once

#include "app/pages/base_view.h"

#include <cstdint>

#include <vector>

class CCellView : public CBaseView {
    DECLARE_DYNCREATE(CCellView)

public:
    static constexpr uint16_t kViewType = 15;

    CCellView();
    // The cells are child windows: they go with the container's window.
    ~CCellView() override;

    uint16_t GetViewType() override { return kViewType; }
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void OnMessage(XMessage* msg) override;

    // The cell whose rectangle first contains the point (client coordinates); null for none.
    CBaseView* CellFromPoint(CPoint point) const;
    // The index of the cell under a mouse press sent to this view or to one of its cells; -1
    // for none. `screen` receives the press's point in screen coordinates.
    int CellIndexOfPress(const MSG* msg, CPoint& screen) const;

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    const std::vector<CBaseView*>& GetCells() const { return m_cells; }
    const std::vector<CRect>& GetCellRects() const { return m_cellRects; }

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    // A new cell of the view type at the end of the list; false when the factory could not make one.
    bool AddCell(uint16_t view_type);
    // The last cell deactivated, given back to the view factory, then destroyed.
    void RemoveLastCell();

    int m_columns = 0;
    int m_rows = 0;
    // Row-major (row r, column c at r * columns + c); an entry may be null.
    std::vector<CBaseView*> m_cells;
    // One per grid position, row-major, 1 pixel inside the position; rebuilt by every layout.
    std::vector<CRect> m_cellRects;

private:
    static bool HasWindow(const CBaseView* cell) { return cell && cell->GetSafeHwnd(); }
};
