// The multi-indicator matrix (type 48): its default rows, the formula rows kept in the layout with
// exact parameter values, the date columns of the symbol's bars, the row commands, the results
// that belong to a row, and the column-count menu.
#include "app/formulas/matrix/matrix_symbol_list_view.h"
#include "tests/app/formulas/matrix/matrix_list_world.h"

#include <boost/property_tree/ptree.hpp>

namespace matrix_test {
namespace {

using formula_test::store;
using formula_test::study;

// Tests the matrix of one symbol, with a formula on each row and a date on each column after the
// two leading ones. Tests reach it either through the default rows MakeMatrix ends up with or
// through a layout built by Layout, and then read back the studies, the sheet's texts or the
// shared calculator's queue.
class MatrixSymbolListTest : public MatrixListWorld {
protected:
    void SetUp() override
    {
        MatrixListWorld::SetUp();
        // Two more formulas that draw a matrix (the world's "CM" is the first) and one that does not.
        for (const auto& s : {study("M2", "A:=MA(C,N1);B:=MA(C,N2);DRAWMATRIX(A>B),COLORRED;", kStudyUser | kStudyDrawMatrix,
                                    {{"N1", 1, 100, 3}, {"N2", 1, 100, 7}}),
                              study("M3", "DRAWMATRIX(C>MA(C,X)+Y-Z),COLORRED;", kStudyUser | kStudyDrawMatrix, {{"X", 1, 100, 4}, {"Y", 0, 10, 0}, {"Z", 0, 10, 0}}),
                              study("LINE", "X:C;")}) {
            ASSERT_TRUE(store().AddStudy(s));
        }
    }

    CMatrixSymbolListView* MakeMatrix()
    {
        auto* view = CreateViewOf<CMatrixSymbolListView>(frame, CRect(0, 0, 900, 500));
        if (!view) return nullptr;
        // The symbol is set before the data request, and the pump lets posted work finish, so
        // callers see a filled sheet. Bars a test needs must be given before this call.
        view->ChangeSymbol(kStockA);
        view->RequestData(true);
        qen::winui::testing::Pump();
        return view;
    }
    static std::vector<std::string> Formulas(const CMatrixSymbolListView* view)
    {
        // Names come in row order and duplicates stay, so a comparison checks both order and
        // count.
        std::vector<std::string> names;
        for (const auto& s : view->GetStudies()) names.push_back(s.formula);
        return names;
    }
    static boost::property_tree::ptree Layout(const std::vector<std::pair<const char*, const char*>>& items)
    {
        boost::property_tree::ptree node;
        node.put("<xmlattr>.ViewType", 48);
        // add_child appends even when the key exists, which lets several Item nodes stand side by
        // side; put would overwrite the first. With no items the ItemList node is still there,
        // only empty.
        auto& list = node.add_child("ItemList", boost::property_tree::ptree{});
        for (const auto& [name, params] : items) {
            auto& item = list.add_child("Item", boost::property_tree::ptree{});
            item.put("<xmlattr>.Study", name);
            item.put("<xmlattr>.Param", params);
        }
        return node;
    }
};

TEST_F(MatrixSymbolListTest, ANewViewAndAnEmptyItemListShowEveryMatrixFormulaOnDaysForward)
{
    CMatrixSymbolListView* view = MakeMatrix();
    ASSERT_NE(view, nullptr);
    // LINE is in the store too but lacks the kStudyDrawMatrix flag, so it must not appear among
    // the rows.
    const std::vector<std::string> matrix_formulas = {"CM", "M2", "M3"};
    EXPECT_EQ(Formulas(view), matrix_formulas);
    EXPECT_EQ(view->GetHisType(), 101);
    EXPECT_EQ(view->GetDivMode().mode, 1);
    EXPECT_EQ(view->GetColumnCount(), 48);
    EXPECT_EQ(view->GetSheet().GetItemCount(), 3);
    // Row 1 is M2, whose text in the name column carries its default values 3 and 7.
    EXPECT_EQ(view->GetSheet().GetItemText(1, 1), CString(L"M2(3,7)"));

    // An ItemList without items is treated like no choice at all: the view falls back to the full
    // set instead of showing an empty sheet.
    ASSERT_TRUE(view->LoadSettings(Layout({})));
    EXPECT_EQ(Formulas(view), matrix_formulas);
}

// The name column fits its widest name: a long one, centred in the first width, lost both ends.
TEST_F(MatrixSymbolListTest, TheNameColumnWidensToItsLongestName)
{
    CMatrixSymbolListView* view = MakeMatrix();
    ASSERT_NE(view, nullptr);
    const int first = view->GetSheet().GetColumnWidth(1);
    EXPECT_EQ(first, 120) << "short names keep the first width";
    // The long formula enters the store only after the first view is gone. The second view picks
    // it up through its default rows, so its width is worked out with the long name among them.
    view->DestroyWindow();
    ASSERT_TRUE(store().AddStudy(study("MATRIX_WITH_A_RATHER_LONG_NAME", "DRAWMATRIX(C>O),COLORRED;",
                                       kStudyUser | kStudyDrawMatrix, {{"N", 1, 100, 20}})));
    view = MakeMatrix();
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->GetSheet().GetColumnWidth(1), first);
}

TEST_F(MatrixSymbolListTest, StoredValuesAreKeptExactlyWhenTheirCountStillFits)
{
    CMatrixSymbolListView* view = MakeMatrix();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* formula;
        const char* stored;
        std::vector<double> values;
    };
    // Stored values are taken only when their number equals the formula's parameter count and they
    // all parse. "5,10" fits M2 with its two parameters, but M3 has three, so the same text gives
    // way to 4, 0, 0. In "5,x" the valid 5 is dropped as well: the row gets 3 and 7, not 5 and 7.
    const Case cases[] = {
        {"M2", "5,10", {5, 10}},
        {"M3", "5,10", {4, 0, 0}},   // three values now: the formula's own
        {"M2", "2.5,7", {2.5, 7}},   // an exact value
        {"M2", "5,x", {3, 7}},       // not numbers: the formula's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + " " + c.stored);
        ASSERT_TRUE(view->LoadSettings(Layout({{c.formula, c.stored}})));
        // The same view loads each case, so a size of one also shows that a load replaces the
        // earlier rows instead of adding to them.
        ASSERT_EQ(view->GetStudies().size(), 1u);
        EXPECT_EQ(view->GetStudies()[0].params, c.values);
    }

    // The table ended on a row that fell back to 3 and 7, so the fractional value is loaded again
    // to give the save something that truncation would change.
    ASSERT_TRUE(view->LoadSettings(Layout({{"M2", "2.5,7"}})));
    boost::property_tree::ptree saved;
    ASSERT_TRUE(view->SaveSettings(saved));
    EXPECT_EQ(saved.get<std::string>("ItemList.Item.<xmlattr>.Param"), "2.5,7") << "written as it is, not truncated";
}

TEST_F(MatrixSymbolListTest, ThirtyBarsDateTheFirstThirtyColumnsOldestFirst)
{
    const auto days = Weekdays(30);
    // The bars go into the history before the view is made, because MakeMatrix requests the data
    // at once.
    GiveDays(kStockA, days);
    CMatrixSymbolListView* view = MakeMatrix();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetColumnTimes().size(), 30u);
    EXPECT_EQ(view->GetColumnTimes().front().get_date().get_date(), days.front());
    EXPECT_EQ(view->GetColumnTimes().back().get_date().get_date(), days.back());
    // Two leading columns plus 48 date columns make 50. The 30 bars date the first 30 of the 48,
    // and the column count does not shrink to the number of bars.
    EXPECT_EQ(view->GetSheet().GetColumnCount(), 50) << "48 date columns, 18 without a date";
}

TEST_F(MatrixSymbolListTest, ATickInsideTheDayKeepsTheColumnsAndANewDayShiftsThemAndAsksAgain)
{
    // Sixty bars are more than the 48 columns, so the columns hold the newest 48, from days[12] to
    // days[59], and a further bar has to push the oldest out.
    std::vector<uint32_t> days = Weekdays(60);
    GiveDays(kStockA, days);
    CMatrixSymbolListView* view = MakeMatrix();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetColumnTimes().size(), 48u);
    TAF_AsynCalc& service = CMatrixListView::Calculator();
    // Empties the queue, sends one tick for the symbol and returns what that tick alone queued.
    // The loop takes its count on entry, so it ends even if a run were to queue something new.
    const auto asked_by_tick = [&] {
        for (size_t n = service.QueuedCount(); n > 0; --n) service.OnTimer();  // what was asked before is done
        auto tick = std::make_shared<dm_evt_new_memory>();
        tick->symbol = kStockA;
        view->OnNewMemoryEvent(tick);
        return service.QueuedCount();
    };
    // This has to be a copy: the columns are rebuilt by the later tick and are compared with these
    // old values.
    const std::vector<qen::xdatetime> before = view->GetColumnTimes();
    EXPECT_EQ(asked_by_tick(), 0u);
    EXPECT_EQ(view->GetColumnTimes(), before) << "the same day";

    // The next trading day's first bar.
    days.push_back(20240701);
    // The history now has 61 bars, but the view has not been told; the tick that follows makes it
    // look. The newest 48 then start at days[13], which was the second column before, hence
    // before[1].
    GiveDays(kStockA, days);
    EXPECT_EQ(asked_by_tick(), static_cast<size_t>(view->GetSheet().GetItemCount())) << "every row asked again";
    ASSERT_EQ(view->GetColumnTimes().size(), 48u);
    EXPECT_EQ(view->GetColumnTimes().front(), before[1]) << "shifted by one";
    EXPECT_EQ(view->GetColumnTimes().back().get_date().get_date(), 20240701u);
}

TEST_F(MatrixSymbolListTest, AHeaderClickScrollsBackToTheFirstRow)
{
    CMatrixSymbolListView* view = MakeMatrix();
    ASSERT_NE(view, nullptr);
    // Forty rows are far more than a view 500 pixels high can show, so there is something to
    // scroll.
    std::vector<std::pair<const char*, const char*>> many(40, {"CM", "3"});
    ASSERT_TRUE(view->LoadSettings(Layout(many)));
    // LoadSettings changes the studies; the rebuild brings the sheet's rows in line with them
    // before the scroll message arrives.
    view->FullRebuild();
    view->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    qen::winui::testing::Pump();
    // Without this guard the final check would also pass on a sheet that had never moved.
    ASSERT_GT(view->GetVisibleRows().front(), 0) << "scrolled down";
    // The header click is made by hand as the notification the sheet would send to its parent,
    // with the sheet's id both in the header and in wParam.
    tagSHEETNOTIFYSTR click{};
    click.hdr.idFrom = CMatrixSymbolListView::kSheetId;
    click.hdr.code = SSN_COLUMNCLICK;
    click.nValue2 = 5;
    view->SendMessage(WM_NOTIFY, CMatrixSymbolListView::kSheetId, reinterpret_cast<LPARAM>(&click));
    qen::winui::testing::Pump();
    EXPECT_EQ(view->GetVisibleRows().front(), 0);
}

TEST_F(MatrixSymbolListTest, CopyingARowDoublesItAndTheOnlyRowStays)
{
    CMatrixSymbolListView* view = MakeMatrix();
    ASSERT_NE(view, nullptr);
    // M2 stands here twice with different values, so the checks below can tell row 2 from row 1 by
    // its parameters.
    ASSERT_TRUE(view->LoadSettings(Layout({{"CM", "3"}, {"M2", "1,2"}, {"M2", "3,4"}, {"M3", "1,1,1"}, {"CM", "9"}})));
    view->RequestData(true);
    view->FullRebuild();
    view->CopyRow(2);
    ASSERT_EQ(view->GetStudies().size(), 6u);
    // The copy is placed directly after its source, at index 3, and takes its parameters along.
    // Had it been appended at the end, index 3 would still hold M3.
    EXPECT_EQ(view->GetStudies()[2], view->GetStudies()[3]);
    EXPECT_EQ(view->GetStudies()[3].params, (std::vector<double>{3, 4}));
    EXPECT_EQ(view->GetSheet().GetItemCount(), 6);

    // Deleting is refused when it would leave no rows, so the single CM row is still there
    // afterwards.
    ASSERT_TRUE(view->LoadSettings(Layout({{"CM", "3"}})));
    view->FullRebuild();
    view->DeleteRow(0);
    EXPECT_EQ(view->GetStudies().size(), 1u);
}

TEST_F(MatrixSymbolListTest, OnlyAResultOfTheRowsOwnRequestRefillsIt)
{
    GiveDays(kStockA, Weekdays(30));
    CMatrixSymbolListView* view = MakeMatrix();
    ASSERT_NE(view, nullptr);
    const int row = 1;  // M2 (3,7)
    // Builds a result that agrees with row 1 in symbol, formula, kind, period, adjustment mode and
    // parameters. A new object is made on each call, so spoiling one leaves the next intact.
    auto matching = [] {
        auto e = std::make_shared<app_evt_asyn_calc_result>();
        e->symbol = kStockA;
        e->formula = "M2";
        e->kind = kCalcMatrix;
        e->period = 101;
        e->divMode.mode = 1;
        e->params = {3, 7};
        return e;
    };
    // Each entry changes exactly one field of a matching result, so a failure names the comparison
    // that is missing. The lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    const struct {
        const char* what;
        void (*spoil)(app_evt_asyn_calc_result&);
    } others[] = {
        {"symbol", [](app_evt_asyn_calc_result& e) { e.symbol = kStockB; }},
        {"period", [](app_evt_asyn_calc_result& e) { e.period = 102; }},
        {"mode", [](app_evt_asyn_calc_result& e) { e.divMode.mode = 0; }},
        {"formula", [](app_evt_asyn_calc_result& e) { e.formula = "M3"; }},
        {"parameters", [](app_evt_asyn_calc_result& e) { e.params = {3, 8}; }},
    };
    for (const auto& o : others) {
        // Column 2 is the first date column. The marker text is written again for each case, so a
        // wrong refill in one does not hide the outcome of the next.
        view->GetSheet().SetItemText(row, 2, L"old");
        auto e = matching();
        o.spoil(*e);
        view->OnAsynCalcResultEvent(e);
        EXPECT_EQ(view->GetSheet().GetItemText(row, 2), CString(L"old")) << o.what;
    }
    // The matching result carries no calculated values, so a refill shows as the marker being
    // replaced by an empty text.
    view->OnAsynCalcResultEvent(matching());
    EXPECT_EQ(view->GetSheet().GetItemText(row, 2), CString(L"")) << "refilled";
}

TEST_F(MatrixSymbolListTest, TheColumnMenuChecksTheFirstChoiceThatHoldsTheCount)
{
    CMatrixSymbolListView* view = MakeMatrix();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* cols;
        std::wstring checked;
    };
    // A count between two choices goes to the next larger one, so 50 checks the 60 entry, while 36
    // is a choice itself. For 100 no choice is large enough and nothing is checked. Counts are
    // passed as text, the way a layout stores them.
    for (const Case& c : {Case{"50", L"60列"}, Case{"100", L""}, Case{"36", L"36列"}}) {
        boost::property_tree::ptree layout = Layout({{"CM", "3"}});
        layout.put("<xmlattr>.Cols", c.cols);
        ASSERT_TRUE(view->LoadSettings(layout));
        view->FullRebuild();
        std::wstring checked;
        // The handler stands in for the user while the popup menu is up. It only reads the menu
        // and returns 0, which picks no command, so the view's column count stays as loaded.
        qen::winui::testing::AnswerPopupMenus([&](HMENU menu, UINT, POINT) {
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                wchar_t text[64] = {};
                ::GetMenuString(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                // The submenu is found by its text and not by its position, so other entries of
                // the row menu may move without breaking the test.
                if (std::wstring(text) != L"选择分析列数") continue;
                const HMENU columns = ::GetSubMenu(menu, i);
                for (int k = 0; k < ::GetMenuItemCount(columns); ++k)
                    if (::GetMenuState(columns, static_cast<UINT>(k), MF_BYPOSITION) & MF_CHECKED) {
                        ::GetMenuString(columns, static_cast<UINT>(k), text, 64, MF_BYPOSITION);
                        checked = text;
                    }
            }
            return 0u;
        });
        view->ShowRowMenu(0, CPoint(10, 40));
        EXPECT_EQ(checked, c.checked) << c.cols;
    }
}

}  // namespace
}  // namespace matrix_test
