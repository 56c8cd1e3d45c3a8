// The layout editor on a user page of 2 x 2 cells: each cell command's saved layout, the dialogs
// of splitting, removing and sizing a cell, what is refused (system pages, a failed view, the
// same type again), and the page manager.
#include "app/pages/editor/cell_dialogs.h"
#include "app/pages/editor/page_manager_dlg.h"
#include "base/common/xstr.h"
#include "tests/app/blocks/input_box_answers.h"
#include "tests/app/pages/page_world.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <deque>
#include <functional>
#include <sstream>

using namespace page_test;
using namespace qen::winui::testing;

namespace {

namespace pt = boost::property_tree;

// A grid of cells of these types (rows of equal length), 100 pixels a row and a column.
std::string GridLayout(const std::vector<std::vector<uint16_t>>& types)
{
    // Builds the PAGE text by hand. Row and Col count from 0, and each type is written twice, on
    // the GRID and on the VIEW inside it. Shape reads back the one on the GRID.
    std::string grids;
    for (size_t r = 0; r < types.size(); ++r)
        for (size_t c = 0; c < types[r].size(); ++c) {
            const std::string t = std::to_string(types[r][c]);
            grids += "<GRID Row=\"" + std::to_string(r) + "\" Col=\"" + std::to_string(c) + "\" ViewType=\"" + t +
                     "\"><VIEW ViewType=\"" + t + "\"/></GRID>";
        }
    // The column count comes from the first row, so the table needs at least one row and every row
    // must match its length.
    const size_t rows = types.size(), columns = types.front().size();
    std::string heights, widths;
    for (size_t i = 0; i < rows; ++i) heights += (i ? ",100" : "100");
    for (size_t i = 0; i < columns; ++i) widths += (i ? ",100" : "100");
    // Rect holds the horizontal extent before the vertical one: a 1 x 2 grid gives "0,200,0,100",
    // with RowH "100" and ColW "100,100".
    return "<PAGE><SPLITTER Rows=\"" + std::to_string(rows) + "\" Cols=\"" + std::to_string(columns) + "\" Rect=\"0," +
           std::to_string(100 * columns) + ",0," + std::to_string(100 * rows) + "\" RowH=\"" + heights + "\" ColW=\"" +
           widths + "\">" + grids + "</SPLITTER></PAGE>";
}

// "RxC[a b|c d]": the cells' view types row by row, a nested grid in place of its cell.
std::string Shape(const pt::ptree& splitter)
{
    // A missing Rows or Cols attribute throws here, so a malformed save fails the test instead of
    // giving a wrong shape.
    const int rows = splitter.get<int>("<xmlattr>.Rows"), columns = splitter.get<int>("<xmlattr>.Cols");
    // A cell that no GRID fills stays "?", so a hole in the saved grid shows up in the comparison.
    std::vector<std::string> cells(static_cast<size_t>(rows * columns), "?");
    for (const auto& [tag, grid] : splitter) {
        // read_xml also puts the attributes among the children, as "<xmlattr>", and those must be
        // passed over.
        if (tag != "GRID") continue;
        const int r = grid.get<int>("<xmlattr>.Row"), c = grid.get<int>("<xmlattr>.Col");
        const auto nested = grid.get_child_optional("SPLITTER");
        // Cells are placed by their own Row and Col, not by file order: in two columns, row 1
        // column 0 lands at index 2. A nested SPLITTER is described by recursion and takes the
        // place of the type.
        cells[static_cast<size_t>(r * columns + c)] = nested ? Shape(*nested) : grid.get<std::string>("<xmlattr>.ViewType");
    }
    std::string out = std::to_string(rows) + "x" + std::to_string(columns) + "[";
    // The separator goes before a cell: nothing at index 0, "|" where a row begins, a space
    // elsewhere. Types 2, 3, 4, 6 in two columns become "2x2[2 3|4 6]".
    for (size_t i = 0; i < cells.size(); ++i)
        out += (i == 0 ? "" : (i % static_cast<size_t>(columns) == 0 ? "|" : " ")) + cells[i];
    return out + "]";
}

// A test opens a page, queues one step for each dialog it expects, runs a command on a cell and
// compares the saved file. Commands and dialogs run inside Run, so results can be checked as soon
// as it returns.
class LayoutEditorTest : public PageWorld {
protected:
    static constexpr const char* kUserFile = "User/Pages/u.xml";

    // Registers a system page S and a user page U, both on disk before Open makes a frame. S has
    // its layout file already, while the file of U is written by each Open.
    void SetUp() override
    {
        PageWorld::SetUp();
        WriteSystemPages("<PAGE Name=\"S\" FilePath=\"s.xml\" IsSys=\"1\" Cmd=\"4401\"/>\n");
        WriteFile("Pages/s.xml", GridLayout({{2, 3}, {4, 6}}));
        WriteUserPages("<PAGE Name=\"U\" FilePath=\"u.xml\" IsSys=\"0\"/>\n");
        // Dialogs are answered from inside their own modal loop; without this hook a command that
        // opens one would wait for a user.
        OnModalLoop([this](CWnd* dialog) { RunStep(dialog); });
    }

    // Answers one dialog with the next queued step. With no step left it cancels, so an unexpected
    // dialog ends at once instead of hanging the run, and it still counts in dialogs.
    void RunStep(CWnd* dialog)
    {
        ++dialogs;
        if (steps.empty()) {
            dialog->SendMessage(WM_COMMAND, IDCANCEL);
            return;
        }
        // The step is copied and taken off the queue before it runs: pop_front destroys the stored
        // one, and a further dialog opened by the step must find the next in line.
        auto step = steps.front();
        steps.pop_front();
        step(dialog);
    }

    // The layout goes to the user page's file whichever page is shown, so a test on S can also
    // check that the file of U stays untouched. Edit mode is on before the page is shown.
    void Open(const std::string& layout, const char* page = "U")
    {
        WriteFile(kUserFile, layout);
        frame = MakeFrame(CSize(600, 400));
        pages = MakePages(frame);
        pages->SetEditMode(true);
        ASSERT_TRUE(pages->ShowPage(page));
        Pump();
    }

    // The tests index this list in cell order: in a 2 x 2 page, 0 is the top left cell and 3 the
    // bottom right. The pointers also serve to tell kept views from new ones.
    std::vector<CWnd*> Views() const
    {
        std::list<CWnd*> views;
        pages->GetViews(views);
        return {views.begin(), views.end()};
    }

    // Cell commands act on the active pane, so that is set first. An index beyond the views throws
    // from at().
    void Run(UINT id, int active = 0)
    {
        pages->SetActivePane(dynamic_cast<CView*>(Views().at(static_cast<size_t>(active))));
        pages->SendMessage(WM_COMMAND, id);
        Pump();
    }

    // Reads the file again rather than the page in memory, so a reshape that was not saved does
    // not pass.
    std::string SavedShape() const
    {
        std::istringstream in(ReadFile(kUserFile));
        pt::ptree doc;
        pt::read_xml(in, doc);
        return Shape(doc.get_child("PAGE.SPLITTER"));
    }

    // GetActivePane also hands back the table and the cell through its arguments; they are dropped
    // here.
    CView* ActiveView()
    {
        CSSplitter* table = nullptr;
        CSSplitterGrid* cell = nullptr;
        return pages->GetActivePane(&table, &cell);
    }

    // Dialog steps: type into edits, then press a button.
    static std::function<void(CWnd*)> Answer(std::vector<std::pair<int, std::wstring>> edits, int button = IDOK)
    {
        // Edits and button are captured by value because the step runs long after Answer has
        // returned. SendMessage returns once the dialog has handled the button, so a step can
        // press, look and press again. With no edits the dialog's own values are accepted.
        return [edits, button](CWnd* dialog) {
            for (const auto& [id, text] : edits) dialog->SetDlgItemText(id, text.c_str());
            dialog->SendMessage(WM_COMMAND, static_cast<WPARAM>(button));
        };
    }

    TestFrame* frame = nullptr;
    CPageFrame* pages = nullptr;
    std::deque<std::function<void(CWnd*)>> steps;
    // Counts dialogs over the whole test; Open does not reset it.
    int dialogs = 0;
};

// New cells hold type 1. Merging cell 2 to the right leaves 3 alone across the top, which two
// columns can't express, so the page becomes two rows with the lower pair nested: "2x1[3|1x2[4
// 6]]".
TEST_F(LayoutEditorTest, EachCellCommandSavesItsReshapedPage)
{
    using R = CRemoveGridDlg;
    const std::function<void(CWnd*)> choose_right = [](CWnd* d) {
        // CheckRadioButton clears the whole range before checking one button. The range reaches to
        // kDeleteRow because that one is checked when the dialog opens.
        d->CheckRadioButton(R::kMergeLeft, R::kDeleteRow, R::kMergeRight);
        d->SendMessage(WM_COMMAND, IDOK);
    };
    const struct {
        const char* name;
        UINT id;
        int active;  // the cell, in cell order
        std::vector<std::function<void(CWnd*)>> answers;
        std::string saved;
    } cases[] = {
        {"insert a row above", 3721, 0, {}, "3x2[1 1|2 3|4 6]"},
        {"insert a row below", 3722, 0, {}, "3x2[2 3|1 1|4 6]"},
        {"insert a column left", 3723, 3, {}, "2x3[2 1 3|4 1 6]"},
        {"insert a column right", 3724, 0, {}, "2x3[2 1 3|4 1 6]"},
        {"split into 3 rows of 2", 3725, 1, {Answer({{CSplitGridDlg::kColumns, L"2"}, {CSplitGridDlg::kRows, L"3"}})},
         "2x2[2 3x2[1 1|1 1|1 1]|4 6]"},
        {"delete the row", 3726, 2, {}, "1x2[2 3]"},
        {"delete the column", 3727, 0, {}, "2x1[3|6]"},
        {"remove the cell: delete its row", 3728, 0, {Answer({})}, "1x2[4 6]"},
        {"remove the cell: merge it right", 3728, 0, {choose_right}, "2x1[3|1x2[4 6]]"},
        {"a type of the view list", 3801 + 9, 3, {}, "2x2[2 3|4 9]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(GridLayout({{2, 3}, {4, 6}}));
        steps.assign(c.answers.begin(), c.answers.end());
        Run(c.id, c.active);
        // A step left over means that an expected dialog did not appear.
        EXPECT_TRUE(steps.empty()) << "every dialog answered";
        EXPECT_EQ(SavedShape(), c.saved);
        EXPECT_TRUE(boxes.empty());
        // The window goes before the list is cleared, and the pump lets its remaining messages run
        // before the next case makes a frame.
        frame->DestroyWindow();
        frames.clear();
        Pump();
    }
}

TEST_F(LayoutEditorTest, ASplitCellGetsSixPlainViewsAndItsTopLeftOneIsActive)
{
    Open(GridLayout({{2, 3}, {4, 6}}));
    const std::vector<CWnd*> before = Views();
    steps = {Answer({{CSplitGridDlg::kColumns, L"2"}, {CSplitGridDlg::kRows, L"3"}})};
    Run(3725, 0);
    const std::vector<CWnd*> after = Views();
    // Six cells of the new 3 x 2 grid plus the three untouched ones.
    ASSERT_EQ(after.size(), 9u);
    // The split cell was the first, so its six views come first in cell order.
    for (size_t i = 0; i < 6; ++i) {
        auto* view = dynamic_cast<CBaseView*>(after[i]);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetStoredViewType(), 1);
        EXPECT_EQ(std::count(before.begin(), before.end(), after[i]), 0) << "a new view";
    }
    EXPECT_EQ(ActiveView(), after[0]);
}

TEST_F(LayoutEditorTest, TheSplitDialogRefusesCountsOutsideOneToTenAndCancelSavesNothing)
{
    const std::string layout = GridLayout({{2, 3}, {4, 6}});
    Open(layout);
    bool still_open = false;
    // One step makes all three attempts, since a refusal leaves the same dialog up. The first pair
    // breaks the upper limit with the columns, the second the lower limit with the rows, so each
    // field is tested alone.
    steps = {[&](CWnd* dialog) {
        // Each refused value keeps the dialog open.
        Answer({{CSplitGridDlg::kColumns, L"11"}, {CSplitGridDlg::kRows, L"2"}})(dialog);
        Answer({{CSplitGridDlg::kColumns, L"2"}, {CSplitGridDlg::kRows, L"0"}})(dialog);
        // Must be read inside the step: after the cancel the dialog is gone.
        still_open = dialog->IsWindowVisible() != FALSE;
        Answer({}, IDCANCEL)(dialog);
    }};
    Run(3725, 0);
    EXPECT_TRUE(still_open);
    // One message box for each refused pair.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(ReadFile(kUserFile), layout) << "nothing saved";
}

TEST_F(LayoutEditorTest, DeletingTheRowOfTheOnlyCellReplacesItsViewByAPlainOne)
{
    // On a 1 x 1 page the two delete commands and the remove command come to the same result: the
    // cell stays and its view is replaced by one of type 1.
    for (const UINT id : {3726u, 3727u, 3728u}) {
        SCOPED_TRACE(id);
        Open(GridLayout({{3}}));
        CWnd* old_view = Views().at(0);
        Run(id, 0);
        ASSERT_EQ(Views().size(), 1u);
        EXPECT_NE(Views()[0], old_view);
        EXPECT_EQ(ActiveView(), Views()[0]);
        EXPECT_EQ(SavedShape(), "1x1[1]");
        // Even the remove command, which asks on larger pages, opens no dialog here. The count
        // covers all the cases so far, as it is not reset.
        EXPECT_EQ(dialogs, 0);
        frame->DestroyWindow();
        frames.clear();
        Pump();
    }
}

// Here the deleted row or column holds both views of the page, so nothing is left to keep and a
// single cell of type 1 takes over.
TEST_F(LayoutEditorTest, DeletingTheLastRowOrColumnOfThePageLeavesAPlainViewTheNextCommandCanUse)
{
    const struct {
        const char* name;
        std::vector<std::vector<uint16_t>> grid;
        UINT id;
    } cases[] = {
        {"the only row of a 1 x 2 page", {{2, 3}}, 3726},
        {"the only column of a 2 x 1 page", {{2}, {3}}, 3727},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(GridLayout(c.grid));
        Run(c.id, 0);
        ASSERT_EQ(Views().size(), 1u);
        EXPECT_EQ(ActiveView(), Views()[0]);
        EXPECT_EQ(SavedShape(), "1x1[1]");
        // Inserting a row works from the active cell, so "2x1[1|1]" proves that the replacement is
        // a working cell and not just a window.
        Run(3721, 0);
        EXPECT_EQ(SavedShape(), "2x1[1|1]");
        frame->DestroyWindow();
        frames.clear();
        Pump();
    }
}

TEST_F(LayoutEditorTest, EditingWhileAViewIsShownAloneReshapesThePageAndShowsItWhole)
{
    const struct {
        const char* name;
        UINT id;
        std::vector<std::function<void(CWnd*)>> answers;
        std::string saved;
    } cases[] = {
        {"insert a row above", 3721, {}, "3x2[1 1|2 3|4 6]"},
        {"split the cell", 3725, {Answer({{CSplitGridDlg::kColumns, L"1"}, {CSplitGridDlg::kRows, L"2"}})},
         "2x2[2x1[1|1] 3|4 6]"},
        {"delete the row", 3726, {}, "1x2[4 6]"},
        {"remove the cell: delete its column", 3728, {[](CWnd* d) {
             // The range runs to kDeleteColumn here, so that it covers both the default kDeleteRow
             // and the button wanted.
             d->CheckRadioButton(CRemoveGridDlg::kMergeLeft, CRemoveGridDlg::kDeleteRow, CRemoveGridDlg::kDeleteColumn);
             d->SendMessage(WM_COMMAND, IDOK);
         }},
         "2x1[3|6]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(GridLayout({{2, 3}, {4, 6}}));
        // The first view fills the page when the command arrives, so the command has to act on the
        // whole grid and bring back the views hidden behind it.
        pages->SetFullView(Views().at(0), true);
        Pump();
        ASSERT_TRUE(dynamic_cast<CBaseView*>(Views()[0])->IsFullView());
        steps.assign(c.answers.begin(), c.answers.end());
        Run(c.id, 0);
        EXPECT_TRUE(steps.empty()) << "every dialog answered";
        EXPECT_EQ(SavedShape(), c.saved);
        for (CWnd* view : Views()) {
            EXPECT_FALSE(dynamic_cast<CBaseView*>(view)->IsFullView());
            EXPECT_TRUE(view->IsWindowVisible()) << "every view of the page is shown";
        }
        // Full view is still there to enter and leave.
        CWnd* alone = Views().back();
        // Uses the last view, since the first may have been deleted by the command, and checks
        // that full view still works on the reshaped grid.
        pages->SetFullView(alone, true);
        Pump();
        EXPECT_TRUE(dynamic_cast<CBaseView*>(alone)->IsFullView());
        pages->SetFullView(alone, false);
        Pump();
        for (CWnd* view : Views()) EXPECT_TRUE(view->IsWindowVisible());
        frame->DestroyWindow();
        frames.clear();
        Pump();
    }
}

TEST_F(LayoutEditorTest, TheRemoveDialogOfTheTopLeftCellOffersMergingRightAndDownOnly)
{
    using R = CRemoveGridDlg;
    // The arguments are rows, columns, then the cell's row and column. A merge needs a neighbour
    // on that side: the middle cell of a 1 x 3 row has left and right, but nothing above or below.
    EXPECT_EQ(R::AllowedChoices(2, 2, 0, 0), R::MergeRight | R::MergeDown | R::DeleteRow | R::DeleteColumn);
    EXPECT_EQ(R::AllowedChoices(2, 2, 1, 1), R::MergeLeft | R::MergeUp | R::DeleteRow | R::DeleteColumn);
    EXPECT_EQ(R::AllowedChoices(1, 3, 0, 1), R::MergeLeft | R::MergeRight | R::DeleteRow | R::DeleteColumn);

    const std::string layout = GridLayout({{2, 3}, {4, 6}});
    Open(layout);
    // The buttons' state is copied out while the dialog exists and compared after Run, when it is
    // closed.
    std::vector<std::pair<int, bool>> shown;
    int checked = 0;
    steps = {[&](CWnd* dialog) {
        for (const int id : {R::kMergeLeft, R::kMergeRight, R::kMergeUp, R::kMergeDown, R::kDeleteRow, R::kDeleteColumn})
            shown.emplace_back(id, dialog->GetDlgItem(id)->IsWindowEnabled() != FALSE);
        for (const int id : {R::kMergeLeft, R::kMergeRight, R::kMergeUp, R::kMergeDown, R::kDeleteRow, R::kDeleteColumn})
            if (dialog->IsDlgButtonChecked(id) == BST_CHECKED) checked = id;
        dialog->SendMessage(WM_COMMAND, IDCANCEL);
    }};
    Run(3728, 0);
    EXPECT_EQ(shown, (std::vector<std::pair<int, bool>>{{R::kMergeLeft, false},
                                                        {R::kMergeRight, true},
                                                        {R::kMergeUp, false},
                                                        {R::kMergeDown, true},
                                                        {R::kDeleteRow, true},
                                                        {R::kDeleteColumn, true}}));
    EXPECT_EQ(checked, R::kDeleteRow);
    EXPECT_EQ(ReadFile(kUserFile), layout) << "a cancel saves nothing";
}

TEST_F(LayoutEditorTest, CellPropertiesRefuseZeroUntilASizeFromTenTo1024AndFixTheCurrentSize)
{
    Open(GridLayout({{2, 3}, {4, 6}}));
    std::wstring shown_width, shown_height;
    steps = {[&](CWnd* dialog) {
        CString w, h;
        dialog->GetDlgItemText(CSetGridDlg::kMinWidth, w);
        dialog->GetDlgItemText(CSetGridDlg::kMinHeight, h);
        shown_width = w.GetString(), shown_height = h.GetString();
        // Accepts the values as shown, 0 and 0, for the first refusal.
        dialog->SendMessage(WM_COMMAND, IDOK);
        // 1025 is one past the upper limit, while 10 is the lowest height allowed, so the width
        // alone causes the second refusal.
        Answer({{CSetGridDlg::kMinWidth, L"1025"}, {CSetGridDlg::kMinHeight, L"10"}})(dialog);
        dialog->CheckDlgButton(CSetGridDlg::kFixWidth, BST_CHECKED);
        // Retypes just the width; the height of 10 is still in its edit from the attempt before,
        // as the saved MinH shows.
        Answer({{CSetGridDlg::kMinWidth, L"50"}})(dialog);
    }};
    Run(3729, 0);
    EXPECT_EQ(shown_width, L"0");
    EXPECT_EQ(shown_height, L"0");
    EXPECT_EQ(boxes.size(), 2u) << "0 and 1025 refused";
    std::istringstream in(ReadFile(kUserFile));
    pt::ptree doc;
    pt::read_xml(in, doc);
    const pt::ptree& first = doc.get_child("PAGE.SPLITTER").get_child("GRID");
    EXPECT_EQ(first.get<int>("<xmlattr>.MinW"), 50);
    EXPECT_EQ(first.get<int>("<xmlattr>.MinH"), 10);
    // The exact width depends on how the frame is laid out, so the test asks for any positive
    // value. The height was not ticked and stays 0.
    EXPECT_GT(first.get<int>("<xmlattr>.FixW"), 0) << "the cell's width now";
    EXPECT_EQ(first.get<int>("<xmlattr>.FixH"), 0);
}

TEST_F(LayoutEditorTest, RefusedChangesLeaveTheCellAndTheFileAsTheyWere)
{
    const std::string layout = GridLayout({{2, 3}, {4, 6}});
    // A type command's id is 3801 plus the view type: 3801 + 2 asks for type 2, which cell 0
    // already shows, and so does nothing without a message.
    const struct {
        const char* name;
        const char* page;
        UINT id;
        std::vector<std::wstring> boxes;
    } cases[] = {
        {"the type the cell shows", "U", 3801 + 2, {}},
        {"a view the factory cannot make", "U", 3801 + 28, {L"创建视图对象失败[VTYPE=28]"}},
        {"a system page", "S", 3721, {L"系统版面不能修改"}},
        {"a system page's cell type", "S", 3801 + 9, {L"系统版面不能修改"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes pile up across cases, so they are emptied before each one.
        boxes.clear();
        Open(layout, c.page);
        const std::vector<CWnd*> before = Views();
        Run(c.id, 0);
        // Compares pointers: a refused change must keep the very same views, not equal new ones.
        EXPECT_EQ(Views(), before);
        EXPECT_EQ(ActiveView(), before[0]);
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(ReadFile(kUserFile), layout);
        // SetUp wrote the system page with the same grid, so one string serves for both files.
        EXPECT_EQ(ReadFile("Pages/s.xml"), layout);
        frame->DestroyWindow();
        frames.clear();
        Pump();
    }
}

// Adds a queue of page names for the input boxes to the steps for the other dialogs.
class PageManagerTest : public LayoutEditorTest {
protected:
    void SetUp() override
    {
        LayoutEditorTest::SetUp();
        // An empty queue cancels the input box. The second callback keeps RunStep answering
        // dialogs, so names and steps work side by side.
        input_box_test::AnswerInputBoxes([this](const input_box_test::Question&, std::wstring& typed) {
            if (names.empty()) return false;
            typed = names.front();
            names.pop_front();
            return true;
        }, [this](CWnd* dialog) { RunStep(dialog); });
    }
    std::deque<std::wstring> names;
};

TEST_F(PageManagerTest, ItListsTheUserPagesOpensOneByDoubleClickAndKeepsARowWhoseDeleteIsRefused)
{
    // Replaces the catalogue from SetUp, so that U does not appear in the manager's list.
    WriteUserPages("");
    WriteFile("Pages/创建版面.xml", OneCellLayout(26));  // shown when the current page goes
    frame = MakeFrame(CSize(600, 400));
    pages = MakePages(frame);
    names = {L"P1", L"P2"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(pages->CreateCustomPage());
        ASSERT_TRUE(pages->SaveCurrentPage());
    }
    ASSERT_TRUE(pages->ShowPage("P2"));  // pages are deleted from their group

    // Filled inside the step while the list control exists, and checked once DoModal has returned.
    std::vector<std::wstring> listed, after_refusal, after_delete;
    auto rows = [](CPageManagerDlg* d) {
        std::vector<std::wstring> out;
        for (int i = 0; i < d->GetList().GetItemCount(); ++i) out.emplace_back(d->GetList().GetItemText(i, 0).GetString());
        return out;
    };
    steps = {[&](CWnd* dialog) {
        auto* manager = static_cast<CPageManagerDlg*>(dialog);
        listed = rows(manager);
        // Row 1 is P2, the page being shown. It is selected once for both deletes, so the refused
        // one must leave the selection alone.
        manager->GetList().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        boxAnswer = IDCANCEL;
        manager->SendMessage(WM_COMMAND, CPageManagerDlg::kDelete);
        after_refusal = rows(manager);
        boxAnswer = IDOK;
        manager->SendMessage(WM_COMMAND, CPageManagerDlg::kDelete);
        after_delete = rows(manager);
        CRect row;
        // Measured after the delete, when P1 is the one row left. The double click on it closes
        // the dialog with IDOK.
        manager->GetList().GetItemRect(0, &row, LVIR_BOUNDS);
        DoubleClick(&manager->GetList(), row.CenterPoint());
    }};
    CPageManagerDlg manager(pages, frame);
    EXPECT_EQ(manager.DoModal(), IDOK);
    Pump();
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"P1", L"P2"}));
    EXPECT_EQ(after_refusal, listed);
    EXPECT_EQ(after_delete, std::vector<std::wstring>{L"P1"});
    EXPECT_EQ(pages->FindPageByName("P2"), nullptr);
    // The choice reaches the frame as one delivered command that carries the page's name.
    ASSERT_EQ(frame->delivered.size(), 1u);
    EXPECT_EQ(frame->delivered[0].code, 2);
    EXPECT_EQ(frame->delivered[0].first, "P1");
}

}  // namespace
