// The model of the two-period matrix: the header of every column and row (a state, or a pair of
// states, of one or two periods), the cells of the data columns and their members, and the
// state byte an analysis text maps to. A cell is found by its key through a map, so placing the
// members of a large page costs one look-up each.
#pragma once

#include "app/config/dbmatrix_config.h"
#include "base/symbol_info.h"
#include "platform/win/cstring.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// One column or row of the matrix.
struct DBMatrixHeader {
    int8_t code1 = 0;
    int8_t code2 = 0;  // 0 when the second period is none
    std::string name1, name2;  // the matched analysis texts (code page 936)
    CString text;              // what the sheet shows, with its colour tags
};

struct DBMatrixCell {
    uint32_t key = 0;
    std::vector<symbol_info> members;
};

// The periods a matrix can show, in the order the period dialog offers them.
struct DBMatrixPeriod {
    uint16_t code;
    const wchar_t* name;
};
const std::vector<DBMatrixPeriod>& DBMatrixPeriods();
// The name of a period of the table; empty for one outside it (0 "none" included).
CString DBMatrixPeriodName(uint16_t period);
bool DBMatrixPeriodKnown(uint16_t period);

// The colour tag of a state: positive codes "[BkColor=2]", negative "[BkColor=1]", 0 none.
CString DBMatrixStateTag(int8_t code);
// The state byte of an analysis text: the low byte of the first entry of that name; 0 when no
// entry has it (an empty text included).
int8_t DBMatrixStateOf(const std::vector<MatrixItem>& items, const std::string& text);

// Headers of a pair of periods: every ordered pair of entries when `second` is not 0, else one
// header per entry.
std::vector<DBMatrixHeader> BuildDBMatrixHeaders(const std::vector<MatrixItem>& items, uint16_t first, uint16_t second);

class DBMatrixGrid {
public:
    // The four state bytes, lowest first: column 1, column 2, row 1, row 2.
    static uint32_t MakeKey(int8_t column1, int8_t column2, int8_t row1, int8_t row2);

    // One cell per row and column header, row by row, their member lists empty.
    void Build(const std::vector<DBMatrixHeader>& columns, const std::vector<DBMatrixHeader>& rows);
    int ColumnCount() const { return m_columns; }
    int RowCount() const { return m_rows; }
    const std::vector<DBMatrixCell>& Cells() const { return m_cells; }

    // The cell of a sheet row and sheet column. The sheet's column 0 holds the row headers,
    // so data columns count from 1; column 0 and anything outside the matrix have no cell.
    DBMatrixCell* CellAt(int row, int column);
    const DBMatrixCell* CellAt(int row, int column) const;

    void ClearMembers();
    // Appends the member to the first cell of the key; false for key 0 or a key no cell has.
    bool Place(const symbol_info& member, uint32_t key);

private:
    int m_columns = 0, m_rows = 0;
    std::vector<DBMatrixCell> m_cells;
    std::unordered_map<uint32_t, size_t> m_byKey;  // the first cell of each key
};
