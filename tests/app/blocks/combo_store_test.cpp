// The composite store over the block store: definitions, the symbols to download, the computed
// K-lines and the composite file.
#include "dmc/BlockApi.h"
#include "tests/app/blocks/combo_world.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace combo_test {
namespace {

// Opened in binary mode, so the bytes come back as they are on disk, line ends included. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class ComboStore : public ComboStoreWorld {};

TEST_F(ComboStore, TheSymbolsToDownloadAreTheCalendarIndexAndEveryMemberOnce)
{
    // The junk entry shows that the output is emptied even when the call fails.
    std::vector<symbol_info> symbols{{9, "junk"}};
    EXPECT_FALSE(GetComboDataSymbols(symbols)) << "no composite category yet";
    EXPECT_TRUE(symbols.empty());

    ASSERT_TRUE(CreateCombo(gbk("甲"), "000101", qen::xdate(20240102u), 0));
    ASSERT_TRUE(CreateCombo(gbk("乙"), "000102", qen::xdate(20240102u), 1));
    // 600000 is a member of both composites, and 399001 is both a member of the second and the
    // calendar index. Each must appear once.
    ASSERT_TRUE(SetComboMembers(gbk("甲"), {{2, "600002"}, {1, "000002"}, {2, "600000"}}));
    ASSERT_TRUE(SetComboMembers(gbk("乙"), {{2, "600000"}, {1, "399001"}, {1, "000001"}}));
    ASSERT_TRUE(GetComboDataSymbols(symbols));
    // The order is by market and then by code, whatever the order of the composites or their
    // members.
    const std::vector<symbol_info> expected{{1, "000001"}, {1, "000002"}, {1, "399001"}, {2, "600000"}, {2, "600002"}};
    EXPECT_EQ(symbols, expected);

    ASSERT_TRUE(RemoveCombo(gbk("甲")));
    ASSERT_TRUE(RemoveCombo(gbk("乙")));
    ASSERT_TRUE(GetComboDataSymbols(symbols)) << "the category outlives its last composite";
    // Without any members the calendar index is what remains, which shows that it is added on its
    // own account.
    EXPECT_EQ(symbols, (std::vector<symbol_info>{{1, "399001"}}));
}

TEST_F(ComboStore, CreatingTakesEveryAttributeAndATakenNameLeavesTheStoreAlone)
{
    // Lowered first, so the check after the creation shows that creating is what raises it.
    TheComboSymbols().SetRefreshPending(false);
    ASSERT_TRUE(CreateCombo(gbk("甲"), "000101", qen::xdate(20240102u), 2));
    EXPECT_TRUE(TheComboSymbols().IsRefreshPending());
    EXPECT_EQ(shell.cmdIdsAdded, std::vector<block_info>{Combo(gbk("甲"))});
    EXPECT_EQ(shell.wizardAdded, (std::vector<symbol_info>{{kComboMarket, "000101"}}));

    // Code, date and method all differ from the first call, so a partial overwrite would show in
    // one of the checks that follow.
    EXPECT_FALSE(CreateCombo(gbk("甲"), "000999", qen::xdate(20230101u), 0));
    EXPECT_EQ(GetComboIndexSymbol(gbk("甲")), (symbol_info{kComboMarket, "000101"}));
    qen::xdate begin;
    ASSERT_TRUE(GetComboBeginDate(gbk("甲"), begin));
    EXPECT_EQ(begin, qen::xdate(20240102u));
    int method = -1;
    ASSERT_TRUE(GetComboMethod(gbk("甲"), method));
    EXPECT_EQ(method, 2);
    EXPECT_EQ(GetComboBlockCount(), 1);
    EXPECT_EQ(shell.cmdIdsAdded.size(), 1u) << "the failed creation gave out nothing";

    // A missing composite leaves the outputs alone.
    qen::xdate untouched(20200101u);
    EXPECT_FALSE(GetComboBeginDate(gbk("无"), untouched));
    EXPECT_EQ(untouched, qen::xdate(20200101u));
    // A value no composite here uses, so a write by the failed call would be noticed.
    method = 9;
    EXPECT_FALSE(GetComboMethod(gbk("无"), method));
    EXPECT_EQ(method, 9);
    EXPECT_FALSE(ModifyCombo(gbk("无"), "000103", qen::xdate(20240102u), 0));
    EXPECT_FALSE(SetComboMembers(gbk("无"), {{1, "000001"}}));
    EXPECT_FALSE(RemoveCombo(gbk("无")));
}

// The three known methods have names; any other number, negative ones included, is shown as its
// digits.
TEST_F(ComboStore, MethodNames)
{
    const struct {
        int method;
        const wchar_t* name;
    } cases[] = {{0, L"同等权重"}, {1, L"流通股本权重"}, {2, L"总股本权重"}, {7, L"7"}, {-1, L"-1"}};
    for (const auto& c : cases) EXPECT_EQ(GetComboMethodName(c.method), c.name) << c.method;
}

TEST_F(ComboStore, OnlyAnExistingCompositesIndexSymbolIsACompositeSymbol)
{
    ASSERT_TRUE(CreateCombo(gbk("甲"), "000101", qen::xdate(20240102u), 0));
    // This block has an index symbol in the same market, 254, as the composites. Only its category
    // sets it apart, so the lookup cannot go by the market alone.
    LoadBlocks(R"(<?xml version="1.0" encoding="utf-8"?><Config_V1><CATEGORY N="行业板块">
        <BLK N="银行" S="254" C="000202"><M S="2" C="600000"/></BLK></CATEGORY></Config_V1>)");
    const struct {
        symbol_info symbol;
        bool composite;
    } cases[] = {
        {{kComboMarket, "000101"}, true},
        {{kComboMarket, "000999"}, false},  // no block
        {{kComboMarket, "000202"}, false},  // a block of another category
        {{1, "000101"}, false},
    };
    // Both lookups must agree for each symbol. The block is compared only on success, as nothing
    // is expected of it otherwise.
    for (const auto& c : cases) {
        block_info block;
        EXPECT_EQ(IsComboSymbol(c.symbol), c.composite) << c.symbol.code;
        EXPECT_EQ(GetComboBlockOfSymbol(c.symbol, block), c.composite) << c.symbol.code;
        if (c.composite) EXPECT_EQ(block, Combo(gbk("甲")));
    }
    EXPECT_TRUE(IsComboBlock(Combo(gbk("甲"))));
    EXPECT_FALSE(IsComboBlock(Combo(gbk("乙"))));
    EXPECT_FALSE(IsComboBlock({gbk("行业板块"), gbk("银行")}));
}

TEST_F(ComboStore, AComputedKLineIsReadUntilItsCompositeIsRemovedAndNeverByALaterNamesake)
{
    const symbol_info index{kComboMarket, "000101"};
    qen::rs::recordset bars;
    ASSERT_TRUE(CreateCombo(gbk("甲"), "000101", qen::xdate(20240102u), 0));
    EXPECT_FALSE(ReadComboHistory(index, bars)) << "never computed";

    // Bars are stored by block but read by index symbol, so the read has to find the block of the
    // symbol first.
    ASSERT_TRUE(TheComboSymbols().SetData(Combo(gbk("甲")), DayBars({{20240103, 10}, {20240104, 11}})));
    ASSERT_TRUE(ReadComboHistory(index, bars));
    EXPECT_EQ(bars.get_reccount(), 2u);

    ASSERT_TRUE(RemoveCombo(gbk("甲")));
    EXPECT_EQ(shell.cmdIdsRemoved, std::vector<block_info>{Combo(gbk("甲"))});
    EXPECT_FALSE(ReadComboHistory(index, bars));
    // Same name and same code as before: had removal left the bars behind, the new composite would
    // show the old one's history.
    ASSERT_TRUE(CreateCombo(gbk("甲"), "000101", qen::xdate(20240102u), 0));
    EXPECT_FALSE(ReadComboHistory(index, bars)) << "the removed composite's bars are gone";
}

TEST_F(ComboStore, StoringTakesTheIndexSymbolTheBlockHasNow)
{
    ASSERT_TRUE(CreateCombo(gbk("甲"), "000101", qen::xdate(20240102u), 0));
    ASSERT_TRUE(TheComboSymbols().SetData(Combo(gbk("甲")), DayBars({{20240103, 10}})));
    // The code changes between two stores of bars. The second must go under 000102, taken from the
    // block at that moment, and 000101 must then read nothing.
    ASSERT_TRUE(ModifyCombo(gbk("甲"), "000102", qen::xdate(20240102u), 0));
    ASSERT_TRUE(TheComboSymbols().SetData(Combo(gbk("甲")), DayBars({{20240103, 10}, {20240104, 11}})));
    qen::rs::recordset bars;
    EXPECT_FALSE(ReadComboHistory({kComboMarket, "000101"}, bars));
    ASSERT_TRUE(ReadComboHistory({kComboMarket, "000102"}, bars));
    EXPECT_EQ(bars.get_reccount(), 2u);
}

TEST_F(ComboStore, TheFileKeepsEveryDefinitionInMemberOrder)
{
    ASSERT_TRUE(CreateCombo(gbk("甲"), "000101", qen::xdate(20240102u), 1));
    // Deliberately not in market order, so a sort on saving or loading would change the result.
    ASSERT_TRUE(SetComboMembers(gbk("甲"), {{2, "600002"}, {1, "000001"}}));
    // A composite without a date or members must survive the file too; its code and its member
    // count of 0 are checked after loading.
    ASSERT_TRUE(CreateCombo(gbk("乙"), "000102", qen::xdate(), 0));
    ASSERT_TRUE(SaveComboSymbolFile());
    const std::string xml = ReadFile(UserFile("ComboSymbol.xml"));
    EXPECT_NE(xml.find(R"(<CATEGORY N="自定义组合商品">)"), std::string::npos) << xml;
    // Index market, code, begin date and method are written as attributes of the block, in this
    // order.
    EXPECT_NE(xml.find(R"(S="254" C="000101" D="20240102" CM="1")"), std::string::npos) << xml;

    // Empties the store in memory, so what is read back below can only have come from the file.
    dmc_BM::get_mutable_instance().clear();
    ASSERT_TRUE(LoadComboSymbolFile());
    std::vector<symbol_info> members;
    ASSERT_TRUE(GetComboMembers(gbk("甲"), members));
    EXPECT_EQ(members, (std::vector<symbol_info>{{2, "600002"}, {1, "000001"}}));
    EXPECT_EQ(GetComboIndexCode(gbk("乙")), "000102");
    int method = -1;
    ASSERT_TRUE(GetComboMethod(gbk("甲"), method));
    EXPECT_EQ(method, 1);
    qen::xdate begin;
    ASSERT_TRUE(GetComboBeginDate(gbk("甲"), begin));
    EXPECT_EQ(begin, qen::xdate(20240102u));
    EXPECT_EQ(GetComboMemberCount(gbk("乙")), 0);
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(ComboStore, AFileThatDoesNotLoadIsKeptAsideAndReported)
{
    EXPECT_FALSE(LoadComboSymbolFile()) << "no file";
    EXPECT_TRUE(shell.messages.empty()) << "a missing file is no fault";

    // Cut off in the middle of an attribute, so the XML cannot be parsed.
    const std::string broken = "<?xml version=\"1.0\"?><Config_V1><CATEGORY N=";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load begins.
    std::ofstream(UserFile("ComboSymbol.xml"), std::ios::binary) << broken;
    EXPECT_FALSE(LoadComboSymbolFile());
    // The copy must hold the same bytes, so the user's definitions are not lost when a new file is
    // written.
    EXPECT_EQ(ReadFile(UserFile("ComboSymbol.xml.bad")), broken);
    EXPECT_EQ(shell.messages.size(), 1u);
    // Asserted before the element is read, since indexing an empty list would be undefined.
    ASSERT_EQ(shell.logLines.size(), 1u);
    EXPECT_NE(shell.logLines[0].find("ComboSymbol.xml.bad"), std::string::npos);
}

}  // namespace
}  // namespace combo_test
