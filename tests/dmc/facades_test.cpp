// What the facades add to the modules: the composite-symbol market, names tests, the index a
// symbol is compared with, registration and completeness tests; the block facade's categories,
// lists and industry indices; the share-structure downloads after a symbol table; the order of
// events from every source.
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/SymbolRegister.h"
#include "dmc/dmc_NM.h"
#include "dmc/dmc_QM.h"
#include "modules/notify/notify_events.h"
#include "platform/codec/pkt/packets.h"
#include "tests/dmc/peer_world.h"

namespace dmc_test {
namespace {

using namespace std::chrono_literals;

// The stock market with names for the name tests and funds for the index rules.
quote_fixture::installation named_installation()
{
    quote_fixture::installation inst = quote_server::server_installation(small_data());
    // A reference, so the additions below change the installation that is returned.
    quote_fixture::market_spec& m = inst.markets.front();
    // These are section ids in decimal: 257 is 0x0101, 258 is 0x0102, 259 is 0x0103 and 261 is
    // 0x0105, the section added on the next line.
    m.secid_limit = "257,258,259,261";
    m.sections.push_back({0x0105, "Small caps", "", "399005", 2, 100, 0});
    // The names sit on both sides of the four-byte limit: "STCD" and "NEWA" have four bytes, "*ST"
    // and "NEW" three. "ABST" is long enough but has its ST at the end.
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
             {"600001", "*STAB"}, {"600002", "STCD"}, {"600003", "S*ST"}, {"600004", "SSAB"}, {"600005", "ST"},
             {"600006", "*ST"}, {"600007", "NEWA"}, {"600008", "NEW"}, {"600009", "ABST"}, {"159919", "Fund"}})
        m.symbols.push_back(quote_fixture::plain_symbol(code, name, 0x0102));
    // This fund is in the section that names 399005 as its index, while 159919 above is in 0x0102.
    // The pair lets a test tell the section rule from the fund table.
    m.symbols.push_back(quote_fixture::plain_symbol("159915", "Fund in a section", 0x0105));
    m.symbols.push_back(quote_fixture::plain_symbol("300010", "Small cap", 0x0105));
    m.symbols.push_back(quote_fixture::plain_symbol("399005", "Small cap index", 0x0101));
    return inst;
}

class QuoteFacade : public client_world {
protected:
    quote_fixture::installation installation() const override { return named_installation(); }
};

TEST_F(QuoteFacade, NameTestsLookAtTheLeadingBytesOfNamesOfFourBytesOrMore)
{
    struct row {
        const char* code;
        bool st;
        bool n;
    };
    const row rows[] = {{"600001", true, false},  {"600002", true, false}, {"600003", true, false},
                        {"600004", false, false}, {"600005", false, false}, {"600006", false, false},
                        {"600007", false, true},  {"600008", false, false}, {"600009", false, false}};
    for (const row& r : rows) {
        const symbol_info s{stock, r.code};
        // A symbol without a name could satisfy the rows that expect false for the wrong reason,
        // so the name is required first.
        ASSERT_FALSE(QuoApi::GetSymbolName(s).empty()) << r.code;
        EXPECT_EQ(QuoApi::SymbolIsST(s), r.st) << QuoApi::GetSymbolName(s);
        EXPECT_EQ(QuoApi::SymbolIsN(s), r.n) << QuoApi::GetSymbolName(s);
    }
}

TEST_F(QuoteFacade, TheIndexASymbolIsComparedWith)
{
    const symbol_info market_index = QuoApi::GetMarketMainIndex(stock);
    // Were this empty, the last row below could pass by comparing two empty symbols.
    ASSERT_FALSE(market_index.code.empty());
    struct row {
        const char* name;
        symbol_info symbol;
        symbol_info index;
    };
    // The two funds show the precedence: 159915 takes 399005 from its section 0x0105, while
    // 159919, in 0x0102, falls through to the fund table and gets 000300 of market 2. 000002
    // matches none of the earlier rules and gets the market's index.
    const row rows[] = {
        {"an index is its own", {stock, "399001"}, {stock, "399001"}},
        {"a composite symbol is its own", {0xFE, "C001"}, {0xFE, "C001"}},
        {"the section comes first", {stock, "159915"}, {stock, "399005"}},
        {"a section of its own", {stock, "300010"}, {stock, "399005"}},
        {"a fund of the table", {stock, "159919"}, {2, "000300"}},
        {"anything else: the market's", {stock, "000002"}, market_index},
    };
    for (const row& r : rows)
        EXPECT_EQ(QuoApi::GetSymbolMainIndex(r.symbol), r.index) << r.name;
}

TEST_F(QuoteFacade, TheCompositeMarketIsAnsweredWithoutTheModule)
{
    const symbol_info composite{QuoApi::composite_market, "C001"};
    EXPECT_EQ(QuoApi::GetSymbolPriceDigit(composite), 2);
    EXPECT_EQ(QuoApi::GetSymbolVolUnit(composite), 1);
    EXPECT_TRUE(QuoApi::SymbolIsIndex(composite));
    EXPECT_EQ(QuoApi::GetSymbolVolUnit({stock, "999999"}), 100) << "never 0";
    EXPECT_FALSE(QuoApi::SymbolIsIndex({stock, "000002"}));
}

TEST_F(QuoteFacade, RegistrationAndCompletenessTests)
{
    const symbol_info s{stock, "600007"};
    EXPECT_FALSE(QuoApi::SymbolIsRegistered(s));
    // Registrations belong to the SymbolRegister that made them. Unregistering through the other
    // object succeeds although it never registered the symbol, and leaves the first object's
    // registration standing; the symbol is free once its own holder lets go.
    SymbolRegister one, other;
    ASSERT_TRUE(one.RequestRegisterSymbol({s}));
    ASSERT_TRUE(other.RequestUnregisterSymbol({s}));
    EXPECT_TRUE(QuoApi::SymbolIsRegistered(s)) << "registered by one, unregistered by another";
    ASSERT_TRUE(one.RequestUnregisterSymbol({s}));
    EXPECT_FALSE(QuoApi::SymbolIsRegistered(s));
    // Nothing more can come while disconnected.
    EXPECT_TRUE(QuoApi::HistoryIsRecovered(s, 101));
    EXPECT_TRUE(QuoApi::HistoryIsFinished(s, 101));
}

// Blocks as the block file gives them: watch lists, an industry with children, regions.
const char* const blocks_xml = R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1>
  <CATEGORY N="自选股"><BLK N="mine"><M S="1" C="000001"/><M S="1" C="600001"/></BLK></CATEGORY>
  <CATEGORY N="自选股1"><BLK N="other"><M S="1" C="000001"/></BLK></CATEGORY>
  <CATEGORY N="申万行业">
    <BLK N="金融" S="1" C="880101"><M S="1" C="000001"/>
      <BLK2 N="银行Ⅱ" S="1" C="880111"><M S="1" C="000001"/></BLK2>
      <BLK2 N="证券Ⅱ" S="1" C="880112"><M S="1" C="000002"/></BLK2>
    </BLK>
    <BLK N="制造" S="1" C="880102"><M S="1" C="600002"/>
      <BLK2 N="机械Ⅱ" S="1" C="880121"><M S="1" C="600002"/></BLK2>
      <BLK2 N="电气Ⅱ"><M S="1" C="600002"/></BLK2>
    </BLK>
  </CATEGORY>
  <CATEGORY N="地区"><BLK N="深圳"><M S="1" C="000001"/></BLK></CATEGORY>
  <CATEGORY N="QEN行业"><BLK N="银行"><M S="1" C="000001"/></BLK></CATEGORY>
</Config_V1>
)";

// The block file is UTF-8 but the facade works with GBK text, so the Chinese names that tests pass
// in or expect go through this conversion.
std::string gbk(const char* utf8)
{
    return XStr::UTF82GBK(utf8);
}

class BlockFacade : public client_world {
protected:
    // The file has to be on disk before Load reads it. A failed assertion in SetUp keeps the test
    // body from running against missing blocks.
    void SetUp() override
    {
        client_world::SetUp();
        write_file(client_tree / "blocks.xml", blocks_xml);
        ASSERT_TRUE(BlockApi::Load(client_tree / "blocks.xml"));
    }
};

TEST_F(BlockFacade, SpecialCategoriesAreToldByTheCategoryNameAlone)
{
    struct row {
        std::string category;
        bool self, self_block, tmp, cloud, cloud_signal, composite;
    };
    // No row expects more than one flag. The second row differs from the first by a trailing "1"
    // and expects none, which rules out matching by prefix.
    const row rows[] = {
        {gbk("自选股"), true, false, false, false, false, false},
        {gbk("自选股1"), false, false, false, false, false, false},
        {gbk("自选板块"), false, true, false, false, false, false},
        {gbk("临时选股"), false, false, true, false, false, false},
        {gbk("云选股"), false, false, false, true, false, false},
        {gbk("云盯盘筛选"), false, false, false, false, true, false},
        {gbk("自定义组合商品"), false, false, false, false, false, true},
    };
    for (const row& r : rows) {
        // The parent and block names are arbitrary, so a result can come from the category alone.
        const block_info block{r.category, "parent", "any name"};
        EXPECT_EQ(BlockApi::IsSelfSymbol(block), r.self);
        EXPECT_EQ(BlockApi::IsSelfBlock(block), r.self_block);
        EXPECT_EQ(BlockApi::IsTmpSelectSymbol(block), r.tmp);
        EXPECT_EQ(BlockApi::IsTmpYunSelectSymbol(block), r.cloud);
        EXPECT_EQ(BlockApi::IsTmpYunSignalSelectSymbol(block), r.cloud_signal);
        EXPECT_EQ(BlockApi::IsSelfMarket(block), r.composite);
    }
}

TEST_F(BlockFacade, ListsWithChildrenPutEveryParentFirst)
{
    const std::string sw = gbk("申万行业");
    std::vector<block_info> blocks;
    ASSERT_EQ(BlockApi::GetBlockList(sw, blocks, true), 0);
    // The order is by level, not by tree: both level-one blocks in file order, then the children
    // of the first, then those of the second. A depth-first walk would put the children of the
    // first parent before the second parent.
    const std::vector<block_info> expected{
        {sw, gbk("金融")},
        {sw, gbk("制造")},
        {sw, gbk("金融"), gbk("银行Ⅱ")},
        {sw, gbk("金融"), gbk("证券Ⅱ")},
        {sw, gbk("制造"), gbk("机械Ⅱ")},
        {sw, gbk("制造"), gbk("电气Ⅱ")},
    };
    EXPECT_EQ(blocks, expected);
    std::vector<block_info> level_one;
    ASSERT_EQ(BlockApi::GetBlockList(sw, level_one, false), 0);
    EXPECT_EQ(level_one.size(), 2u);
    std::vector<block_info> none;
    // An unknown category is reported as 104, distinct from the 0 of a successful call.
    EXPECT_EQ(BlockApi::GetBlockList("no such category", none, true), 104);
}

TEST_F(BlockFacade, SystemBlocksIndicesAndIndustriesOfASymbol)
{
    const symbol_info bank{stock, "000001"};
    std::vector<block_info> system;
    ASSERT_EQ(BlockApi::GetSystemBlockListOfSymbol(bank, system), 0);
    std::vector<std::string> categories;
    for (const auto& b : system)
        categories.push_back(b.category);
    // The symbol is in a level-one block of the second category listed here and also in that
    // block's child, yet the category appears once: the child adds no entry of its own.
    EXPECT_EQ(categories, (std::vector<std::string>{gbk("自选股1"), gbk("申万行业"), gbk("地区"), gbk("QEN行业")}))
        << "the user's watch list left out, a look-alike category kept";

    std::vector<block_info> only_watched;
    // 600001 is in the watch list and nowhere else. Having no system block is still a success: the
    // call returns 0 with an empty list.
    ASSERT_EQ(BlockApi::GetSystemBlockListOfSymbol({stock, "600001"}, only_watched), 0);
    EXPECT_TRUE(only_watched.empty());

    // The entry put in beforehand shows that the call adds to the list instead of replacing it. Of
    // the symbol's system blocks, the level-one industry block contributes 880101; its child's
    // index 880111 is not added.
    std::vector<symbol_info> indices{{stock, "kept"}};
    BlockApi::GetBlockIndexListOfSymbol(bank, indices);
    EXPECT_EQ(indices, (std::vector<symbol_info>{{stock, "kept"}, {stock, "880101"}}))
        << "appended, blocks without one skipped";

    // The first call answers with the index of the level-one block, the second with that of its
    // child. An empty symbol_info stands for no answer, whether the block has no index or the
    // symbol is in no industry block.
    EXPECT_EQ(BlockApi::GetSymbolSWHyIndex1th(bank), (symbol_info{stock, "880101"}));
    EXPECT_EQ(BlockApi::GetSymbolSWHyIndex2th(bank), (symbol_info{stock, "880111"}));
    EXPECT_EQ(BlockApi::GetSymbolQenHyIndex(bank), symbol_info{}) << "its industry block has no index";
    // 000002 is listed in the child block but not directly in its parent, so level two is found
    // through the child's own members.
    EXPECT_EQ(BlockApi::GetSymbolSWHyIndex2th({stock, "000002"}), (symbol_info{stock, "880112"}));
    EXPECT_EQ(BlockApi::GetSymbolSWHyIndex1th({stock, "600007"}), symbol_info{});
    // The lookup runs from index to block and returns category, parent and name for a child.
    // 000001 is a member of several blocks but the index of none, so it gives an empty block_info.
    EXPECT_EQ(BlockApi::GetBlockInfoByIndex({stock, "880121"}),
              (block_info{gbk("申万行业"), gbk("制造"), gbk("机械Ⅱ")}));
    EXPECT_EQ(BlockApi::GetBlockInfoByIndex({stock, "000001"}), block_info{});

    std::vector<symbol_info> members;
    EXPECT_EQ(BlockApi::GetPrivBlockMemberList({gbk("地区"), gbk("深圳")}, members), 104)
        << "a block of the system blocks is no private block";
}

// The quote module after a symbol table: share structures asked for on the history connection.
class ShareStructures : public peer_world {
protected:
    quote_fixture::installation installation() const override { return named_installation(); }
};

TEST_F(ShareStructures, ASymbolTableQueuesTheSymbolsOfTheShareStructureSections)
{
    auto& peer = add_peer();
    // The one scripted peer is named as the server of every kind, so quote and history connections
    // both end at it and are told apart by their kind.
    peer.server_list = every_kind_at(peer.port());
    log_in(peer);
    // Login traffic is discarded so that the counts below start with the symbol table.
    peer.forget_received();

    quote_fixture::installation inst = named_installation();
    const auto& market = inst.markets.front();
    // Three symbols are in section 0x0105 and the bond is in 0x0103. The bond must not be asked
    // for, so three requests are expected from four symbols.
    const std::vector<quote_fixture::symbol_spec> table{
        quote_fixture::plain_symbol("300010", "Small cap", 0x0105), quote_fixture::plain_symbol("300011", "B", 0x0105),
        quote_fixture::plain_symbol("300012", "C", 0x0105), quote_fixture::plain_symbol("112001", "Bond", 0x0103)};
    auto with_sections = market.sections;
    with_sections.push_back({0x0105, "Small caps", "", "399005", 2, 100, 0});
    symbol_table_response_pkt2 answer;
    answer.market = stock;
    answer.flag = 0;
    answer.rs = quote_fixture::symbol_table(table, with_sections);
    // The table goes out on the quote connection, kind 0x85, while the requests it causes are
    // expected on kind 0x86.
    const uint32_t quote_conn = peer.connection_of(0x85);
    ASSERT_TRUE(peer.push(quote_conn, answer));

    ASSERT_TRUE(peer.wait_count(shr_stru_request_pkt2::ID, 3));
    // The wait above returns once three requests are in. The pause gives an unwanted fourth, such
    // as one for the bond, time to arrive and fail the comparison.
    std::this_thread::sleep_for(100ms);
    std::vector<symbol_info> asked;
    for (const auto& p : peer.received(shr_stru_request_pkt2::ID)) {
        EXPECT_EQ(p.kind, 0x86);
        asked.push_back(scripted_peer::decode<shr_stru_request_pkt2>(p)->sym);
    }
    // The requests follow the order of the symbols in the table.
    EXPECT_EQ(asked, (std::vector<symbol_info>{{stock, "300010"}, {stock, "300011"}, {stock, "300012"}}));

    // A table the module does not take queues nothing.
    peer.forget_received();
    // The same answer is sent again with just the flag changed, so the flag alone decides that
    // nothing is queued.
    answer.flag = 128;
    ASSERT_TRUE(peer.push(quote_conn, answer));
    // There is no event to wait for when nothing should happen, so the test allows a fixed time
    // and then expects a count of zero.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(peer.count(shr_stru_request_pkt2::ID), 0u);
}

// The kind is chosen by the caller, so the order of events from different sources can be read from
// their kinds.
struct app_event : qen::evt::evtbase {
    explicit app_event(uint32_t kind) : evtbase(kind) {}
};

TEST(EventOrder, ModuleEventsComeOutInPushOrderAmongTheOthers)
{
    log_to_temporary_folder();
    // The queue is shared with other tests of the program, and leftovers would come out ahead of
    // the four events pushed here.
    std::vector<event_ptr> drained;
    while (DmcApi::PopEvent(drained, 1000)) {
    }
    // Events enter by three routes: the facade, the notify module, which makes its own event from
    // the JSON text, and the quote module. The two facade events enclose the others, so a module
    // with a separate queue would show up as a wrong order.
    DmcApi::PushEvent(std::make_shared<app_event>(20001));
    dmc_NM::get_mutable_instance().recv_new_notify(
        std::string(R"({"date":"20240315","time":"093000","notify":{"title":"T"}})"));
    dmc_QM::get_mutable_instance().push_event(std::make_shared<app_event>(20002));
    DmcApi::PushEvent(std::make_shared<app_event>(20003));
    std::vector<event_ptr> out;
    // A single pop without waiting must yield all four, which requires each event to be in the
    // queue by the time the call that made it returns.
    ASSERT_TRUE(DmcApi::PopEvent(out, 32));
    std::vector<uint32_t> kinds;
    for (const auto& e : out)
        kinds.push_back(e->kind());
    EXPECT_EQ(kinds, (std::vector<uint32_t>{20001, dm_evt_new_notify::KIND, 20002, 20003}));
}

}  // namespace
}  // namespace dmc_test
