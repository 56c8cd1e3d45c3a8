// The pushed-snapshot path end to end (merge, tick append, one-minute line, minute bars,
// auction, events) over a 60-field snapshot layout, with heap allocations counted per push;
// tick appends up to 50,000 ticks; a 20,000-tick response merged into the tick store.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "base/clock.h"
#include "bench/support/allocation_counter.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_memory.h"
#include "quote/series/q_tick.h"
#include "tools/quote-fixture/quote_fixture.h"


namespace {

// 60 items of the catalogue.
constexpr const char* active_60 =
    "101,102,103,104,105,106,107,108,111,112,131,132,133,134,135,136,137,138,139,140,191,192,195,196,200,201,202,"
    "203,204,211,212,213,214,216,221,224,225,226,227,228,229,238,239,240,241,250,251,252,253,254,255,256,257,259,"
    "265,270,289,320,322,323";

class bench_module final : public q_module {
public:
    ~bench_module() override { stop(); }
    bool push_event(const std::shared_ptr<qen::evt::evtbase>&) override
    {
        ++events;
        return true;
    }
    std::shared_ptr<q_symbol> symbol(const char* code) const
    {
        std::shared_ptr<q_symbol> s;
        get_symbol(symbol_info{1, code}, s);
        return s;
    }
    long events = 0;
};

struct world {
    std::string root;
    qen::manual_clock clock;
    bench_module module;

    world()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qen-rt-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        quote_fixture::installation inst = quote_fixture::three_markets();
        for (auto& [name, items] : inst.markets[0].item_lists) {
            if (name == "ACTIVE_MEMORY")
                items = active_60;
            else if (name == "MIN")
                items = "10,101,103,211,214,225";
            else if (name == "AUC")
                items = "101,103,211,289,198";
            else if (name == "TICK")
                items = "101,103,211,213,214";
        }
        quote_fixture::write_installation(root, inst);
        clock.set_local(2024, 3, 15, 9, 30, 0);
        qen::clock::install(&clock);
        module.set_main_path(root);
        module.add_market(1);
        module.symbol("000001")->get_market()->update_market_status(1, qen::xdate(20240315), qen::xtime(93000), 2);
    }
    ~world()
    {
        // The stores write their day files when the module lets its markets go: that happens
        // before the folder is removed, or the files would make it again.
        module.stop();
        qen::clock::install(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

qen::rs::recordset layout(const std::vector<unsigned short>& items)
{
    dm_rec_info info;
    info.append(items);
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), 1);
    rs.set_reccount(1);
    rs.set_record_blank(0);
    return rs;
}

// A push: time, price, volume, amount and the ten order-book levels.
qen::rs::recordset push_layout()
{
    return layout({101, 103, 211, 214, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140});
}

void set(qen::rs::recordset& rs, uint16_t item, double value) { rs.get_field(0, rs.get_fieldinfo_pos(item)).set(value); }

// Fills the snapshot store's record as a server answer would, so that pushes are merged.
void receive(q_symbol& symbol)
{
    symbol.set_memory_state(DM_STATE_REQUESTED);
    qen::rs::recordset rs = layout({101, 103, 104, 106, 107, 108, 228, 257});
    rs.get_field(0, rs.get_fieldinfo_pos(101)).set(qen::xtime(93000));
    for (uint16_t item : {103, 104, 106, 107, 108})
        set(rs, item, 10);
    set(rs, 228, 1e6);
    set(rs, 257, 1e8);
    symbol.recv_active_memory_recovery(rs);
}

void BM_SnapshotBroadcast(benchmark::State& state)
{
    world w;
    std::shared_ptr<q_symbol> symbol = w.module.symbol("000001");
    receive(*symbol);
    memory_broadcast_pkt2 pkt;
    pkt.sym = {1, "000001"};
    pkt.rs = push_layout();
    int second = 0;
    double volume = 1000;
    long allocations = 0;
    // The push is written where its fields lie, found once, as a server writes its pushes: the
    // loop then times the store's work and not look-ups of the bench's own.
    const qen::rs::record push = pkt.rs.get_record(0);
    const int time_at = push.get_fieldinfo_pos(101), price_at = push.get_fieldinfo_pos(103);
    const int volume_at = push.get_fieldinfo_pos(211), amount_at = push.get_fieldinfo_pos(214);
    const int book_at = push.get_fieldinfo_pos(131);
    for (auto _ : state) {
        if (second == 7200) {  // the morning session is over: start the day again
            state.PauseTiming();
            symbol->clear();
            receive(*symbol);
            second = 0;
            state.ResumeTiming();
        }
        const int t = 9 * 3600 + 30 * 60 + second++;
        push.get_field(time_at).set(qen::xtime(t / 3600 * 10000 + t / 60 % 60 * 100 + t % 60));
        volume += 100;
        push.get_field(price_at).set(10 + (second % 50) * 0.01);
        push.get_field(volume_at).set(volume);
        push.get_field(amount_at).set(volume * 10);
        for (int level = 0; level < 10; ++level)  // items 131 to 140 follow each other
            push.get_field(book_at + level).set(131.0 + level + second % 7);
        const long before = allocation_count();
        benchmark::DoNotOptimize(w.module.recv_new_active_memory(pkt));
        allocations += allocation_count() - before;
    }
    state.counters["broadcasts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/broadcast"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["events/broadcast"] = static_cast<double>(w.module.events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SnapshotBroadcast);

// 50,000 trades appended to the tick store (each from a merged snapshot).
void BM_TickAppend50k(benchmark::State& state)
{
    world w;
    w.module.set_proc_min_flag(0);
    w.module.set_proc_history_flag(0);
    std::shared_ptr<q_symbol> symbol = w.module.symbol("000001");
    memory_broadcast_pkt2 pkt;
    pkt.sym = {1, "000001"};
    pkt.rs = push_layout();
    for (auto _ : state) {
        state.PauseTiming();
        symbol->clear();
        receive(*symbol);
        state.ResumeTiming();
        for (int i = 0; i < 50000; ++i) {
            const int t = 9 * 3600 + 30 * 60 + i / 7;
            pkt.rs.get_field(0, pkt.rs.get_fieldinfo_pos(101)).set(qen::xtime(t / 3600 * 10000 + t / 60 % 60 * 100 + t % 60));
            set(pkt.rs, 103, 10 + (i % 9) * 0.01);
            set(pkt.rs, 211, 1000.0 + i);
            symbol->recv_new_active_memory(pkt.rs);
        }
    }
    int count = 0;
    symbol->get_tick_count(count);
    state.counters["ticks"] = count;
    state.SetItemsProcessed(state.iterations() * 50000);
}
BENCHMARK(BM_TickAppend50k)->Unit(benchmark::kMillisecond);

// A full 20,000-tick answer merged into a store holding 20,000 ticks.
void BM_TickMerge20k(benchmark::State& state)
{
    world w;
    std::shared_ptr<q_symbol> symbol = w.module.symbol("000001");
    const auto list = symbol->get_tick_rec_info();
    tick_response_pkt2 resp;
    resp.sym = {1, "000001"};
    resp.date = qen::xdate(20240315);
    resp.head = qen::rs::recordset(list->fieldinfo_count(), list->get_fieldinfo(), 20000);
    resp.head.set_reccount(20000);
    for (int i = 0; i < 20000; ++i) {
        resp.head.set_record_blank(i);
        const int t = 9 * 3600 + 30 * 60 + i / 3;
        resp.head.get_field(i, resp.head.get_fieldinfo_pos(101)).set(qen::xtime(t / 3600 * 10000 + t / 60 % 60 * 100 + t % 60));
    }
    for (auto _ : state) {
        resp.mode = 2;
        benchmark::DoNotOptimize(symbol->recv_tick_recovery(resp));
        resp.mode = 0;  // then the same ticks again as an incremental head
        benchmark::DoNotOptimize(symbol->recv_tick_recovery(resp));
    }
    state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_TickMerge20k)->Unit(benchmark::kMillisecond);

}  // namespace
