// The tables of the splitter window: proportional layout tables whose content cells each hold
// one view, a child window of the splitter window. Laying a table out moves the views into
// their cells; clearing a cell closes its view.
#pragma once

#include "controls/layout/base_splitter.h"
#include "platform/winui/winuser.h"

#include <vector>

class CView;
class CSSplitterWnd;

class CSSplitterGrid : public CSBaseSplitterGrid {
public:
    void SetView(CView* view) { m_pView = view; }
    CView* GetView() const { return m_pView; }

protected:
    CView* m_pView = nullptr;
};

class CSSplitter : public CSBaseSplitter {
public:
    CSSplitter(CSSplitterWnd* owner, CSSplitter* parent);
    ~CSSplitter() override;

    CSSplitterWnd* GetOwner() const { return m_pOwner; }
    // Moves every view of the tree into its cell, in one deferred positioning.
    void RecalcLayout() override;

    // ---- finding views: depth first, cells row by row ----
    void GetViews(std::vector<CView*>& views) const;
    int GetViewCount() const;
    // The view of the first cell of the first row, at every level down.
    CView* GetFirstView() const;
    BOOL FindView(CView* view, CSSplitter** table, CSSplitterGrid** cell);
    BOOL FindView(CView* view, CSSplitter** table, int& row, int& column);
    // This table when its fold type mask has a bit of `mask`, else the first such child table.
    CSSplitter* FindFoldSplitter(unsigned mask);
    void SetActivePane(int row, int column);
    void SetActivePane(CSSplitterGrid* cell);

protected:
    CSBaseTableGrid* NewGrid() override;
    CSBaseTable* NewChildTable() override;
    // Closes the cell's view through the owner window, then releases the cell.
    void ClearGrid(int row, int column) override;

    CSSplitterWnd* m_pOwner;

private:
    // The layout of this table and its children, adding the moves of the views to `dwp`.
    void LayOut(HDWP& dwp);
    void PlaceView(CView* view, const CRect& cell, HDWP& dwp);
};
