// Star points from live records and signal lists read incrementally: the item lists, symbols
// without live records, pushed values; signals pushed by the server, a new trade date, an
// unchanged count, one symbol's signals.
#include <gtest/gtest.h>

#include "data/xstardata.h"
#include "data/xtasignaldata.h"
#include "dmc/SymbolRegister.h"
#include "tests/data/data_world.h"
#include "tests/tools/quote-server/server_harness.h"
#include "tools/quote-server/reference_data.h"

namespace data_test {
namespace {

using server_test::field_of;
using StarPoints = client_world;

// The quote module is fed by hand and the expected values are read back from it, so the points are
// compared with what the module holds and not with the numbers typed in here. The symbol no_live
// gets no record.
TEST_F(StarPoints, TwoItemsAndTheChangeRatioPerSymbolInOrder)
{
    const symbol_info a{stock, "000001"}, no_live{stock, "000002"}, c{stock, "399001"};
    give_live_record(a, {{101, 100000}, {102, 20240315}, {103, 11}, {106, 10}, {211, 5000}});
    give_live_record(c, {{101, 100000}, {102, 20240315}, {229, 3300}, {106, 3000}, {211, 9000}});
    auto live = [](const symbol_info& s, uint16_t item) {
        qen::rs::recordset rs;
        EXPECT_EQ(QuoApi::GetMemoryRecordsetByItemno(rs, s, {item}), 0);
        return field_of<double>(rs, 0, item);
    };
    // The change ratio is not among the items given. Were it left at zero, the change ratio
    // comparisons below could pass on zeros alone.
    ASSERT_NE(live(a, 202), 0) << "the module works the change ratio out";

    struct row {
        uint16_t x, y;
    };
    // The pairs put 202 first, nowhere and last, since a point must carry the change ratio whether
    // or not it is one of the two items chosen.
    for (const row& r : {row{202, 211}, row{103, 211}, row{211, 202}}) {
        XStarData star;
        star.SetItemNo(r.x, r.y);
        unsigned short x = 0, y = 0;
        star.GetItemNo(x, y);
        EXPECT_EQ(x, r.x);
        EXPECT_EQ(y, r.y);
        // The symbol without a record stands in the middle: if it were left out, c would move to
        // index 1 and the points would no longer line up with the symbols.
        star.SetSymbols({a, no_live, c});
        ASSERT_TRUE(star.ReadMemoryData()) << r.x;
        ASSERT_EQ(star.m_vPoints.size(), 3u);
        const xstar_point_t& p = star.m_vPoints[0];
        EXPECT_EQ(p.symbol, a);
        EXPECT_DOUBLE_EQ(p.x, live(a, r.x)) << r.x;
        EXPECT_DOUBLE_EQ(p.y, live(a, r.y)) << r.x;
        EXPECT_DOUBLE_EQ(p.change_ratio, live(a, 202)) << r.x;
        EXPECT_EQ(star.m_vPoints[1].symbol, no_live);
        EXPECT_EQ(star.m_vPoints[1].x, 0);
        EXPECT_EQ(star.m_vPoints[1].y, 0);
        EXPECT_EQ(star.m_vPoints[1].change_ratio, 0);
        EXPECT_DOUBLE_EQ(star.m_vPoints[2].change_ratio, live(c, 202)) << r.x;
    }

    XStarData none;
    none.SetItemNo(103, 211);
    // Two leftover points are put in so that the failed read is seen to empty the list rather than
    // leave old points behind.
    none.m_vPoints.resize(2);
    EXPECT_FALSE(none.ReadMemoryData()) << "no symbols";
    EXPECT_TRUE(none.m_vPoints.empty());
}

class PushedData : public served_world {
protected:
    // Registers the symbols and waits until the server holds the registration.
    void register_symbols(const std::vector<symbol_info>& symbols)
    {
        ASSERT_TRUE(view.RequestRegisterSymbol(symbols));
        // A push made before the server holds the registration could miss these symbols, so the
        // wait looks at the server's side. The whole list is compared, so one connection must hold
        // the same symbols in the same order.
        const bool held = patiently([&] {
            for (const uint32_t c : server->connections(quote_server::role::quote))
                if (server->registered_symbols(c) == symbols)
                    return true;
            return false;
        });
        ASSERT_TRUE(held);
    }

    SymbolRegister view;
};

TEST_F(PushedData, StarPointsCarryThePushedValues)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(know_market(stock));
    const symbol_info a{stock, "000001"}, b{stock, "000002"};
    ASSERT_NO_FATAL_FAILURE(register_symbols({a, b}));
    for (const auto& s : {a, b})
        ASSERT_TRUE(await<dm_evt_memory_recovery>([&](const auto& e) { return e.symbol == s; }));
    XStarData star;
    star.SetItemNo(103, 211);
    star.SetSymbols({a, b});
    ASSERT_TRUE(star.ReadMemoryData());
    const double volume_before = star.m_vPoints[1].y;
    // A failed read counts as a volume of 0, so the wait below goes on instead of accepting the
    // event.
    const auto live_volume = [](const symbol_info& symbol) {
        qen::rs::recordset live;
        return QuoApi::GetMemoryRecordsetByItemno(live, symbol, {211}) == 0 ? field_of<float>(live, 0, 211) : 0.0;
    };
    const double before[] = {live_volume(a), live_volume(b)};

    forget_events();
    clock.advance(std::chrono::seconds(5));
    server->push_now();
    // A late event of the registration may still come first: wait for the one that brings the push.
    for (int k = 0; k < 2; ++k) {
        const symbol_info& s = k == 0 ? a : b;
        ASSERT_TRUE(await<dm_evt_new_memory>(
            [&](const auto& e) { return e.symbol == s && live_volume(s) > before[k]; }));
    }
    // The points are values taken at the last read; the push changes the module's records and
    // reaches the points through this second read.
    ASSERT_TRUE(star.ReadMemoryData());
    for (const auto& [point, symbol] : {std::pair{star.m_vPoints[0], a}, {star.m_vPoints[1], b}}) {
        qen::rs::recordset live;
        ASSERT_EQ(QuoApi::GetMemoryRecordsetByItemno(live, symbol, {103, 211, 202}), 0);
        EXPECT_GT(point.x, 0);
        EXPECT_DOUBLE_EQ(point.x, field_of<float>(live, 0, 103));
        EXPECT_DOUBLE_EQ(point.y, field_of<float>(live, 0, 211));
        EXPECT_DOUBLE_EQ(point.change_ratio, field_of<float>(live, 0, 202));
    }
    EXPECT_GT(star.m_vPoints[1].y, volume_before) << "the push traded";
}

// A signal of the symbol at the time, as the server pushes it.
ta_signal_broadcast_pkt2 signal_of(const symbol_info& symbol, uint32_t time, double price)
{
    dm_rec_info fields;
    fields.append({1, 2, 101, 23, 24, 103, 25});
    ta_signal_broadcast_pkt2 pkt;
    pkt.sym = symbol;
    // The record has a time field but no date, so the signal's day travels in the packet itself.
    pkt.date = qen::xdate(20240315u);
    pkt.time = qen::xtime(time);
    pkt.rs = quote_server::blank_records(fields, 1);
    quote_server::put_number(pkt.rs, 0, 1, symbol.market);
    quote_server::put_text(pkt.rs, 0, 2, symbol.code);
    quote_server::put_time(pkt.rs, 0, 101, pkt.time);
    quote_server::put_number(pkt.rs, 0, 23, 101);
    quote_server::put_number(pkt.rs, 0, 24, 3);
    quote_server::put_number(pkt.rs, 0, 103, price);
    // 0x8001 is 32769, too large for a signed 16-bit number, so reading it back unchanged shows
    // that the top bit survives.
    quote_server::put_number(pkt.rs, 0, 25, 0x8001);
    return pkt;
}

TEST_F(PushedData, SignalsAreReadIncrementallyPerTradeDay)
{
    // Signals are dated by the trade date of market 2.
    ASSERT_TRUE(QuoApi::AddMarket(quote_server::block_index_market));
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(know_market(stock));
    ASSERT_NO_FATAL_FAILURE(know_market(quote_server::block_index_market));
    const symbol_info a{stock, "000001"}, b{stock, "000002"}, quiet{stock, "100000"};
    ASSERT_NO_FATAL_FAILURE(register_symbols({a}));

    // No events are dropped between the calls, so n is a running total: waiting for 2 later means
    // one signal more than the first.
    auto signals_arrived = [&](size_t n) {
        return patiently([&] { return seen<dm_evt_new_ta_signal>().size() >= n; });
    };
    server->push_now();  // the first round carries a signal
    ASSERT_TRUE(signals_arrived(1));
    XTASignalData list;
    list.m_nGroup = 1;
    ASSERT_TRUE(list.ReadTASignalData());
    EXPECT_EQ(list.m_tradeDate, qen::xdate(20240315u));
    ASSERT_EQ(list.m_vSignals.size(), 1u);
    const xtasignal_t first = list.m_vSignals[0];
    EXPECT_EQ(first.symbol, a);
    EXPECT_GT(first.price, 0);
    EXPECT_NE(first.item23, 0);
    EXPECT_FALSE(QuoApi::GetTASignalName(first.item24).empty()) << "an indicator the module names";
    EXPECT_EQ(first.time, qen::xtime(100000u));
    EXPECT_EQ(list.m_nReadCount, 1);

    // m_nReadCount holds how many signals the list has taken, so a read with nothing beyond that
    // count returns false and leaves the list as it is.
    EXPECT_FALSE(list.ReadTASignalData()) << "an unchanged count appends nothing";
    EXPECT_EQ(list.m_vSignals.size(), 1u);

    clock.advance(std::chrono::seconds(2));
    for (int round = 0; round < 20; ++round)
        server->push_now();
    ASSERT_TRUE(signals_arrived(2));
    // This signal is handed straight to the client's module, since b is not registered with the
    // server. It follows the wait for the second signal of a, which fixes the order as a, a, b.
    ASSERT_LT(client_module().recv_new_ta_signal(signal_of(b, 100003, 12.5)), 100);
    ASSERT_TRUE(list.ReadTASignalData());
    ASSERT_EQ(list.m_vSignals.size(), 3u);
    EXPECT_EQ(list.m_vSignals[0].time, first.time) << "read on, not again";
    EXPECT_EQ(list.m_vSignals[1].symbol, a);
    EXPECT_EQ(list.m_vSignals[2].symbol, b);
    EXPECT_EQ(list.m_vSignals[2].item24, 3);
    EXPECT_EQ(list.m_vSignals[2].item25, 0x8001);
    EXPECT_FLOAT_EQ(list.m_vSignals[2].price, 12.5f);

    // GetSignalData does not clear its output: the one entry put in here plus the two signals of a
    // make 3, while a symbol without signals leaves the single entry.
    std::vector<xtasignal_t> of_a(1);
    list.GetSignalData(a, of_a);
    EXPECT_EQ(of_a.size(), 3u) << "appended after what the list held";
    std::vector<xtasignal_t> of_quiet(1);
    list.GetSignalData(quiet, of_quiet);
    EXPECT_EQ(of_quiet.size(), 1u);

    // Signals of another day are dropped before reading.
    list.m_tradeDate = qen::xdate(20240314u);
    // The list now holds four entries under the wrong day. The read must drop them and count from
    // 0 again: without the drop there would be 7 entries, and with the count left at 3 nothing
    // would look new.
    list.m_vSignals.push_back(first);
    ASSERT_TRUE(list.ReadTASignalData());
    EXPECT_EQ(list.m_tradeDate, qen::xdate(20240315u));
    EXPECT_EQ(list.m_vSignals.size(), 3u);
    EXPECT_EQ(list.m_nReadCount, 3);
}

}  // namespace
}  // namespace data_test
