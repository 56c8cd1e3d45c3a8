// Snapshot reads of 5,000 symbols by 30 columns, computed items among them, and the
// analysis-snapshot selection over every symbol of a market.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_layout.h"
#include "quote/series/q_tamemory.h"
#include "tools/quote-fixture/quote_fixture.h"

namespace {

// The size asked of the fixture; the counters and rates below use the length of the loaded symbol
// list instead, so they follow what the module really holds.
constexpr int market_symbols = 5000;

// 14 stored items, then 16 computed from them.
const std::vector<uint16_t> columns = {101, 102, 103, 104, 106, 107, 108, 211, 213, 214, 227, 320, 322, 323,
                                       196, 199, 201, 202, 203, 224, 225, 226, 238, 239, 250, 251, 252, 253,
                                       341, 349};

class bench_module final : public q_module {
public:
    // Runs a second time for the shared fixture, since ~loaded_market has already called stop() by
    // then; stop() therefore has to bear repeated calls.
    ~bench_module() override { stop(); }
};

// The stock market with 5,000 more symbols; every symbol has a snapshot and an analysis snapshot.
struct loaded_market {
    // Builds the data in a fixed order: the item lists are edited before the installation is
    // written, the module is pointed at the folder only afterwards, and the symbol list is read
    // once the market is added. Each symbol then gets its two snapshots through the module's own
    // receive calls.
    loaded_market()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string and not
        // a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "qen-analysis-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        quote_fixture::installation inst;
        inst.markets = {quote_fixture::stock_market(market_symbols)};
        // The lists must hold the items the pushes and benchmarks use: the 14 stored columns in
        // the first, and 6002, 6008 and 6010 of the selection in the second.
        for (auto& [name, items] : inst.markets[0].item_lists) {
            if (name == "ACTIVE_MEMORY")
                items = "101,102,103,104,106,107,108,111,112,131,132,133,134,135,136,137,138,139,140,200,211,213,"
                        "214,227,320,322,323,336";
            if (name == "TA_MEMORY")
                items = "23,101,6000,6001,6002,6003,6004,6008,6009,6010,6011";
        }
        quote_fixture::write_installation(root, inst);
        module.set_main_path(root);
        module.add_market(1);
        module.get_market_symbol_vector(symbols, 1, 0xFF);
        std::shared_ptr<q_market> market;
        int i = 0;
        for (const symbol_info& s : symbols) {
            memory_broadcast_pkt2 push;
            push.sym = s;
            push.rs = q_module::create_recordset({101, 102, 103, 104, 106, 107, 108, 211, 213, 214, 322}, 1);
            push.rs.set_reccount(1);
            auto set = [&](uint16_t item, auto v) { push.rs.get_field(0, push.rs.get_fieldinfo_pos(item)).set(v); };
            set(101, qen::xtime(100000));
            set(102, qen::xdate(20240105));
            // Prices repeat every 100 symbols, from 10.0 to 19.9: symbol 37 gets 13.7, while item
            // 106 stays at 10.0 for all.
            const float price = 10.0f + static_cast<float>(i % 100) / 10.0f;
            for (uint16_t item : {103, 104, 107, 108})
                set(item, price);
            set(106, 10.0f);
            set(211, 1000.0 + i);
            set(213, 100.0);
            set(214, 10000.0 + i);
            set(322, 50000.0);
            module.recv_new_active_memory(push);

            ta_memory_broadcast_pkt2 ta;
            ta.sym = s;
            ta.type = 101;
            ta.rs = q_module::create_recordset({23, 101, 6002, 6008, 6010}, 1);
            ta.rs.set_reccount(1);
            // Fields are set by position, following the item list above: 1 is item 101, 2 is 6002,
            // 3 is 6008 and 4 is 6010. Changing that list means changing these numbers.
            ta.rs.get_field(0, 1).set(qen::xtime(100000));
            // The cycles of 7, 11 and 5 share no factor, so the mixture of values repeats only
            // after 385 symbols. Symbol 77 gets 10, 13 and 2; symbol 35 gets 10, 2 and 0.
            ta.rs.get_field(0, 2).set(static_cast<int>(i % 7 == 0 ? 10 : 1));
            ta.rs.get_field(0, 3).set(static_cast<int>(i % 11 == 0 ? 13 : 2));
            ta.rs.get_field(0, 4).set(static_cast<int>(i % 5));
            module.recv_new_ta_memory(ta);
            ++i;
        }
    }
    // The module writes its share structures as it stops: stopped first, or it makes the folder again.
    ~loaded_market()
    {
        module.stop();
        std::filesystem::remove_all(root);
    }

    std::string root;
    bench_module module;
    std::vector<symbol_info> symbols;
};

// Built on the first call and then shared, so both benchmarks call it ahead of their loops to keep
// the loading out of the timing.
loaded_market& market()
{
    static loaded_market loaded;
    return loaded;
}

void BM_MemoryRecordsetManySymbols(benchmark::State& state)
{
    loaded_market& m = market();
    // Made once with room for a row per symbol and reused, so its allocation is not timed.
    qen::rs::recordset rs = q_module::create_recordset(columns, static_cast<uint32_t>(m.symbols.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.module.get_memory_recordset(rs, m.symbols));
        benchmark::ClobberMemory();
    }
    state.counters["symbols"] = static_cast<double>(m.symbols.size());
    state.counters["columns"] = rs.get_fieldcount();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.symbols.size()));
}
BENCHMARK(BM_MemoryRecordsetManySymbols)->Unit(benchmark::kMillisecond);

void BM_SelectTaMemoryOverMarket(benchmark::State& state)
{
    loaded_market& m = market();
    // Stroke downward, or a sell trend state, or at least 3 stroke centres.
    const taselect_t conditions[] = {{6002, 101, 0, 20}, {6008, 101, 0, 6}, {6010, 101, 2, 3}};
    const bool all = state.range(0) != 0;
    size_t found = 0;
    for (auto _ : state) {
        // A new vector each pass keeps matches from piling up; its growth is part of the measured
        // time.
        std::vector<symbol_info> out;
        m.module.select_ta_memory(conditions, 3, all ? 1 : 0, out);
        found = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["symbols"] = static_cast<double>(m.symbols.size());
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.symbols.size()));
}
// Arguments 0 and 1 give one run for each value of the flag passed to select_ta_memory.
BENCHMARK(BM_SelectTaMemoryOverMarket)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
