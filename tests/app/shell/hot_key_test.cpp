#include "app/config/config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/hot_key.h"
#include "base/common/xpath.h"
#include "tests/app/shell/quote_world.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {

using Found = std::vector<std::shared_ptr<CHotKeyData>>;

CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

// A name with a code-page-936 extension character whose trail byte is the letter 'a'.
const std::string kExtension = "\x81\x61";

// The fixture's markets with a few more codes around "600", pinyin for the copper variety's
// index contract, a block store with blocks that have index symbols and a user block, a pinyin
// table where 行 has two readings, and two wizard commands.
class HotKeyWorld : public QuoteWorld {
protected:
    quote_fixture::installation Installation() const override {
        auto inst = quote_fixture::three_markets(120);
        auto& stock = inst.markets[0];
        // Names without digits, so that only the codes hold "600".
        for (const auto& [code, name] : {std::pair{"600036", "Ka"}, {"600519", "Kb"}, {"160060", "Kc"}, {"001600", "Kd"}})
            stock.symbols.push_back(quote_fixture::plain_symbol(code, name, 0x0102));
        stock.symbols.push_back(quote_fixture::plain_symbol("000777", gbk("银行"), 0x0102));
        for (auto& s : inst.markets[1].symbols)
            if (s.code == "CUL9") s.pinyin = "HTZS";
        return inst;
    }

    void SetUp() override {
        QuoteWorld::SetUp();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::ofstream(tree / "Sys/py.dt", std::ios::binary) << gbk("银 yin\n行 xing hang\n");
        ASSERT_TRUE(Config().GetPinyinTable().Load());
        std::ofstream(tree / "Sys/HotKey.xml") << R"(<?xml version="1.0" encoding="utf-8"?>
<Config><KeyWizzard>
  <Item HKCmd="1001" Char="60" Caption="分时图"/>
  <Item HKCmd="1002" Char="" Caption="无键"/>
</KeyWizzard></Config>
)";
        ASSERT_TRUE(Config().GetHotKeyConfig().Load());
        Config().GetSelfPeriodConfig().AddOrUpdate({0, 7, "p7", "6400", "607"});
        LoadBlocks(R"(<?xml version="1.0" encoding="utf-8"?>
<Config_V1>
  <CATEGORY N="行业板块">
    <BLK N="成长" S="1" C="399006"/>
    <BLK N="无指数"><M S="1" C="000002"/></BLK>
  </CATEGORY>
  <CATEGORY N="自选板块"><BLK N="银)" + XStr::GBK2UTF8(kExtension) + R"(行"/></CATEGORY>
</Config_V1>
)");
        BuildSectionCmdIds();
        BuildBlockCmdIds();
    }

    void TearDown() override {
        Config().GetSelfPeriodConfig().RemoveByName("p7");
        Config().GetPinyinTable() = CPinyinTable();
        Config().GetHotKeyConfig() = CHotKeyConfig();
        XPath::SetProgramFileSource(nullptr);
        QuoteWorld::TearDown();
    }

    Found Search(const std::string& text, std::size_t limit = 100) {
        Found out;
        hot_key.Search(text, out, limit);
        return out;
    }

    CHotKey hot_key;
};

std::string Code(const std::shared_ptr<CHotKeyData>& item) {
    const auto* s = dynamic_cast<const CHotKeySymbol*>(item.get());
    return s ? s->symbol.code : "(type " + std::to_string(item->GetType()) + ")";
}

std::vector<std::string> Codes(const Found& found) {
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(Code(f));
    return out;
}

TEST_F(HotKeyWorld, CodesAreFoundWholeFirstThenByWhereTheTypedDigitsEnd) {
    ASSERT_TRUE(hot_key.BuildSymbolItems());
    // Starts of codes end at position 2, inner matches further in.
    EXPECT_EQ(Codes(Search("600")), (std::vector<std::string>{"600036", "600519", "160060", "001600"}));
    EXPECT_EQ(Codes(Search("600519")), (std::vector<std::string>{"600519"}));
    EXPECT_EQ(Codes(Search("0519")), (std::vector<std::string>{"600519"}));
    const auto found = Search("600519");
    ASSERT_EQ(found.size(), 1u);
    const auto& symbol = dynamic_cast<const CHotKeySymbol&>(*found[0]);
    EXPECT_EQ(symbol.GetType(), 2);
    EXPECT_EQ(symbol.symbol, (symbol_info{1, "600519"}));
    EXPECT_EQ(symbol.section_name, "Main board");
    EXPECT_EQ(symbol.display_name, "Kb");
    EXPECT_TRUE(Search("6005190").empty());
    EXPECT_TRUE(Search(gbk("银行")).empty()) << "typed double-byte text matches nothing";
}

TEST_F(HotKeyWorld, WholeTextMatchesAreKeptBeyondTheLimit) {
    ASSERT_TRUE(hot_key.BuildSymbolItems());
    // Three pages whose whole key text is "00", and the many codes that hold "00".
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(hot_key.AddBlock(10001 + i, "b", "whole", "00"));
    hot_key.SortItems();
    const auto alone = Search("00");
    ASSERT_EQ(alone.size(), 100u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(alone[i]->GetType(), 5) << i;
    EXPECT_EQ(alone[3]->GetType(), 2);

    // With 99 commands found first, the three whole matches still all come.
    for (int i = 0; i < 99; ++i) ASSERT_TRUE(hot_key.AddCommand(i, "00" + std::to_string(i), "c"));
    const auto crowded = Search("00");
    ASSERT_EQ(crowded.size(), 102u);
    EXPECT_EQ(crowded[98]->GetType(), 1);
    for (int i = 99; i < 102; ++i) EXPECT_EQ(crowded[i]->GetType(), 5) << i;
}

TEST_F(HotKeyWorld, CommandsFormulasAndPeriodsComeBeforeSymbols) {
    ASSERT_TRUE(hot_key.BuildAll());
    ASSERT_TRUE(hot_key.AddFormula("60MA", "moving average"));
    const auto found = Search("60");
    ASSERT_GE(found.size(), 4u);
    const auto& command = dynamic_cast<const CHotKeyCommand&>(*found[0]);
    EXPECT_EQ(command.number, 1001);
    EXPECT_EQ(command.caption, gbk("分时图"));
    EXPECT_EQ(dynamic_cast<const CHotKeyFormula&>(*found[1]).name, "60MA");
    const auto& period = dynamic_cast<const CHotKeyUserCycle&>(*found[2]);
    EXPECT_EQ(period.number, 6400);
    EXPECT_EQ(period.name, "p7");
    for (std::size_t i = 3; i < found.size(); ++i) EXPECT_EQ(found[i]->GetType(), 2) << i;

    // Items ahead of the symbols fill the limit: no symbol is returned at all.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(hot_key.AddCommand(2000 + i, "60" + std::to_string(i), "c"));
    const auto full = Search("60", 5);
    ASSERT_EQ(full.size(), 5u);
    for (const auto& f : full) EXPECT_NE(f->GetType(), 2);
    EXPECT_TRUE(Search("", 100).empty()) << "a command without a key text cannot be found";
}

TEST_F(HotKeyWorld, NamesAreFoundByTheInitialsOfEveryReadingInAnyCase) {
    ASSERT_TRUE(hot_key.BuildSymbolItems());
    for (const char* typed : {"YX", "yx", "YH", "yh"}) {
        SCOPED_TRACE(typed);
        const auto found = Codes(Search(typed));
        EXPECT_NE(std::find(found.begin(), found.end(), "000777"), found.end());
    }
    EXPECT_EQ(Codes(Search("PLYH")), (std::vector<std::string>{"000001"})) << "symbols with initials use them";
    EXPECT_TRUE(Search("POLAN").empty()) << "a symbol with initials is not indexed by its name";
    std::vector<std::string> first;
    hot_key.ExpandPinyin(gbk("银行"), first);
    EXPECT_EQ(first, (std::vector<std::string>{"YX"}));
}

TEST_F(HotKeyWorld, ExtensionCharactersKeepTheirTrailByte) {
    // Trail bytes below 0x80 ('@', 'a') belong to their character: one unit, initial '*'.
    const struct {
        std::string text;
        std::string key;
    } cases[] = {
        {gbk("银") + "\x81\x40" + gbk("行"), "Y*X"},
        {gbk("银") + kExtension + gbk("行"), "Y*X"},
        {"a" + kExtension, "A*"},
        {"\x80" "b", "*B"},          // 0x80 leads nothing
        {"b\xFE", "B*"},             // a lead byte at the end stands alone
        {" a*b\t", "AB"},            // blanks and '*' are skipped
    };
    for (const auto& c : cases) {
        std::vector<std::string> out;
        hot_key.ExpandPinyin(c.text, out);
        EXPECT_EQ(out, std::vector<std::string>{c.key});
    }
}

TEST_F(HotKeyWorld, FuturesVarietiesAndBlocksCarryTheirPageIds) {
    ASSERT_TRUE(hot_key.BuildAll());
    const auto page = [&](const std::string& typed) -> const CHotKeyPage* {
        const auto found = Search(typed);
        for (const auto& f : found)
            if (auto* p = dynamic_cast<const CHotKeyPage*>(f.get())) return p;
        return nullptr;
    };
    const auto* copper = page("HTZS");  // the variety's index contract's initials
    ASSERT_TRUE(copper);
    EXPECT_TRUE(dynamic_cast<const CHotKeyFutureContract*>(copper));
    EXPECT_EQ(copper->number, GetSectionCmdId(0x0501));
    EXPECT_EQ(copper->first_text, gbk("期货品种"));
    EXPECT_EQ(copper->second_text, "Copper" + gbk("(所有合约)"));
    const auto* index = page("STOCKINDEX");  // no initials: the second text
    ASSERT_TRUE(index);
    EXPECT_EQ(index->number, GetSectionCmdId(0x0502));

    const auto* growth = page("CYBZ");  // the block's index symbol's initials
    ASSERT_TRUE(growth);
    EXPECT_TRUE(dynamic_cast<const CHotKeyBlock*>(growth));
    EXPECT_EQ(growth->number, GetBlockCmdId({gbk("行业板块"), gbk("成长")}));
    EXPECT_EQ(growth->second_text, gbk("成长[行业板块]"));

    const std::string user_name = gbk("银") + kExtension + gbk("行");
    // Its key text "Y*X" reaches it as "YX" ('*' is skipped); a split character gave "YAX".
    const auto* user = page("YX");
    ASSERT_TRUE(user) << "the user block's key keeps the extension character whole";
    EXPECT_EQ(user->number, GetBlockCmdId({gbk("自选板块"), user_name}));
    EXPECT_EQ(user->second_text, user_name + gbk("[自定义板块]"));
    EXPECT_FALSE(page("YAX"));
    for (const auto& [key, entries] : hot_key.SymbolIndex())  // a block without an index symbol has no item
        for (const auto& e : entries)
            if (auto* b = dynamic_cast<const CHotKeyBlock*>(e.item.get()))
                EXPECT_NE(b->second_text, gbk("无指数[行业板块]")) << key;
}

TEST_F(HotKeyWorld, EachItemIsListedOnce) {
    ASSERT_TRUE(hot_key.BuildSymbolItems());
    // "2401" is in the codes of the contracts and again in their names ("Index 2401"), so the key
    // reaches each contract twice; a symbol added again (a composite re-saved) is a second item.
    ASSERT_TRUE(hot_key.AddSymbol({5, "IF2401"}));
    hot_key.SortItems();
    const struct {
        const char* typed;
        std::vector<std::string> codes;
    } cases[] = {
        {"2401", {"CU2401", "IF2401"}},
        {"IF2401", {"IF2401"}},
        {"IF", {"IF2401", "IFL9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<std::string> codes;
        for (const std::string& code : Codes(Search(c.typed)))
            if (code.starts_with("IF") || code.starts_with("CU24")) codes.push_back(code);
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_F(HotKeyWorld, TextsAreIndexedByTheirFirst511Units) {
    ASSERT_TRUE(hot_key.AddCommand(7, std::string(600, 'q'), "long"));
    const auto whole = hot_key.CommandIndex().find(std::string(511, 'Q'));
    ASSERT_NE(whole, hot_key.CommandIndex().end());
    EXPECT_EQ(whole->second.front().kind, 0);
    EXPECT_EQ(whole->second.front().position, 510 % 256);
    EXPECT_EQ(Search(std::string(511, 'q')).size(), 1u);
    EXPECT_TRUE(Search(std::string(512, 'Q')).empty());
}

}  // namespace

// The symbols the start adds a step at a time end in the same index as a build at once, and a
// search before the last step finds them all the same.
TEST_F(HotKeyWorld, SymbolsAddedInStepsEndAsOneBuildAndASearchDoesNotWaitForTheSteps) {
    ASSERT_TRUE(hot_key.BuildAll());
    std::map<std::string, std::vector<std::string>> whole;
    for (const auto& [key, entries] : hot_key.SymbolIndex())
        for (const auto& e : entries) whole[key].push_back(std::to_string(e.kind) + Code(e.item));

    ASSERT_TRUE(hot_key.BuildAllInSteps());
    EXPECT_EQ(hot_key.CommandIndex().count("60"), 1u) << "the commands are there at once";
    int steps = 0;
    while (!hot_key.AddGatheredSymbols(7)) ++steps;
    EXPECT_GT(steps, 10) << "the fixture's markets take many steps of seven";
    std::map<std::string, std::vector<std::string>> stepped;
    for (const auto& [key, entries] : hot_key.SymbolIndex())
        for (const auto& e : entries) stepped[key].push_back(std::to_string(e.kind) + Code(e.item));
    EXPECT_EQ(stepped, whole);

    ASSERT_TRUE(hot_key.BuildAllInSteps());
    ASSERT_FALSE(hot_key.AddGatheredSymbols(3));
    EXPECT_EQ(Codes(Search("600")), (std::vector<std::string>{"600036", "600519", "160060", "001600"}));
    EXPECT_EQ(Codes(Search("PLYH")), (std::vector<std::string>{"000001"}));
    EXPECT_TRUE(hot_key.AddGatheredSymbols(1)) << "the search added what was left";
}
