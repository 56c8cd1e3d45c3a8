// Filling and changing a sheet: rows and their fixed block, columns and the cells under them,
// sorting.
#include "sheet_fixture.h"

#include <algorithm>
#include <set>
#include <string>

using namespace qen::winui::testing;

namespace {
// The first cell's text of every row, in row order.
std::vector<std::wstring> first_cells(const CSSheetWnd* sheet) {
    std::vector<std::wstring> out;
    for (int r = 0; r < sheet->GetItemCount(); ++r) out.push_back(sheet->GetItemText(r, 0).str());
    return out;
}

TEST_F(SheetTest, RowsInsertedAnywhereElseAreAppended) {
    CreateSheet(300, 220);
    EXPECT_EQ(sheet->InsertItem(0, L"x"), -1) << "no column yet";
    EXPECT_EQ(sheet->GetItemCount(), 0);
    AddColumns(2);
    EXPECT_EQ(sheet->InsertItem(0, L"a", 0, 0, -1, RGB(255, 0, 0)), 0);
    EXPECT_EQ(sheet->GetItemTextColor(0), RGB(255, 0, 0));
    EXPECT_EQ(sheet->GetItemTextColor(0, 0), SHEET_COLOR_NONE) << "the cell keeps no colour of its own";
    EXPECT_EQ(sheet->InsertItem(-1, new CSItem), 1);
    // Two rows are there, so position 7 lies past the end and the row is appended as index 2.
    EXPECT_EQ(sheet->InsertItem(sheet->GetItemCount() + 5, new CSItem), 2);
    EXPECT_EQ(sheet->InsertItem(1, L"b"), 1);
    EXPECT_EQ(sheet->InsertItem(0, static_cast<CSItem*>(nullptr)), -1);
    EXPECT_EQ(first_cells(sheet.get()), (std::vector<std::wstring>{L"a", L"b", L"", L""}));

    auto* fixed = new CSItem;
    fixed->SetStyle(SHEET_ITEM_FIXED);
    EXPECT_EQ(sheet->InsertItem(0, fixed), 0);
    EXPECT_EQ(sheet->GetFixedItemCount(), 1);
}

TEST_F(SheetTest, TheRowCountAppendsEmptyRowsOrTakesTheLastOnes) {
    CreateSheet(300, 220);  // ten rows of 20 pixels in view
    AddColumns(2);
    AddRows(3, 1);
    EXPECT_EQ(sheet->SetItemCount(12), 1);
    EXPECT_EQ(first_cells(sheet.get()),
              (std::vector<std::wstring>{L"r0c0", L"r1c0", L"r2c0", L"", L"", L"", L"", L"", L"", L"", L"", L""}));
    EXPECT_EQ(sheet->GetItemText(11, 1), L"");
    EXPECT_EQ(sheet->GetFixedItemCount(), 1);
    EXPECT_EQ(sheet->m_nVScrollMax, 2) << "eleven scrolling rows, nine in view below the fixed one";

    // Selected rows among those taken leave the selection as DeleteItem lets them go, the last first.
    sheet->SelectItem(10);
    sheet->SelectItem(11);
    sheet->SelectItem(1);
    parent.notices.clear();
    EXPECT_EQ(sheet->SetItemCount(2), 1);
    EXPECT_EQ(first_cells(sheet.get()), (std::vector<std::wstring>{L"r0c0", L"r1c0"}));
    // Three rows are selected when row 11 goes and two when row 10 goes, and the pairs carry these
    // numbers; row 1 lies within the new count and stays selected.
    EXPECT_EQ(parent.Pairs(), (std::vector<std::pair<UINT, int>>{
                                  {SSN_UNSELECTING, 3}, {SSN_UNSELECTED, 3}, {SSN_UNSELECTING, 2}, {SSN_UNSELECTED, 2}}));
    EXPECT_EQ(sheet->GetSelectedItemCount(), 1);
    EXPECT_EQ(sheet->GetSelectedItem(0), 1);
    EXPECT_EQ(sheet->m_nVScrollMax, 0);

    // Into the fixed block, and below nothing.
    EXPECT_EQ(sheet->SetItemCount(0), 1);
    EXPECT_EQ(sheet->GetItemCount(), 0);
    EXPECT_EQ(sheet->GetFixedItemCount(), 0);
    // A negative count is taken as 0 and still answers 1, here on a sheet that is already empty.
    EXPECT_EQ(sheet->SetItemCount(-3), 1);
    EXPECT_EQ(sheet->GetItemCount(), 0);
}

TEST_F(SheetTest, ChangingARowsFixedStyleMovesItToTheEdgeOfTheFixedBlock) {
    CreateSheet(300, 220);
    AddColumns(1);
    AddRows(4);
    // The fixed block is empty, so its edge is index 0: r3c0 moves to the top and the other rows
    // slide down in their old order.
    EXPECT_EQ(sheet->SetItemStyle(3, SHEET_ITEM_FIXED), 1);
    EXPECT_EQ(first_cells(sheet.get()), (std::vector<std::wstring>{L"r3c0", L"r0c0", L"r1c0", L"r2c0"}));
    EXPECT_EQ(sheet->GetFixedItemCount(), 1);
    // Row 1 is r0c0, directly under the block, so fixing it needs no move: the block becomes r3c0
    // and r0c0, with r1c0 and r2c0 scrolling.
    EXPECT_EQ(sheet->SetItemStyle(1, SHEET_ITEM_FIXED), 1);
    EXPECT_EQ(sheet->GetFixedItemCount(), 2);
    // Released, fixed row 0 of two comes after the first scrolling row.
    EXPECT_EQ(sheet->SetItemStyle(0, 0), 1);
    // r3c0 ends at index 2, the size the block had before the release, so r1c0 is above it
    // although both scroll now.
    EXPECT_EQ(first_cells(sheet.get()), (std::vector<std::wstring>{L"r0c0", L"r1c0", L"r3c0", L"r2c0"}));
    EXPECT_EQ(sheet->GetFixedItemCount(), 1);
    EXPECT_EQ(sheet->SetItemStyle(0, SHEET_ITEM_FIXED), 1) << "the same style answers 1";
    EXPECT_EQ(sheet->SetItemStyle(9, SHEET_ITEM_FIXED), 0);
}

TEST_F(SheetTest, RowsMoveOnlyOutsideTheFixedBlockAndTellTheParent) {
    CreateSheet(300, 220);
    AddColumns(1);
    AddRows(5, 1);
    parent.notices.clear();
    struct Case {
        int from, to, result;
    };
    // In order: a fixed row as source, the fixed block as target, a move to the same place, a
    // target one past the last row 4, and a negative source. Each is refused with 0.
    for (const Case& c : {Case{0, 3, 0}, Case{3, 0, 0}, Case{2, 2, 0}, Case{1, 5, 0}, Case{-1, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_EQ(sheet->MoveItem(c.from, c.to), c.result);
    }
    EXPECT_TRUE(parent.notices.empty());
    EXPECT_EQ(sheet->MoveItem(4, 1), 1);
    EXPECT_EQ(first_cells(sheet.get()), (std::vector<std::wstring>{L"r0c0", L"r4c0", L"r1c0", L"r2c0", L"r3c0"}));
    ASSERT_EQ(parent.Codes(), std::vector<UINT>{SSN_ITEMMOVED});
    // The row notice has the old index in v[0] and the new one in v[2], while SSN_COLUMNMOVED in
    // the next test has the new one in v[1].
    EXPECT_EQ(parent.notices[0].v[0], 4);
    EXPECT_EQ(parent.notices[0].v[2], 1);
}

TEST_F(SheetTest, ColumnsMoveAndSwapWithTheirCellsUnlessRefused) {
    CreateSheet(400, 220);
    AddColumns(4, 60, 1);
    AddRows(2);
    parent.notices.clear();
    // Swapping a column with itself counts as done and answers 1, whereas MoveItem refuses a move
    // to the same place with 0.
    EXPECT_EQ(sheet->SwapColumn(2, 2), 1);
    EXPECT_EQ(sheet->SwapColumn(0, 2), 0) << "a fixed column stays";
    EXPECT_EQ(sheet->MoveColumn(3, 0), 0);
    // The columns now read c0 c3 c2 c1, and the cells of the rows change places with them, which
    // the cell text at column 1 shows.
    EXPECT_EQ(sheet->SwapColumn(1, 3), 1);
    EXPECT_EQ(sheet->GetColumnText(1), L"c3");
    EXPECT_EQ(sheet->GetItemText(1, 1), L"r1c3");
    EXPECT_TRUE(parent.notices.empty()) << "a swap is not told";
    EXPECT_EQ(sheet->MoveColumn(3, 1), 1);  // c0 c1 c3 c2
    EXPECT_EQ(sheet->GetColumnText(1), L"c1");
    EXPECT_EQ(sheet->GetItemText(0, 2), L"r0c3");
    ASSERT_EQ(parent.Codes(), std::vector<UINT>{SSN_COLUMNMOVED});
    EXPECT_EQ(parent.notices[0].v[0], 3);
    EXPECT_EQ(parent.notices[0].v[1], 1);

    sheet->SetStyleEx(SSS_NOCOLUMNMOVE);
    // Columns 2 and 3 are both past the fixed one, so the style alone makes this move fail, and c3
    // stays where it was.
    EXPECT_EQ(sheet->MoveColumn(2, 3), 0);
    EXPECT_EQ(sheet->GetColumnText(2), L"c3");
}

TEST_F(SheetTest, ADeletedColumnTakesItsCellsAlongAndAFailedDeleteSaysSo) {
    CreateSheet(400, 220);
    AddColumns(3);
    AddRows(3);
    EXPECT_EQ(sheet->DeleteColumn(5), 0);
    EXPECT_EQ(sheet->DeleteColumn(-1), 0);
    // c2 and its cells move one place left to index 1, so none of the rows may hold a cell at
    // index 2 afterwards.
    EXPECT_EQ(sheet->DeleteColumn(1), 1);
    ASSERT_EQ(sheet->GetColumnCount(), 2);
    EXPECT_EQ(sheet->GetColumnText(1), L"c2");
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(sheet->GetItemText(r, 0), CellText(r, 0));
        EXPECT_EQ(sheet->GetItemText(r, 1), CellText(r, 2)) << "the cell under the former third column";
        EXPECT_EQ(sheet->GetGridObject(r, 2), nullptr);
    }
    // Every row drawn shows the moved cell's text under its column.
    sheet->asked.clear();
    sheet->Invalidate(FALSE);
    // UpdateWindow paints at once instead of leaving WM_PAINT in the queue, so the cells asked for
    // are recorded before the checks read them.
    sheet->UpdateWindow();
    EXPECT_NE(std::find(sheet->asked.begin(), sheet->asked.end(), std::make_pair(0, 1)), sheet->asked.end());
    EXPECT_EQ(std::find(sheet->asked.begin(), sheet->asked.end(), std::make_pair(0, 2)), sheet->asked.end());

    EXPECT_EQ(sheet->DeleteAllColumns(TRUE), 1);
    EXPECT_EQ(sheet->GetItemCount(), 0);
    EXPECT_EQ(sheet->GetColumnCount(), 0);
}

TEST_F(SheetTest, SortingTellsWhetherAnyRowMoved) {
    CreateSheet(300, 220);
    AddColumns(1);
    struct Case {
        const char* name;
        std::vector<const wchar_t*> texts;
        int fixed;
        BOOL all;
        int result;
        std::vector<std::wstring> order;
    };
    const Case cases[] = {
        {"one row", {L"b"}, 0, FALSE, 0, {L"b"}},
        {"two rows descending", {L"b", L"a"}, 0, FALSE, 1, {L"a", L"b"}},
        {"already ascending", {L"a", L"b", L"c"}, 0, FALSE, 0, {L"a", L"b", L"c"}},
        {"code units, not letters: upper case first", {L"b", L"B", L"a"}, 0, FALSE, 1, {L"B", L"a", L"b"}},
        {"the fixed row stays", {L"z", L"b", L"a"}, 1, FALSE, 1, {L"z", L"a", L"b"}},
        {"all rows, fixed ones too", {L"z", L"b", L"a"}, 1, TRUE, 1, {L"a", L"b", L"z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->DeleteAllItems();
        for (size_t i = 0; i < c.texts.size(); ++i)
            sheet->InsertItem(-1, c.texts[i], static_cast<int>(i) < c.fixed ? SHEET_ITEM_FIXED : 0);
        EXPECT_EQ(sheet->SortItems(0, c.all), c.result);
        EXPECT_EQ(first_cells(sheet.get()), c.order);
    }
    // This holds for the last case, where the fixed z sorts to the bottom and no fixed row is left
    // at the top; a case added after it would change what is checked here.
    EXPECT_EQ(sheet->GetFixedItemCount(), 0) << "sorting all rows recounts the fixed block";
}

TEST_F(SheetTest, SortingOrdersRowsByTheirTextsCodeUnitByCodeUnit) {
    CreateSheet(300, 220);
    AddColumns(2);
    // Each row: its key (null: no cell in the key column) and its name in column 1, so that the
    // order of rows sharing a key shows.
    struct Row {
        const wchar_t* key;
        const wchar_t* name;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<std::wstring> order;  // names
    };
    // The first differing code unit decides. '-' (0x2D) is below '0' (0x30), so "--" comes before
    // "-0.30"; '1' is below '9', so "12.50" comes before "9.80" and "100" before "9".
    const Case cases[] = {
        {"a short list's equal keys keep the order they came in", {{L"b", L"1"}, {L"a", L"2"}, {L"b", L"3"}, {L"a", L"4"}, {L"b", L"5"}},
         {L"2", L"4", L"1", L"3", L"5"}},
        {"the no-value dash sorts as its text, among the numbers' texts",
         {{L"12.50", L"1"}, {L"--", L"2"}, {L"-0.30", L"3"}, {L"--", L"4"}, {L"9.80", L"5"}},
         {L"2", L"4", L"3", L"1", L"5"}},
        {"numbers are texts: a longer one is not a larger one", {{L"9", L"1"}, {L"10", L"2"}, {L"100", L"3"}, {L"1", L"4"}},
         {L"4", L"2", L"3", L"1"}},
        {"a prefix comes before what extends it", {{L"600001", L"1"}, {L"60000", L"2"}, {L"6000011", L"3"}},
         {L"2", L"1", L"3"}},
        {"no cell and an empty text are equal, both first",
         {{L"a", L"1"}, {nullptr, L"2"}, {L"", L"3"}, {nullptr, L"4"}}, {L"2", L"3", L"4", L"1"}},
        {"wide characters by their code units", {{L"\u94f6\u884c", L"1"}, {L"B", L"2"}, {L"\u4e2d", L"3"}, {L" ", L"4"}},
         {L"4", L"2", L"3", L"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->DeleteAllItems();
        for (const Row& r : c.rows) {
            auto* row = new CSItem;
            // A null key leaves the row without a cell in column 0, a different state from a cell
            // with an empty text, though the sort must treat the two alike.
            if (r.key) {
                // An empty text makes no cell; a list cell holding it stands for a stored empty text.
                if (*r.key) row->SetGridText(0, r.key);
                else row->SetGrid(0, std::vector<CString>{L""}, 0, -1, SHEET_COLOR_NONE, SHEET_COLOR_NONE);
            }
            row->SetGridText(1, r.name);
            sheet->InsertItem(-1, row);
        }
        sheet->SortItems(0, FALSE);
        // Column 1 plays no part in the sort, so its names tell where each row went, even among
        // rows with equal keys.
        std::vector<std::wstring> names;
        for (int r = 0; r < sheet->GetItemCount(); ++r) names.push_back(sheet->GetItemText(r, 1).str());
        EXPECT_EQ(names, c.order);
    }
}

TEST_F(SheetTest, SortingManyRowsMovesWholeRowsByTheirSortColumn) {
    CreateSheet(300, 220);
    AddColumns(2);
    // 300 rows in a scrambled order, many sharing a key, some without the column's cell and one
    // whose cell is a list; column 1 names each row so that a row split from its key shows.
    constexpr int kRows = 300;
    auto* fixed = new CSItem;
    fixed->SetStyle(SHEET_ITEM_FIXED);
    fixed->SetGridText(1, L"fixed");
    sheet->InsertItem(-1, fixed);
    for (int i = 0; i < kRows; ++i) {
        // 7919 and 300 share no factor, so n takes each value from 0 to 299 once, out of order: 0,
        // 119, 238, 57 and so on.
        const int n = (i * 7919) % kRows;
        auto* row = new CSItem;
        // The six multiples of 50 get no key cell; the others share the 40 keys "0" to "39", so
        // 119 has the key "39".
        if (n % 50 != 0) row->SetGridText(0, CString(std::to_wstring(n % 40).c_str()));
        row->SetGridText(1, CString(std::to_wstring(n).c_str()));
        sheet->InsertItem(-1, row);
    }
    auto* listed = new CSItem;
    listed->SetGrid(0, std::vector<CString>{L"17", L"zz"}, 0, -1, SHEET_COLOR_NONE, SHEET_COLOR_NONE);
    listed->SetGridText(1, L"list");
    sheet->InsertItem(-1, listed);
    // Rows that share a key end as the row comparison's own sort leaves them: the order of the
    // rows, ties too, is the comparison's whichever way the sort reads the texts.
    std::vector<CSItem*> expected;
    // The rows must be collected before SortItems runs: std::sort promises no order for equal
    // keys, so ties can be compared only if both sorts start from the same sequence. Index 0 is
    // the fixed row, which does not take part.
    for (int r = 1; r < sheet->GetItemCount(); ++r) expected.push_back(sheet->FindItem(r));
    std::sort(expected.begin(), expected.end(), CSXSheetItemCompare(0));

    EXPECT_EQ(sheet->SortItems(0, FALSE), 1);
    std::vector<CSItem*> sorted;
    for (int r = 1; r < sheet->GetItemCount(); ++r) sorted.push_back(sheet->FindItem(r));
    // Comparing pointers also shows that the sort moves the row objects themselves and does not
    // replace them by copies.
    EXPECT_EQ(sorted, expected);
    ASSERT_EQ(sheet->GetItemCount(), kRows + 2);
    EXPECT_EQ(sheet->GetItemText(0, 1), CString(L"fixed")) << "the fixed row stays first";
    std::set<std::wstring> names;  // every row once: none lost, none doubled
    for (int r = 1; r < sheet->GetItemCount(); ++r) {
        const std::wstring key = sheet->GetItemText(r, 0).str(), name = sheet->GetItemText(r, 1).str();
        names.insert(name);
        if (r > 1) {
            EXPECT_LE(sheet->GetItemText(r - 1, 0).Compare(key.c_str()), 0) << "row " << r;
        }
        // The listed row must be picked out first, as std::stoi throws on a name that is not a
        // number.
        if (name == L"list") {
            EXPECT_EQ(key, L"17") << "a list cell sorts by its first item";
        } else {
            const int n = std::stoi(name);
            EXPECT_EQ(key, n % 50 ? std::to_wstring(n % 40) : L"") << "row " << r << " kept its own cells";
        }
    }
    // The 300 numbered rows and the listed one: since the row count is checked above, a doubled
    // row would show as a name short.
    EXPECT_EQ(names.size(), static_cast<size_t>(kRows + 1));
    EXPECT_EQ(names.count(L"list"), 1u);
}

TEST_F(SheetTest, RowHeightsAndTheHeaderHeightFollowTheirRules) {
    CreateSheet(300, 220);
    AddColumns(1);
    AddRows(3);
    EXPECT_EQ(sheet->SetItemHeight(1, 500), 1);
    // A height that is too large is cut, not refused: the window's 220 less the 20 of the header
    // leaves 200 for rows, and taking the header off once more gives 180.
    EXPECT_EQ(sheet->GetItemHeight(1), 200 - 20) << "at most the row area less the header";
    EXPECT_EQ(sheet->SetItemHeight(1, 180), 1);
    EXPECT_EQ(sheet->SetItemHeight(7, 30), 0);
    EXPECT_EQ(sheet->GetItemHeight(7), -1);
    // The default is 20 already, and setting it again answers 0, while SetItemHeight and
    // SetHeaderHeight answer 1 for an unchanged height.
    EXPECT_EQ(sheet->SetItemDefaultHeight(20), 0);
    EXPECT_EQ(sheet->SetItemDefaultHeight(25), 1);
    // Row 0 was not given a height of its own, so it follows the new default.
    EXPECT_EQ(sheet->CalcItemHeight(0), 25);
    EXPECT_EQ(sheet->SetHeaderHeight(20), 1);
    EXPECT_EQ(sheet->SetHeaderHeight(30), 1);
    EXPECT_EQ(sheet->m_rcClient.top, 30);
}

TEST_F(SheetTest, CellSettersNeedTheRowAndAnswerOneOtherwise) {
    CreateSheet(300, 220);
    AddColumns(2);
    AddRows(1);
    EXPECT_EQ(sheet->SetItemText(3, 0, L"x"), 0);
    EXPECT_EQ(sheet->SetItemText(0, 0, L"r0c0"), 1) << "unchanged still answers 1";
    EXPECT_EQ(sheet->SetItemBkColor(0, 1, RGB(1, 2, 3)), 1);
    EXPECT_EQ(sheet->GetItemBkColor(0, 1), RGB(1, 2, 3));
    EXPECT_EQ(sheet->SetItemHighLight(0, 1, TRUE), 1);
    EXPECT_EQ(sheet->GetItemState(0, 1), SHEET_STATE_HIGHLIGHT);
    EXPECT_EQ(sheet->SetItemHighLight(0, TRUE), 1);
    EXPECT_EQ(sheet->GetItemState(0), SHEET_STATE_HIGHLIGHT);
    // A vector of texts turns the plain cell into a list cell, whose text is read as its first
    // entry, a.
    EXPECT_EQ(sheet->SetItem(0, 1, std::vector<CString>{L"a", L"b"}, 0, -1, SHEET_COLOR_NONE, SHEET_COLOR_NONE), 1);
    EXPECT_EQ(sheet->GetItemType(0, 1), SHEET_GRID_LIST);
    EXPECT_EQ(sheet->GetItemText(0, 1), L"a");
    EXPECT_EQ(sheet->GetItemImage(4, 1), -1);
    EXPECT_EQ(sheet->GetGridObject(4, 1), nullptr);
}
}  // namespace
