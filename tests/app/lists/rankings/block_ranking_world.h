// The ranking views' test world: the page tests' installation and frames, the fixture's markets
// (Shenzhen with a small-and-medium board and bonds) and a Shanghai market 2 whose index "000001"
// has local day bars and whose block indexes "880001" on stand for the blocks of the store, and
// answers built in code.
#pragma once

#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_basemodule.h"
#include "platform/codec/dm_rec_info.h"
#include "tests/app/pages/page_world.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace ranking_test {

inline std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }
inline std::wstring wide(const char* utf8) { return std::wstring(XStr::ASC2UNC(gbk(utf8)).GetString()); }

// Block index n (1 on) of market 2.
inline symbol_info BlockIndex(int n)
{
    char code[8];
    std::snprintf(code, sizeof code, "88%04d", n);
    return {2, code};
}

// A block ranking answer: market, code, value and rank per block.
inline qen::rs::recordset RankingRecords(const std::vector<std::pair<symbol_info, double>>& blocks)
{
    dm_rec_info fields;
    fields.append({1, 2, 27, 29});
    qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(blocks.size()));
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int row = static_cast<int>(i);
        quote_server::put_number(rs, row, 1, blocks[i].first.market);
        quote_server::put_text(rs, row, 2, blocks[i].first.code);
        quote_server::put_number(rs, row, 27, blocks[i].second);
        quote_server::put_number(rs, row, 29, static_cast<double>(i + 1));
    }
    return rs;
}

class RankingWorld : public page_test::PageWorld {
protected:
    static constexpr int kBlockIndexes = 40;

    void SetUp() override
    {
        PageWorld::SetUp();
        auto installation = quote_fixture::three_markets();
        // Shenzhen's small-and-medium board (261) and bonds (263) besides its main board.
        quote_fixture::market_spec& shenzhen = installation.markets[0];
        shenzhen.secid_limit = "257, 258,,259, 261, 263";
        shenzhen.sections.push_back({0x0105, "SME", "", "", 2, 0, 1});
        shenzhen.sections.push_back({0x0107, "Bonds SZ", "", "", 3, 10, 0});
        shenzhen.symbols.push_back({"002001", "SME 1", 0x0105, 1, -1, ""});
        shenzhen.symbols.push_back({"112501", "Bond SZ 1", 0x0107, 1, -1, ""});
        quote_fixture::market_spec shanghai = quote_fixture::stock_market();
        shanghai.id = 0x02;
        shanghai.short_name = "SH";
        shanghai.ex_name = "Shanghai";
        shanghai.secid_limit = "513, 514,,515";
        shanghai.index_count_codes = {"000001"};
        shanghai.sections = {{0x0201, "Index", "", "000001", 2, 100, 0}, {0x0202, "Main board", "", "600000", 2, 0, 1}};
        shanghai.symbols = {{"000001", gbk("上证指数"), 0x0201, 1, -1, "SZZS"},
                            {"600000", gbk("璞岑银行"), 0x0202, 1, -1, "PCYH"}};
        for (int n = 1; n <= kBlockIndexes; ++n)
            shanghai.symbols.push_back({BlockIndex(n).code, gbk("板块") + std::to_string(n), 0x0201, 1, -1, ""});
        shanghai.other_times.clear();
        shanghai.ta_his_symbols.clear();
        installation.markets.push_back(shanghai);
        quote_fixture::write_installation(tree.path(), installation);
        ASSERT_TRUE(QuoApi::Initialize(tree.path()));
        for (const auto& m : installation.markets) ASSERT_TRUE(QuoApi::AddMarket(m.id));
    }

    void TearDown() override
    {
        PageWorld::TearDown();
        QuoApi::Uninitialize();
        dmc_BM::get_mutable_instance().clear();
    }

    // `count` day bars of the Shanghai index on the weekdays before 2024-03-16, oldest first;
    // their dates.
    static std::vector<qen::xdate> ImportIndexDays(int count)
    {
        const std::vector<qen::xdate> days = quote_server::trading_days_before(qen::xdate(20240316), count);
        dm_rec_info fields;
        fields.append({102, 104, 107, 108, 105, 211, 214});
        qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(days.size()));
        for (size_t i = 0; i < days.size(); ++i) {
            const int row = static_cast<int>(i);
            quote_server::put_date(rs, row, 102, days[i]);
            for (const uint16_t item : {104, 107, 108, 105}) quote_server::put_number(rs, row, item, 3000 + row);
            quote_server::put_number(rs, row, 211, 1e6);
            quote_server::put_number(rs, row, 214, 1e9);
        }
        EXPECT_LT(QuoApi::ImportHistory({2, "000001"}, rs, 101), 100);
        return days;
    }

    // A block of the category with `members` members of market 1 whose index is block index n.
    static block_info MakeIndexedBlock(const char* category, int n, int members)
    {
        const block_info block{gbk(category), gbk("板块") + std::to_string(n)};
        dmc_BM::get_mutable_instance().create_block(block.category, block.name);
        std::vector<symbol_info> symbols;
        for (int i = 0; i < members; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%06d", 100000 + i);
            symbols.push_back({1, code});
        }
        BlockApi::AddMembers(block, symbols);
        BlockApi::SetBlockIndex(block, BlockIndex(n));
        return block;
    }
};

}  // namespace ranking_test
