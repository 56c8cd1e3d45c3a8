// The futures pages over the exchanges' markets as the loopback server installs them: each
// exchange's page lists its contracts, continuous contracts and indexes, the series pages
// list every product's continuous contract, main contract and index, and a futures page's
// list has a row for each of them.
#include "app/lists/quote/quote_list_source.h"
#include "app/shell/symbol_manager.h"
#include "tests/app/lists/quote/quote_list_world.h"
#include "tools/quote-server/futures/futures_contracts.h"
#include "tools/quote-server/futures/futures_markets.h"

#include <algorithm>
#include <map>
#include <set>

using namespace quote_list_test;

namespace {

// The six exchange pages come first, then the three series pages 1228 to 1230. SetUp and TearDown
// reset each of them, so a page added to the tests must be added here too.
constexpr int kFuturesPages[] = {1222, 1223, 1224, 1225, 1226, 1247, 1228, 1229, 1230};
// The day both the installed markets and the expected contracts are made from; with two different
// days the listed contracts could differ.
const qen::xdate kDay(20240315);

class FuturesPagesTest : public QuoteListWorld {
protected:
    void SetUp() override
    {
        // Lists built by earlier tests of the process are of other markets.
        for (const int page : kFuturesPages) single<CSymbolManager>().ResetSymbolList(page);
        QuoteListWorld::SetUp();
    }

    void TearDown() override
    {
        // The pages are reset after the base class is done, so that no list of these markets is
        // left for later tests of the process.
        QuoteListWorld::TearDown();
        for (const int page : kFuturesPages) single<CSymbolManager>().ResetSymbolList(page);
    }

    void ShapeInstallation(quote_fixture::installation& installation) override
    {
        // The fixture's own market 5 makes way first, so that the exchange market with that id is
        // not installed beside it.
        std::erase_if(installation.markets, [](const auto& m) { return m.id == 5; });
        for (const uint8_t id : quote_server::futures_market_ids())
            installation.markets.push_back(quote_server::futures_exchange_market(id, kDay, 3));
        // Notes the codes per market for the test to compare with. Markets below 5 and market 0x10
        // are left out.
        for (const auto& m : installation.markets)
            for (const auto& s : m.symbols)
                if (m.id >= 5 && m.id != 0x10) written[m.id].insert(s.code);
    }

    static std::vector<symbol_info> Page(int page)
    {
        std::vector<symbol_info> symbols;
        EXPECT_TRUE(single<CSymbolManager>().GetSymbolList(page, symbols)) << page;
        return symbols;
    }

    std::map<uint8_t, std::set<std::string>> written;
};

TEST_F(FuturesPagesTest, EachExchangesPageListsItsContractsAndTheSeriesPagesEveryProduct)
{
    const struct {
        int page;
        uint8_t market;
        const char* among;
    } exchanges[] = {{1222, 5, "rb2405"}, {1223, 6, "m2405"}, {1224, 7, "MA405"},
                     {1225, 8, "IF2404"}, {1226, 9, "sc2405"}, {1247, 11, "si2405"}};
    for (const auto& e : exchanges) {
        SCOPED_TRACE(e.page);
        std::set<std::string> listed;
        for (const symbol_info& s : Page(e.page)) {
            EXPECT_EQ(s.market, e.market) << s.code;
            listed.insert(s.code);
        }
        // A set forgets order and repeated codes; the row count against the size of written[5] at
        // the end could show a repeat on page 1222.
        EXPECT_EQ(listed, written[e.market]);
        EXPECT_TRUE(listed.count(e.among));
    }

    // The series pages are compared as vectors, so the expected order counts: by market id, then
    // product, then contract.
    std::vector<symbol_info> continuous, mains, indexes;
    for (const uint8_t id : quote_server::futures_market_ids())
        for (const auto* p : quote_server::products_of(id)) {
            continuous.push_back({id, quote_server::continuous_code(*p)});
            indexes.push_back({id, quote_server::index_code(*p)});
            for (const auto& c : quote_server::listed_contracts(*p, kDay))
                if (c.main) mains.push_back({id, c.code});
        }
    EXPECT_EQ(Page(1228), continuous);
    EXPECT_EQ(Page(1229), mains);
    EXPECT_EQ(Page(1230), indexes);

    CQuoteListSource source;
    source.SetPage(1222);
    source.Load(true);
    EXPECT_EQ(source.GetRowCount(), static_cast<int>(written[5].size()));
}

}  // namespace
