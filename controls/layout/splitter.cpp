// The splitter window's tables: views in cells, placed on every layout pass.
#include "controls/layout/splitter.h"

#include "controls/layout/splitter_wnd.h"

#include <algorithm>

// Keeps a tree of tables in which a cell holds a child table or a view, and moves the view windows
// to match. RecalcLayout opens one deferred positioning batch; LayOut carries it down the tree and
// PlaceView adds the windows that have to move. The searches recurse through the same tree, using
// dynamic_cast to tell these tables and cells from other kinds. Each table hands its owner window
// to the child tables it creates, and that window supplies the spacing and closes the views.
CSSplitter::CSSplitter(CSSplitterWnd* owner, CSSplitter* parent) : CSBaseSplitter(parent), m_pOwner(owner) { Init(); }

// The base table releases the cells without closing their views, so a derived window can
// drop a table and keep its views.
CSSplitter::~CSSplitter() = default;

// Cells made here can hold a view, which is what the casts in LayOut, GetViews and FindView look
// for.
CSBaseTableGrid* CSSplitter::NewGrid() { return new CSSplitterGrid; }
CSBaseTable* CSSplitter::NewChildTable() { return new CSSplitter(m_pOwner, this); }

void CSSplitter::ClearGrid(int row, int column) {
    auto* cell = dynamic_cast<CSSplitterGrid*>(GetGrid(row, column));
    if (cell && cell->GetView() && m_pOwner) {
        // The owner looks the closing view up in the tree to decide whether activation must move,
        // so the cell still has to hold it here. The pointer is dropped only afterwards, before
        // the base releases the cell.
        m_pOwner->DestroyView(cell->GetView());
        cell->SetView(nullptr);
    }
    CSBaseSplitter::ClearGrid(row, column);
}

void CSSplitter::RecalcLayout() {
    // The views of the whole tree move together; the spare entries cover windows a subclass adds.
    HDWP dwp = BeginDeferWindowPos(GetViewCount() + 3);
    LayOut(dwp);
    if (dwp) EndDeferWindowPos(dwp);
}

void CSSplitter::LayOut(HDWP& dwp) {
    CalcRowsHeight();
    CalcColsWidth();
    ForEachCell([&](CSBaseTableGrid* cell, const CRect& rect) {
        if (!cell) return;
        if (CSBaseTable* child = cell->GetChildTable()) {
            if (auto* splitter = dynamic_cast<CSSplitter*>(child)) {
                // The child needs its new rectangle before it lays itself out. It shares the
                // batch, whereas a table of another kind resizes by itself outside it.
                splitter->SetRect(rect);
                splitter->LayOut(dwp);
            } else {
                child->Resize(rect);
            }
        } else if (auto* grid = dynamic_cast<CSSplitterGrid*>(cell); grid && grid->GetView()) {
            PlaceView(grid->GetView(), rect, dwp);
        }
    });
}

void CSSplitter::PlaceView(CView* view, const CRect& cell, HDWP& dwp) {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd() || !view->GetSafeHwnd()) return;
    const int space = m_pOwner->GetSpace();
    // With a space of 1, a cell from (0,0) to (100,50) gives a view from (2,2) to (99,49), 97 by
    // 47 pixels.
    const CRect want(cell.left + space + 1, cell.top + space + 1, cell.right - space, cell.bottom - space);
    CRect now;
    view->GetWindowRect(&now);
    // Child windows are positioned in the owner's client coordinates, so the screen rectangle is
    // converted before comparing; a view already in place is left alone.
    m_pOwner->ScreenToClient(&now);
    if (now == want) return;
    // A cell smaller than its margins gives a negative size: width 2 with space 1 comes to -1,
    // which becomes 0.
    const int cx = std::max(0, want.Width()), cy = std::max(0, want.Height());
    constexpr UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    // DeferWindowPos may return a different handle, so the result goes back into the caller's
    // variable. With a null handle the view is moved directly.
    if (dwp) dwp = DeferWindowPos(dwp, view->GetSafeHwnd(), nullptr, want.left, want.top, cx, cy, flags);
    else view->SetWindowPos(nullptr, want.left, want.top, cx, cy, flags);
}

void CSSplitter::GetViews(std::vector<CView*>& views) const {
    for (const GridRow& cells : m_Grids)
        for (const CSBaseTableGrid* cell : cells) {
            if (!cell) continue;
            // The cast gives null for a cell without a child table, which then falls through to
            // its own view.
            if (const auto* child = dynamic_cast<const CSSplitter*>(cell->GetChildTable())) child->GetViews(views);
            else if (const auto* grid = dynamic_cast<const CSSplitterGrid*>(cell); grid && grid->GetView())
                views.push_back(grid->GetView());
        }
}

int CSSplitter::GetViewCount() const {
    std::vector<CView*> views;
    GetViews(views);
    return static_cast<int>(views.size());
}

CView* CSSplitter::GetFirstView() const {
    // No other cell is tried: an empty first cell gives null even when later cells hold views.
    const CSBaseTableGrid* cell = GetGrid(0, 0);
    if (!cell) return nullptr;
    if (const CSBaseTable* child = cell->GetChildTable()) {
        const auto* splitter = dynamic_cast<const CSSplitter*>(child);
        return splitter ? splitter->GetFirstView() : nullptr;
    }
    const auto* grid = dynamic_cast<const CSSplitterGrid*>(cell);
    return grid ? grid->GetView() : nullptr;
}

BOOL CSSplitter::FindView(CView* view, CSSplitter** table, CSSplitterGrid** cell) {
    if (!view) return FALSE;
    for (GridRow& cells : m_Grids)
        for (CSBaseTableGrid* c : cells) {
            if (!c) continue;
            if (auto* child = dynamic_cast<CSSplitter*>(c->GetChildTable())) {
                if (child->FindView(view, table, cell)) return TRUE;
            } else if (auto* grid = dynamic_cast<CSSplitterGrid*>(c); grid && grid->GetView() == view) {
                // Either output pointer may be null, and both are written only when the view is
                // found.
                if (table) *table = this;
                if (cell) *cell = grid;
                return TRUE;
            }
        }
    return FALSE;
}

BOOL CSSplitter::FindView(CView* view, CSSplitter** table, int& row, int& column) {
    CSSplitter* owner_table = nullptr;
    CSSplitterGrid* found = nullptr;
    if (!FindView(view, &owner_table, &found)) return FALSE;
    // The row and column count within the innermost table holding the view, not the root, and stay
    // untouched on failure.
    for (int r = 0; r < owner_table->GetRows(); ++r)
        for (int c = 0; c < owner_table->GetColumns(); ++c)
            if (owner_table->GetGrid(r, c) == found) {
                if (table) *table = owner_table;
                row = r, column = c;
                return TRUE;
            }
    return FALSE;
}

CSSplitter* CSSplitter::FindFoldSplitter(unsigned mask) {
    if (m_nFoldTypeMask & mask) return this;
    for (GridRow& cells : m_Grids)
        for (CSBaseTableGrid* cell : cells)
            if (auto* child = cell ? dynamic_cast<CSSplitter*>(cell->GetChildTable()) : nullptr)
                if (CSSplitter* found = child->FindFoldSplitter(mask)) return found;
    return nullptr;
}

void CSSplitter::SetActivePane(int row, int column) { SetActivePane(dynamic_cast<CSSplitterGrid*>(GetGrid(row, column))); }

void CSSplitter::SetActivePane(CSSplitterGrid* cell) {
    // A cell holding a child table is ignored.
    if (cell && !cell->GetChildTable() && m_pOwner) m_pOwner->SetActivePane(cell->GetView());
}
