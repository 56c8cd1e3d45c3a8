// Builds the rows of an information panel from a layout tree (an element whose attributes are
// the layout's defaults and whose "ROW" children hold "CELL" children): appends the rows to a
// row-list chart and enters every cell that shows an item in the panel's cell map, through
// which the panel later writes each item's value.
#pragma once

#include "app/pages/row_list_chart.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <map>

class CRowLayoutReader {
public:
    using CellMap = std::map<uint16_t, XCellBase*>;

    CRowLayoutReader(XRowListChart& rows, CellMap& cells) : m_rows(rows), m_cells(cells) {}

    // Appends; neither the chart nor the map is emptied first. False when the layout has no
    // child element at all or a row or cell cannot be made (the row being filled is dropped,
    // the rows before it stay).
    bool Read(const boost::property_tree::ptree& layout);

private:
    XRowListChart& m_rows;
    CellMap& m_cells;
};
