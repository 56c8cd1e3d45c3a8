// The reads the intraday, tick, scatter and quote-list windows make over the client's quote
// module: one tick refresh (all ticks re-read and tabled by price) at 20,000 and 100,000 ticks,
// the refresh of a 10-day intraday context on a minute event, the star points and the cloud
// columns of 5,000 symbols, and item-number type lookups from 8 threads. The module is filled
// once, without a server, with records as the servers' answers bring them, on a trading
// afternoon; the network is not started, so the requests the objects make send nothing.
#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

#include <memory>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/clock.h"
#include "data/item_registry.h"
#include "data/xclouddata.h"
#include "data/xmincontext.h"
#include "data/xstardata.h"
#include "data/xtickdata.h"
#include "dmc/CloudApi.h"
#include "dmc/DmcApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"

namespace {

using namespace quote_server;

constexpr int stocks = 5000;
// The same day as the manual clock in filled_module. The market status, ticks, today's minutes,
// live records and cloud values all carry it, so the dates must move together.
const qen::xdate today(20240315u);
// Its code lies outside the range stock() yields (100000 to 104999), so the minute data never
// mixes with the two symbols that hold ticks.
const symbol_info minute_symbol{1, "000001"};

symbol_info stock(int i)
{
    char code[16];
    std::snprintf(code, sizeof code, "%06d", 100000 + i);
    return {1, code};
}

// Turns seconds since midnight into a clock time: 34200 gives 9:30:00. Valid below 86400, the
// range the hour field can hold.
qen::xtime time_of(uint32_t seconds)
{
    return qen::xtime(static_cast<uint8_t>(seconds / 3600), static_cast<uint8_t>(seconds / 60 % 60),
                      static_cast<uint8_t>(seconds % 60));
}

// Ends the process at once, so no benchmark times a module that is only partly filled. Being
// noreturn, it lets callers go on without an else branch.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::abort();
}

// Order matters in the constructor: the clock is set and the installation written before the
// client module opens the tree, the market is added and its status announced before records
// arrive, and give_live_records() fills the symbol list that give_cloud_values() walks. The give_
// functions hand packets straight to the module that the QuoApi and CloudApi calls read from, and
// most of them read something back as a check.
class filled_module {
public:
    filled_module()
    {
        clock.set_local(2024, 3, 15, 14, 0, 0);
        DmcApi::SetLogPath(logs.path() + "/");
        data_options data;
        data.stock_symbols = stocks;
        data.futures_symbols = 0;
        quote_fixture::installation inst = server_installation(data);
        // The tick answers below carry items 213 and 198, so the market's TICK list has to name
        // them too. This must happen before the installation is written, since the client module
        // is opened on those files.
        for (auto& market : inst.markets)
            for (auto& [name, items] : market.item_lists)
                if (name == "TICK")
                    items += ",213,198";  // the volume and side of each trade
        quote_fixture::write_installation(tree.path(), inst);
        if (!QuoApi::Initialize(tree.path()) || !QuoApi::AddMarket(1))
            fail("client module");
        market_status_broadcast_pkt2 status;
        status.market = 1;
        status.date = today;
        status.time = qen::xtime(140000u);
        status.status = 2;
        module().recv_new_market_status(status);
        give_ticks(stock(0), 20000);
        give_ticks(stock(1), 100000);
        give_minutes();
        give_live_records();
        give_cloud_values();
    }

    // Runs before the members are destroyed, so the tree the module was opened on and the manual
    // clock still exist while it closes.
    ~filled_module() { QuoApi::Uninitialize(); }

    static dmc_QM& module() { return dmc_QM::get_mutable_instance(); }

    // Fills one symbol with n synthetic ticks as a single recovery answer. Nothing is random, so
    // each run measures the same data.
    void give_ticks(const symbol_info& symbol, int n)
    {
        dm_rec_info fields;
        fields.append({101, 103, 211, 214, 213, 198});
        tick_response_pkt2 answer;
        answer.sym = symbol;
        answer.date = today;
        answer.mode = 2;
        answer.count = static_cast<uint32_t>(n);
        answer.head = blank_records(fields, static_cast<uint32_t>(n));
        // The ticks spread evenly over the 16200 seconds from 9:30 to 14:00, with no gap for a
        // midday break. Tick i gets second 16200 * i / n, so the last of 20000 falls at 13:59:59,
        // just inside last_time.
        const uint32_t open = 9 * 3600 + 30 * 60, span = 4 * 3600 + 30 * 60;
        double price = 10, volume = 0;
        for (int i = 0; i < n; ++i) {
            // 7919 shares no factor with 300, so any 300 ticks in a row visit each level from
            // 10.00 to 12.99 once, in scattered order: ticks 0 to 3 cost 10.00, 11.19, 12.38 and
            // 10.57. The per-price table therefore gets no help from neighbouring ticks of equal
            // price.
            price = 10 + int64_t{i} * 7919 % 300 * 0.01;  // 300 price levels
            // The widening to 64 bits is needed here: at i = 99999 the product is about 10.5
            // billion, beyond a 32-bit int.
            const double traded = 100 + (int64_t{i} * 104729) % 5000;
            volume += traded;
            put_time(answer.head, i, 101, time_of(open + static_cast<uint32_t>(int64_t{span} * i / n)));
            put_number(answer.head, i, 103, price);
            // Item 211 is the running total since the open, while 213 is the size of this trade
            // alone.
            put_number(answer.head, i, 211, volume);
            put_number(answer.head, i, 213, traded);
            put_number(answer.head, i, 198, i % 3);
        }
        answer.first_time = qen::xtime(93000u);
        answer.last_time = qen::xtime(140000u);
        if (module().recv_tick_recovery(answer) >= 100)
            fail("ticks");
        // Reading the count back shows that the module kept every tick; a lower number would make
        // the timings cover less work than reported.
        int held = 0;
        if (QuoApi::GetTickCount(held, symbol) != 0 || held != n)
            fail("tick count");
    }

    void give_minutes()
    {
        dm_rec_info fields;
        fields.append({10, 103, 211, 214});
        // The past days come first and today last, which is why position 0 of the context is a
        // complete day in the check below.
        dates = trading_days_before(today, 9);
        dates.push_back(today);
        // Positions count from 0, as item 10 does below, so the number of minutes up to 14:00 is
        // the position plus one.
        const int today_minutes = QuoApi::GetMinPosByTradeTime(minute_symbol, qen::xtime(140000u)) + 1;
        for (const qen::xdate& date : dates) {
            const int n = date == today ? today_minutes : 240;
            min_response_pkt2 answer;
            answer.sym = minute_symbol;
            answer.date = date;
            answer.rs = blank_records(fields, static_cast<uint32_t>(n));
            for (int m = 0; m < n; ++m) {
                put_number(answer.rs, m, 10, m);
                put_number(answer.rs, m, 103, 10 + m % 7 * 0.01);
                // Volume and amount accumulate over the day: the last minute of a full day reaches
                // 1000 * 240 = 240000 and 10000 * 240 = 2400000, the same totals the day bars get.
                put_number(answer.rs, m, 211, 1000.0 * (m + 1));
                put_number(answer.rs, m, 214, 10000.0 * (m + 1));
            }
            if (module().recv_min_recovery(answer) >= 100)
                fail("minutes");
        }
        dm_rec_info day_fields;
        day_fields.append({102, 104, 107, 108, 105, 211, 214});
        // Asks for more days than the minute data covers, so that the past days of the context
        // have day bars to draw on.
        const std::vector<qen::xdate> days = trading_days_before(today, 30);
        qen::rs::recordset bars = blank_records(day_fields, static_cast<uint32_t>(days.size()));
        for (size_t i = 0; i < days.size(); ++i) {
            put_date(bars, static_cast<int>(i), 102, days[i]);
            put_bar(bars, static_cast<int>(i), {10, 10.2, 9.8, 10 + i * 0.01, 240000, 2400000});
        }
        if (QuoApi::ImportHistory(minute_symbol, bars, 101) >= 100)
            fail("day history");
        // The context is loaded here, after minutes and day history are in, so that the benchmark
        // times only the refresh and not the first load.
        context.ChangeSymbol(minute_symbol, dates);
        context.UpdateData(false);
        std::shared_ptr<XMinData> first;
        if (!context.GetMinDataByPos(0, first) || first->m_nCount != 240)
            fail("past days");
    }

    void give_live_records()
    {
        for (int i = 0; i < stocks; ++i)
            symbols.push_back(stock(i));
        // Appended last, which makes 5001 symbols. BM_CloudColumns5000 relies on this position
        // when it picks the row to check.
        symbols.push_back(minute_symbol);
        for (const symbol_info& s : symbols) {
            module().set_memory_state(s, 1);
            act_memory_response_pkt2 answer;
            answer.sym = s;
            dm_rec_info fields;
            fields.append({101, 102, 103, 106, 211, 214});
            answer.rs = blank_records(fields, 1);
            put_time(answer.rs, 0, 101, qen::xtime(140000u));
            put_date(answer.rs, 0, 102, today);
            put_number(answer.rs, 0, 103, 10.5);
            put_number(answer.rs, 0, 106, 10);
            put_number(answer.rs, 0, 211, 100000);
            // Agrees with the other fields: 100000 at a price of 10.5 makes 1050000.
            put_number(answer.rs, 0, 214, 1050000);
            if (module().recv_active_memory_recovery(answer) >= 100)
                fail("live record");
        }
    }

    void give_cloud_values()
    {
        // Both arrays run parallel to symbols: entry i belongs to symbols[i], so the list has to
        // be complete by now.
        std::vector<dmvalue_t> values(symbols.size());
        std::vector<dmindexcount_t> counts(symbols.size());
        for (size_t i = 0; i < symbols.size(); ++i) {
            values[i] = {today.get_date(), 140000, static_cast<float>(i % 100)};
            counts[i] = {today.get_date(), 140000, static_cast<uint16_t>(i % 50), 200};
        }
        // Both answers: every symbol's latest record of one item.
        auto answer = [&](auto packet, const char* name, const auto& records) {
            packet.syms = symbols;
            packet.names = {name};
            packet.types = {1};
            // The packet carries the records as one raw block in the order of syms, so the size is
            // the record count times the record size, and the record types must stay plain enough
            // to copy by bytes.
            packet.values = qen::binbuffer(static_cast<uint32_t>(records.size() * sizeof(records[0])));
            std::memcpy(packet.values.data(), records.data(), packet.values.size());
            return packet;
        };
        module().recv_new_value_recovery(answer(get_new_cvalue_response_pkt3(), "CV", values));
        module().recv_new_indexcount_recovery(answer(get_new_cindexcount_response_pkt3(), "IC", counts));
        dmvalue_t held;
        // Only the return code is tested: the last symbol has index 5000, and 5000 % 100 makes its
        // value a legitimate 0.
        if (CloudApi::GetLatestValue(symbols.back(), "CV", 1, &held) != 0)
            fail("cloud values");
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder logs, tree;
    std::vector<qen::xdate> dates;
    std::vector<symbol_info> symbols;
    XMinContext context;
};

std::unique_ptr<filled_module>& world_holder()
{
    // Built on first use and held by pointer, so a run whose filter picks only the lookup
    // benchmarks skips the costly set-up, and main can destroy the world at a chosen moment.
    static std::unique_ptr<filled_module> held;
    return held;
}

filled_module& world()
{
    // This test takes no lock. It is enough because only single-threaded benchmarks call world();
    // a threaded one would need the world built beforehand.
    if (!world_holder())
        world_holder() = std::make_unique<filled_module>();
    return *world_holder();
}

// One refresh of a tick view: every tick read again, then the per-price table.
void BM_TickRefresh(benchmark::State& state)
{
    filled_module& w = world();
    XTickData ticks;
    // The argument selects the symbol: 20000 reads stock 0 and any other value reads stock 1 with
    // its 100000 ticks. A further size needs its own give_ticks() call and a case here.
    ticks.m_symbol = stock(state.range(0) == 20000 ? 0 : 1);
    ticks.m_tradeDate = today;
    std::vector<xtick_price_t> table;
    float largest = 0;
    for (auto _ : state) {
        if (!ticks.ReadTickData(1000000, false))
            state.SkipWithError("read failed");
        // Clearing keeps the vector's storage, so later passes need not grow it again.
        table.clear();
        ticks.GetTickPrice(table, largest);
        benchmark::DoNotOptimize(largest);
    }
    state.counters["ticks"] = static_cast<double>(ticks.m_ticks.size());
    // The generated ticks have 300 distinct prices, so a table with one row per price shows 300
    // for both sizes.
    state.counters["levels"] = static_cast<double>(table.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    (void)w;
}
BENCHMARK(BM_TickRefresh)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A minute event on a 10-day intraday context: today re-read, the complete past days skipped,
// the snapshot and the past days' closes and volume bases taken again.
void BM_MinuteContextUpdate(benchmark::State& state)
{
    // The manual clock stays at 14:00 and no new records arrive, so each pass repeats the same
    // refresh.
    XMinContext& context = world().context;
    for (auto _ : state)
        context.UpdateData(false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MinuteContextUpdate)->Unit(benchmark::kMicrosecond);

void BM_StarPoints5000(benchmark::State& state)
{
    filled_module& w = world();
    XStarData star;
    // Every live record set up above holds both items, so no symbol lacks a coordinate.
    star.SetItemNo(103, 211);
    star.SetSymbols(w.symbols);
    for (auto _ : state)
        if (!star.ReadMemoryData())
            state.SkipWithError("read failed");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.symbols.size()));
}
BENCHMARK(BM_StarPoints5000)->Unit(benchmark::kMillisecond);

void BM_CloudColumns5000(benchmark::State& state)
{
    filled_module& w = world();
    dm_rec_info fields;
    // Name and type must match those in the cloud answers, or the column would refer to an item
    // without data. This is column 0, the one checked after the loop.
    fields.append(CreateCValueDynaItemNo("CV", 1), qen::rs::RS_FLOAT, 4);
    fields.append(CreateCIndexCountDynaItemNo("IC", 1), qen::rs::RS_UINT32, 4);
    fields.append(103);
    const uint32_t rows = static_cast<uint32_t>(w.symbols.size());
    // Allocated once outside the loop and overwritten by each pass, so the timing covers the
    // filling alone.
    qen::rs::recordset records(fields.fieldinfo_count(), fields.get_fieldinfo(), rows);
    records.set_reccount(rows);
    for (auto _ : state)
        if (!XCloudData::FillLatestValueRecordset(w.symbols, records))
            state.SkipWithError("fill failed");
    float last = 0;
    // Row rows - 2 is the last generated stock, index 4999, whose value is 4999 % 100 = 99. The
    // very last row would not do: its value is 0, which looks the same as a field never filled.
    records.get_field(static_cast<int>(rows) - 2, 0).get(last);
    if (last == 0)
        state.SkipWithError("no value filled");
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CloudColumns5000)->Unit(benchmark::kMillisecond);

// Type lookups of registered dynamic numbers (under the registry's lock) and of catalogue
// numbers (no lock), from 1 and 8 threads.
void BM_DynamicNumberLookup(benchmark::State& state)
{
    // A static local is initialised once even when 8 threads enter together, so the 64 numbers are
    // registered before the timed loop and shared by all threads.
    static const std::vector<uint16_t> items = [] {
        std::vector<uint16_t> out;
        for (int i = 0; i < 64; ++i)
            out.push_back(CreateCValueDynaItemNo("lookup" + std::to_string(i), 1));
        return out;
    }();
    ItemNoTypeInfo_t info;
    // Each thread has its own index starting at 0, so the threads share nothing of the benchmark's
    // own that changes while they run.
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetItemNoTypeInfo(items[i++ % items.size()], info));
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time matters with 8 threads: a thread waiting for the lock may use little CPU time, and the
// delay would otherwise hardly show.
BENCHMARK(BM_DynamicNumberLookup)->Threads(1)->Threads(8)->UseRealTime();

void BM_CatalogueNumberLookup(benchmark::State& state)
{
    static const uint16_t items[] = {103, 211, 214, 6000, 7025, 102, 230, 289};
    ItemNoTypeInfo_t info;
    size_t i = 0;
    for (auto _ : state) {
        // The 8 is the length of items and has to change with it.
        benchmark::DoNotOptimize(GetItemNoTypeInfo(items[i++ % 8], info));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CatalogueNumberLookup)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

// The world is closed before the process exits: closing the quote module copies records with
// per-thread state that is gone once the exit has begun.
int main(int argc, char** argv)
{
    const int code = bench_support::run_benchmarks(argc, argv);
    // Does nothing when no benchmark asked for the world. The exit code is already saved, so
    // closing the module does not affect it.
    world_holder().reset();
    return code;
}
