// The quote-list source: list kinds, symbol lists of the special pages, records, tree rows,
// local sorts and the strategy ranking block.
#include "app/lists/quote/block_members.h"
#include "app/lists/quote/quote_list_source.h"
#include "app/shell/symbol_manager.h"
#include "data/phase_stat_store.h"
#include "tests/app/lists/quote/quote_list_world.h"

using namespace quote_list_test;

namespace {

// Drives a CQuoteListSource directly, with no view around it. A test gives the source a page id,
// often one made by SectionPage or MakeBlock, calls Load(true) to fill rows and columns, and reads
// the outcome back through the source's own queries. Cells of quote items need a further step,
// UpdateRecordset, which lays out the given item fields for the given symbols. Some tests also
// change state outside the source, such as the block store, the tactics settings or the published
// phase figures, so the order of setting, loading and restoring matters.
class QuoteListSourceTest : public QuoteListWorld {};

TEST_F(QuoteListSourceTest, PagesChooseTheirListKind)
{
    // Both blocks need page ids before the table is built, because its last cases tell one block
    // of a category from another by page alone.
    const int ranking = MakeBlock(StrategyRankingBlock());
    const int other_cloud = MakeBlock({gbk("云选股"), gbk("别的")});
    const struct {
        const char* what;
        int page;
        int kind;
    } cases[] = {
        {"index category page", 1214, ListKindIndex},
        {"first futures page", 1222, ListKindFutures},
        {"last futures page", 1230, ListKindFutures},
        {"the Guangzhou exchange's page", 1247, ListKindFutures},
        {"composite symbols", 1237, ListKindCombo},
        {"a market-7 section, whatever its code", SectionPage(0x0705), ListKindFutures},
        {"market 1 section 257 (indexes)", SectionPage(0x0101), ListKindIndex},
        {"market 1 section 258", SectionPage(0x0102), ListKindStocks},
        {"market 12 section 257", SectionPage(0x0C01), ListKindStocks},
        {"the strategy ranking block", ranking, ListKindRanking},
        {"another block of the same category", other_cloud, ListKindStocks},
        {"stocks", 1204, ListKindStocks},
    };
    // The kind must follow from SetPage alone: nothing is loaded here. A fresh source per case
    // keeps one page's kind from leaking into the next. In the section codes the high byte is the
    // market, so 0x0705 is market 7 and 0x0C01 is market 12, which is why the last two section
    // cases differ from 0x0101.
    for (const auto& c : cases) {
        CQuoteListSource source;
        source.SetPage(c.page);
        EXPECT_EQ(source.GetKind(), c.kind) << c.what;
    }
}

TEST_F(QuoteListSourceTest, LoadingALoadedSourceKeepsItsOrder)
{
    CQuoteListSource source;
    source.SetPage(SectionPage(0x0102));
    source.Load(true);
    ASSERT_GE(source.GetRowCount(), 3);
    ASSERT_EQ(source.GetColumnSet().size(), 5u);
    // The move makes the order differ from a freshly built list; without it a second Load that
    // rebuilt the rows would pass unnoticed. Moving to row 2 needs the three rows asserted above.
    ASSERT_TRUE(source.MoveRow(0, 2));
    std::vector<symbol_info> moved;
    source.GetSymbols(moved);

    source.Load(true);
    std::vector<symbol_info> again;
    source.GetSymbols(again);
    EXPECT_EQ(again, moved);

    // Load(false) is the way to drop the contents: rows and columns both go, so a later Load(true)
    // has to build them anew.
    source.Load(false);
    EXPECT_EQ(source.GetRowCount(), 0);
    EXPECT_TRUE(source.GetColumnSet().empty());
}

TEST_F(QuoteListSourceTest, RelatedPagesListIndexesAndConstituents)
{
    const symbol_info stock{1, "000002"};
    const symbol_info main_index = QuoApi::GetMarketMainIndex(1);
    std::vector<symbol_info> only_main;
    // The expected list is worked out from the quote module, so the test holds whether or not the
    // market has a main index: one entry if it has, none if it has not.
    if (!main_index.code.empty()) only_main.push_back(main_index);

    CQuoteListSource related;
    related.SetPage(CQuoteListSource::kRelatedIndexesPage);
    // The related symbol is set before Load because the rows of these two pages are derived from
    // it.
    related.SetRelatedSymbol(stock);
    related.Load(true);
    std::vector<symbol_info> listed;
    related.GetSymbols(listed);
    EXPECT_EQ(listed, only_main) << "a symbol of no block";

    CQuoteListSource members;
    members.SetPage(CQuoteListSource::kConstituentsPage);
    members.SetRelatedSymbol(stock);
    members.Load(true);
    EXPECT_EQ(members.GetRowCount(), 0) << "not an index with sections";

    CQuoteListSource growth;
    growth.SetPage(CQuoteListSource::kConstituentsPage);
    growth.SetRelatedSymbol({1, "399006"});  // section 272 of market 1, which the fixture lacks
    growth.Load(true);
    EXPECT_EQ(growth.GetRowCount(), 0);
}

TEST_F(QuoteListSourceTest, AnUpdateKeepingTheLayoutWritesOnlySymbolsWithRecords)
{
    CQuoteListSource source;
    source.SetPage(SectionPage(0x0102));
    source.Load(true);
    const std::vector<symbol_info> board = MainBoard();
    ASSERT_GE(board.size(), 4u);
    const std::vector<symbol_info> shown(board.begin(), board.begin() + 3);
    // With the last argument false the set is laid out afresh: three records in the order of the
    // symbols, with the fields 103, 202 and 106. FindRecord therefore returns 0, 1 and 2.
    source.UpdateRecordset(shown, {103, 202, 106}, false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(source.FindRecord(shown[i]), i);

    // With the last argument true the layout and the records stay. The fourth stock has no record,
    // so it is passed over, not appended, and the lookup below gives -1.
    source.UpdateRecordset({board[3]}, {103, 202, 106}, true);
    EXPECT_EQ(source.FindRecord(board[3]), -1);
    qen::rs::field field;
    EXPECT_TRUE(source.GetItemField(0, 202, field));
    EXPECT_FALSE(source.GetItemField(0, 211, field)) << "an item outside the layout";
    // Records count from zero, so with three of them index 3 is the first one out of range.
    EXPECT_FALSE(source.GetItemField(3, 202, field)) << "a record past the set";
}

TEST_F(QuoteListSourceTest, SpecialColumnsAndUnknownRankingNames)
{
    CQuoteListSource source;
    source.SetPage(SectionPage(0x0102));
    source.Load(true);
    CString text;
    COLORREF colour = 0;
    // Column 0 is the row number counted from one, so row 1 reads "2". It needs no record, and
    // neither does the code in column 2 below.
    ASSERT_TRUE(source.GetCellText(1, 0, text, colour));
    EXPECT_EQ(std::wstring(text.GetString()), L"2");
    std::vector<symbol_info> first;
    source.GetRowSymbols(0, 0, first);
    ASSERT_TRUE(source.GetCellText(0, 2, text, colour));
    EXPECT_EQ(XStr::UNC2ASC(text), first[0].code);
    EXPECT_FALSE(source.GetCellText(source.GetRowCount(), 2, text, colour)) << "past the list";
    // Item 103 is a column of the page, yet its text comes from a record, and no UpdateRecordset
    // has run on this source.
    EXPECT_FALSE(source.GetCellText(0, 103, text, colour)) << "no record yet";

    // A ranking record whose strategy is unknown names its selection id.
    MakeBlock(StrategyRankingBlock());
    CQuoteListSource ranking;
    ranking.SetPage(GetBlockCmdId(StrategyRankingBlock()));
    StrategyRankingRecord record;
    record.selectId = 77;
    record.name = ",{77}";
    record.symbol = first[0];
    // The ranking is accepted because its block was made a few lines above; with no such block the
    // call returns false.
    ASSERT_TRUE(ranking.SetStrategyRanking({record}));
    ranking.Load(true);
    ranking.UpdateRecordset({first[0]}, {40010}, false);
    // WriteCatalogue writes the standard items plus this one and reloads the configuration, so
    // item 40010 is known by the time its cell text is asked for.
    WriteCatalogue("<ITEM I=\"40010\" N=\"策略\"/>");
    ASSERT_TRUE(ranking.GetCellText(0, 40010, text, colour));
    EXPECT_EQ(std::wstring(text.GetString()), L",{77}");
}

TEST_F(QuoteListSourceTest, PhaseFiguresShowChangeAndTurnoverInPercentZerosAsZerosAndNoValueWhereNoRunGaveOne)
{
    CQuoteListSource source;
    source.SetPage(SectionPage(0x0102));
    source.Load(true);
    std::vector<symbol_info> rows;
    source.GetRowSymbols(0, 1, rows);
    ASSERT_EQ(rows.size(), 2u);
    // The attributes decide the text: D is the number of decimals and P="1" adds the percent sign.
    // So -0.2345 becomes "-23.45%", 1.07 becomes "107.00" without a sign, and the zero count of
    // days, with D="0", becomes "0".
    WriteCatalogue("<ITEM I=\"40050\" N=\"阶段涨幅%\" D=\"2\" P=\"1\" C=\"102\"/>"
                   "<ITEM I=\"40051\" N=\"阶段换手%\" D=\"2\" C=\"1\"/>"
                   "<ITEM I=\"40053\" N=\"上涨天数\" D=\"0\" C=\"1\"/>");
    // The run gave the first stock a fall of 23.45 % and a turnover of 107 % over the stretch (both
    // kept as fractions) without a rising day; the second has no figures.
    phase_stat::Publish({{{rows[0], phase_stat::kRiseItem}, -0.2345},
                         {{rows[0], phase_stat::kTurnoverItem}, 1.07},
                         {{rows[0], phase_stat::kUpDaysItem}, 0.0}});
    // Both rows go into the record set although the second has no figures; its cells must still
    // answer, with "--", and so stay distinct from the genuine zero of the first row.
    source.UpdateRecordset(rows, {103, 40050, 40051, 40053}, false);
    const struct {
        int row;
        unsigned short item;
        const wchar_t* shown;
    } cases[] = {
        {0, 40050, L"-23.45%"}, {0, 40051, L"107.00"}, {0, 40053, L"0"},
        {1, 40050, L"--"},      {1, 40051, L"--"},      {1, 40053, L"--"},
    };
    for (const auto& c : cases) {
        CString text;
        COLORREF colour = 0;
        ASSERT_TRUE(source.GetCellText(c.row, c.item, text, colour)) << c.row << " " << c.item;
        EXPECT_EQ(std::wstring(text.GetString()), c.shown) << "row " << c.row << ", item " << c.item;
    }
    // The published figures belong to the store and not to this source, so they would outlast the
    // test. Publishing an empty set takes them away.
    phase_stat::Publish({});
}

TEST_F(QuoteListSourceTest, RankingMembersAreReplacedWholeOrKept)
{
    const std::vector<symbol_info> board = MainBoard();
    const block_info block = StrategyRankingBlock();
    CQuoteListSource source;
    StrategyRankingRecord a, b;
    a.symbol = board[0];
    b.symbol = board[1];
    // The refusal must leave no half-set state: the ranking kept by the source is still empty
    // afterwards.
    EXPECT_FALSE(source.SetStrategyRanking({a, b})) << "the block does not exist";
    EXPECT_TRUE(source.GetStrategyRanking().empty());

    MakeBlock(block);
    // The records are passed in the reverse of board order, so the member list read back shows
    // that the ranking decides the order, not the market.
    ASSERT_TRUE(source.SetStrategyRanking({b, a}));
    std::vector<symbol_info> members;
    BlockApi::GetMemberList(block, members);
    EXPECT_EQ(members, (std::vector<symbol_info>{board[1], board[0]})) << "in ranking order";
    EXPECT_EQ(source.GetStrategyRanking().size(), 2u);
    // Once the ranking is taken over, the block's page is the symbol manager's current one,
    // although this source was never given a page.
    EXPECT_EQ(single<CSymbolManager>().GetCurrentPage(0), GetBlockCmdId(block));

    // A missing block changes nothing.
    EXPECT_FALSE(ReplaceBlockMembers({gbk("自选股"), "none"}, {board[2]}));
    EXPECT_FALSE(BlockApi::Has({gbk("自选股"), "none"}));
}

TEST_F(QuoteListSourceTest, ARankingThatCannotBeFetchedSaysSoAndKeepsTheBlock)
{
    const std::vector<symbol_info> board = MainBoard();
    const block_info block = StrategyRankingBlock();
    const int page = MakeBlock(block);
    BlockApi::AddMembers(block, {board[3], board[4]});
    // The settings are a reference into the shared configuration, while the next line takes a copy
    // by value to put back later.
    TacticsRanking& settings = single<CConfig>().GetTacticsSelectConfig().GetRanking();
    const TacticsRanking kept = settings;
    // A configured team gives Load a ranking to ask for; the failure of that request is what the
    // test is about.
    settings.teams = {{"SEL1", 101}};

    CQuoteListSource source;
    source.SetPage(page);
    source.Load(true);
    // The settings are restored straight after Load and ahead of the assertions, since a failing
    // ASSERT leaves the test at once and would carry the changed teams into later tests.
    settings = kept;
    ASSERT_EQ(boxes.size(), 1u) << "no cloud service answers";
    EXPECT_EQ(boxes[0].text, L"无法连接云端选股服务，请检查网络连接后再试。");
    std::vector<symbol_info> shown;
    source.GetSymbols(shown);
    EXPECT_EQ(shown, (std::vector<symbol_info>{board[3], board[4]})) << "the block's members as they were";
    EXPECT_TRUE(source.GetStrategyRanking().empty());
}

TEST_F(QuoteListSourceTest, TreeRowsOpenAndCloseChildBlocks)
{
    const block_info parent{gbk("行业"), "", "P"};
    MakeBlock(parent);
    // Linking the block to index 1:399001 is what gives that index's row in the section list
    // something to open.
    BlockApi::SetBlockIndex(parent, {1, "399001"});
    const std::vector<symbol_info> board = MainBoard();
    for (int i = 0; i < 3; ++i) {
        const block_info child{parent.category, parent.name, "C" + std::to_string(i)};
        // The children are created in the store directly and not through MakeBlock, so they get no
        // page ids; a tree row finds them by category and parent. Each is linked to one stock,
        // which then stands for it as a child row.
        dmc_BM::get_mutable_instance().create_block(child.category, child.parent, child.name);
        BlockApi::SetBlockIndex(child, board[i]);
    }
    CQuoteListSource source;
    source.treeMode = true;
    source.SetPage(SectionPage(0x0101));
    source.Load(true);
    const int parents = source.GetRowCount();
    int row = -1;
    // The row of 399001 is looked up instead of assumed, so the test does not depend on where the
    // section lists it. If it is absent, row stays -1 and the assertion below stops the test.
    for (int r = 0; r < parents; ++r) {
        std::vector<symbol_info> s;
        source.GetRowSymbols(r, r, s);
        if (s[0] == symbol_info{1, "399001"}) row = r;
    }
    ASSERT_GE(row, 0);
    // Icon 1 marks a closed row with children; the same row shows 2 once it is open.
    EXPECT_EQ(source.GetRowIcon(row), 1);

    ASSERT_TRUE(source.ExpandRow(row));
    EXPECT_EQ(source.GetRowCount(), parents + 3);
    EXPECT_EQ(source.GetChildRowCount(), 3);
    EXPECT_EQ(source.GetRowIcon(row), 2);
    std::vector<symbol_info> children;
    // Children are inserted directly under their parent, and the range includes both ends: row + 1
    // to row + 3 covers the three of them.
    source.GetRowSymbols(row + 1, row + 3, children);
    EXPECT_EQ(children, std::vector<symbol_info>(board.begin(), board.begin() + 3));
    EXPECT_TRUE(source.IsChildRow(row + 1));
    CString text;
    COLORREF colour = 0;
    ASSERT_TRUE(source.GetCellText(row + 1, 0, text, colour));
    EXPECT_TRUE(text.IsEmpty()) << "child rows have no number";
    EXPECT_FALSE(source.ExpandRow(row + 1)) << "a child row";

    // Expanding an open row succeeds without adding the children a second time, so callers need
    // not check the state first.
    EXPECT_TRUE(source.ExpandRow(row));
    EXPECT_EQ(source.GetRowCount(), parents + 3) << "expanded already";
    EXPECT_TRUE(source.CollapseRow(row));
    EXPECT_EQ(source.GetRowCount(), parents);
    // This adds three rows again, as the one parent block made here is the only source of
    // children.
    EXPECT_TRUE(source.ExpandAll());
    EXPECT_EQ(source.GetRowCount(), parents + 3);
    EXPECT_TRUE(source.CollapseAll());
    EXPECT_EQ(source.GetRowCount(), parents);

    // Switching the mode off acts at once, without another Load: the row loses its icon and no
    // longer opens.
    source.treeMode = false;
    EXPECT_EQ(source.GetRowIcon(row), 0);
    EXPECT_FALSE(source.ExpandRow(row));
}

TEST_F(QuoteListSourceTest, SortsOfRowsAndOfTheWholeList)
{
    CQuoteListSource one;
    one.SetPage(1237);  // no composite blocks: an empty list
    // A list without rows refuses the sort.
    EXPECT_FALSE(one.ApplySort(202, 2));

    CQuoteListSource source;
    source.SetPage(SectionPage(0x0102));
    source.Load(true);
    std::vector<symbol_info> before, after;
    source.GetSymbols(before);
    source.UpdateRecordset(before, {103, 211}, false);
    // The return value says whether the range was accepted, not whether rows moved: a name sort is
    // accepted and leaves the order alone, while 202, which is not in the layout just made, is
    // refused.
    EXPECT_TRUE(source.SortRowRange(3, 2, 0, 3)) << "names are not sorted locally";
    EXPECT_FALSE(source.SortRowRange(202, 2, 0, 3)) << "no field for the item";
    // The first row may not lie after the last.
    EXPECT_FALSE(source.SortRowRange(103, 2, 3, 2));
    // The last row is included in the range, so the row count itself is one too far and the next
    // call uses the count less one.
    EXPECT_FALSE(source.SortRowRange(103, 2, 0, source.GetRowCount()));
    EXPECT_TRUE(source.SortRowRange(103, 2, 0, source.GetRowCount() - 1)) << "equal values keep their order";
    source.GetSymbols(after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(source.ApplySort(0, 0));
}

}  // namespace
