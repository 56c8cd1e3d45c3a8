// The drawing store holds its lock on the UI thread while it saves, loads and looks up: a save
// of 10,000 drawings in 2,000 sets (three anchors each, every tenth a note) against writing the
// same bytes through replace_file (goal: ratio under 2), a load of that file against parsing it
// (goal: ratio under 1.5), and a lookup among 10,000 sets.
#include "bench/support/scratch_installation.h"
#include "app/charts/draw_manager.h"
#include "app/config/config_xml.h"
#include "base/common/xpath.h"
#include "base/replace_file.h"
#include "bench/app/charts/bench_canvas.h"
#include "bench/support/bench_run.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using chart_bench::MillisecondsPerCall;

// A smoke run's store holds a hundred sets: writing and reading 2,000 is most of its time.
const int kSets = bench_support::smoke_run() ? 100 : 2000;
constexpr int kDrawingsPerSet = 5;

// A store in a fresh installation folder for as long as it lives.
struct Installation {
    Installation() { XPath::SetProgramFileSource([root = root.path()] { return root + "/velmor"; }); }
    ~Installation() { bench_support::use_scratch_installation(); }
    temp_folder root;
};

symbol_info SymbolOf(int i) { return symbol_info{static_cast<uint8_t>(1 + i % 2), std::to_string(600000 + i)}; }

void Fill(XDrawManager& store) {
    int n = 0;
    for (int s = 0; s < kSets; ++s) {
        std::shared_ptr<XDrawData> set;
        store.GetDrawData(SymbolOf(s), 101, set);
        std::vector<XDrawRecord> records;
        for (int d = 0; d < kDrawingsPerSet; ++d, ++n) {
            XDrawRecord r;
            r.historyType = 101;
            r.type = n % 10 == 0 ? kDrawTextNote : kDrawPriceChannel;
            r.pointCount = 3;
            for (size_t k = 0; k < 3; ++k) {
                r.anchors[k] = qen::xdatetime(20240102u + static_cast<uint32_t>(k + d), 0u);
                r.prices[k] = 10.0f + 0.37f * static_cast<float>(k + d);
            }
            if (r.type == kDrawTextNote) r.text = "support near the old high";
            records.push_back(r);
        }
        set->AssignRecords(records, false);
        set->AssignStyles(std::vector<XDrawStyle>(records.size()), false);
    }
}

template <class Fn>
void Measure(benchmark::State& state, double baseline, Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) fn();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = spent.count() / static_cast<double>(state.iterations()) / baseline;
}

void BM_SaveAgainstReplaceFile(benchmark::State& state) {
    Installation install;
    XDrawManager store;
    Fill(store);
    store.Save();
    const std::string bytes = read_file(store.FilePath());
    const std::string copy = install.root / "copy.xml";
    const double baseline = MillisecondsPerCall(10, [&] { qen::replace_file(copy, bytes); });
    Measure(state, baseline, [&] { benchmark::DoNotOptimize(store.Save()); });
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveAgainstReplaceFile)->Unit(benchmark::kMillisecond);

void BM_LoadAgainstParsing(benchmark::State& state) {
    Installation install;
    {
        XDrawManager writer;
        Fill(writer);
        writer.Save();
    }
    XDrawManager store;
    const std::string path = store.FilePath();
    const double baseline = MillisecondsPerCall(5, [&] {
        boost::property_tree::ptree doc;
        config_xml::read_file(path, doc);
    });
    Measure(state, baseline, [&] { benchmark::DoNotOptimize(store.Load()); });
}
BENCHMARK(BM_LoadAgainstParsing)->Unit(benchmark::kMillisecond);

void BM_GetDrawDataAmongTenThousandSets(benchmark::State& state) {
    Installation install;
    XDrawManager store;
    std::shared_ptr<XDrawData> set;
    std::vector<symbol_info> symbols;
    for (int i = 0; i < 5 * kSets; ++i) symbols.push_back(SymbolOf(i));
    for (const symbol_info& symbol : symbols) store.GetDrawData(symbol, 101, set);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetDrawData(symbols[i], 101, set));
        i = (i + 7919) % symbols.size();
    }
}
BENCHMARK(BM_GetDrawDataAmongTenThousandSets);

}  // namespace
