// The layout editor: the cell menu's commands reshape the current user page around its active
// cell (insert and delete rows and columns, split a cell, merge it into a neighbour, size it,
// change its view) and save the page at once. System pages are not edited.
#include "app/pages/base_view.h"
#include "app/pages/editor/cell_dialogs.h"
#include "app/pages/page_frame.h"
#include "app/pages/view_manager.h"

#include <boost/serialization/singleton.hpp>

namespace {

CViewManager& factory() { return boost::serialization::singleton<CViewManager>::get_mutable_instance(); }

CSSplitterGrid* cell_of(CSSplitter* table, int row, int column)
{
    return table ? dynamic_cast<CSSplitterGrid*>(table->GetGrid(row, column)) : nullptr;
}

}  // namespace

bool CPageFrame::RunCellCommand(UINT id)
{
    switch (id) {
        case 3721: OnInsertRowAbove(); return true;
        case 3722: OnInsertRowBelow(); return true;
        case 3723: OnInsertColumnLeft(); return true;
        case 3724: OnInsertColumnRight(); return true;
        case 3725: OnSplitCell(); return true;
        case 3726: OnDeleteRow(); return true;
        case 3727: OnDeleteColumn(); return true;
        case 3728: OnRemoveCell(); return true;
        case 3729: OnSetCellProperties(); return true;
        case 3730: ToggleKeyChangeSymbol(); return true;
        default: break;
    }
    if (id >= 3801 && id <= 4000) {
        SetCellViewType(static_cast<uint16_t>(id - 3801));
        return true;
    }
    return false;
}

// ---- the steps every command shares ----

bool CPageFrame::MayEditPage()
{
    if (!m_currentPage) return false;
    if (m_currentPage->IsSys) {
        Tell(L"系统版面不能修改");
        return false;
    }
    // The full-view table holds one borrowed view: edits made there would be lost with it and
    // would park views the page still holds. The page itself is edited, shown whole again.
    if (m_currentPage->fullView) SetFullView(m_currentPage->fullViewView, false);
    return true;
}

CBaseView* CPageFrame::NewCellView()
{
    std::string name;
    return factory().CreateView(name, 1, this, GetOwnerWindow(), nullptr);
}

bool CPageFrame::FillCells(CSSplitter* table, int first_row, int last_row, int first_column, int last_column)
{
    for (int row = first_row; row <= last_row; ++row)
        for (int column = first_column; column <= last_column; ++column) {
            CSSplitterGrid* cell = cell_of(table, row, column);
            if (!cell) continue;
            CBaseView* view = NewCellView();
            if (!view) return false;
            cell->SetView(view);
        }
    return true;
}

bool CPageFrame::ReplaceOnlyView(CSSplitter* table, CView* old_view)
{
    // The new view first: when it cannot be made the cell keeps its view.
    CBaseView* view = NewCellView();
    if (!view) return false;
    DestroyView(old_view);
    if (CSSplitterGrid* cell = cell_of(table, 0, 0)) cell->SetView(view);
    SetActivePane(view);
    table->RecalcLayout();
    return true;
}

bool CPageFrame::TidyRoot()
{
    if (!m_pSplitter) return true;
    m_pSplitter->Optimize();
    // Deleting the last row or column of the root leaves one bare cell; without a view in it no
    // cell command has an active cell to work on, so it gets a plain one.
    CSSplitterGrid* only = m_pSplitter->GetRows() == 1 && m_pSplitter->GetColumns() == 1 ? cell_of(m_pSplitter, 0, 0) : nullptr;
    if (only && !only->GetView() && !only->GetChildTable()) {
        CBaseView* view = NewCellView();
        if (!view) return false;
        only->SetView(view);
        SetActivePane(view);
    }
    m_pSplitter->RecalcLayout();
    DrawSplitter(nullptr, m_pSplitter);
    return true;
}

void CPageFrame::SaveEditedPage()
{
    m_currentPage->modified = true;
    SaveCurrentPage();
}

// ---- rows and columns ----

void CPageFrame::InsertLine(bool row, bool after)
{
    if (!MayEditPage()) return;
    CSSplitter* table = nullptr;
    int active_row = -1, active_column = -1;
    if (GetActivePane(&table, active_row, active_column) && table) {
        const int index = row ? (after ? table->InsertRowAfter(active_row) : table->InsertRowBefore(active_row))
                              : (after ? table->InsertColumnAfter(active_column) : table->InsertColumnBefore(active_column));
        if (index >= 0) {
            const bool filled = row ? FillCells(table, index, index, 0, table->GetColumns() - 1)
                                    : FillCells(table, 0, table->GetRows() - 1, index, index);
            if (!filled) return;
            table->RecalcLayout();
            DrawSplitter(nullptr, table);
        }
    }
    SaveEditedPage();
}

void CPageFrame::OnInsertRowAbove() { InsertLine(true, false); }
void CPageFrame::OnInsertRowBelow() { InsertLine(true, true); }
void CPageFrame::OnInsertColumnLeft() { InsertLine(false, false); }
void CPageFrame::OnInsertColumnRight() { InsertLine(false, true); }

void CPageFrame::DeleteLine(bool row)
{
    if (!MayEditPage()) return;
    CSSplitter* table = nullptr;
    int active_row = -1, active_column = -1;
    if (CView* view = GetActivePane(&table, active_row, active_column); view && table) {
        if (table->GetRows() == 1 && table->GetColumns() == 1) {
            if (!ReplaceOnlyView(table, view)) return;
        } else if (row) {
            table->RemoveRow(active_row);
            SetActivePane();
        } else {
            table->RemoveColumn(active_column);
        }
    }
    if (!TidyRoot()) return;
    SaveEditedPage();
}

void CPageFrame::OnDeleteRow() { DeleteLine(true); }
void CPageFrame::OnDeleteColumn() { DeleteLine(false); }

// ---- one cell ----

void CPageFrame::OnSplitCell()
{
    if (!MayEditPage()) return;
    CSSplitter* table = nullptr;
    int row = -1, column = -1;
    if (GetActivePane(&table, row, column) && table) {
        CSplitGridDlg dialog(this);
        if (dialog.DoModal() != IDOK) return;
        const int rows = static_cast<int>(dialog.m_rows), columns = static_cast<int>(dialog.m_columns);
        if (table->Split(row, column, rows, columns)) {
            // A one-cell table splits itself; any other holds the new grid in the cell.
            CSBaseTableGrid* holder = table->GetGrid(row, column);
            auto* grid = holder ? dynamic_cast<CSSplitter*>(holder->GetChildTable()) : nullptr;
            if (!grid) grid = table;
            if (!FillCells(grid, 0, grid->GetRows() - 1, 0, grid->GetColumns() - 1)) return;
            if (CSSplitterGrid* first = cell_of(grid, 0, 0)) SetActivePane(first->GetView());
            m_pSplitter->RecalcLayout();
            DrawSplitter(nullptr, m_pSplitter);
        }
    }
    SaveEditedPage();
}

void CPageFrame::OnRemoveCell()
{
    if (!MayEditPage()) return;
    CSSplitter* table = nullptr;
    int row = -1, column = -1;
    if (CView* view = GetActivePane(&table, row, column); view && table) {
        if (table->GetRows() == 1 && table->GetColumns() == 1) {
            if (!ReplaceOnlyView(table, view)) return;
        } else {
            CRemoveGridDlg dialog(table->GetRows(), table->GetColumns(), row, column, this);
            if (dialog.DoModal() != IDOK) return;
            switch (dialog.GetResult()) {
                case CRemoveGridDlg::DeleteRow: OnDeleteRow(); return;
                case CRemoveGridDlg::DeleteColumn: OnDeleteColumn(); return;
                case CRemoveGridDlg::MergeLeft: table->RemoveGrid(row, column, MERGE_CELL_LEFT); break;
                case CRemoveGridDlg::MergeRight: table->RemoveGrid(row, column, MERGE_CELL_RIGHT); break;
                case CRemoveGridDlg::MergeUp: table->RemoveGrid(row, column, MERGE_CELL_UP); break;
                default: table->RemoveGrid(row, column, MERGE_CELL_DOWN); break;
            }
            SetActivePane();
        }
    }
    if (!TidyRoot()) return;
    SaveEditedPage();
}

void CPageFrame::OnSetCellProperties()
{
    if (!MayEditPage()) return;
    CSSplitter* table = nullptr;
    int row = -1, column = -1;
    if (!GetActivePane(&table, row, column) || !table) return;
    CSSplitterGrid* cell = cell_of(table, row, column);
    if (!cell) return;
    CSetGridDlg dialog(this);
    const CSize least = cell->GetMinSize(), fixed = cell->GetFixedSize();
    dialog.m_minWidth = least.cx;
    dialog.m_minHeight = least.cy;
    dialog.m_fixWidth = fixed.cx > 0 ? 1 : 0;
    dialog.m_fixHeight = fixed.cy > 0 ? 1 : 0;
    if (dialog.DoModal() != IDOK) return;
    CRect now;
    table->GetRect(row, column, now);
    cell->SetMinSize(CSize(dialog.m_minWidth, dialog.m_minHeight));
    cell->SetFixedSize(CSize(dialog.m_fixWidth ? now.Width() : 0, dialog.m_fixHeight ? now.Height() : 0));
    m_pSplitter->RecalcLayout();
    SaveEditedPage();
}

void CPageFrame::SetCellViewType(uint16_t type)
{
    if (!MayEditPage() || !m_pSplitter) return;
    CSSplitter* table = nullptr;
    CSSplitterGrid* cell = nullptr;
    auto* old_view = dynamic_cast<CBaseView*>(GetActivePane(&table, &cell));
    if (!old_view || !table || !cell || old_view->GetStoredViewType() == type) return;
    // The new view is made before the old one is given back: when the factory fails, the cell
    // keeps its view and nothing is saved, so the layout file never loses the cell.
    std::string name;
    CBaseView* view = factory().CreateView(name, type, this, GetOwnerWindow(), nullptr);
    if (!view) return;
    PreDestroyView(old_view);
    cell->SetView(nullptr);
    factory().ReleaseView(old_view);
    view->Activate();
    cell->SetView(view);
    SetActivePane(view);
    table->RecalcLayout();
    DrawSplitter(nullptr, table);
    SaveEditedPage();
}
