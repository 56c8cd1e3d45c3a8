// The cloud value panel against the loopback quote server: a stock's own cells show its TA
// snapshot and its market-wide cells its index's, as the quote module holds them.
#include "app/alerts/views/alert_views.h"
#include "app/alerts/views/ta_yun_info_view.h"
#include "app/config/config.h"
#include "app/shell/event_man.h"
#include "data/item_registry.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "tests/app/pages/page_world.h"
#include "tests/app/shell/frame/loopback_login.h"

namespace ta_yun_info_server_test {
namespace {

using page_test::single;
using qen::winui::testing::PumpUntil;

class TAYunInfoAtServer : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        ASSERT_NO_FATAL_FAILURE(loopback.start("tester"));
        quote_fixture::write_installation(quotes.path(), quote_server::server_installation(dmc_test::small_data()));
        ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
        ASSERT_TRUE(QuoApi::AddMarket(1));
        std::vector<symbol_info> symbols;
        QuoApi::GetMarketSymbolInfoVector(symbols, 1, 15);
        for (const symbol_info& s : symbols)
            if (!QuoApi::SymbolIsIndex(s)) stocks.push_back(s);
        ASSERT_FALSE(stocks.empty());
        RegisterAlertViews();
        WriteFile("Sys/TAYunInfo.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG_V1><TAYUNINFO Height=\"20\">"
                  "<ROW><CELL Ty=\"1\" I=\"2\"/><CELL Ty=\"1\" I=\"3\"/></ROW>"
                  "<ROW><CELL Ty=\"1\" T=\"2\" II=\"6000\" IH=\"101\"/><CELL Ty=\"1\" T=\"2\" II=\"7001\" IH=\"101\"/></ROW>"
                  "</TAYUNINFO><TAYUNINFO_I/><TAYUNINFO_CHF/></CONFIG_V1>\n");
        ASSERT_TRUE(single<CConfig>().LoadTAYunInfo());
        ASSERT_TRUE(single<CEventMan>().Start());
        frame = MakeFrame(CSize(400, 600));
        ASSERT_NE(frame, nullptr);
    }

    void TearDown() override
    {
        single<CEventMan>().Stop();
        PageWorld::TearDown();
        NetApi::Stop();
        QuoApi::Uninitialize();
        loopback.stop();
    }

    // The text the item's value of the symbol's day snapshot reads as; empty without one.
    static std::wstring Expected(const symbol_info& symbol, uint16_t item)
    {
        qen::rs::recordset rs;
        if (QuoApi::GetTAMemoryRecordset(symbol, rs, 101) != 0 || rs.get_reccount() == 0 || rs.get_fieldinfo_pos(item) < 0)
            return L"";
        double value = 0;
        rs.get_field(0, rs.get_fieldinfo_pos(item)).get(value);
        return XStr::ASC2UNC(QuoApi::GetTAMemoryString(item, static_cast<int>(value))).GetString();
    }

    frame_test::loopback_login loopback;
    temp_folder quotes;
    std::vector<symbol_info> stocks;
    page_test::TestFrame* frame = nullptr;
};

TEST_F(TAYunInfoAtServer, AStocksCellsShowItsOwnSnapshotAndItsIndexsMarketValues)
{
    const symbol_info stock = stocks.front();
    auto* panel = CreateViewOf<CTAYunInfoView>(frame, CRect(0, 0, 300, 300));
    ASSERT_NE(panel, nullptr);
    panel->SubscribeEvents();
    panel->ChangeSymbol(stock);
    const symbol_info index = panel->GetCompanion();
    ASSERT_FALSE(index == stock);
    panel->RequestData(true);
    ASSERT_TRUE(PumpUntil([&] { return loopback.server->connections(quote_server::role::quote).size() > 0; }, 30000));
    NetApi::RequestTAMemory(stock);
    NetApi::RequestTAMemory(index);
    ASSERT_TRUE(PumpUntil([&] { return !Expected(stock, 6000).empty() && !Expected(index, 7001).empty(); }, 30000));

    const uint16_t own = CreateTADynaItemNo(6000, 101), market = CreateTADynaItemNo(7001, 101);
    const auto text = [&](uint16_t item) { return std::wstring(static_cast<XCellString*>(panel->GetCell(item))->GetText().GetString()); };
    // The snapshots' arrival (1126/1127) reloads the panel.
    EXPECT_TRUE(PumpUntil([&] { return text(own) == Expected(stock, 6000) && text(market) == Expected(index, 7001); }, 30000))
        << XStr::UNC2ASC(text(own).c_str()) << " / " << XStr::UNC2ASC(text(market).c_str());
}

}  // namespace
}  // namespace ta_yun_info_server_test
