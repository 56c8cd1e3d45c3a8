// The column sort engine's sorters against std::sort of the same values: a sort of 30,000
// symbols (goal: under twice std::sort), and the ordering of a 5,000-symbol list by a sorter of
// 30,000 (goal: under five times std::sort of the list's values).
#include "app/lists/symbol_sort_items.h"
#include "dmc/DmcApi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Measures sorters made by CreateSorter against std::sort on random values. A sorter is first told
// its symbols, then given one record per symbol in the same order, and after that sorted or asked
// to reorder a list. New values are prepared and the event queue is emptied before the loop or
// while the clock is paused, so that the sort or the reorder is what gets timed.
constexpr int kUniverse = 30000;
constexpr int kList = 5000;
constexpr std::uint16_t kItem = 999;

std::vector<symbol_info> Universe() {
    std::vector<symbol_info> out;
    for (int i = 0; i < kUniverse; ++i) {
        char code[8];
        // Markets cycle through 1, 2 and 3 and codes are padded to six digits, so i = 4 gives
        // market 2 and "000004". Six digits and the terminator fit the eight bytes.
        std::snprintf(code, sizeof code, "%06d", i);
        out.push_back({static_cast<std::uint8_t>(1 + i % 3), code});
    }
    return out;
}

template <typename T>
T Value(std::mt19937& random) {
    if constexpr (std::is_same_v<T, std::string>) {
        // There is no padding, so the texts have one to six characters and compare as text: "10"
        // comes before "9".
        return std::to_string(random() % 1000000);
    } else {
        return static_cast<T>(std::uniform_real_distribution<double>(-10.0, 10.0)(random));
    }
}

// Left undefined, so a value type without a field type and width below fails to compile.
template <typename T>
struct Kind;
template <>
struct Kind<float> {
    static constexpr std::uint8_t type = 9, width = 4;
};
template <>
struct Kind<double> {
    static constexpr std::uint8_t type = 11, width = 8;
};
template <>
struct Kind<std::string> {
    static constexpr std::uint8_t type = 15, width = 16;
};

// A fresh random value for every symbol, as a data event brings them.
template <typename T>
qen::rs::recordset RandomRecords(std::mt19937& random, int count) {
    const qen::rs::rs_fieldinfo_t info{kItem, Kind<T>::type, 0, Kind<T>::width};
    qen::rs::recordset records(1, &info, count);
    records.set_reccount(count);
    // Row i holds the value of symbol i, so count must match the symbol list passed along with the
    // records.
    for (int i = 0; i < count; ++i) records.get_field(i, 0).set(Value<T>(random));
    return records;
}

// Pops batches until the queue reports nothing left, so events do not pile up from one pass to the
// next.
void DropSortEvents() {
    std::vector<std::shared_ptr<qen::evt::evtbase>> events;
    while (DmcApi::PopEvent(events, 100000)) events.clear();
}

template <typename T>
void BM_SorterSort(benchmark::State& state) {
    const auto universe = Universe();
    auto sorter = CreateSorter(kItem, Kind<T>::type);
    for (const symbol_info& s : universe) sorter->AddSymbol(s);
    // BM_StdSort draws from the same seed in the same order, so with 30,000 values it sorts the
    // same numbers pass for pass.
    std::mt19937 random(7);
    for (auto _ : state) {
        state.PauseTiming();
        sorter->UpdateFromRecordset(universe, RandomRecords<T>(random, kUniverse));
        DropSortEvents();
        state.ResumeTiming();
        sorter->Sort();
    }
}

// The baseline: as many random values as the argument says.
template <typename T>
void BM_StdSort(benchmark::State& state) {
    std::mt19937 random(7);
    std::vector<T> values(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        for (T& v : values) v = Value<T>(random);
        state.ResumeTiming();
        std::sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.data());
    }
}

void BM_SorterReorderList(benchmark::State& state) {
    const auto universe = Universe();
    auto sorter = CreateSorter(kItem, Kind<float>::type);
    for (const symbol_info& s : universe) sorter->AddSymbol(s);
    std::mt19937 random(7);
    sorter->UpdateFromRecordset(universe, RandomRecords<float>(random, kUniverse));
    sorter->Sort();
    DropSortEvents();
    std::vector<symbol_info> list(universe.begin(), universe.end());
    std::shuffle(list.begin(), list.end(), random);
    list.resize(kList);
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from the shuffled order; reusing one list would hand later passes
        // symbols that are already in order.
        auto copy = list;
        state.ResumeTiming();
        sorter->ReorderList(copy);
        benchmark::DoNotOptimize(copy.data());
    }
}

}  // namespace

BENCHMARK_TEMPLATE(BM_SorterSort, float)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StdSort, float)->Arg(kUniverse)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SorterSort, double)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StdSort, double)->Arg(kUniverse)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SorterSort, std::string)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StdSort, std::string)->Arg(kUniverse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SorterReorderList)->Unit(benchmark::kMicrosecond);
// The baseline for BM_SorterReorderList: as many values as its list has symbols, not the sorter's
// 30,000.
BENCHMARK_TEMPLATE(BM_StdSort, float)->Arg(kList)->Unit(benchmark::kMicrosecond);
