// The cloud value panel against the loopback quote server's markets: a stock's own cells show its
// TA snapshot and its market-wide cells its index's, as the quote module holds them; a snapshot
// event reloads only the symbol it names, a new trading day both.
#include "app/alerts/views/alert_views.h"
#include "app/alerts/views/ta_yun_info_view.h"
#include "app/config/config.h"
#include "app/shell/event_man.h"
#include "data/item_registry.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "quote/module/q_events.h"
#include "tests/app/pages/page_world.h"
#include "tests/app/shell/frame/loopback_login.h"

namespace ta_yun_info_server_test {
namespace {

using page_test::single;
using qen::winui::testing::PumpUntil;

// Runs the panel on the client's real quote module, fed by a loopback server. The order of setting
// up matters: market data before the quote module, the panel's configuration before the panel, and
// the event manager before the frame.
class TAYunInfoAtServer : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        ASSERT_NO_FATAL_FAILURE(loopback.start("tester"));
        // The installation is written before Initialize is given its folder, since that is where
        // the module finds its market.
        quote_fixture::write_installation(quotes.path(), quote_server::server_installation(dmc_test::small_data()));
        ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
        ASSERT_TRUE(QuoApi::AddMarket(1));
        std::vector<symbol_info> symbols;
        QuoApi::GetMarketSymbolInfoVector(symbols, 1, 15);
        for (const symbol_info& s : symbols)
            if (!QuoApi::SymbolIsIndex(s)) stocks.push_back(s);
        ASSERT_FALSE(stocks.empty());
        RegisterAlertViews();
        // The second row holds the cells the tests read, items 6000 and 7001 at period 101. The
        // tests find them again through CreateTADynaItemNo with the same pair of numbers.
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
        // Events stop first, so none is delivered to windows being taken down. The client's
        // network and quote modules follow, and the server they talk to goes last.
        single<CEventMan>().Stop();
        PageWorld::TearDown();
        NetApi::Stop();
        QuoApi::Uninitialize();
        loopback.stop();
    }

    // The text the item's value of the symbol's day snapshot reads as; empty without one.
    static std::wstring Expected(const symbol_info& symbol, uint16_t item)
    {
        // A failed call, a recordset without records and an item that is not among its fields all
        // give an empty text. The field is read only after these checks, as record 0 and a
        // position below 0 would otherwise be used.
        qen::rs::recordset rs;
        if (QuoApi::GetTAMemoryRecordset(symbol, rs, 101) != 0 || rs.get_reccount() == 0 || rs.get_fieldinfo_pos(item) < 0)
            return L"";
        double value = 0;
        // Read as a double whatever the field's own type is, then cut to an int for the text. A
        // signal of -1 keeps its sign on the way.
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
    // Subscribed before anything is requested, so that the arrival of a snapshot cannot be missed.
    panel->SubscribeEvents();
    panel->ChangeSymbol(stock);
    // Read after ChangeSymbol, since the companion belongs to the symbol being shown. Were it the
    // stock itself, the two cells could not show whose snapshot they use.
    const symbol_info index = panel->GetCompanion();
    ASSERT_FALSE(index == stock);
    panel->RequestData(true);
    // The two requests below are sent only once the server has a quote connection to receive them.
    ASSERT_TRUE(PumpUntil([&] { return loopback.server->connections(quote_server::role::quote).size() > 0; }, 30000));
    NetApi::RequestTAMemory(stock);
    NetApi::RequestTAMemory(index);
    // Waits for the values in the client's module, not yet in the panel. Without it the last check
    // could succeed by comparing empty texts with empty texts.
    ASSERT_TRUE(PumpUntil([&] { return !Expected(stock, 6000).empty() && !Expected(index, 7001).empty(); }, 30000));

    const uint16_t own = CreateTADynaItemNo(6000, 101), market = CreateTADynaItemNo(7001, 101);
    // The cast is unchecked, so this may be used only for items the configuration places in string
    // cells.
    const auto text = [&](uint16_t item) { return std::wstring(static_cast<XCellString*>(panel->GetCell(item))->GetText().GetString()); };
    // The snapshots' arrival (1126/1127) reloads the panel.
    EXPECT_TRUE(PumpUntil([&] { return text(own) == Expected(stock, 6000) && text(market) == Expected(index, 7001); }, 30000))
        << XStr::UNC2ASC(text(own).c_str()) << " / " << XStr::UNC2ASC(text(market).c_str());
}


// The client's snapshot of a symbol as the server would answer it: one record per period, the
// values at the daily one.
void Give(const symbol_info& symbol, int8_t signal, uint16_t count)
{
    // Field 23 receives the period below. Item 6000 is a signed byte, so that a falling signal can
    // be given as -1, and 7001 is an unsigned 16-bit count.
    std::vector<qen::rs::rs_fieldinfo_t> fields = {
        {23, qen::rs::RS_UINT16, 0, 2}, {6000, qen::rs::RS_INT8, 0, 1}, {7001, qen::rs::RS_UINT16, 0, 2}};
    ta_memory_response_pkt2 answer;
    answer.sym = symbol;
    answer.rs = qen::rs::recordset(static_cast<uint16_t>(fields.size()), fields.data(), 6);
    ASSERT_TRUE(answer.rs.set_reccount(6));
    const uint16_t periods[] = {2, 3, 4, 5, 101, 102};
    for (int row = 0; row < 6; ++row) {
        // Blanked before the period is written, as the other way round would wipe it again. The
        // periods other than the daily one keep blank values.
        answer.rs.set_record_blank(row);
        answer.rs.get_field(row, 0).set(periods[row]);
    }
    // Row 4 is the record of period 101, counted from 0 in the list above. It is the period the
    // panel's cells ask for.
    answer.rs.get_field(4, 1).set(static_cast<char>(signal));
    answer.rs.get_field(4, 2).set(count);
    // Goes straight into the quote module by the path of a server's answer, so the test decides
    // when the client's data change.
    ASSERT_LT(dmc_QM::get_mutable_instance().recv_ta_memory_recovery(answer), 100);
}

// Returned as the base type, which is what the panel's event handlers take.
std::shared_ptr<qen::evt::evtbase> Recovered(const symbol_info& symbol)
{
    auto e = std::make_shared<dm_evt_ta_memory_recovery>();
    e->symbol = symbol;
    return e;
}

TEST_F(TAYunInfoAtServer, ASnapshotReloadsOnlyTheSymbolItBelongsToAndANewTradingDayBoth)
{
    // Needs a second stock, used only for an event that names a symbol the panel does not show;
    // at() throws if there is none.
    const symbol_info stock = stocks.front(), stock2 = stocks.at(1);
    auto* panel = CreateViewOf<CTAYunInfoView>(frame, CRect(0, 0, 300, 300));
    ASSERT_NE(panel, nullptr);
    // Unlike the first test, this one does not call SubscribeEvents. It calls the handlers itself,
    // one at a time, so that a change in the panel can be put down to a single event.
    panel->ChangeSymbol(stock);
    const symbol_info index = panel->GetCompanion();
    ASSERT_FALSE(index == stock);
    // The stock and the index get different signals and counts. A cell that read the wrong symbol
    // would show a rising signal or 11 instead of a falling one and 7.
    ASSERT_NO_FATAL_FAILURE(Give(stock, -1, 11));
    ASSERT_NO_FATAL_FAILURE(Give(index, 1, 7));
    const uint16_t own = CreateTADynaItemNo(6000, 101), market = CreateTADynaItemNo(7001, 101);
    const auto Text = [&](const CTAYunInfoView& shown, uint16_t item) {
        return std::wstring(static_cast<const XCellString*>(shown.GetCell(item))->GetText().GetString());
    };
    // The client holds the snapshots the test gave (nothing is asked of the server): their
    // arrival fills the panel.
    panel->OnTaMemoryRecoveryEvent(Recovered(stock));
    panel->OnTaMemoryRecoveryEvent(Recovered(index));
    const std::wstring falling = XStr::ASC2UNC(QuoApi::GetTAMemoryString(6000, -1)).GetString();
    const std::wstring rising = XStr::ASC2UNC(QuoApi::GetTAMemoryString(6000, 1)).GetString();
    ASSERT_EQ(Text(*panel, own), falling);
    ASSERT_EQ(Text(*panel, market), L"7");

    // Both snapshots change in the client; each event reloads what it names.
    ASSERT_NO_FATAL_FAILURE(Give(stock, 1, 12));
    ASSERT_NO_FATAL_FAILURE(Give(index, -1, 8));
    const auto snapshot = [](const symbol_info& s) {
        auto e = std::make_shared<dm_evt_new_ta_memory>();
        e->symbol = s;
        return e;
    };
    const auto action = [](uint8_t market, uint8_t code) {
        auto e = std::make_shared<dm_evt_market_action>();
        e->market = market;
        e->action = code;
        return e;
    };
    // The steps build on one another. The index's snapshot brings 8 but leaves the old signal. The
    // close leaves 8 although the index now holds 9, and so does market 5's new day. Only code 2
    // for the stock's own market loads both, giving the rising signal and 9.
    const struct {
        const char* name;
        std::shared_ptr<qen::evt::evtbase> event;
        std::wstring own, market;
        uint16_t index_count = 0;  // given to the index before the event, when not 0
    } steps[] = {
        {"another symbol's snapshot", snapshot(stock2), falling, L"7"},
        {"the index's snapshot", snapshot(index), falling, L"8"},
        {"the market's close", action(stock.market, 1), falling, L"8", 9},
        {"another market's new day", action(5, 2), falling, L"8"},
        {"the market's new day", action(stock.market, 2), rising, L"9"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Given before the event is sent, so that a reload at the close would show as 9 and fail
        // the step.
        if (step.index_count) ASSERT_NO_FATAL_FAILURE(Give(index, -1, step.index_count));
        // The kind picks the handler, since the table stores the events by their base type. The
        // steps that are not snapshots are market actions.
        if (step.event->kind() == dm_evt_new_ta_memory::KIND)
            panel->OnNewTaMemoryEvent(step.event);
        else
            panel->OnMarketActionEvent(step.event);
        EXPECT_EQ(Text(*panel, own), step.own);
        EXPECT_EQ(Text(*panel, market), step.market);
    }
}

}  // namespace
}  // namespace ta_yun_info_server_test
