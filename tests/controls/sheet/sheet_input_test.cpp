// The user at the sheet: clicks, ranges and toggles, header presses and column moves, column
// sizing, row dragging, keys and hovering, with every notification the parent hears.
#include "sheet_fixture.h"

#include "base/clock.h"

#include <algorithm>
#include <chrono>

using namespace qen::winui::testing;
using Pairs = std::vector<std::pair<UINT, int>>;

namespace {
// Holds a modifier key down for a scope.
class Holding {
public:
    // The key stays down until the object leaves its scope, an early return included. Copying is
    // deleted because each copy would release the key again.
    explicit Holding(int vk) : m_vk(vk) { KeyDown(vk); }
    ~Holding() { KeyUp(m_vk); }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

private:
    int m_vk;
};

class SheetInputTest : public SheetTest {
protected:
    // A multiple-selection sheet of ten rows, three columns 60 pixels wide.
    void Make(DWORD style = SSS_MULTISELECT, int fixed_rows = 0) {
        // Ten rows of 20 pixels exactly fill the 200 below the header, so every row is on screen
        // and RowPoint works for each without scrolling. The style passed in replaces the default,
        // so Make(0) has no multiple selection.
        CreateSheet(300, 220, style);
        AddColumns(3);
        AddRows(10, fixed_rows);
        // The key tests depend on this: key presses go to the window that has the focus.
        sheet->SetFocus();
    }
    void ClickRow(int row, int vk = 0) {
        // Without a modifier the earlier notices stay in the log, so a caller that checks the
        // order clears them first.
        if (!vk) return Click(sheet.get(), RowPoint(row, 1));
        Holding held(vk);
        // Cleared once the modifier is down, so the log starts with the click itself. The key is
        // released when held goes out of scope, after the click.
        parent.notices.clear();
        Click(sheet.get(), RowPoint(row, 1));
    }
};

TEST_F(SheetInputTest, ClicksSelectAndTellTheParentInOrder) {
    struct Case {
        const char* name;
        std::vector<int> selected_before;
        int row;
        int key;  // modifier held
        Pairs told;
        std::vector<int> selected_after;
    };
    // A plain click first drops the old selection, told as SSN_SELCHANGED with -1, and then tells
    // the new row. Ctrl on a selected row takes out just that row, with the unselecting pair ahead
    // of the change; Ctrl on another row adds it without a -1. In each case the button notice
    // comes last, when the selection has already changed.
    const Case cases[] = {
        {"plain click", {1, 2}, 3, 0, {{SSN_SELCHANGED, -1}, {SSN_SELCHANGED, 3}, {SSN_LBUTTONDOWN, 3}}, {3}},
        {"Ctrl on a selected row", {1, 2, 3}, 2, VK_CONTROL,
         {{SSN_UNSELECTING, 2}, {SSN_UNSELECTED, 2}, {SSN_SELCHANGED, -1}, {SSN_LBUTTONDOWN, 2}}, {1, 3}},
        {"Ctrl on another row", {1}, 4, VK_CONTROL, {{SSN_SELCHANGED, 4}, {SSN_LBUTTONDOWN, 4}}, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        for (int r : c.selected_before) sheet->SelectItem(r);
        // Building the sheet and selecting the starting rows may log notices too; only those of
        // the click are compared.
        parent.notices.clear();
        ClickRow(c.row, c.key);
        EXPECT_EQ(parent.Pairs(), c.told);
        EXPECT_EQ(Selected(), c.selected_after);
        const SheetNotice* down = parent.Last(SSN_LBUTTONDOWN);
        ASSERT_NE(down, nullptr);
        const CPoint at = RowPoint(c.row, 1);
        EXPECT_EQ(down->v[1], 1) << "the column under the point";
        // Click notices give the point in the sheet's client coordinates, unlike hover notices,
        // which give it on the screen.
        EXPECT_EQ(down->v[3], at.x);
        EXPECT_EQ(down->v[4], at.y);
    }
}

TEST_F(SheetInputTest, ShiftClicksSelectRangesFromTheAnchor) {
    Make();
    ClickRow(2);
    ClickRow(5, VK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
    // The anchor moves to the row Shift-clicked last, so the next range starts from 5 and not from
    // 2.
    EXPECT_EQ(sheet->m_nAnchorItem, 5);
    // From the new anchor to a selected row: the rows past it leave the selection.
    ClickRow(3, VK_SHIFT);
    // From anchor 5 to row 3, which is already selected: rows 4 and 5 leave and row 2 stays,
    // although it lies outside 3..5.
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
    EXPECT_EQ(sheet->GetSelectedItemCount(), 2);
    // The argument is a place in the selection, not a row: entry 1 of {2, 3} is row 3.
    EXPECT_EQ(sheet->GetSelectedItem(1), 3);
    // Without multiple selection Shift changes nothing: one row, the anchor untouched.
    Make(0);
    ClickRow(2);
    ClickRow(5, VK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<int>{5}));
    EXPECT_EQ(sheet->m_nAnchorItem, -1);
}

TEST_F(SheetInputTest, ARightClickKeepsASelectionOfSeveralRows) {
    struct Case {
        std::vector<int> before, after;
    };
    // The right click lands on row 5, which is in neither starting selection. Three selected rows
    // stay as they are, while a single one gives way to the clicked row.
    for (const Case& c : {Case{{1, 2, 3}, {1, 2, 3}}, Case{{1}, {5}}}) {
        Make();
        for (int r : c.before) sheet->SelectItem(r);
        parent.notices.clear();
        Click(sheet.get(), RowPoint(5, 2), MouseButton::Right);
        EXPECT_EQ(Selected(), c.after);
        ASSERT_NE(parent.Last(SSN_RBUTTONDOWN), nullptr);
        EXPECT_EQ(parent.Last(SSN_RBUTTONDOWN)->v[0], 5);
        EXPECT_EQ(parent.Last(SSN_RBUTTONDOWN)->v[1], 2);
    }
    // This uses the sheet left by the last case; a right click on the header has its own notice,
    // with the column as first value.
    Click(sheet.get(), HeaderPoint(2), MouseButton::Right);
    ASSERT_NE(parent.Last(SSN_COLUMNRCLICK), nullptr);
    EXPECT_EQ(parent.Last(SSN_COLUMNRCLICK)->v[0], 2);
}

TEST_F(SheetInputTest, AHeaderPressClicksOrMovesItsColumn) {
    struct Case {
        const char* name;
        DWORD style;
        int fixed_columns;
        int column, dx;
        std::vector<UINT> told;
        const wchar_t* column1_after;
    };
    // Columns are 60 wide, so column 2 spans 120..180: pressed at 150 and released at 140, the
    // pointer is still over it, while the left edge of the dragged column, at 110, lies over
    // column 1. A shift of 3 pixels still counts as a click. A refused move tells nothing at all,
    // not even a click.
    const Case cases[] = {
        {"released 3 pixels away", SSS_MULTISELECT, 0, 1, 3, {SSN_COLUMNCLICK}, L"c1"},
        {"dropped 10 pixels left, over the column before", SSS_MULTISELECT, 0, 2, -10, {SSN_COLUMNMOVED}, L"c2"},
        {"columns fixed in place", SSS_NOCOLUMNMOVE, 0, 2, -10, {}, L"c1"},
        {"onto a fixed column", SSS_MULTISELECT, 2, 2, -10, {}, L"c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateSheet(300, 220, c.style);
        AddColumns(3, 60, c.fixed_columns);
        AddRows(2);
        parent.notices.clear();
        const CPoint press = HeaderPoint(c.column);
        MouseDown(sheet.get(), press);
        MouseMove(sheet.get(), press + CSize(c.dx, 0));
        MouseUp(sheet.get(), press + CSize(c.dx, 0));
        EXPECT_EQ(parent.Codes(), c.told);
        EXPECT_EQ(sheet->GetColumnText(1), c.column1_after);
        if (c.told == std::vector<UINT>{SSN_COLUMNCLICK}) {
            EXPECT_EQ(parent.notices[0].v[0], c.column);
            // The click notice carries the point of release, 3 pixels from the press.
            EXPECT_EQ(parent.notices[0].v[2], press.x + c.dx);
            EXPECT_EQ(parent.notices[0].v[3], press.y);
        }
        if (c.told == std::vector<UINT>{SSN_COLUMNMOVED}) {
            // The first value is the column's old place and the second its new one.
            EXPECT_EQ(parent.notices[0].v[0], 2);
            EXPECT_EQ(parent.notices[0].v[1], 1);
            EXPECT_EQ(sheet->GetItemText(0, 1), L"r0c2") << "the cells moved with their column";
        }
    }
}

TEST_F(SheetInputTest, AMovingColumnShowsItsDropMarkerAndHalfSeenImage) {
    CreateSheet(300, 220);
    AddColumns(3);
    AddRows(2);
    const CPoint press = HeaderPoint(2);
    MouseDown(sheet.get(), press);
    MouseMove(sheet.get(), press + CSize(-10, 0));
    // Paints what the drag has marked for redrawing, so the pixels read next show the current
    // state.
    sheet->UpdateWindow();
    EXPECT_EQ(BackingPixel(sheet.get(), 60, 5), RGB(0, 0, 255)) << "the marker at the target's left edge";
    EXPECT_EQ(BackingPixel(sheet.get(), 61, 5), RGB(0, 0, 255));
    // The light image blended at alpha 125 over the black header, near its right end.
    const COLORREF image = BackingPixel(sheet.get(), 120 - 10 + 55, 3);
    EXPECT_NEAR(GetRValue(image), 220 * 125 / 255, 3);
    EXPECT_EQ(GetRValue(image), GetBValue(image));
    MouseUp(sheet.get(), press + CSize(-10, 0));
    sheet->UpdateWindow();
    EXPECT_EQ(BackingPixel(sheet.get(), 61, 5), RGB(0, 0, 0)) << "gone with the drag";
}

TEST_F(SheetInputTest, DraggingADividerSizesTheColumn) {
    Make();
    // Column 0 is 60 wide, so x 60 is its divider, and the width follows the pointer on each move.
    MouseDown(sheet.get(), CPoint(60, 10));
    MouseMove(sheet.get(), CPoint(75, 10));
    EXPECT_EQ(sheet->GetColumnWidth(0), 75);
    MouseMove(sheet.get(), CPoint(90, 10));
    EXPECT_EQ(sheet->GetColumnWidth(0), 90);
    EXPECT_EQ(parent.Count(SSN_COLUMNSIZED), 0) << "told when the drag ends";
    MouseUp(sheet.get(), CPoint(90, 10));
    ASSERT_EQ(parent.Count(SSN_COLUMNSIZED), 1);
    EXPECT_EQ(parent.Last(SSN_COLUMNSIZED)->v[0], 0);
    EXPECT_EQ(parent.Last(SSN_COLUMNSIZED)->v[2], 90);

    // Leaving the sheet's sides ends the drag with the width reached, told at once.
    MouseDown(sheet.get(), CPoint(90, 10));
    MouseMove(sheet.get(), CPoint(100, 10));
    MouseMove(sheet.get(), CPoint(2, 10));
    // The move to x 2 does not shrink the column to 2: it keeps the 100 of the move before. The
    // second notice, one per drag, has already come, and the release after it adds none.
    EXPECT_EQ(sheet->GetColumnWidth(0), 100);
    EXPECT_EQ(parent.Count(SSN_COLUMNSIZED), 2);
    MouseUp(sheet.get(), CPoint(2, 10));
    EXPECT_EQ(parent.Count(SSN_COLUMNSIZED), 2);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(SheetInputTest, ADoubleClickOnADividerFitsTheColumnToItsTexts) {
    Make();
    parent.notices.clear();
    DoubleClick(sheet.get(), CPoint(60, 10));
    EXPECT_EQ(sheet->GetColumnWidth(0), 40) << "short texts: the least width";
    sheet->SetItemText(3, 1, L"a very long text for this column, well beyond forty");
    // Column 0 is now 40 wide, so the divider of the 60-pixel column 1 has moved from 120 to 100.
    DoubleClick(sheet.get(), CPoint(60 + 40, 10));
    EXPECT_GT(sheet->GetColumnWidth(1), 100);
    DoubleClick(sheet.get(), RowPoint(4, 0));
    ASSERT_NE(parent.Last(SSN_DBLCLICK), nullptr);
    EXPECT_EQ(parent.Last(SSN_DBLCLICK)->v[0], 4);
    EXPECT_EQ(parent.Last(SSN_DBLCLICK)->v[1], 0);
}

TEST_F(SheetInputTest, ADraggedRowMovesWhereItIsDroppedAndOnlyThere) {
    struct Case {
        const char* name;
        int drop_row;  // -1: over the header
        std::vector<int> selected;
        const wchar_t* row5_after;
    };
    // Dropped on row 5, row 2 leaves its place, rows 3 to 5 move up by one and it lands at index
    // 5, selected. A drop over the header leaves the order alone, tells no move and ends with
    // nothing selected.
    const Case cases[] = {
        {"onto row 5", 5, {5}, L"r2c0"},
        {"over the header", -1, {}, L"r5c0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        sheet->SupportTrackItem(TRUE);
        // Both points are worked out before the press, while the rows still stand in their first
        // order.
        const CPoint from = RowPoint(2);
        const CPoint to = c.drop_row >= 0 ? RowPoint(c.drop_row) : HeaderPoint(1);
        MouseDown(sheet.get(), from);
        // A first move of one row's height, with the button down, comes before the move to the
        // drop point.
        MouseMove(sheet.get(), CPoint(from.x, from.y + 20));
        MouseMove(sheet.get(), to);
        MouseUp(sheet.get(), to);
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(sheet->GetItemText(5, 0), c.row5_after);
        EXPECT_EQ(parent.Count(SSN_ITEMMOVED), c.drop_row >= 0 ? 1 : 0);
    }
}

TEST_F(SheetInputTest, EveryKeyIsToldAndTheArrowsMoveTheSelection) {
    Make();
    parent.notices.clear();
    for (int vk : {VK_F5, int('A'), VK_DOWN, VK_RETURN}) KeyPress(vk);
    std::vector<int> keys;
    for (const SheetNotice& n : parent.notices)
        if (n.code == SSN_KEYDOWN) keys.push_back(n.v[0]);
    EXPECT_EQ(keys, (std::vector<int>{VK_F5, 'A', VK_DOWN, VK_RETURN}));
    // The last value checked belongs to VK_RETURN, the last of the four presses.
    EXPECT_EQ(parent.Last(SSN_KEYDOWN)->v[1], 0) << "the key flags of a first press";

    struct Case {
        const char* name;
        int fixed_rows, scrolled;
        std::vector<int> before;
        int key;
        std::vector<int> after;
        int first_visible_after;
    };
    // The view holds rows 0 to 8 when unscrolled. Down without a selection takes the first row in
    // view, 3 after three lines, or row 0 when there are fixed rows. From the last fixed row, 1,
    // it skips the hidden rows 2 to 4 and goes to 2 + 3 = 5. Up without a selection takes the last
    // row in view, 8. Stepping past either edge scrolls one line, and Up on row 0 changes nothing.
    const Case cases[] = {
        {"Down without a selection, no fixed rows", 0, 3, {}, VK_DOWN, {3}, 3},
        {"Down without a selection, fixed rows", 1, 3, {}, VK_DOWN, {0}, 4},
        {"Down after the last fixed row", 2, 3, {1}, VK_DOWN, {5}, 5},
        {"Down off the bottom scrolls a line", 0, 0, {8}, VK_DOWN, {9}, 1},
        {"Up on row 0", 0, 0, {0}, VK_UP, {0}, 0},
        {"Up without a selection", 0, 0, {}, VK_UP, {8}, 0},
        {"Up off the top scrolls a line", 0, 3, {3}, VK_UP, {2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateSheet(300, 200, SSS_MULTISELECT);  // nine rows in view
        AddColumns(3);
        AddRows(20, c.fixed_rows);
        for (int i = 0; i < c.scrolled; ++i) sheet->SendMessage(WM_VSCROLL, SB_LINEDOWN);
        for (int r : c.before) sheet->SelectItem(r);
        sheet->SetFocus();
        KeyPress(c.key);
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(sheet->m_nFirstVisibleItem, c.first_visible_after);
    }
}

TEST_F(SheetInputTest, ThePagingKeysScroll) {
    Make();
    // Only the rows are replaced: the columns and the focus from Make stay, and AddRows fills its
    // cells by the columns present.
    sheet->DeleteAllItems();
    AddRows(50);
    struct Case {
        int key, first_visible;
    };
    // The keys build on each other, so their order matters: with 10 rows to a page, the first goes
    // from 0 to 10, End to 50 - 10 = 40, Page Up back to 30 and Home to 0.
    for (const Case& c : {Case{VK_NEXT, 10}, Case{VK_END, 40}, Case{VK_PRIOR, 30}, Case{VK_HOME, 0}}) {
        KeyPress(c.key);
        EXPECT_EQ(sheet->m_nFirstVisibleItem, c.first_visible) << "key " << c.key;
    }
}

// Hover timing runs on the process clock, which the test drives.
class SheetHoverTest : public SheetInputTest {
protected:
    // The order of these two members matters: the clock must exist before it is installed, and
    // members are destroyed in reverse, so it is uninstalled before it goes. TearDown has reset
    // the sheet by then.
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};

    // Waits (bounded) for the hover timer to have run a few times.
    void LetTheTimerRun() { Pump(350); }
    // The count covers the whole log since CreateSheet, not just new notices, so a second wait
    // asks for 2. It returns false if the notices have not come when the time is up.
    bool WaitForHover(int count) {
        return PumpUntil([&] { return parent.Count(SSN_HOVER) >= count; }, 5000);
    }
};

TEST_F(SheetHoverTest, ARestingPointerIsToldOnceWithRowColumnAndScreenPoint) {
    Make();
    sheet->SetHoverTimerValue(500);
    const CPoint at = RowPoint(4, 2);
    MouseMove(sheet.get(), at);
    LetTheTimerRun();
    // Messages were pumped, but the manual clock stood still, so the rest is not yet 500
    // milliseconds long.
    EXPECT_EQ(parent.Count(SSN_HOVER), 0) << "no time passed on the process clock";
    clock.advance(std::chrono::milliseconds(600));
    ASSERT_TRUE(WaitForHover(1));
    const SheetNotice& n = *parent.Last(SSN_HOVER);
    // Hover notices give the point on the screen, so the client point is converted before the
    // comparison.
    CPoint screen = at;
    sheet->ClientToScreen(&screen);
    EXPECT_EQ(n.v[0], 4);
    EXPECT_EQ(n.v[1], 2);
    EXPECT_EQ(n.v[3], screen.x);
    EXPECT_EQ(n.v[4], screen.y);
    clock.advance(std::chrono::milliseconds(600));
    LetTheTimerRun();
    EXPECT_EQ(parent.Count(SSN_HOVER), 1) << "resting on is not told again";

    // Over the header: no row and no column.
    MouseMove(sheet.get(), HeaderPoint(1));
    // 501 is just past the 500 set above, counted from the move onto the header, which starts a
    // new rest.
    clock.advance(std::chrono::milliseconds(501));
    ASSERT_TRUE(WaitForHover(2));
    EXPECT_EQ(parent.Last(SSN_HOVER)->v[0], -1);
    EXPECT_EQ(parent.Last(SSN_HOVER)->v[1], -1);

    // The pointer went elsewhere since its last move over the sheet: nothing.
    MouseMove(sheet.get(), RowPoint(1));
    // The parent window was created at 40, 40, so this screen point is outside it and outside the
    // sheet.
    MouseMoveScreen(POINT{5, 5});
    clock.advance(std::chrono::milliseconds(600));
    LetTheTimerRun();
    EXPECT_EQ(parent.Count(SSN_HOVER), 2);
}

// The parent may change the rows inside any notification; the sheet stays whole.
TEST_F(SheetInputTest, AParentChangingRowsInsideNotificationsLeavesTheSheetWhole) {
    struct Reaction {
        const char* name;
        std::function<void(CSSheetWnd&)> run;
    };
    // Every reaction makes the row indexes held by the running action doubtful: deleting row 0
    // shifts them all by one, and the reload leaves 6 rows, so indexes 6 to 9 no longer exist. The
    // loop over the selection reads entry 0 afresh each time because each deletion shrinks the
    // selection and renumbers the rows.
    const Reaction reactions[] = {
        {"deletes the first row", [](CSSheetWnd& s) { s.DeleteItem(0); }},
        {"deletes the selected rows",
         [](CSSheetWnd& s) {
             while (s.GetSelectedItemCount() > 0 && s.GetSelectedItem(0) >= 0) s.DeleteItem(s.GetSelectedItem(0));
         }},
        {"reloads every row",
         [](CSSheetWnd& s) {
             s.DeleteAllItems();
             for (int r = 0; r < 6; ++r) s.InsertItem(-1, L"new");
         }},
    };
    struct Action {
        const char* name;
        std::function<void()> run;
    };
    const Action actions[] = {
        {"click", [this] { ClickRow(3); }},
        {"Shift range",
         [this] {
             ClickRow(1);
             ClickRow(5, VK_SHIFT);
         }},
        {"Ctrl toggle of a selected row",
         [this] {
             sheet->SelectItem(4);
             ClickRow(4, VK_CONTROL);
         }},
        {"right click", [this] { Click(sheet.get(), RowPoint(2), MouseButton::Right); }},
        {"double click", [this] { DoubleClick(sheet.get(), RowPoint(2)); }},
        {"row drop",
         [this] {
             sheet->SupportTrackItem(TRUE);
             MouseDown(sheet.get(), RowPoint(2));
             // The row's place is looked up after the press, by which time the parent may have
             // changed the rows. Row 5 is still there even after the reload, as the last of its
             // six rows.
             MouseMove(sheet.get(), RowPoint(5));
             MouseUp(sheet.get(), RowPoint(5));
         }},
        {"arrow keys",
         [this] {
             sheet->SelectItem(2);
             KeyPress(VK_DOWN);
             KeyPress(VK_UP);
         }},
        {"deleting a selected row",
         [this] {
             sheet->SelectItem(1);
             sheet->SelectItem(2);
             sheet->DeleteItem(2);
         }},
        {"deleting all rows",
         [this] {
             sheet->SelectItem(1);
             sheet->DeleteAllItems();
         }},
    };
    for (const Reaction& reaction : reactions)
        for (const Action& action : actions) {
            SCOPED_TRACE(testing::Message() << action.name << ", parent " << reaction.name);
            // A fresh sheet for each pair, built while on_notify is empty, so the parent does not
            // react to the rows being added.
            Make();
            int depth = 0;  // the parent reacts once, not to what its own reaction causes
            parent.on_notify = [&](const tagSHEETNOTIFYSTR& n) -> LRESULT {
                // The depth falls back to 0 after each reaction, so an action that tells several
                // notices in turn sets off the reaction for each; only notices raised inside a
                // reaction are passed over. Key and hover notices never set it off.
                if (n.hdr.code == SSN_KEYDOWN || n.hdr.code == SSN_HOVER || depth > 0) return 0;
                ++depth;
                reaction.run(*sheet);
                --depth;
                return 0;
            };
            action.run();
            // The handler refers to the local depth, so it must be gone before this pass ends; the
            // checks below then run without further changes.
            parent.on_notify = nullptr;
            for (int n = 0; n < sheet->GetSelectedItemCount(); ++n) {
                const int row = sheet->GetSelectedItem(n);
                // Stops here if an entry names no row, before the row's state is read.
                ASSERT_TRUE(sheet->IsValidItem(row)) << "selected entry " << n;
                EXPECT_TRUE(sheet->GetItemState(row) & SHEET_ITEM_SELECTED_ANY);
            }
            EXPECT_LE(sheet->GetFixedItemCount(), sheet->GetItemCount());
            // The loosest bound of the range, the one SSS_VSCROLLTOLAST reaches: rows - 1. An
            // empty sheet must have 0, not -1.
            EXPECT_LE(sheet->m_nVScrollMax, std::max(0, sheet->GetItemCount() - 1));
            // Forces a full paint at once, so drawing also runs over the changed rows.
            sheet->Invalidate(FALSE);
            sheet->UpdateWindow();
            // Whatever the parent did in the middle of a press or a drag, the mouse must not stay
            // captured.
            EXPECT_EQ(CWnd::GetCapture(), nullptr);
        }
}
}  // namespace
