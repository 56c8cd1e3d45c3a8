// One row of the matrix study pane: for one indicator and period, a strip of coloured cells under
// the pane's common time columns, one cell per item of the row's own series, optionally with an
// icon. Items may be of another period than the columns (minute items under day columns, weekly
// items under daily columns); each item is mapped onto the columns it covers. The cells of the
// last paint are kept under a lock so that the pane can ask what lies under the mouse and where
// the cell of a given time is.
#pragma once

#include "app/charts/chart_object.h"
#include "base/lock.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

#include <string>
#include <utility>
#include <vector>

class XChartMatrix : public XChartObject {
public:
    struct Item {
        Item() = default;
        Item(const qen::xdatetime& t, COLORREF c = kNoColor, int i = -1, std::string s = {}, COLORREF tc = kNoColor)
            : time(t), color(c), icon(i), text(std::move(s)), textColor(tc) {}

        qen::xdatetime time;
        COLORREF color = kNoColor;  // the cell's fill; none leaves the background
        int icon = -1;              // the study picture drawicon_<n>.png; -1 none
        std::string text;
        COLORREF textColor = kNoColor;
    };
    struct Cell {
        RECT cell;
        qen::xdatetime time;
        int value;  // the item's colour
    };

    explicit XChartMatrix(XLabelLayout* layout);

    int GetType() const override { return kMatrix; }
    void Draw(CDC* dc) override;
    void Clear() override;

    void SetSymbol(const symbol_info& symbol) { m_symbol = symbol; }
    // The history type of the row's items.
    void SetPaneType(short type) { m_paneType = type; }
    short GetPaneType() const { return m_paneType; }
    // The history type of the columns.
    void SetItemType(short type) { m_itemType = type; }
    void SetColumnTimes(const std::vector<qen::xdatetime>& times) { m_columnTimes = times; }
    void SetItems(const std::vector<Item>& items) { m_items = items; }
    const std::vector<Item>& GetItems() const { return m_items; }

    // The last drawn cell whose left edge is at or left of the point's x; false outside the
    // object's left .. right, left of the first cell or before any cell was drawn.
    bool CellAt(POINT point, qen::xdatetime* time, int* value);
    // The centre of the first drawn cell not earlier than the time, normalised to the row's
    // period (a date for day periods, the first minute of its bar for 5 to 120 minutes).
    bool CellCenterOf(qen::xdatetime time, POINT* centre);
    // A copy of the cells of the last paint.
    std::vector<Cell> GetDrawnCells();

private:
    struct Placed {
        Cell cell;
        int icon;
    };
    void LayoutColumns();
    void MinuteLayout(CDC* dc, std::vector<Placed>& out);
    void DayLayout(CDC* dc, std::vector<Placed>& out);
    // Fills the cell with the item's colour and keeps it when it starts right of the last kept.
    void Emit(CDC* dc, const RECT& cell, const Item& item, std::vector<Placed>& out) const;
    void DrawIcons(CDC* dc, const std::vector<Placed>& cells) const;
    qen::xdatetime Normalised(qen::xdatetime time) const;

    symbol_info m_symbol;
    short m_paneType = 0;
    short m_itemType = 0;
    std::vector<qen::xdatetime> m_columnTimes;
    std::vector<Cell> m_columns;
    std::vector<Item> m_items;
    qen::lock::spin_lock m_lock;
    std::vector<Cell> m_drawnCells;
};
