/*
 * Sorts members into the grid's cells: the source loads its records for them, then a member's
 * texts become up to four state codes whose key picks its cell.
 */
#include "app/formulas/matrix/dbmatrix/dbmatrix_states.h"

#include "app/lists/quote/quote_list_source.h"
#include "base/common/xstr.h"

void PlaceMembersByStates(CQuoteListSource& source, const std::vector<symbol_info>& members,
                          const std::array<uint16_t, 4>& items, const std::vector<MatrixItem>& states,
                          DBMatrixGrid& grid)
{
    std::vector<unsigned short> asked;
    for (const uint16_t item : items)
        if (item != 0) asked.push_back(item);
    // The loop below reads the source by position in members, so the record set has to be loaded
    // first.
    source.UpdateRecordset(members, asked, false);
    grid.ClearMembers();
    for (size_t row = 0; row < members.size(); ++row) {
        int8_t codes[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k] == 0) continue;
            CString text;
            COLORREF colour = 0;
            // A text that cannot be read leaves its code at 0, as for a period not shown.
            if (source.GetCellText(static_cast<int>(row), items[k], text, colour))
                codes[k] = DBMatrixStateOf(states, XStr::UNC2ASC(text));
        }
        grid.Place(members[row], DBMatrixGrid::MakeKey(codes[0], codes[1], codes[2], codes[3]));
    }
}
