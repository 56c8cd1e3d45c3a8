/*
 * Maps a row's timed items onto time columns, fills the resulting cells and answers questions
 * about the last paint. Draw rebuilds the columns from the column times, lets MinuteLayout or
 * DayLayout place the items through Emit, draws icons over the fills and publishes the cells under
 * the lock for CellAt, CellCenterOf and GetDrawnCells. The layouts walk items and columns forward
 * once, so both must be in ascending time order. The lock covers just the drawn cells; items,
 * times and types must not be set during a paint.
 */
#include "app/charts/chart_matrix.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/draw_record.h"
#include "app/charts/study_pictures.h"
#include "dmc/QuoApi.h"
#include "platform/image/ximage.h"

#include <algorithm>

namespace {
constexpr int kBackground = 2;  // ViewBackground2

// Minutes of a bar of the periods 2 to 6; 0 for the others.
int BarMinutes(short type) {
    switch (type) {
        case 2: return 5;
        case 3: return 15;
        case 4: return 30;
        case 5: return 60;
        case 6: return 120;
        default: return 0;
    }
}
}  // namespace

XChartMatrix::XChartMatrix(XLabelLayout* layout) : XChartObject(layout) {}

void XChartMatrix::Clear() {
    XChartObject::Clear();
    m_columnTimes.clear();
    m_items.clear();
    qen::lock::scoped_lock hold(m_lock);
    m_drawnCells.clear();
}

void XChartMatrix::LayoutColumns() {
    m_columns.clear();
    const double bar = GetBarWidth();
    if (m_columnTimes.empty() || bar <= 0) return;
    const size_t n = std::min(m_columnTimes.size(), static_cast<size_t>(std::max(0, m_visibleCount)));
    // The position keeps its fraction: at a bar width of 2.4 the tenth column starts 21.6 from the
    // left before conversion, so rounding errors do not add up.
    double x = m_rect.left;
    for (size_t i = 0; i < n; ++i, x += bar)
        m_columns.push_back(Cell{RECT{XPixel(x), m_rect.top, XPixel(x + bar), m_rect.bottom}, m_columnTimes[i], 0});
}

void XChartMatrix::Draw(CDC* dc) {
    // With a null dc nothing is painted, but the cells are still laid out and published.
    if (dc) dc->FillSolidRect(&m_rect, XGetColor(kBackground));
    {
        // Emptied up front so that the early return below leaves no cells of an older paint to be
        // found.
        qen::lock::scoped_lock hold(m_lock);
        m_drawnCells.clear();
    }
    LayoutColumns();
    if (m_columns.empty()) return;
    std::vector<Placed> cells;
    if (IsMinuteHistoryType(static_cast<uint16_t>(m_paneType)))
        MinuteLayout(dc, cells);
    else if (IsDayHistoryType(static_cast<uint16_t>(m_paneType)))
        DayLayout(dc, cells);
    // Icons wait until the cells are filled, since a picture wider than its cell would be painted
    // over by the next fill.
    DrawIcons(dc, cells);
    std::vector<Cell> drawn;
    drawn.reserve(cells.size());
    for (const Placed& p : cells) drawn.push_back(p.cell);
    qen::lock::scoped_lock hold(m_lock);
    m_drawnCells.swap(drawn);
}

void XChartMatrix::Emit(CDC* dc, const RECT& cell, const Item& item, std::vector<Placed>& out) const {
    if (dc && item.color != kNoColor) dc->FillSolidRect(&cell, item.color);
    // Keeping left edges strictly rising lets CellAt take the last match; a cell dropped here has
    // already been filled.
    if (!out.empty() && cell.left <= out.back().cell.cell.left) return;
    out.push_back(Placed{Cell{cell, item.time, static_cast<int>(item.color)}, item.icon});
}

void XChartMatrix::MinuteLayout(CDC* dc, std::vector<Placed>& out) {
    // Day columns compare the items by date: their own times carry no time of day.
    const bool byDate = IsDayHistoryType(static_cast<uint16_t>(m_itemType));
    auto notAfter = [byDate](const qen::xdatetime& a, const qen::xdatetime& b) {
        return byDate ? a.get_date() <= b.get_date() : a <= b;
    };
    const qen::xdatetime first = m_columns.front().time;
    size_t it = 0;
    while (it < m_items.size() && m_items[it].time < first) ++it;
    const size_t columns = m_columns.size();
    const LONG right = m_rect.right;
    // m_itemType is the period of the columns and m_paneType that of the items, contrary to what
    // the names suggest.
    const bool finerColumns = QuoApi::GetMinbaseHistoryCountPreday(m_symbol, static_cast<uint16_t>(m_itemType)) >
                              QuoApi::GetMinbaseHistoryCountPreday(m_symbol, static_cast<uint16_t>(m_paneType));
    if (finerColumns) {
        // Each item spans the columns from where the previous one stopped up to its own time.
        size_t c = 0;
        for (; it < m_items.size() && c < columns; ++it) {
            // With columns at 10:00, 10:05, 10:10 and 10:15, an item of 10:10 takes the first
            // three and the next item starts at 10:15.
            RECT cell = m_columns[c].cell;
            while (c < columns && notAfter(m_columns[c].time, m_items[it].time)) cell.right = m_columns[c++].cell.right;
            cell.right = std::min(std::max(cell.right, cell.left + 1), right);
            Emit(dc, cell, m_items[it], out);
        }
        return;
    }
    // The items up to each column's time share the column; an item coarser than the columns
    // reaches back over the columns since the previous cell.
    LONG previousRight = -1;
    bool havePrevious = false;
    for (size_t c = 0; c < columns && it < m_items.size(); ++c) {
        const RECT& column = m_columns[c].cell;
        size_t z = 0;
        while (it + z < m_items.size() && notAfter(m_items[it + z].time, m_columns[c].time)) ++z;
        if (z == 0) continue;
        // Three items in a column 100..112 get 4 pixels each: 100..104, 104..108 and 108..112.
        const double w = static_cast<double>(column.right - column.left) / static_cast<double>(z);
        for (size_t k = 0; k < z; ++k, ++it) {
            RECT cell = column;
            cell.left = XPixel(static_cast<double>(k) * w + column.left);
            cell.right = XPixel(w + cell.left);
            // If the last cell ended at 10 and this column is 30..40, a single item's cell becomes
            // 10..40.
            if (havePrevious && cell.left > previousRight) cell.left = previousRight;
            cell.right = std::min({cell.right, column.right, right});
            cell.right = std::max(cell.right, cell.left + 1);
            Emit(dc, cell, m_items[it], out);
            previousRight = cell.right;
            havePrevious = true;
        }
    }
}

void XChartMatrix::DayLayout(CDC* dc, std::vector<Placed>& out) {
    const uint16_t type = static_cast<uint16_t>(m_paneType);
    // Taken without its time of day, so that an item from the same date but an earlier hour is not
    // skipped.
    const qen::xdatetime first(m_columns.front().time.get_date());
    size_t it = 0;
    while (it < m_items.size() && m_items[it].time < first) ++it;
    LONG previousLeft = 0;
    bool havePrevious = false;
    for (const Cell& column : m_columns) {
        while (it < m_items.size()) {
            const Item& item = m_items[it];
            const qen::xdate itemDate = item.time.get_date(), columnDate = column.time.get_date();
            if (QuoApi::IsSameDateGroup(type, itemDate, columnDate)) {
                const bool last = it + 1 == m_items.size();
                // Columns narrower than a pixel share their left edge: one cell is enough.
                if (havePrevious && column.cell.left == previousLeft && !last) break;
                Emit(dc, column.cell, item, out);
                previousLeft = column.cell.left;
                havePrevious = true;
                // The item is not advanced, so a weekly item also fills the following daily
                // columns of its week.
                break;
            }
            // An item of a period already passed is used up, and the next one is tried on the same
            // column.
            if (QuoApi::GetFirstDateByType(type, itemDate) < QuoApi::GetFirstDateByType(type, columnDate)) {
                ++it;
                continue;
            }
            break;  // the item belongs to a later period: the column stays empty
        }
    }
}

void XChartMatrix::DrawIcons(CDC* dc, const std::vector<Placed>& cells) const {
    if (!dc) return;
    for (const Placed& p : cells) {
        if (p.icon < 0) continue;
        CxImage* picture = XStudyPicture("drawicon_" + std::to_string(p.icon) + ".png");
        if (!picture || !picture->IsValid()) continue;
        const long w = static_cast<long>(picture->GetWidth()), h = static_cast<long>(picture->GetHeight());
        const RECT& c = p.cell.cell;
        // A 16 pixel wide picture in the cell 100..120 starts at 102.
        const long left = (c.left + c.right) / 2 - w / 2;
        // Odd pictures (rises) sit at the bottom of the cell, even ones at the top.
        const long top = p.icon % 2 != 0 ? c.bottom - h : c.top;
        picture->Draw(dc->GetSafeHdc(), left, top);
    }
}

bool XChartMatrix::CellAt(POINT point, qen::xdatetime* time, int* value) {
    if (point.x < m_rect.left || point.x > m_rect.right) return false;
    qen::lock::scoped_lock hold(m_lock);
    const Cell* found = nullptr;
    // Only x decides, and a gap belongs to the cell on its left.
    for (const Cell& c : m_drawnCells)
        if (c.cell.left <= point.x) found = &c;
    if (!found) return false;
    if (time) *time = found->time;
    if (value) *value = found->value;
    return true;
}

qen::xdatetime XChartMatrix::Normalised(qen::xdatetime time) const {
    if (IsDayHistoryType(static_cast<uint16_t>(m_paneType))) return qen::xdatetime(time.get_date());
    const int n = BarMinutes(m_paneType);
    if (n == 0) return time;
    const int m = time.get_hour() * 60 + time.get_minute();
    // Bars run from one past a multiple of n up to the next multiple: with n = 5, 9:35 is minute
    // 575, and 5 * (574 / 5) + 1 = 571, which is 9:31, while 9:36 stays 9:36.
    const int start = n * ((m - 1) / n) + 1;
    time.set_time(static_cast<uint8_t>(start / 60), static_cast<uint8_t>(start % 60), 0);
    return time;
}

bool XChartMatrix::CellCenterOf(qen::xdatetime time, POINT* centre) {
    const qen::xdatetime wanted = Normalised(time);
    qen::lock::scoped_lock hold(m_lock);
    for (const Cell& c : m_drawnCells) {
        // The first match is the earliest one because the cells are kept in time order.
        if (c.time < wanted) continue;
        if (centre) *centre = POINT{(c.cell.left + c.cell.right) / 2, (c.cell.top + c.cell.bottom) / 2};
        return true;
    }
    return false;
}

std::vector<XChartMatrix::Cell> XChartMatrix::GetDrawnCells() {
    qen::lock::scoped_lock hold(m_lock);
    return m_drawnCells;
}
