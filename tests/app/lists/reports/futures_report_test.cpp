// The futures report (期货行情) over the exchanges' markets as the loopback server installs them:
// it opens on the first exchange's list, its tabs switch between the exchanges and the lists
// over all of them, and a page it is sent is shown as well. Without futures it waits for a page.
#include "app/shell/symbol_manager.h"
#include "tests/app/lists/reports/quote_report_world.h"
#include "tools/quote-server/futures/futures_markets.h"

#include <algorithm>
#include <set>

using namespace quote_report_test;
using namespace qen::winui::testing;

namespace futures_report_test {

constexpr int kFuturesPages[] = {1222, 1223, 1224, 1225, 1226, 1247, 1228, 1229, 1230};

class FuturesReportTest : public QuoteReportWorld {
protected:
    bool withFutures = true;

    void SetUp() override
    {
        // Lists cached by earlier tests of the process are of other markets.
        for (const int page : kFuturesPages) single<CSymbolManager>().ResetSymbolList(page);
        QuoteReportWorld::SetUp();
    }

    void TearDown() override
    {
        QuoteReportWorld::TearDown();
        for (const int page : kFuturesPages) single<CSymbolManager>().ResetSymbolList(page);
    }

    void ShapeInstallation(quote_fixture::installation& installation) override
    {
        QuoteReportWorld::ShapeInstallation(installation);
        std::erase_if(installation.markets, [](const auto& m) { return m.id == 5; });
        if (!withFutures) return;
        for (const uint8_t id : quote_server::futures_market_ids())
            installation.markets.push_back(quote_server::futures_exchange_market(id, qen::xdate(20240315), 2));
    }

    // The markets of the rows the report's list shows.
    static std::set<uint8_t> ListedMarkets(CFutruesReportView& report)
    {
        std::set<uint8_t> markets;
        auto* list = dynamic_cast<CNQuoteListView*>(report.GetCurrentChild());
        if (!list || !list->GetCurrentSource()) return markets;
        std::vector<symbol_info> symbols;
        list->GetCurrentSource()->GetSymbols(symbols);
        for (const symbol_info& s : symbols) markets.insert(s.market);
        return markets;
    }
};

class FuturesReportWithoutFuturesTest : public FuturesReportTest {
protected:
    void SetUp() override
    {
        withFutures = false;
        FuturesReportTest::SetUp();
    }
};

TEST_F(FuturesReportTest, OpensOnTheFirstExchangeAndItsTabsSwitchBetweenTheExchanges)
{
    auto* report = MakeReport<CFutruesReportView>(32);
    ASSERT_NE(report, nullptr);
    std::vector<std::string> captions;
    std::vector<int> pages;
    for (const QuoteTab& tab : report->GetTabs()) {
        captions.push_back(tab.caption);
        pages.push_back(tab.page);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{gbk("上海期货"), gbk("大商所"), gbk("郑商所"), gbk("中金所"),
                                                  gbk("能源中心"), gbk("广州期货"), gbk("期货连续"), gbk("主力合约"),
                                                  gbk("期货指数")}));
    EXPECT_EQ(pages, (std::vector<int>(std::begin(kFuturesPages), std::end(kFuturesPages))));

    Pump();
    EXPECT_EQ(report->GetCurrentPage(), 1222);
    EXPECT_EQ(Highlighted(*report), gbk("上海期货"));
    EXPECT_EQ(ListedMarkets(*report), (std::set<uint8_t>{5})) << "the list of the first exchange is shown";

    const struct {
        const char* tab;
        int page;
        std::set<uint8_t> markets;
    } clicks[] = {
        {"中金所", 1225, {8}},
        {"广州期货", 1247, {11}},
        {"主力合约", 1229, {5, 6, 7, 8, 9, 11}},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.tab);
        Click(*report, TabIndex(*report, c.tab));
        Pump();
        EXPECT_EQ(report->GetCurrentPage(), c.page);
        EXPECT_EQ(Highlighted(*report), gbk(c.tab));
        EXPECT_EQ(ListedMarkets(*report), c.markets);
    }
    auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCurrentSource()->GetKind(), ListKindFutures);

    // A product's own list, sent as a page, is shown under no tab.
    const int product = SectionPage(0x0601);
    XMsgSender(report).PostCommand(static_cast<unsigned long>(product));
    Pump();
    EXPECT_EQ(list->GetCurrentPage(), product);
    EXPECT_EQ(Highlighted(*report), "");
}

TEST_F(FuturesReportWithoutFuturesTest, WaitsForAPageWithoutATab)
{
    auto* report = MakeReport<CFutruesReportView>(32);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->GetTabs().empty());
    EXPECT_EQ(report->GetCurrentChild(), nullptr);
    XMsgSender(report).PostCommand(1204);
    Pump();
    auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    Pump();
    EXPECT_EQ(list->GetCurrentPage(), 1204);
}

}  // namespace futures_report_test
