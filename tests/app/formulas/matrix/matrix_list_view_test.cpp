// The matrix list (type 36): rows of a symbol list and their reference symbol, date columns that
// follow the reference bars, the matching of results to columns, result events, member-list mode,
// page commands, sub-block rows, the service's holds and the layout subtree.
#include "app/formulas/matrix/matrix_bar_match.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "platform/codec/dm_rec_info.h"
#include "tests/app/formulas/matrix/matrix_list_world.h"
#include "tools/quote-server/record_builder.h"

#include <boost/property_tree/ptree.hpp>

namespace matrix_test {
namespace {

// The tests drive real list windows made by MakeList and read back rows, columns and sheet cells.
// The views share one calculation service, reached through CMatrixListView::Calculator(), so its
// task and holder counts cover every list a test has open.
class MatrixListTest : public MatrixListWorld {};

TEST_F(MatrixListTest, TheFirstSymbolsMarketChoosesTheReferenceAndUnlistedSymbolsKeepTheirPlace)
{
    struct Case {
        uint8_t market;
        symbol_info reference;
    };
    // Markets 5 to 9 and 11 each have a reference of their own, while 1 and 16 both fall back to
    // 000001 of market 2.
    const Case cases[] = {{5, {5, "AGL9"}},  {6, {6, "AL8"}},   {7, {7, "MAL8"}},   {8, {8, "TL8"}},
                          {9, {9, "SCL8"}},  {11, {11, "SIL8"}}, {1, {2, "000001"}}, {16, {2, "000001"}}};
    for (const Case& c : cases) {
        // The cast makes the trace print a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(c.market));
        CMatrixListView* view = MakeList();
        ASSERT_NE(view, nullptr);
        // The code is the same in each case and the second symbol is fixed, so only the first
        // symbol's market can change the reference.
        view->SetSymbols({{c.market, "CU2401"}, kStockA});
        EXPECT_EQ(view->GetReferenceSymbol(), c.reference);
        view->DestroyWindow();
    }

    CMatrixListView* view = MakeList();
    ASSERT_NE(view, nullptr);
    // The bond is not in normal status: no row, but the next symbol keeps its position.
    view->SetSymbols({kStockA, kBond, kStockB});
    ASSERT_EQ(view->GetRowItems().size(), 2u);
    EXPECT_EQ(view->GetRowItems()[0]->rowIndex, 0);
    EXPECT_EQ(view->GetRowItems()[1]->rowIndex, 2);
    // The number column counts the rows shown, not the positions in the given list: sheet row 1
    // reads 2, although its rowIndex is 2 and would give 3.
    EXPECT_EQ(view->GetSheet().GetItemText(1, 0), CString(L"2"));
    EXPECT_EQ(view->GetSheet().GetItemText(1, 1), CString(L"Wozhen A"));
}

TEST_F(MatrixListTest, DateColumnsFollowTheReferenceBarsAndACountChangeRebuildsThem)
{
    const auto days = Weekdays(70);
    GiveDays(kShIndex, days);
    CMatrixListView* view = MakeList();
    ASSERT_NE(view, nullptr);
    view->RebuildColumns(0);
    ASSERT_EQ(view->GetColumnTimes().size(), 48u);
    // Of the 70 reference bars the last 48 become columns, so the oldest is days[70 - 48] =
    // days[22]. With 60 columns below it is days[10].
    EXPECT_EQ(view->GetColumnTimes().front().get_date().get_date(), days[22]) << "oldest first";
    EXPECT_EQ(view->GetColumnTimes().back().get_date().get_date(), days.back());
    // The sheet has two fixed columns before the dates: 48 + 2 = 50, and 60 + 2 = 62 after the
    // change.
    EXPECT_EQ(view->GetSheet().GetColumnCount(), 50);
    EXPECT_EQ(view->GetSheet().GetDateMode(), 1);
    const CString title48 = view->GetTitleText();
    EXPECT_NE(title48.Find(L"时间范围[2024年"), -1) << title48.GetString();

    view->SetColumnCount(60);
    EXPECT_EQ(view->GetSheet().GetColumnCount(), 62);
    ASSERT_EQ(view->GetColumnTimes().size(), 60u);
    EXPECT_EQ(view->GetColumnTimes().front().get_date().get_date(), days[10]);
    EXPECT_NE(view->GetTitleText(), title48) << "a wider range";
}

// The reference's five-minute bars of one day, every slot of the sessions 09:30-11:30 and
// 13:00-15:00: 48 bars.
std::vector<qen::xdatetime> GiveFiveMinuteDay(const symbol_info& symbol, const qen::xdate& day)
{
    std::vector<qen::xdatetime> times;
    // A bar is stamped with the end of its slot, so the first is 9:35 and the morning's last
    // 11:30. Each session of 120 minutes gives 24 bars, 48 in all. The times are collected first
    // because the record set is created with its row count.
    for (const auto [open, close] : {std::pair{9 * 60 + 30, 11 * 60 + 30}, std::pair{13 * 60, 15 * 60}})
        for (int minute = open + 5; minute <= close; minute += 5)
            times.emplace_back(day, qen::xtime(static_cast<uint8_t>(minute / 60), static_cast<uint8_t>(minute % 60), 0));
    dm_rec_info fields;
    fields.append({102, 101, 104, 107, 108, 105, 211, 214});
    qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(times.size()));
    for (size_t i = 0; i < times.size(); ++i) {
        const int row = static_cast<int>(i);
        // The closes cycle through 10, 11, 12, 13 and 14, so neighbouring bars differ; bar 5 is
        // back at 10.
        const double close = 10.0 + static_cast<double>(i % 5);
        quote_server::put_date(rs, row, 102, times[i].get_date());
        quote_server::put_time(rs, row, 101, times[i].get_time());
        quote_server::put_bar(rs, row, {close, close, close, close, 1000, 1000 * close});
    }
    // Result codes below 100 count as success here, as they do for the block calls further down.
    EXPECT_LT(QuoApi::ImportHistory(symbol, rs, 2), 100) << symbol.code;
    return times;
}

// Takes the symbols from the view's row items, in row order, without looking at the sheet.
// ShownRows below reads the sheet instead, which also tells the sub-block rows apart.
std::vector<symbol_info> RowSymbols(CMatrixListView* view)
{
    std::vector<symbol_info> rows;
    for (const auto& item : view->GetRowItems()) rows.push_back(item->symbol);
    return rows;
}

TEST_F(MatrixListTest, FiveMinutesReadThePageAgainAndDateTheColumnsByTheMinute)
{
    qen::manual_clock clock;
    // The clock is declared before the guard that installs it, so it outlives the installation
    // when both are destroyed in reverse order.
    qen::scoped_clock installed{clock};
    // Half an hour after the last slot of the day whose minute bars are given below, so that day
    // is complete.
    clock.set_local(2024, 6, 28, 15, 30, 0);
    GiveDays(kShIndex, Weekdays(70));
    const std::vector<qen::xdatetime> minutes = GiveFiveMinuteDay(kShIndex, qen::xdate(2024, 6, 28));
    ASSERT_EQ(minutes.size(), 48u);
    // A page the symbol manager holds, whose list changes while it is shown.
    constexpr UINT kPage = 1241;
    auto& symbols = single<CSymbolManager>();
    std::vector<symbol_info> built;
    symbols.GetSymbolList(kPage, built);
    symbols.SetSymbolList(kPage, {kStockA});
    CMatrixListView* view = MakeList();
    ASSERT_NE(view, nullptr);
    view->OnCommand(kPage);
    ASSERT_EQ(RowSymbols(view), std::vector<symbol_info>{kStockA});
    ASSERT_EQ(view->GetSheet().GetDateMode(), 1);
    // The view is not told of this change. It still shows the old list until something makes it
    // read the page again, which the period change below has to do.
    symbols.SetSymbolList(kPage, {kStockB, kStockA});

    view->SetHisType(2);
    EXPECT_EQ(RowSymbols(view), (std::vector<symbol_info>{kStockB, kStockA})) << "the page read again";
    EXPECT_EQ(view->GetSheet().GetDateMode(), 2);
    // The day holds exactly as many five-minute bars as the default column count, 48, so the
    // columns must equal the whole list of times.
    EXPECT_EQ(view->GetColumnTimes(), minutes) << "one column per five-minute bar";
    EXPECT_NE(view->GetTitleText().Find(L"5分钟线"), -1);
    EXPECT_NE(view->GetTitleText().Find(L"2024年6月28日 9:35 - 2024年6月28日 15:00"), -1) << view->GetTitleText().GetString();
}

// Runs without a fixture, as day columns are matched by their date; the minute cases below need
// the world for the market's sessions.
TEST(MatrixColumnMatch, DayColumnsWithoutABarStayEmptyAndMinutesMatchByTheirSlot)
{
    using qen::xdatetime;
    // Only the times differ between these results; the remaining fields are fillers that the
    // matching assertions do not look at.
    auto results = [](std::vector<xdatetime> times) {
        std::vector<TAF_MatrixResult> out;
        for (const auto& t : times) out.push_back({t, 1, -1, "", 2});
        return out;
    };
    // A day without a result, between two that have one.
    const std::vector<xdatetime> days = {xdatetime(2024, 6, 24, 0, 0, 0), xdatetime(2024, 6, 25, 0, 0, 0), xdatetime(2024, 6, 26, 0, 0, 0)};
    // The answer has one entry per column, holding the index of its result or -1. The third day
    // takes index 1, not 2, because the day without a bar has no entry in the results.
    EXPECT_EQ(matrix_match::MatchColumns(101, kStockA, days, results({days[0], days[2]})), (std::vector<int>{0, -1, 1}));
    EXPECT_EQ(matrix_match::MatchColumns(999, kStockA, days, results({days[0]})), (std::vector<int>{-1, -1, -1})) << "not a bar period";
}

class MatrixMinuteMatch : public MatrixListWorld {};

TEST_F(MatrixMinuteMatch, TheSameMinuteAlwaysAnotherDateNeverAndSlotsOnlyInsideTheSessions)
{
    using qen::xdatetime;
    struct Case {
        uint16_t period;
        xdatetime column, result;
        bool same;
    };
    // For period 4, 9:45 and 9:50 fall in one slot and 10:15 in a later one. Noon lies in the
    // break between the sessions, where no slot applies: 12:00 matches itself but not 12:05. For
    // period 2, an equal time on the next date is still another bar.
    const Case cases[] = {
        {2, xdatetime(2024, 6, 24, 10, 5, 0), xdatetime(2024, 6, 24, 10, 5, 0), true},
        {2, xdatetime(2024, 6, 24, 10, 5, 0), xdatetime(2024, 6, 25, 10, 5, 0), false},
        {4, xdatetime(2024, 6, 24, 9, 45, 0), xdatetime(2024, 6, 24, 9, 50, 0), true},
        {4, xdatetime(2024, 6, 24, 9, 45, 0), xdatetime(2024, 6, 24, 10, 15, 0), false},
        {4, xdatetime(2024, 6, 24, 12, 0, 0), xdatetime(2024, 6, 24, 12, 0, 0), true},
        {4, xdatetime(2024, 6, 24, 12, 0, 0), xdatetime(2024, 6, 24, 12, 5, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " " << int(c.column.get_hour()) << ":" << int(c.column.get_minute()) << " vs "
                                        << c.result.get_date().get_date() << " " << int(c.result.get_hour()) << ":"
                                        << int(c.result.get_minute()));
        EXPECT_EQ(matrix_match::IsSameBar(c.period, kStockA, c.column, c.result), c.same);
    }
}

TEST_F(MatrixListTest, AResultOfAnotherPriceModeRefillsNothing)
{
    GiveDays(kShIndex, Weekdays(30));
    CMatrixListView* view = MakeList();
    ASSERT_NE(view, nullptr);
    view->SetSymbols({kStockA});
    // The default count of 48 is an upper limit: with 30 reference bars there are 30 columns.
    ASSERT_EQ(view->GetColumnTimes().size(), 30u);
    // A marker in the first date column, after the two fixed ones. A refill overwrites it, so
    // finding it intact shows that the event was ignored.
    view->GetSheet().SetItemText(0, 2, L"old");

    auto event = std::make_shared<app_evt_asyn_calc_result>();
    event->symbol = kStockA;
    event->formula = "CM";
    event->kind = kCalcMatrix;
    event->period = 101;
    event->divMode.mode = 0;
    view->OnAsynCalcResultEvent(event);
    EXPECT_EQ(view->GetSheet().GetItemText(0, 2), CString(L"old")) << "mode 0 against the view's 1";

    // The same event with only the price mode changed, so the mode alone decides whether the row
    // is refilled. The service's OnTimer has not been called, which is why the refilled cell is
    // empty.
    event->divMode.mode = 1;
    view->OnAsynCalcResultEvent(event);
    EXPECT_EQ(view->GetSheet().GetItemText(0, 2), CString(L"")) << "refilled: no result yet, the sheet's own look";
    EXPECT_EQ(view->GetSheet().GetItemBkColor(0, 2), view->GetSheet().GetBkColor());
}

TEST_F(MatrixListTest, CellsAreTheServicesResultsForTheRowsRequest)
{
    const auto days = Weekdays(40);
    GiveDays(kShIndex, days);
    // The stock gets the same days as the reference, so that each column has a result to compare
    // with.
    GiveDays(kStockA, days);
    CMatrixListView* view = MakeList();
    ASSERT_NE(view, nullptr);
    view->SetColumnCount(36);
    view->SetSymbols({kStockA});
    ASSERT_EQ(CMatrixListView::Calculator().ActiveCount(), 1u);
    // Runs the service's pending work directly, so the results are there without waiting for a
    // timer.
    CMatrixListView::Calculator().OnTimer();
    std::vector<TAF_MatrixResult> cells;
    // The request built from the row identifies its task, so the results read here are the ones
    // the view must show for that row.
    ASSERT_TRUE(CMatrixListView::Calculator().GetMatrixResult(view->MakeRequest(*view->GetRowItems()[0]), cells));
    ASSERT_FALSE(cells.empty());

    auto event = std::make_shared<app_evt_asyn_calc_result>();
    event->symbol = kStockA;
    event->formula = "CM";
    event->kind = kCalcMatrix;
    event->period = 101;
    event->divMode.mode = 1;
    view->OnAsynCalcResultEvent(event);
    int coloured = 0;
    for (size_t k = 0; k < view->GetColumnTimes().size(); ++k) {
        // Looks the result up by date instead of calling MatchColumns, so that an error in the
        // matching would show up as a difference.
        const auto at = std::find_if(cells.begin(), cells.end(), [&](const TAF_MatrixResult& r) {
            return r.time.get_date() == view->GetColumnTimes()[k].get_date();
        });
        ASSERT_NE(at, cells.end()) << k;
        const int column = CMatrixListView::kFixedColumns + static_cast<int>(k);
        // A result without a colour has the background -1, which the cast turns into 0xFFFFFFFF;
        // the sheet must hand back that same value.
        EXPECT_EQ(view->GetSheet().GetItemBkColor(0, column), static_cast<COLORREF>(at->background)) << k;
        EXPECT_EQ(view->GetSheet().GetItemText(0, column), XStr::ASC2UNC(at->text)) << k;
        // Comparing cells would also pass if no bar had a colour, so the coloured ones are counted
        // and at least one is required.
        coloured += at->background != -1;
    }
    EXPECT_GT(coloured, 0) << "the formula marks some bars";
}

TEST_F(MatrixListTest, ClearingOneViewsRowsLeavesAnotherViewsTasksRunning)
{
    GiveDays(kShIndex, Weekdays(30));
    CMatrixListView* upper = MakeList(CRect(0, 0, 900, 250));
    CMatrixListView* lower = MakeList(CRect(0, 250, 900, 500));
    ASSERT_TRUE(upper && lower);
    upper->SetSymbols({kStockA, kStockB});
    lower->SetSymbols({kStockA});
    TAF_AsynCalc& calc = CMatrixListView::Calculator();
    // Both requests are built before the rows are cleared, since the row items they come from are
    // gone afterwards. The lower view's row for the same stock gives an equal request, so the two
    // views share one task with two holders.
    const TAF_CalcRequest a = upper->MakeRequest(*upper->GetRowItems()[0]);
    const TAF_CalcRequest b = upper->MakeRequest(*upper->GetRowItems()[1]);
    EXPECT_EQ(calc.HolderCount(a), 2u);
    EXPECT_EQ(calc.HolderCount(b), 1u);
    // Three rows are shown but two of them share a task, which leaves two tasks.
    EXPECT_EQ(calc.ActiveCount(), 2u) << "the visible rows only";

    upper->ClearRows();
    EXPECT_EQ(calc.HolderCount(a), 1u) << "still shown below";
    EXPECT_EQ(calc.HolderCount(b), 0u);
    EXPECT_EQ(calc.ActiveCount(), 1u);
}

TEST_F(MatrixListTest, OnlyTheVisibleRowsHoldTasksAndAScrollHandsTheHoldsOn)
{
    GiveDays(kShIndex, Weekdays(30));
    // Room for a few rows only.
    CMatrixListView* view = MakeList(CRect(0, 0, 900, 130));
    ASSERT_NE(view, nullptr);
    view->SetSymbols({kStockA, kStockB, kGrowthIndex, {1, "399001"}, kShIndex, {2, "600000"}});
    ASSERT_EQ(view->GetRowItems().size(), 6u);
    TAF_AsynCalc& calc = CMatrixListView::Calculator();
    // The tasks the service holds for each row, in row order.
    const auto holds = [&] {
        std::vector<size_t> held;
        for (const auto& item : view->GetRowItems()) held.push_back(calc.HolderCount(view->MakeRequest(*item)));
        return held;
    };
    // The expected holders: one for a row in sight, none for the others. Comparing the whole list
    // catches both a visible row without a task and a hidden row that kept one.
    const auto shown = [&] {
        std::vector<size_t> expected(view->GetRowItems().size(), 0);
        for (int row : view->GetVisibleRows()) expected[static_cast<size_t>(row)] = 1;
        return expected;
    };
    const std::vector<int> first = view->GetVisibleRows();
    ASSERT_FALSE(first.empty());
    ASSERT_LT(first.size(), 6u) << "some rows out of sight";
    EXPECT_EQ(holds(), shown());
    EXPECT_EQ(calc.ActiveCount(), first.size());

    view->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    // Pending messages are handled before the counts are read, so that the handover of the holds
    // is finished.
    qen::winui::testing::Pump();
    ASSERT_NE(view->GetVisibleRows(), first) << "scrolled";
    EXPECT_EQ(holds(), shown()) << "the rows scrolled away gave their tasks up";
    // The total must match as well: a task left behind under a request no row makes any more would
    // be missed by the check by row.
    EXPECT_EQ(calc.ActiveCount(), view->GetVisibleRows().size());
}

TEST_F(MatrixListTest, MemberModeListsTheSectionsOfAnExchangeIndexAndIgnoresAStock)
{
    CMatrixListView* view = MakeList();
    ASSERT_NE(view, nullptr);
    view->ChangeSymbol(kGrowthIndex);
    EXPECT_TRUE(view->GetIndexSections().empty()) << "not in member-list mode";

    view->SetMemberMode(true);
    // The same index is given again because the first call, made outside member-list mode, left no
    // sections behind.
    view->ChangeSymbol(kGrowthIndex);
    EXPECT_EQ(view->GetIndexSections(), std::vector<uint16_t>{272});
    EXPECT_EQ(view->GetMemberIndex(), kGrowthIndex);
    EXPECT_EQ(view->GetPageId(), 0u);
    EXPECT_TRUE(view->IsDataRequested());

    // Answers the outstanding request, which clears the flag. Finding it still false after the
    // stock shows that the stock did not ask for data again.
    view->RequestData(true);
    view->ChangeSymbol(kStockA);
    EXPECT_EQ(view->GetMemberIndex(), kGrowthIndex);
    EXPECT_EQ(view->GetIndexSections(), std::vector<uint16_t>{272});
    EXPECT_FALSE(view->IsDataRequested());
    EXPECT_NE(view->GetTitleText().Find(L"Growth Index 成份股矩阵"), -1);
}

TEST_F(MatrixListTest, OnlyListPagesAndBlocksAreLoadedByACommand)
{
    CMatrixListView* view = MakeList();
    ASSERT_NE(view, nullptr);
    // One row is loaded first, so that an ignored command can be seen to leave the list as it was,
    // and not just return 0.
    view->SetSymbols({kStockA});
    for (UINT ignored : {4201u, 1200u, 3001u, 10000u, 15001u}) {
        EXPECT_EQ(view->OnCommand(ignored), 0) << ignored;
        EXPECT_EQ(view->GetRowItems().size(), 1u) << ignored;
    }
    // A user block: its page lists its members.
    auto& blocks = dmc_BM::get_mutable_instance();
    ASSERT_LT(blocks.create_block("X", "Mine"), 100);
    const std::vector<symbol_info> members = {kStockB, kGrowthIndex};
    const block_info block{"X", "Mine"};
    ASSERT_TRUE(blocks.add_block_members(block, members));
    // The block needs a command id of its own before it can be opened as a page; the id found for
    // it is then both the command and the page id.
    ASSERT_TRUE(AddBlockCmdId(block));
    const UINT page = static_cast<UINT>(GetBlockCmdId(block));
    ASSERT_GE(page, CMatrixListView::kFirstBlockPage);
    EXPECT_EQ(view->OnCommand(page), 1);
    EXPECT_EQ(view->GetPageId(), page);
    EXPECT_EQ(RowSymbols(view), members);
    view->SetMemberMode(true);
    EXPECT_EQ(view->OnCommand(page + 1), 0) << "the member list follows its index only";
}

TEST_F(MatrixListTest, TheLayoutSubtreeKeepsTheMatrixAndAMissingPeriodKeepsTheDay)
{
    CMatrixListView* view = MakeList();
    ASSERT_NE(view, nullptr);
    // All three values differ from the defaults of 101, mode 1 and 48 columns, so a setting that
    // was not loaded cannot pass unnoticed.
    view->SetHisType(102);
    view->SetDivMode(2);
    view->SetColumnCount(72);
    boost::property_tree::ptree saved;
    ASSERT_TRUE(view->SaveSettings(saved));
    EXPECT_EQ(saved.get<std::string>("<xmlattr>.Study"), "CM");

    CMatrixListView* loaded = MakeList();
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->LoadSettings(saved));
    EXPECT_EQ(loaded->GetHisType(), 102);
    EXPECT_EQ(loaded->GetDivMode().mode, 2);
    EXPECT_EQ(loaded->GetColumnCount(), 72);
    EXPECT_EQ(loaded->GetStudy(), "CM");

    // The saved period was 102, so reading 101 below proves the fallback to the day. A new list is
    // used because the loaded one already has the weekly value.
    saved.get_child("<xmlattr>").erase("HisType");
    CMatrixListView* without = MakeList();
    ASSERT_TRUE(without->LoadSettings(saved));
    EXPECT_EQ(without->GetHisType(), 101);
    EXPECT_EQ(without->GetTitleText().Find(L"未知"), -1);
}

// The rows of the sheet: symbol and whether it is a sub-block row.
std::vector<std::pair<symbol_info, bool>> ShownRows(CMatrixListView* view)
{
    std::vector<std::pair<symbol_info, bool>> rows;
    for (int row = 0; row < view->GetSheet().GetItemCount(); ++row)
        if (const auto* item = static_cast<const tagMatrixItemData*>(view->GetSheet().GetItemData(row)))
            rows.emplace_back(item->symbol, item->pinned != 0);
    return rows;
}

TEST_F(MatrixListTest, AnIndexWithSubBlocksExpandsToOneRowPerSubBlockIndexAndBack)
{
    // Block P (index 399006) has three sub-blocks, block Q (index 000001) one.
    auto& blocks = dmc_BM::get_mutable_instance();
    const symbol_info kComponent{1, "399001"}, kShBank{2, "600000"};
    // The order here is the order in which the rows are expected under the index once it is
    // expanded.
    const std::pair<const char*, symbol_info> children[] = {{"C1", kStockB}, {"C2", kComponent}, {"C3", kShIndex}};
    ASSERT_LT(blocks.create_block("X", "P"), 100);
    // The block's own index links a row to its sub-blocks: the row of 399006 expands into the
    // indexes set for the children of P.
    ASSERT_LT(blocks.set_block_index({"X", "P"}, kGrowthIndex), 100);
    for (const auto& [name, index] : children) {
        ASSERT_LT(blocks.create_block("X", "P", name), 100);
        ASSERT_LT(blocks.set_block_index({"X", "P", name}, index), 100);
    }
    ASSERT_LT(blocks.create_block("X", "Q"), 100);
    ASSERT_LT(blocks.set_block_index({"X", "Q"}, kStockA), 100);
    ASSERT_LT(blocks.create_block("X", "Q", "D1"), 100);
    ASSERT_LT(blocks.set_block_index({"X", "Q", "D1"}, kShBank), 100);

    GiveDays(kStockA, Weekdays(30));
    CMatrixListView* view = MakeList();
    ASSERT_NE(view, nullptr);
    view->SetExpandable(true);
    view->SetSymbols({kGrowthIndex, kStockA});
    using Rows = std::vector<std::pair<symbol_info, bool>>;
    const Rows top = {{kGrowthIndex, false}, {kStockA, false}};
    const Rows first_expanded = {{kGrowthIndex, false}, {kStockB, true}, {kComponent, true}, {kShIndex, true}, {kStockA, false}};
    ASSERT_EQ(ShownRows(view), top);

    view->ToggleRow(0);
    EXPECT_EQ(ShownRows(view), first_expanded);
    // Row 1 was the second index before the expansion and is now the first sub-block row, as the
    // new rows go directly below their parent.
    view->ToggleRow(1);
    EXPECT_EQ(ShownRows(view), first_expanded) << "a sub-block row does not expand";
    view->ToggleRow(0);
    EXPECT_EQ(ShownRows(view), top);

    // From the last row up, so that the rows inserted never move a row still to be expanded.
    EXPECT_TRUE(view->ExpandAll());
    // Q belongs to the last row, so its one sub-block row comes at the very end and can simply be
    // appended to the expansion of P.
    Rows all = first_expanded;
    all.push_back({kShBank, true});
    EXPECT_EQ(ShownRows(view), all);
    EXPECT_TRUE(view->CollapseAll());
    EXPECT_EQ(ShownRows(view), top);
}

}  // namespace
}  // namespace matrix_test
