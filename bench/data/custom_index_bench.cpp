// A custom index of 300 members over 5,000 trading days, built from the members' day history
// through the builder's own quote module, against the bare reading of the same histories through
// that module. The tree is generated once: 300 stocks with 5,000 days of history, their share
// structure and dividends; the client's quote module over the same tree answers the live
// records and share structures.
#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

#include <memory>

#include <cstdio>
#include <cstdlib>

#include "base/clock.h"
#include "base/common/xpath.h"
#include "data/xbidata.h"
#include "data/xbidata_module.h"
#include "dmc/DmcApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_module.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/market_data_generator.h"

namespace {

// A smoke run builds a small index over a short history.
const int members_count = bench_support::smoke_run() ? 20 : 300;
const int days = bench_support::smoke_run() ? 200 : 5000;
const symbol_info reference{1, "399001"};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::abort();
}

class long_histories {
public:
    long_histories()
    {
        clock.set_local(2024, 3, 15, 10, 0, 0);
        DmcApi::SetLogPath(logs.path() + "/");
        quote_server::data_options data;
        data.seed = 3;
        data.stock_symbols = members_count;
        data.futures_symbols = 0;
        data.day_history_days = days;
        data.minute_history_days = 0;
        if (!quote_server::generate_market_data(tree.path(), data, qen::xdate(20240315u)))
            fail("generated tree");
        if (!QuoApi::Initialize(tree.path()) || !QuoApi::AddMarket(1))
            fail("client module");
        const std::string root = tree.path();
        XPath::SetProgramFileSource([root] { return root + "/qenterm"; });
        for (int i = 0; i < members_count; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "%06d", 100000 + i);
            members.push_back({1, code});
        }
        // Both benchmarks read files the system holds already: one build first.
        XBITunoverVolData first(nullptr);
        first.Initialize(qen::xdate(19000101u), members);
        if (!first.Calculate())
            fail("first build");
    }
    ~long_histories() { QuoApi::Uninitialize(); }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder logs, tree;
    std::vector<symbol_info> members;
};

std::unique_ptr<long_histories>& world_holder()
{
    static std::unique_ptr<long_histories> held;
    return held;
}

long_histories& world()
{
    if (!world_holder())
        world_holder() = std::make_unique<long_histories>();
    return *world_holder();
}

// The builder exposes its weighing of the base day for the check below.
class counted_build : public XBITunoverVolData {
public:
    counted_build() : XBITunoverVolData(nullptr) {}
    size_t bars() const { return m_vBars.size(); }
};

void BM_CustomIndex300Members5000Days(benchmark::State& state)
{
    long_histories& w = world();
    size_t bars = 0;
    for (auto _ : state) {
        counted_build index;
        index.Initialize(qen::xdate(19000101u), w.members);
        if (!index.Calculate())
            state.SkipWithError("build failed");
        bars = index.bars();
    }
    if (bars + 10 < static_cast<size_t>(days))
        state.SkipWithError("too few index bars");
    state.counters["index_bars"] = static_cast<double>(bars);
    state.SetItemsProcessed(state.iterations() * members_count * days);
}
BENCHMARK(BM_CustomIndex300Members5000Days)->Unit(benchmark::kMillisecond)->UseRealTime();

// What any build must do at least: read the reference's and every member's day history, the
// members' forward-adjusted, through the same module.
// Reads every history, keeping one at a time (kept = 0) or all of them until the pass ends, as a
// build holds its members' bars (kept = 1).
void BM_BareHistoryReads300Members(benchmark::State& state)
{
    long_histories& w = world();
    q_module& module = ketsu::index_history_module();
    module.set_main_path(XPath::GetMainPath());
    module.add_market(1);
    DividenMode forward;
    forward.mode = 2;
    const bool keep = state.range(0) != 0;
    uint64_t records = 0;
    for (auto _ : state) {
        std::vector<qen::rs::recordset> held(keep ? w.members.size() + 1 : 1);
        if (module.get_history_by_pos(held[0], reference, 101, 0, 1000000, DividenMode{}) != 0)
            state.SkipWithError("reference read failed");
        records = held[0].get_reccount();
        for (size_t i = 0; i < w.members.size(); ++i) {
            qen::rs::recordset& rs = held[keep ? i + 1 : 0];
            if (module.get_history_by_pos(rs, w.members[i], 101, 0, 100000, forward) != 0)
                state.SkipWithError("member read failed");
            records += rs.get_reccount();
        }
    }
    state.counters["records"] = static_cast<double>(records);
    state.SetItemsProcessed(state.iterations() * members_count * days);
}
BENCHMARK(BM_BareHistoryReads300Members)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The world is closed before the process exits: closing the quote module copies records with
// per-thread state that is gone once the exit has begun.
int main(int argc, char** argv)
{
    const int code = bench_support::run_benchmarks(argc, argv);
    world_holder().reset();
    return code;
}
