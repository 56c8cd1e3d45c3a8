// The header's columns and the rows' cells, without a window.
#include "controls/sheet/sheet_header.h"
#include "controls/sheet/sheet_item.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Exercises the header's column operations and a row's cell operations on plain objects. A table
// pairs a sentence stating a rule with a lambda that tries it, and one test walks the table,
// handing each lambda a new empty header and a new empty row, so cases share no state and may
// stand in any order. Inside a lambda the order does matter, since expectations build on what the
// earlier calls left. Much of the checking is on return values: 1 or 0 from the setters, an index
// or -1 from an insertion. Another test covers a row subclass that overrides the cell factory.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Columns "a", "b", "c"... of a header.
void add_columns(CSHeader& h, int count) {
    // Counts on an empty header: column c is then always the next free index. With columns already
    // present, index 0 would be refused with -1, and the ignored result would hide it.
    for (int c = 0; c < count; ++c) h.InsertColumn(c, CString(wchar_t(L'a' + c)), 0, 0, 50);
}

// The texts of a row's first `count` cells; "-" for no cell.
std::vector<std::wstring> cells_of(const CSItem& row, int count) {
    std::vector<std::wstring> out;
    // The object is asked for first, so that a missing cell ("-") stays distinct from a cell whose
    // text is empty ("").
    for (int i = 0; i < count; ++i) out.push_back(row.GetGridObject(i) ? row.GetGridText(i).str() : L"-");
    return out;
}

struct ModelCase {
    const char* name;
    std::function<void(CSHeader&, CSItem&)> run;
};

const ModelCase kCases[] = {
    {"a column inserted past the end is appended; over a column it is refused",
     [](CSHeader& h, CSItem&) {
         // The answer is the index the column really got: 5 on an empty header becomes 0. That
         // makes index 0 taken for the next call, which adds nothing.
         EXPECT_EQ(h.InsertColumn(5, L"a", 0, 0, 50), 0);
         EXPECT_EQ(h.InsertColumn(0, L"b", 0, 0, 50), -1);
         EXPECT_EQ(h.GetColumnCount(), 1);
         // A negative index appends too, so the second column lands at 1. The last two arguments
         // come back below as format 2 and width 30.
         EXPECT_EQ(h.InsertColumn(-1, L"b", 0, 2, 30), 1);
         EXPECT_EQ(h.GetColumnText(1), L"b");
         EXPECT_EQ(h.GetColumnFormat(1), 2);
         EXPECT_EQ(h.GetColumnWidth(1), 30);
     }},
    {"state bits are only ever added",
     [](CSHeader& h, CSItem&) {
         add_columns(h, 1);
         EXPECT_EQ(h.SetColumnState(0, 0x1), 1);
         EXPECT_EQ(h.SetColumnState(0, 0x2), 1);
         // 0x1 | 0x2 = 0x3: the second call kept the first bit. Passing a bit already set, or 0,
         // adds nothing and so answers 0; 0 does not clear the state.
         EXPECT_EQ(h.GetColumnState(0), 0x3);
         EXPECT_EQ(h.SetColumnState(0, 0x1), 0);
         EXPECT_EQ(h.SetColumnState(0, 0), 0);
         EXPECT_EQ(h.GetColumnState(0), 0x3);
     }},
    {"format and param answer 1 whenever the column exists; the other setters only on a change",
     [](CSHeader& h, CSItem&) {
         add_columns(h, 1);
         EXPECT_EQ(h.SetColumnFormat(0, 1), 1);
         // The repeat still answers 1, so a caller cannot take this result as a sign that the
         // format changed. The width and text setters below answer 0 to a repeat.
         EXPECT_EQ(h.SetColumnFormat(0, 1), 1);
         EXPECT_EQ(h.SetColumnParam(0, 10), 1);
         EXPECT_EQ(h.SetColumnParam(0, 10), 1);
         EXPECT_EQ(h.GetColumnParam(0), 10u);
         EXPECT_EQ(h.SetColumnWidth(0, 70), 1);
         EXPECT_EQ(h.SetColumnWidth(0, 70), 0);
         EXPECT_EQ(h.SetColumnText(0, L"x"), 1);
         EXPECT_EQ(h.SetColumnText(0, L"x"), 0);
         EXPECT_EQ(h.SetTextColor(RGB(255, 255, 0)), 0) << "the header text is yellow from the start";
         // A new header is already 20 high, so this is no change.
         EXPECT_EQ(h.SetHeight(20), 0);
     }},
    {"a bad column changes nothing and reads as the defaults",
     [](CSHeader& h, CSItem&) {
         add_columns(h, 1);
         // With one column, these are the nearest bad indices on either side: one below the first
         // and one past the last.
         for (int bad : {-1, 1}) {
             EXPECT_EQ(h.SetColumnText(bad, L"x"), 0);
             EXPECT_EQ(h.SetColumnFormat(bad, 1), 0);
             EXPECT_EQ(h.SetColumnState(bad, 1), 0);
             EXPECT_EQ(h.GetColumnText(bad), L"");
             EXPECT_EQ(h.GetColumnTextColor(bad), SHEET_COLOR_NONE);
             EXPECT_EQ(h.GetColumnBkColor(bad), SHEET_COLOR_NONE);
             EXPECT_EQ(h.GetColumnStyle(bad), 0);
             EXPECT_EQ(h.GetColumnWidth(bad), -1);
             EXPECT_EQ(h.GetColumnFormat(bad), 0xFFFF);
             EXPECT_EQ(h.GetColumnParam(bad), 0u);
             EXPECT_EQ(h.DeleteColumn(bad), 0);
         }
         EXPECT_EQ(h.GetColumnCount(), 1);
     }},
    {"columns move with the ones between shifting toward the source, and swap",
     [](CSHeader& h, CSItem&) {
         add_columns(h, 4);
         // The target is the column's final index: a leaves 0 and ends at 2, while b and c each
         // step one to the left. In the next call d goes from 3 to 1, and c and a step to the
         // right.
         EXPECT_EQ(h.MoveColumn(0, 2), 1);  // b c a d
         EXPECT_EQ(h.MoveColumn(3, 1), 1);  // b d c a
         EXPECT_EQ(h.MoveColumn(1, 1), 0);
         EXPECT_EQ(h.SwapColumn(0, 3), 1);  // a d c b
         // Index 4 is one past the last of four columns; the order read below shows that the
         // refused swap moved nothing.
         EXPECT_EQ(h.SwapColumn(0, 4), 0);
         std::wstring order;
         for (int c = 0; c < 4; ++c) order += h.GetColumnText(c).str();
         EXPECT_EQ(order, L"adcb");
         EXPECT_EQ(h.DeleteColumn(1), 1);
         EXPECT_EQ(h.GetColumnText(1), L"c");
     }},
    {"an empty text over no cell makes nothing; a text grows the cells with empty entries",
     [](CSHeader&, CSItem& row) {
         EXPECT_EQ(row.SetGridText(3, L""), 0);
         EXPECT_FALSE(row.IsValidIndex(0));
         // Writing at 3 makes indices 0 to 3 valid, but only 3 holds a cell. A valid index
         // therefore does not promise an object, and GetGridObject may still return null.
         EXPECT_EQ(row.SetGridText(3, L"x"), 1);
         EXPECT_TRUE(row.IsValidIndex(3));
         EXPECT_FALSE(row.IsValidIndex(4));
         EXPECT_EQ(cells_of(row, 4), (std::vector<std::wstring>{L"-", L"-", L"-", L"x"}));
         EXPECT_EQ(row.SetGridText(3, L"x"), 0);
         EXPECT_EQ(row.SetGridText(-1, L"x"), 0);
     }},
    {"the full form makes a text cell only when a value is not the default",
     [](CSHeader&, CSItem& row) {
         EXPECT_EQ(row.SetGrid(0, L"", 0, -1, SHEET_COLOR_NONE, SHEET_COLOR_NONE), 0);
         EXPECT_EQ(row.GetGridObject(0), nullptr);
         // One value off its default, here the text colour, is enough to make the cell, even with
         // an empty text. Repeating the same values below answers 0.
         EXPECT_EQ(row.SetGrid(0, L"", 0, -1, kRed, SHEET_COLOR_NONE), 1);
         EXPECT_EQ(row.GetGridType(0), SHEET_GRID_TEXT);
         EXPECT_EQ(row.GetGridText(0), L"");
         EXPECT_EQ(row.GetGridTextColor(0), kRed);
         EXPECT_EQ(row.SetGrid(0, L"", 0, -1, kRed, SHEET_COLOR_NONE), 0);
         tagSSTextItemGrid cell;
         cell.strText = L"t";
         cell.nImage = 3;
         EXPECT_EQ(row.SetGrid(0, cell), 1);
         EXPECT_EQ(row.GetGridImage(0), 3);
         // The structure replaces the whole cell: its text colour was left at the default, so the
         // red set before is gone.
         EXPECT_EQ(row.GetGridTextColor(0), SHEET_COLOR_NONE);
     }},
    {"attribute setters make a cell for a value and nothing for a default",
     [](CSHeader&, CSItem& row) {
         EXPECT_EQ(row.SetGridTextColor(1, SHEET_COLOR_NONE), 0);
         EXPECT_EQ(row.SetGridBkColor(1, SHEET_COLOR_NONE), 0);
         EXPECT_EQ(row.SetGridImage(1, -1), 0);
         EXPECT_EQ(row.SetGridState(1, 0), 0);
         EXPECT_EQ(row.GetGridObject(1), nullptr);
         // The first real value makes the cell, as a text cell with an empty text. From then on
         // the setter compares with the stored value, so the same blue again answers 0.
         EXPECT_EQ(row.SetGridTextColor(1, kBlue), 1);
         EXPECT_EQ(row.GetGridType(1), SHEET_GRID_TEXT);
         EXPECT_EQ(row.GetGridText(1), L"");
         EXPECT_EQ(row.SetGridTextColor(1, kBlue), 0);
         EXPECT_EQ(row.SetGridState(1, SHEET_STATE_HIGHLIGHT), 1);
         EXPECT_EQ(row.GetGridState(1), SHEET_STATE_HIGHLIGHT);
         EXPECT_EQ(row.GetGridBkColor(2), SHEET_COLOR_NONE);
         EXPECT_EQ(row.GetGridImage(2), -1);
     }},
    {"a list cell shows its first item; a text over it replaces it, an empty text keeps it",
     [](CSHeader&, CSItem& row) {
         // The attributes given here go to the items, not to the list cell that holds them.
         EXPECT_EQ(row.SetGrid(0, std::vector<CString>{L"600000", L"600036"}, 1, 2, kRed, kBlue), 1);
         EXPECT_EQ(row.GetGridType(0), SHEET_GRID_LIST);
         EXPECT_EQ(row.GetGridText(0), L"600000");
         const auto* list = static_cast<const tagSSListItemGrid*>(row.GetGridObject(0));
         // A failed ASSERT returns from this lambda only, so the remaining cases still run. It
         // also keeps vItems[1] below from being read when there are fewer than two items.
         ASSERT_EQ(list->vItems.size(), 2u);
         EXPECT_EQ(list->vItems[1].nType, SHEET_GRID_TEXT);
         EXPECT_EQ(list->vItems[1].crBk, kBlue);
         EXPECT_EQ(list->crText, SHEET_COLOR_NONE) << "the list cell's own attributes stay";
         EXPECT_EQ(row.SetGridText(0, L""), 0);
         EXPECT_EQ(row.GetGridType(0), SHEET_GRID_LIST);
         // An empty list is accepted as well; with no first item to show, the cell reads as an
         // empty text.
         EXPECT_EQ(row.SetGrid(0, std::vector<CString>{}, 0, -1, kRed, kBlue), 1);
         EXPECT_EQ(row.GetGridText(0), L"");
         EXPECT_EQ(row.SetGridText(0, L"x"), 1);
         EXPECT_EQ(row.GetGridType(0), SHEET_GRID_TEXT);
         EXPECT_EQ(row.GetGridType(5), 0);
     }},
    {"copying a list cell takes its items and attributes, not its layout; also onto itself",
     [](CSHeader&, CSItem& row) {
         tagSSListItemGrid source;
         source.vItems.resize(2);
         source.vItems[0].strText = L"a";
         source.crBk = kRed;
         // The layout fields get values that differ from a new cell's, so that a copy taking them
         // along would show up below.
         source.vItemRects.push_back(CRect(0, 0, 5, 5));
         source.nShownCount = 2;
         EXPECT_EQ(row.SetGrid(1, source), 1);
         auto* list = static_cast<tagSSListItemGrid*>(row.GetGridObject(1));
         ASSERT_NE(list, nullptr);
         EXPECT_EQ(list->vItems.size(), 2u);
         EXPECT_EQ(list->crBk, kRed);
         EXPECT_TRUE(list->vItemRects.empty());
         EXPECT_EQ(list->nShownCount, 0);
         // The argument is the row's own cell. Clearing the target before reading the source would
         // lose the items, which the text read next would reveal.
         EXPECT_EQ(row.SetGrid(1, *list), 1);
         EXPECT_EQ(row.GetGridText(1), L"a");
         const tagSSListItemGrid copy(*list);
         EXPECT_EQ(copy.nType, SHEET_GRID_LIST);
         EXPECT_EQ(copy.vItems[0].strText, L"a");
     }},
    {"cells move and swap as their columns do",
     [](CSHeader&, CSItem& row) {
         for (int i = 0; i < 3; ++i) row.SetGridText(i, CString(wchar_t(L'a' + i)));
         // c goes from 2 to 0, and a and b each step one to the right, the same rule as for the
         // header's columns.
         EXPECT_EQ(row.MoveGrid(2, 0), 1);
         EXPECT_EQ(cells_of(row, 3), (std::vector<std::wstring>{L"c", L"a", L"b"}));
         EXPECT_EQ(row.MoveGrid(1, 1), 0);
         EXPECT_EQ(row.MoveGrid(-1, 1), 0);
         EXPECT_EQ(row.RemoveGrid(2), 1);  // c a
         // Only c and a are left, yet index 4 is accepted: the cells grow to reach it, c lands
         // there and index 0 takes the empty entry.
         EXPECT_EQ(row.SwapGrid(0, 4), 1);
         EXPECT_EQ(cells_of(row, 5), (std::vector<std::wstring>{L"-", L"a", L"-", L"-", L"c"}));
         EXPECT_EQ(row.SwapGrid(-1, 0), 0);
         EXPECT_EQ(row.RemoveGrid(5), 0);
         EXPECT_EQ(row.RemoveAll(), 1);
         EXPECT_FALSE(row.IsValidIndex(0));
     }},
    {"row values follow the setters' rule; the data setter always answers 1",
     [](CSHeader&, CSItem& row) {
         // -1 is the height of a new row, so setting -1 next is no change and answers 0.
         EXPECT_EQ(row.GetHeight(), -1);
         EXPECT_EQ(row.SetHeight(-1), 0);
         EXPECT_EQ(row.SetStyle(SHEET_ITEM_FIXED), 1);
         EXPECT_EQ(row.SetStyle(SHEET_ITEM_FIXED), 0);
         EXPECT_EQ(row.SetBkColor(SHEET_COLOR_NONE), 0);
         EXPECT_EQ(row.SetData(nullptr), 1);
         EXPECT_EQ(row.SetData(nullptr), 1);
     }},
};

TEST(SheetModel, ColumnsAndCellsFollowTheirRules) {
    for (const ModelCase& c : kCases) {
        // Puts the case's sentence into the message of a failure inside the lambda, which by
        // itself would show only a line in the table.
        SCOPED_TRACE(c.name);
        CSHeader header;
        CSItem row;
        c.run(header, row);
    }
}

// A row that makes its own kind of cell, as a subclass may.
class ListRow : public CSItem {
protected:
    // Ignores the column, so each cell made through this factory is a list cell, easy to tell from
    // the usual text cell.
    tagSSBaseItemGrid* CreateGrid(int) override { return new tagSSListItemGrid; }
};

TEST(SheetModel, AttributeSettersMakeCellsThroughTheRowsOwnFactory) {
    ListRow row;
    // The colour must differ from the default, or no cell would be made and the factory never
    // asked.
    EXPECT_EQ(row.SetGridBkColor(2, kRed), 1);
    EXPECT_EQ(row.GetGridType(2), SHEET_GRID_LIST);
    EXPECT_EQ(row.GetGridBkColor(2), kRed);
    // The text setter makes a text cell whatever the factory makes.
    EXPECT_EQ(row.SetGridText(0, L"x"), 1);
    EXPECT_EQ(row.GetGridType(0), SHEET_GRID_TEXT);
}
}  // namespace
