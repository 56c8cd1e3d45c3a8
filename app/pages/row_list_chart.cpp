/*
 * Stacks rows from top to bottom, divides each row's width among its cells and draws one page of
 * rows at a time. Setting the chart's rectangle places the rows, drawing records where the page
 * ended, and NextPage continues from there. The chart owns its rows and each row its cells, so
 * pointers handed out live only as long as these.
 */
#include "app/pages/row_list_chart.h"

#include "app/charts/chart_color.h"
#include "platform/winui/dc.h"

#include <algorithm>

namespace {

constexpr int kChartBackgroundSlot = 1;

// Rectangles that merely touch do not meet, nor does an empty one: a row starting at 20 is outside
// an area ending at 20.
bool Meets(const RECT& a, const RECT& b) {
    return a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom && a.left < b.right &&
           b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

XRow::~XRow() = default;

void XRow::SetRect(const RECT& rect) {
    m_rect = rect;
    LayOut();
}

// Takes ownership; null is ignored. The whole row is laid out again because a new cell changes the
// shares of the others.
void XRow::AddCell(XCellBase* cell) {
    if (!cell) return;
    m_cells.emplace_back(cell);
    LayOut();
}

XCellBase* XRow::GetCell(int index) const {
    return index < 0 || index >= GetCellCount() ? nullptr : m_cells[static_cast<size_t>(index)].get();
}

void XRow::LayOut() {
    int fixed = 0, shares = 0;
    for (const auto& cell : m_cells) {
        if (cell->GetWidth() >= 1)
            fixed += cell->GetWidth();
        else
            ++shares;
    }
    // A row 200 wide with widths 50, -1 and -1 gives shares of (200 - 50) / 2 = 75, so the cells
    // end at 50, 125 and 200. A remainder of the division stays unused at the right.
    const int share = shares > 0 ? (m_rect.right - m_rect.left - fixed) / shares : 0;
    int x = m_rect.left;
    for (const auto& cell : m_cells) {
        // Fixed widths wider than the row make the share negative, which becomes 0. Cells past the
        // right edge shrink to nothing, and Draw then skips them.
        const int width = std::max(0, cell->GetWidth() >= 1 ? cell->GetWidth() : share);
        const int left = std::min(x, static_cast<int>(m_rect.right));
        const int right = std::min(left + width, static_cast<int>(m_rect.right));
        cell->SetRect(RECT{left, m_rect.top, right, m_rect.bottom});
        x = right;
    }
}

void XRow::Draw(CDC* dc) {
    if (m_fill != -1) {
        // The "no colour" slot fills nothing.
        const COLORREF fill = XGetColor(m_bkIndex);
        if (fill != XCellBase::kNoColor) dc->FillSolidRect(&m_rect, fill);
    }
    for (const auto& cell : m_cells)
        if (Meets(cell->GetRect(), m_rect)) cell->Draw(dc);
}

XRowListChart::XRowListChart() : m_bkColor(XGetColor(kChartBackgroundSlot)) {}

XRowListChart::~XRowListChart() = default;

// Returns to the first page and forgets where the last drawing stopped.
void XRowListChart::SetRect(const RECT& rect) {
    m_rect = rect;
    m_firstRow = 0;
    m_stopRow = 0;
    StackRows();
}

void XRowListChart::AddRow(XRow* row) {
    if (!row) return;
    m_rows.emplace_back(row);
    const RECT& old = row->GetRect();
    // Only the horizontal bounds are fitted to the chart; the row keeps its top until SetRect or
    // NextPage stacks the rows.
    row->SetRect(RECT{m_rect.left, old.top, m_rect.right, old.top + row->GetHeight()});
}

void XRowListChart::NextPage() {
    // Relies on the stop row of the last Draw. With 10 rows and a stop at 6 the next page starts
    // at row 6; after a stop at 10 it wraps to row 0.
    m_firstRow = m_stopRow < GetRowCount() ? m_stopRow : 0;
    StackRows();
}

void XRowListChart::StackRows() {
    int y = m_rect.top;
    for (size_t i = static_cast<size_t>(m_firstRow); i < m_rows.size(); ++i) {
        XRow& row = *m_rows[i];
        row.SetRect(RECT{m_rect.left, y, m_rect.right, y + row.GetHeight()});
        // One pixel is left between rows: heights of 18 give tops at 0, 19 and 38.
        y += row.GetHeight() + 1;
    }
}

// Counts from "from" up to but not including "to", with -1 for the end. The gap after the last row
// is included, so three rows of 18 give 57.
int XRowListChart::CalcRowsHeight(int from, int to) const {
    if (to == -1) to = GetRowCount();
    int height = 0;
    for (int i = std::max(from, 0); i < std::min(to, GetRowCount()); ++i) height += m_rows[static_cast<size_t>(i)]->GetHeight() + 1;
    return height;
}

// Destroys the cells too, so pointers from GetRow, GetAllCells or a cell map must not be used
// afterwards.
void XRowListChart::RemoveAll() {
    m_rows.clear();
    m_firstRow = 0;
    m_stopRow = 0;
}

void XRowListChart::GetAllCells(std::vector<XCellBase*>& cells) const {
    for (const auto& row : m_rows)
        for (int i = 0; i < row->GetCellCount(); ++i) cells.push_back(row->GetCell(i));
}

XRow* XRowListChart::GetRow(int index) const {
    return index < 0 || index >= GetRowCount() ? nullptr : m_rows[static_cast<size_t>(index)].get();
}

void XRowListChart::Draw(CDC* dc) {
    if (m_bkColor != XCellBase::kNoColor) dc->FillSolidRect(&m_rect, m_bkColor);
    int i = m_firstRow;
    for (; i < GetRowCount(); ++i) {
        XRow& row = *m_rows[static_cast<size_t>(i)];
        // Rows are stacked downwards, so the first one outside the chart ends the page.
        if (!Meets(row.GetRect(), m_rect)) break;
        row.Draw(dc);  // a row only partly inside is drawn whole
    }
    // A row drawn only partly inside counts as shown, and the next page begins after it.
    m_stopRow = i;
}
