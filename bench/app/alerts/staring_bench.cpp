// The signal monitor's merges and the overview's rebuild over 100,000 signals:
//   BM_StaringMergeAll / BM_StaringMergeSelf: a replacing merge on the tab "全部" (every signal
//     passes the tab) and on the tab "自选" (a watch-list look-up per signal), the watched keys
//     and periods tested first as the monitor does;
//   BM_DequeCopy: the same signals copied into a deque, the yardstick of the ratio;
//   BM_StaringOverviewRebuild: the overview's filing of the signals by key.
#include <benchmark/benchmark.h>

#include "app/alerts/staring_overview_counts.h"
#include "app/alerts/staring_plate_signals.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSignals = 100000;

std::vector<xtasignal_t> day_of_signals()
{
    std::vector<xtasignal_t> out;
    out.reserve(kSignals);
    const uint16_t periods[] = {1, 5, 101};
    for (int i = 0; i < kSignals; ++i) {
        xtasignal_t s;
        s.symbol = symbol_info{1, std::to_string(600000 + i % 5000)};
        s.time = qen::xtime(93000u + static_cast<uint32_t>(i % 3000));
        s.item23 = periods[i % 3];
        s.item24 = static_cast<uint16_t>(1 + i % 8);
        s.item25 = static_cast<uint16_t>((i % 2 ? 0x8000 : 0) | (1 + i % 10));
        s.price = static_cast<float>(i % 100);
        out.push_back(std::move(s));
    }
    return out;
}

const std::vector<xtasignal_t>& signals()
{
    static const std::vector<xtasignal_t> all = day_of_signals();
    return all;
}

// The watched keys and periods of a typical setting: half the keys, two periods.
StaringSignals::Filter watched_then(std::function<bool(const xtasignal_t&)> tab)
{
    static const std::set<int32_t> keys = [] {
        std::set<int32_t> k;
        for (int32_t indicator = 1; indicator <= 8; indicator += 2)
            for (int32_t signal = 1; signal <= 10; ++signal) {
                k.insert(indicator * 100000 + signal);
                k.insert(indicator * 100000 + (0x8000 | signal));
            }
        return k;
    }();
    return [tab = std::move(tab)](const xtasignal_t& s) {
        return keys.count(StaringSignalKey(s)) && (s.item23 == 5 || s.item23 == 101) && tab(s);
    };
}

void BM_StaringMergeAll(benchmark::State& state)
{
    const auto accept = watched_then([](const xtasignal_t&) { return true; });
    StaringSignals held;
    for (auto _ : state) {
        held.Merge(signals(), true, accept);
        benchmark::DoNotOptimize(held.Size());
    }
    state.SetItemsProcessed(state.iterations() * kSignals);
}
BENCHMARK(BM_StaringMergeAll)->Unit(benchmark::kMillisecond);

void BM_StaringMergeSelf(benchmark::State& state)
{
    std::set<symbol_info> watch_list;
    for (int i = 0; i < 5000; i += 10) watch_list.insert(symbol_info{1, std::to_string(600000 + i)});
    const auto accept = watched_then([&](const xtasignal_t& s) { return watch_list.count(s.symbol) != 0; });
    StaringSignals held;
    for (auto _ : state) {
        held.Merge(signals(), true, accept);
        benchmark::DoNotOptimize(held.Size());
    }
    state.SetItemsProcessed(state.iterations() * kSignals);
}
BENCHMARK(BM_StaringMergeSelf)->Unit(benchmark::kMillisecond);

void BM_DequeCopy(benchmark::State& state)
{
    for (auto _ : state) {
        std::deque<xtasignal_t> copy(signals().begin(), signals().end());
        benchmark::DoNotOptimize(copy.size());
    }
    state.SetItemsProcessed(state.iterations() * kSignals);
}
BENCHMARK(BM_DequeCopy)->Unit(benchmark::kMillisecond);

void BM_StaringOverviewRebuild(benchmark::State& state)
{
    StaringOverviewCounts counts;
    for (auto _ : state) {
        counts.Rebuild(signals());
        benchmark::DoNotOptimize(counts.Count(100001));
    }
    state.SetItemsProcessed(state.iterations() * kSignals);
}
BENCHMARK(BM_StaringOverviewRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

