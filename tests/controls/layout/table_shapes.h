// Layout tables of given sizes for the tests, and views of their sizes as vectors.
#pragma once

#include "controls/layout/base_splitter.h"

#include <vector>

namespace layout_test {

using Sizes = std::vector<int>;

// Splits `table` into rows x columns of the given pixel sizes inside `rect` and lays it out.
inline void Shape(CSBaseTable& table, const CRect& rect, const Sizes& heights, const Sizes& widths) {
    table.Split(static_cast<int>(heights.size()), static_cast<int>(widths.size()));
    table.SetRect(rect);
    for (size_t i = 0; i < heights.size(); ++i) table.SetRowHeight(static_cast<int>(i), heights[i]);
    for (size_t i = 0; i < widths.size(); ++i) table.SetColumnWidth(static_cast<int>(i), widths[i]);
    table.AdjustLayout();
    table.RecalcLayout();
}

// A child table of the same kind as `parent`, shaped to the cell's rectangle and put into it.
template <class Table>
Table* ShapeChild(Table& parent, int row, int column, const Sizes& heights, const Sizes& widths) {
    CRect cell;
    parent.GetRect(row, column, cell);
    auto* child = new Table(&parent);
    Shape(*child, cell, heights, widths);
    parent.GetGrid(row, column)->SetChildTable(child);
    return child;
}

inline Sizes Heights(const CSBaseTable& t) {
    Sizes out;
    for (int i = 0; i < t.GetRows(); ++i) out.push_back(t.GetRowHeight(i));
    return out;
}

inline Sizes Widths(const CSBaseTable& t) {
    Sizes out;
    for (int i = 0; i < t.GetColumns(); ++i) out.push_back(t.GetColumnWidth(i));
    return out;
}

inline CSBaseTable* ChildAt(const CSBaseTable& t, int row, int column) {
    const CSBaseTableGrid* cell = t.GetGrid(row, column);
    return cell ? cell->GetChildTable() : nullptr;
}

}  // namespace layout_test
