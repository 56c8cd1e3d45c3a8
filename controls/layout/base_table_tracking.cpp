// The bars between the layout table's rows and columns: finding the bar under a point in the
// nested tables, how far it may move without squeezing a cell below its minimum, moving both
// sides with every nested table along the edge, and folding the second column to a strip.
#include "controls/layout/base_table.h"

#include <algorithm>

namespace {
constexpr int kBarReach = 3;     // a bar is hit from 2 pixels before to 2 pixels after it
constexpr int kFoldedWidth = 10;  // the strip a folded column keeps
}  // namespace

int CSBaseTable::HitTest(CPoint point, CSBaseTable** table, int outer) {
    if (!IsValide()) return SPLIT_BAR_NONE;
    CRect area = m_rcTable;
    if (outer) area.DeflateRect(kBarReach, kBarReach);
    if (!area.PtInRect(point)) return SPLIT_BAR_NONE;
    // This table's own bars first, rows before columns, then the children's.
    if (const int kind = HitBar(true, point, table); kind >= 0) return kind;
    if (const int kind = HitBar(false, point, table); kind >= 0) return kind;
    for (GridRow& cells : m_Grids)
        for (CSBaseTableGrid* cell : cells)
            if (cell && cell->GetChildTable())
                if (const int kind = cell->GetChildTable()->HitTest(point, table, 0)) return kind;
    return SPLIT_BAR_NONE;
}

int CSBaseTable::HitTest(CPoint point, CSBaseTable** table) { return HitTest(point, table, 1); }
int CSBaseTable::HitTest(CPoint point) { return HitTest(point, nullptr, 1); }
int CSBaseTable::StartTracking(CPoint point, CSBaseTable** table) { return HitTest(point, table, 1); }

// The answer when an edge of a row (rows) or column decides, -1 when none is near the point.
int CSBaseTable::HitBar(bool rows, CPoint point, CSBaseTable** table) {
    const std::vector<int32_t>& sizes = rows ? m_RowHeights : m_ColWidths;
    const int at = rows ? point.y : point.x;
    const int count = static_cast<int>(sizes.size());
    int start = rows ? m_rcTable.top : m_rcTable.left;
    for (int i = 0; i < count; start += sizes[static_cast<size_t>(i)], ++i) {
        const int end = start + sizes[static_cast<size_t>(i)];
        const bool on_start = start - kBarReach < at && at < start + kBarReach;
        const bool on_end = end - kBarReach < at && at < end + kBarReach;
        if (!on_start && !on_end) continue;
        const int kind = rows ? SPLIT_BAR_ROW : SPLIT_BAR_COLUMN;
        if (!table) return kind;
        const int edge = on_start ? start : end;
        m_nTrackBefore = on_start ? i - 1 : i;
        m_nTrackAfter = m_nTrackBefore + 1;
        m_ptTrackBegin = rows ? CPoint(m_rcTable.left, edge) : CPoint(edge, m_rcTable.top);
        // The table's own outer edges are no bars.
        if (m_nTrackBefore < 0 || m_nTrackAfter >= count) return SPLIT_BAR_NONE;
        const int before = (rows ? CanTrackY(m_nTrackBefore, true) : CanTrackX(m_nTrackBefore, true))
                               ? GetTrackLimit(rows, m_nTrackBefore, true) : 0;
        const int after = (rows ? CanTrackY(m_nTrackAfter, false) : CanTrackX(m_nTrackAfter, false))
                              ? GetTrackLimit(rows, m_nTrackAfter, false) : 0;
        m_rcTrackLimit = m_rcTable;
        if (rows) m_rcTrackLimit.top = edge - before, m_rcTrackLimit.bottom = edge + after;
        else m_rcTrackLimit.left = edge - before, m_rcTrackLimit.right = edge + after;
        m_nTrackKind = kind;
        *table = this;
        return kind;
    }
    return -1;
}

CRect CSBaseTable::GetTrackLimitRect() const { return m_rcTrackLimit; }
CPoint CSBaseTable::GetTrackBegin() const { return m_ptTrackBegin; }

int CSBaseTable::CanTrackX(int, bool) { return 1; }
int CSBaseTable::CanTrackY(int, bool) { return 1; }

void CSBaseTable::CalcGridLimitX(CSBaseTableGrid* cell, int width, int& limit) {
    limit = std::min<int>(limit, width - cell->GetMinSize().cx);
}

void CSBaseTable::CalcGridLimitY(CSBaseTableGrid* cell, int height, int& limit) {
    limit = std::min<int>(limit, height - cell->GetMinSize().cy);
}

int CSBaseTable::GetTrackLimitX(int column, bool fromEnd) { return GetTrackLimit(false, column, fromEnd); }
int CSBaseTable::GetTrackLimitY(int row, bool fromEnd) { return GetTrackLimit(true, row, fromEnd); }

int CSBaseTable::GetTrackLimit(bool rows, int line, bool fromEnd) {
    const int lines = rows ? GetRows() : GetColumns();
    if (!IsValide() || line < 0 || line >= lines) return rows ? 10 : m_rcTable.Width();
    const int size = rows ? m_RowHeights[static_cast<size_t>(line)] : m_ColWidths[static_cast<size_t>(line)];
    int limit = size;
    const int across = rows ? GetColumns() : GetRows();
    for (int k = 0; k < across; ++k) {
        CSBaseTableGrid* cell = rows ? GetGrid(line, k) : GetGrid(k, line);
        if (!cell) continue;
        if (CSBaseTable* child = cell->GetChildTable()) {
            // In a nested table the line that touches the bar is measured.
            const int child_lines = rows ? child->GetRows() : child->GetColumns();
            limit = std::min(limit, child->GetTrackLimit(rows, fromEnd ? child_lines - 1 : 0, fromEnd));
        } else if (rows) {
            CalcGridLimitY(cell, size, limit);
        } else {
            CalcGridLimitX(cell, size, limit);
        }
    }
    return std::max(limit, 0);
}

void CSBaseTable::StopTracking(CPoint end) {
    if (m_nTrackKind == SPLIT_BAR_NONE) return;
    const bool rows = m_nTrackKind == SPLIT_BAR_ROW;
    const int delta = rows ? end.y - m_ptTrackBegin.y : end.x - m_ptTrackBegin.x;
    const int before = m_nTrackBefore, after = m_nTrackAfter;
    Offset(rows, before, delta, true);
    Offset(rows, after, delta, false);
    ResetTracking();
    RecalcLayout();
}

void CSBaseTable::OffsetX(int column, int delta, bool trailing) { Offset(false, column, delta, trailing); }
void CSBaseTable::OffsetY(int row, int delta, bool trailing) { Offset(true, row, delta, trailing); }

void CSBaseTable::Offset(bool rows, int line, int delta, bool trailing) {
    const int lines = rows ? GetRows() : GetColumns();
    if (!IsValide() || line < 0 || line >= lines) return;
    const int across = rows ? GetColumns() : GetRows();
    for (int k = 0; k < across; ++k) {
        CSBaseTableGrid* cell = rows ? GetGrid(line, k) : GetGrid(k, line);
        CSBaseTable* child = cell ? cell->GetChildTable() : nullptr;
        if (!child) continue;
        // The nested table's edge along the bar moves, and so does its line there.
        CRect rect = child->GetRect();
        LONG& edge = rows ? (trailing ? rect.bottom : rect.top) : (trailing ? rect.right : rect.left);
        edge += delta;
        child->SetRect(rect);
        const int child_lines = rows ? child->GetRows() : child->GetColumns();
        child->Offset(rows, trailing ? child_lines - 1 : 0, delta, trailing);
    }
    int32_t& size = rows ? m_RowHeights[static_cast<size_t>(line)] : m_ColWidths[static_cast<size_t>(line)];
    size += trailing ? delta : -delta;
    AdjustLayout();
}

void CSBaseTable::FoldTable(int type) {
    if (m_nTrackKind != SPLIT_BAR_NONE) return;
    if (type == 2) {
        // Folding needs a second column; a table without one is left as it is.
        if (GetColumns() < 2) return;
        m_nFoldSavedWidth = m_ColWidths[1];
        m_ColWidths[0] += m_ColWidths[1] - kFoldedWidth;
        m_ColWidths[1] = kFoldedWidth;
    }
    ResetTracking();
    AdjustLayout();
    RecalcLayout();
}

void CSBaseTable::UnFoldTable(int type) {
    if (type == 2 && m_nFoldSavedWidth > 0 && GetColumns() >= 2) {
        m_ColWidths[0] += m_ColWidths[1] - m_nFoldSavedWidth;
        m_ColWidths[1] = m_nFoldSavedWidth;
    }
    AdjustLayout();
    RecalcLayout();
}
