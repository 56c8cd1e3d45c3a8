/*
 * Turns analysis items and chosen periods into headers, and headers into a grid whose cells are
 * reached in two ways: by sheet position and by a 32-bit key packed from four state bytes. Headers
 * come first, since Build makes the keys from their codes. Members are then filed by key with
 * Place and read by position through CellAt. ClearMembers empties the lists but keeps cells and
 * keys, so the same grid can be filled again.
 */
#include "app/formulas/matrix/dbmatrix/dbmatrix_grid.h"

#include "base/common/xstr.h"

namespace {

CString wide(const std::string& gbk) { return XStr::ASC2UNC(gbk); }

}  // namespace

const std::vector<DBMatrixPeriod>& DBMatrixPeriods()
{
    // The period dialog has its own table of these codes and texts; a period added here has to be
    // added there as well before it can be chosen.
    static const std::vector<DBMatrixPeriod> periods = {{2, L"5分"},   {3, L"15分"}, {4, L"30分"},
                                                        {5, L"60分"},  {101, L"日"}, {102, L"周"}};
    return periods;
}

CString DBMatrixPeriodName(uint16_t period)
{
    for (const DBMatrixPeriod& p : DBMatrixPeriods())
        if (p.code == period) return p.name;
    return CString();
}

bool DBMatrixPeriodKnown(uint16_t period) { return !DBMatrixPeriodName(period).IsEmpty(); }

CString DBMatrixStateTag(int8_t code)
{
    if (code > 0) return L"[BkColor=2]";
    if (code < 0) return L"[BkColor=1]";
    return CString();
}

int8_t DBMatrixStateOf(const std::vector<MatrixItem>& items, const std::string& text)
{
    if (text.empty()) return 0;
    // The low byte is read as signed, so a val of 0x1FF gives 0xFF, that is -1.
    // BuildDBMatrixHeaders reduces val in the same way, which is what lets states found here match
    // the header codes in a key.
    for (const MatrixItem& item : items)
        if (item.name == text) return static_cast<int8_t>(item.val & 0xFF);
    return 0;
}

// With n entries this gives n headers when second is 0 and n * n otherwise. The first period's
// entry changes slowest: A and B give AA, AB, BA, BB.
std::vector<DBMatrixHeader> BuildDBMatrixHeaders(const std::vector<MatrixItem>& items, uint16_t first, uint16_t second)
{
    std::vector<DBMatrixHeader> headers;
    const CString first_name = DBMatrixPeriodName(first);
    auto part = [](const CString& period, const MatrixItem& item) {
        return period + wide(item.txt) + DBMatrixStateTag(static_cast<int8_t>(item.val & 0xFF));
    };
    for (const MatrixItem& i : items) {
        if (second == 0) {
            headers.push_back({static_cast<int8_t>(i.val & 0xFF), 0, i.name, std::string(), part(first_name, i)});
            continue;
        }
        const CString second_name = DBMatrixPeriodName(second);
        for (const MatrixItem& j : items)
            headers.push_back({static_cast<int8_t>(i.val & 0xFF), static_cast<int8_t>(j.val & 0xFF), i.name, j.name,
                               part(first_name, i) + L"\n" + part(second_name, j)});
    }
    return headers;
}

uint32_t DBMatrixGrid::MakeKey(int8_t column1, int8_t column2, int8_t row1, int8_t row2)
{
    // The step through uint8_t stops sign extension: -1 widened directly would set all 32 bits and
    // wipe out the other states. MakeKey(1, 0, -1, 0) gives 0x00FF0001.
    return static_cast<uint32_t>(static_cast<uint8_t>(column1)) | static_cast<uint32_t>(static_cast<uint8_t>(column2)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(row1)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(row2)) << 24;
}

void DBMatrixGrid::Build(const std::vector<DBMatrixHeader>& columns, const std::vector<DBMatrixHeader>& rows)
{
    m_columns = static_cast<int>(columns.size());
    m_rows = static_cast<int>(rows.size());
    m_cells.assign(columns.size() * rows.size(), DBMatrixCell());
    m_byKey.clear();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            const size_t at = r * columns.size() + c;
            m_cells[at].key = MakeKey(columns[c].code1, columns[c].code2, rows[r].code1, rows[r].code2);
            // emplace leaves an existing entry alone, so when cells share a key the first one, row
            // by row, receives the members. The map holds positions rather than pointers, which
            // stay valid while m_cells keeps its size.
            m_byKey.emplace(m_cells[at].key, at);
        }
}

DBMatrixCell* DBMatrixGrid::CellAt(int row, int column)
{
    return const_cast<DBMatrixCell*>(static_cast<const DBMatrixGrid*>(this)->CellAt(row, column));
}

const DBMatrixCell* DBMatrixGrid::CellAt(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 1 || column > m_columns) return nullptr;
    // With 3 columns, row 1 and sheet column 2 give 1 * 3 + 1, the cell at position 4.
    return &m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column - 1)];
}

void DBMatrixGrid::ClearMembers()
{
    for (DBMatrixCell& cell : m_cells) cell.members.clear();
}

bool DBMatrixGrid::Place(const symbol_info& member, uint32_t key)
{
    // Key 0 means that all four states are 0; such a member is refused even if a cell carries that
    // key.
    if (key == 0) return false;
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end()) return false;
    m_cells[it->second].members.push_back(member);
    return true;
}
