// The quote lists' test world: the page tests' installation and frames, the fixture's quote
// markets loaded by the client's quote module (market 1 with `extraStocks` more main-board
// stocks), a small item catalogue and column sets, and the block store emptied after each test.
#pragma once

#include "app/config/config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_basemodule.h"
#include "tests/app/pages/page_world.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <string>
#include <vector>

namespace quote_list_test {

using page_test::single;

inline std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

class QuoteListWorld : public page_test::PageWorld {
protected:
    // Main-board stocks of market 1 besides the fixture's own.
    int extraStocks = 30;

    void SetUp() override
    {
        PageWorld::SetUp();
        auto installation = quote_fixture::three_markets();
        installation.markets[0] = quote_fixture::stock_market(extraStocks);
        ShapeInstallation(installation);
        quote_fixture::write_installation(tree.path(), installation);
        ASSERT_TRUE(QuoApi::Initialize(tree.path()));
        for (const auto& m : installation.markets) ASSERT_TRUE(QuoApi::AddMarket(m.id));
        WriteCatalogue("");
        WriteColumns(kDefaultColumns);
    }

    // Changes the installation before it is written (a market more, say).
    virtual void ShapeInstallation(quote_fixture::installation&) {}

    void TearDown() override
    {
        PageWorld::TearDown();
        QuoApi::Uninitialize();
        dmc_BM::get_mutable_instance().clear();
        // Page ids are handed out afresh by the next test: the lists cached under them go.
        for (int page = kFirstSectionCmdId; page < kFirstSectionCmdId + 32; ++page) single<CSymbolManager>().ResetSymbolList(page);
        for (int page = kFirstBlockCmdId; page < kFirstBlockCmdId + 32; ++page) single<CSymbolManager>().ResetSymbolList(page);
        BlockCmdIds().Reset(kFirstBlockCmdId);
        SectionCmdIds().Reset(kFirstSectionCmdId);
    }

    // ItemNo.xml with the list's items and `more` entries; the categories "行情" (the shown
    // items) and `categories` (raw Category elements).
    void WriteCatalogue(const std::string& more, const std::string& categories = "")
    {
        WriteFile("Sys/ItemNo.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>"
                                    "<ITEM I=\"103\" N=\"现价\" D=\"7\" C=\"101\"/>"
                                    "<ITEM I=\"202\" N=\"涨幅%\" D=\"2\" P=\"1\" C=\"102\"/>"
                                    "<ITEM I=\"201\" N=\"涨跌\" D=\"7\" C=\"102\"/>"
                                    "<ITEM I=\"211\" N=\"总量\" D=\"0\" Div=\"1\" C=\"5\"/>"
                                    "<ITEM I=\"106\" N=\"昨收\" D=\"7\" C=\"1\"/>"
                                    "<ITEM I=\"104\" N=\"今开\" D=\"7\" C=\"101\"/>" +
                                        more + "</ITEMNO_V1>\n");
        WriteFile("Sys/ItemNoCategory.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>"
                                            "<Category N=\"行情\"><ITEM I=\"103\" N=\"现价\"/><ITEM I=\"202\" N=\"涨幅%\"/>"
                                            "<ITEM I=\"201\" N=\"涨跌\"/><ITEM I=\"211\" N=\"总量\"/><ITEM I=\"104\" N=\"今开\"/>"
                                            "<ITEM I=\"2\" N=\"代码\"/><ITEM I=\"3\" N=\"名称\"/></Category>" +
                                                categories + "</ITEMNO_V1>\n");
        ASSERT_TRUE(single<CConfig>().GetItemNoConfig().Load());
    }

    static constexpr const char* kDefaultColumns =
        "<COL I=\"2\" N=\"代码\" W=\"70\" A=\"0\"/><COL I=\"3\" N=\"名称\" W=\"80\" A=\"0\"/>"
        "<COL I=\"103\" W=\"80\" A=\"1\"/><COL I=\"202\" W=\"80\" A=\"1\"/><COL I=\"211\" W=\"90\" A=\"1\"/>";

    // The same columns for every list kind of QuoteList.xml; the user's copy removed.
    void WriteColumns(const std::string& cols)
    {
        std::string lists;
        for (const char* list : {"COLUMNS", "COLUMNS_I", "COLUMNS_CHF", "COLUMNS_COMBO", "COLUMNS_TR"})
            lists += std::string("<") + list + ">" + cols + "</" + list + ">";
        WriteFile("Sys/QuoteList.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTELIST_V1>" + lists + "</QUOTELIST_V1>\n");
        WriteFile("Sys/TAYunList.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTELIST_V2>" + lists + "</QUOTELIST_V2>\n");
        WriteFile("Sys/PhaseStatList.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTELIST_V2>" + lists + "</QUOTELIST_V2>\n");
        std::remove((XPath::GetUserPath() + "/QuoteList.xml").c_str());
        single<CConfig>().GetQuoteListConfig().Load();
    }

    // The page of a market-1 section (257 index, 258 main board), or any section code.
    static int SectionPage(uint16_t section)
    {
        SectionCmdIds().Add(section);
        return GetSectionCmdId(section);
    }

    // A block of the store with its page id; `parent` makes a child block.
    static int MakeBlock(const block_info& block)
    {
        if (block.parent.empty()) dmc_BM::get_mutable_instance().create_block(block.category, block.name);
        else dmc_BM::get_mutable_instance().create_block(block.category, block.parent, block.name);
        AddBlockCmdId(block);
        return GetBlockCmdId(block);
    }

    // The market-1 main-board stocks, in the quote module's order.
    static std::vector<symbol_info> MainBoard()
    {
        std::vector<symbol_info> symbols;
        QuoApi::GetSectionSymbolInfoVector(symbols, 0x0102, 15);
        return symbols;
    }
};

}  // namespace quote_list_test
