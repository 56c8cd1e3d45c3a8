/*
 * Checks how a symbol manager turns a page number into a list of symbols, and how it walks,
 * caches, reorders and drops such lists. The fixture loads a quote installation and a block file
 * first and builds the command ids for sections and blocks last, so that pages of either sort can
 * be looked up with GetSectionCmdId and GetBlockCmdId. The tests then read lists through List and
 * move the manager's per-screen page and symbol. The last test works on a bare CSymbolList and
 * needs no installation.
 */
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "tests/app/shell/quote_world.h"

#include <ostream>

// Readable symbols in failure messages.
inline void PrintTo(const symbol_info& s, std::ostream* os) { *os << int(s.market) << ":" << s.code; }

namespace {

using Symbols = std::vector<symbol_info>;

// The fixture's markets plus a second stock market (2) with an index section (513) and a
// share section (514), so that pages drawing on both stock markets have members.
class SymbolListWorld : public QuoteWorld {
protected:
    // The second market is a changed copy of the fixture's stock market, so each field that must
    // differ is set here. A section id carries the market in its high byte: 0x0201 is 2 * 256 + 1
    // = 513.
    quote_fixture::installation Installation() const override {
        auto inst = quote_fixture::three_markets();
        auto sh = quote_fixture::stock_market();
        sh.id = 2;
        sh.short_name = "SH";
        sh.index_count_codes = {"000001"};
        // The same two sections as the hexadecimal ids in the next statement, written in decimal;
        // the two have to be changed together.
        sh.secid_limit = "513, 514";
        sh.sections = {{0x0201, "SH Index", "", "000001", 2, 100, 0}, {0x0202, "SH A", "", "600000", 2, 0, 1}};
        sh.symbols = {quote_fixture::plain_symbol("000001", "SH Composite", 0x0201),
                      quote_fixture::plain_symbol("000688", "STAR 50", 0x0201),
                      quote_fixture::plain_symbol("600000", "Pucen Bank", 0x0202),
                      quote_fixture::plain_symbol("600036", "Mingtang Bank", 0x0202)};
        // The copy brings these along from the original stock market, and this market is to have
        // none.
        sh.other_times.clear();
        sh.ta_his_symbols.clear();
        inst.markets.push_back(sh);
        return inst;
    }

    void SetUp() override {
        QuoteWorld::SetUp();
        // The rows are chosen for the page cases: a pinned block that draws on both markets, a
        // level-2 industry without an index symbol of its own (证券Ⅱ), an empty watch list, and a
        // region block whose order is not the order of the codes.
        LoadBlocks(R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1>
  <CATEGORY N="置顶商品"><BLK N="1214"><M S="2" C="600036"/><M S="1" C="399001"/></BLK></CATEGORY>
  <CATEGORY N="申万行业">
    <BLK N="金融" S="1" C="880101">
      <BLK2 N="银行Ⅱ" S="1" C="880111"><M S="1" C="000001"/></BLK2>
      <BLK2 N="证券Ⅱ"><M S="1" C="000002"/></BLK2>
    </BLK>
    <BLK N="制造" S="1" C="880102">
      <BLK2 N="机械Ⅱ" S="1" C="880121"><M S="2" C="600000"/></BLK2>
    </BLK>
  </CATEGORY>
  <CATEGORY N="自选股"><BLK N="自选股"/></CATEGORY>
  <CATEGORY N="地区"><BLK N="深圳"><M S="1" C="000002"/><M S="1" C="000001"/></BLK></CATEGORY>
</Config_V1>
)");
        // The ids come after the blocks are loaded, because the tests look up ids for blocks that
        // this file defines.
        BuildSectionCmdIds();
        BuildBlockCmdIds();
    }

    // An empty result alone is ambiguous: page 1241 is built and has no symbols, while page 0 is
    // not built at all. The optional flag tells the two apart.
    Symbols List(int page, bool* built = nullptr) {
        Symbols out;
        const bool ok = manager.GetSymbolList(page, out);
        if (built) *built = ok;
        return out;
    }

    CSymbolManager manager;
};

TEST_F(SymbolListWorld, PagesListTheirSymbols) {
    const symbol_info sz_index{1, "399001"}, sz_growth{1, "399006"}, sh_index{2, "000001"}, star{2, "000688"},
        pudong{2, "600000"}, merchants{2, "600036"};
    // In the pinned case the block supplies 600036 and 399001, then the index symbols of both
    // markets follow; 399001 turns up again and keeps its first place, which leaves five entries.
    // In the industry case 证券Ⅱ is missing because it has no index symbol, and the level-1 indexes
    // 880101 and 880102 are not listed.
    const struct {
        const char* what;
        int page;
        bool built;
        Symbols symbols;
    } cases[] = {
        {"index sections 257 and 513", 1219, true, {sh_index, star}},
        {"section 257", 1220, true, {sz_index, sz_growth}},
        {"section 514", 1215, true, {pudong, merchants}},
        {"pinned symbols first, duplicates collapse", 1214, true, {merchants, sz_index, sz_growth, sh_index, star}},
        {"index symbols of the level-2 industries with readable children", 1248, true,
         {{1, "880111"}, {1, "880121"}}},
        {"fixed symbols", 1250, true, {sh_index, sz_index, sz_growth, star}},
        {"nothing, but a list", 1241, true, {}},
        {"a section page through the dictionary", GetSectionCmdId(0x0201), true, {sh_index, star}},
        {"a block page through the dictionary", GetBlockCmdId({gbk("地区"), gbk("深圳")}), true,
         {{1, "000002"}, {1, "000001"}}},
        {"an empty block", GetBlockCmdId({gbk("自选股"), gbk("自选股")}), true, {}},
        {"no page", 0, false, {}},
        {"a fixed id with no list", 1227, false, {}},
        {"between sections and blocks", 3001, false, {}},
        {"after the blocks", 15001, false, {}},
        {"a section id that does not resolve", 3000, false, {}},
        {"a block id that does not resolve", 14999, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool built = false;
        EXPECT_EQ(List(c.page, &built), c.symbols);
        EXPECT_EQ(built, c.built);
    }
    // Market pages hold every symbol of their markets, market 1 first.
    const Symbols all = List(1201);
    // The expected lists are read from the quote module, so the check holds whatever symbols the
    // fixture gives market 1.
    Symbols one, two;
    QuoApi::GetMarketSymbolInfoVector(one, 1, 15);
    QuoApi::GetMarketSymbolInfoVector(two, 2, 15);
    ASSERT_FALSE(one.empty());
    // The sum of the sizes shows that no symbol is lost or doubled between the two markets, and
    // the first element shows which market leads.
    EXPECT_EQ(all.size(), one.size() + two.size());
    EXPECT_EQ(all.front(), one.front());
    EXPECT_EQ(List(1202), two);
}

TEST_F(SymbolListWorld, PoolsReplaceTheMembersOfTheirActionBlocks) {
    // The block file has neither of these blocks, so their ids must be added before GetBlockCmdId
    // can find a page for them. Their members then come from the two pools, in the order of
    // adding.
    ASSERT_TRUE(AddBlockCmdId({gbk("QEN实战"), "daze"}));
    ASSERT_TRUE(AddBlockCmdId({gbk("QEN实战"), gbk("行业龙头")}));
    EXPECT_FALSE(manager.AddFeaturedSymbol({}));
    EXPECT_TRUE(manager.AddFeaturedSymbol({2, "600000"}));
    EXPECT_TRUE(manager.AddIndustryLeader({2, "600036"}));
    EXPECT_TRUE(manager.AddIndustryLeader({1, "000001"}));
    EXPECT_EQ(List(GetBlockCmdId({gbk("QEN实战"), "daze"})), (Symbols{{2, "600000"}}));
    EXPECT_EQ(List(GetBlockCmdId({gbk("QEN实战"), gbk("行业龙头")})), (Symbols{{2, "600036"}, {1, "000001"}}));
}

TEST_F(SymbolListWorld, PagingWrapsAndFallsBackToTheSymbolsSection) {
    // A new screen: the default symbol, no page, the list of page 1201.
    EXPECT_EQ(manager.GetCurrentSymbol(3), (symbol_info{1, "000001"}));
    // Page 0 means that the screen has no page yet; the list request still succeeds because it
    // falls back to page 1201.
    EXPECT_EQ(manager.GetCurrentPage(3), 0);
    Symbols current;
    ASSERT_TRUE(manager.GetCurrentSymbolList(current, 3));
    EXPECT_EQ(current, List(1201));

    manager.SetCurrentPage(1220);  // [399001, 399006]
    symbol_info out;
    // On a page of two symbols the first two steps wrap, forward from the last and back from the
    // first; the third is a plain step forward.
    const struct {
        symbol_info from;
        bool next;
        symbol_info expected;
    } steps[] = {
        {{1, "399006"}, true, {1, "399001"}},
        {{1, "399001"}, false, {1, "399006"}},
        {{1, "399001"}, true, {1, "399006"}},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(s.next ? manager.GetNextSymbol(s.from, out) : manager.GetPrevSymbol(s.from, out));
        EXPECT_EQ(out, s.expected);
    }
    // Not on the page: the symbol's own section becomes the screen's page.
    ASSERT_TRUE(manager.GetNextSymbol({2, "600000"}, out));
    EXPECT_EQ(out, (symbol_info{2, "600036"}));
    EXPECT_EQ(manager.GetCurrentPage(), GetSectionCmdId(0x0202));

    // Neighbours computed when the symbol is set win over the argument.
    manager.SetCurrentPage(1219);  // [000001, 000688] of market 2
    // Setting 000688 on page [000001, 000688] works out its neighbours at once, and the next one
    // wraps to 000001. The following call therefore answers 000001, although it passes 399001,
    // which is not on this page.
    manager.SetCurrentSymbol({2, "000688"});
    ASSERT_TRUE(manager.GetNextSymbol({1, "399001"}, out));
    EXPECT_EQ(out, (symbol_info{2, "000001"}));
    // An empty symbol is ignored, so the current symbol stays 000688.
    manager.SetCurrentSymbol({});
    EXPECT_EQ(manager.GetCurrentSymbol(), (symbol_info{2, "000688"}));
}

TEST_F(SymbolListWorld, OnlyCachedPagesTakeAViewsOrderAndAResetDropsThePage) {
    const Symbols reversed{{1, "399006"}, {1, "399001"}};
    manager.SetSymbolList(1220, reversed);  // never built: stays uncached
    // Reading the page builds and caches it, which is why the same SetSymbolList call takes effect
    // the second time.
    EXPECT_EQ(List(1220), (Symbols{{1, "399001"}, {1, "399006"}}));
    manager.SetSymbolList(1220, reversed);
    EXPECT_EQ(List(1220), reversed);
    // An empty order is ignored and does not clear the cached list.
    manager.SetSymbolList(1220, {});
    EXPECT_EQ(List(1220), reversed);
    Symbols sorted;
    // The sorted list keeps the order of the build, whatever order a view has set.
    ASSERT_TRUE(manager.GetSortedSymbolList(1220, sorted));
    EXPECT_EQ(sorted, (Symbols{{1, "399001"}, {1, "399006"}}));

    manager.SetCurrentPage(1220, 1);
    manager.SetCurrentPage(1219, 2);
    // Drops the cached order and also clears the page on each screen that shows it: screen 1 goes
    // back to 0, screen 2 keeps 1219. The next List builds the page afresh in its own order.
    manager.ResetSymbolList(1220);
    EXPECT_EQ(manager.GetCurrentPage(1), 0);
    EXPECT_EQ(manager.GetCurrentPage(2), 1219);
    EXPECT_EQ(List(1220), (Symbols{{1, "399001"}, {1, "399006"}}));
}

TEST(SymbolListTest, RemovingRenumbersAndNeighboursWrap) {
    CSymbolList list;
    const symbol_info a{1, "A"}, b{1, "B"}, c{2, "C"}, d{1, "D"};
    // The second b is a duplicate and is dropped, which leaves [a, b, c].
    list.AddList({a, b, c, b});
    EXPECT_EQ(list.size(), 3u);
    symbol_info out;
    EXPECT_TRUE(list.GetNext(c, out));
    EXPECT_EQ(out, a);
    EXPECT_TRUE(list.GetPrev(a, out));
    EXPECT_EQ(out, c);
    EXPECT_FALSE(list.GetNext(d, out));
    // Removing a moves b from position 0 + 1 to 0 and c from 2 to 1. Stale positions would give
    // wrong neighbours; in [b, c] the next and the previous of b are both c. Removing the unknown
    // d changes nothing.
    list.Remove(a);
    list.Remove(d);
    EXPECT_TRUE(list.GetNext(b, out));
    EXPECT_EQ(out, c);
    EXPECT_TRUE(list.GetPrev(b, out));
    EXPECT_EQ(out, c);
    // A symbol that was removed can be added again and goes to the end, not back to its old place.
    list.Add(a);
    Symbols order;
    list.CopyTo(order);
    EXPECT_EQ(order, (Symbols{b, c, a}));
}

}  // namespace
