// The signal screening's matching of a day's 200,000 signals against 10 conditions over a
// 6,000-symbol range:
//   BM_SignalScreen: the screening's pass (goal: under twice the yardstick);
//   BM_OneHashLookupPerSignal: one hash look-up of each signal's key, the yardstick.
#include <benchmark/benchmark.h>

#include "app/alerts/staring_signal_screen.h"

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Generated signals, conditions and a symbol range feed two passes over the same data. The first
// runs the screening object, prepared once before timing, over all signals. The second packs three
// fields of each signal into one integer and looks it up among ten condition keys, ignoring the
// symbol range. Both report items processed, so their rates can be compared per signal.
constexpr int kSignals = 200000;
constexpr int kSymbols = 6000;
constexpr int kConditions = 10;

std::vector<xtasignal_t> day_of_signals()
{
    std::vector<xtasignal_t> out;
    out.reserve(kSignals);
    const uint16_t periods[] = {2, 4, 101};
    for (int i = 0; i < kSignals; ++i) {
        xtasignal_t s;
        // Codes cycle through 12,000 values, 600000 to 611999, while range() holds only the first
        // 6,000. Half of each full cycle therefore falls outside the range: signal 6000 has code
        // 606000.
        s.symbol = symbol_info{1, std::to_string(600000 + i % (kSymbols * 2))};
        s.time = qen::xtime(93000u + static_cast<uint32_t>(i % 3000));
        s.item23 = periods[i % 3];
        // Ids run from 1 to 40 but the conditions use only 1 to 10, so most signals match none.
        s.item24 = static_cast<uint16_t>(1 + i % 40);
        s.item25 = static_cast<uint16_t>(1 + i % 7);
        out.push_back(std::move(s));
    }
    return out;
}

StaringFilterGroups conditions()
{
    StaringFilterGroups groups;
    for (int i = 0; i < kConditions; ++i) {
        StaringFilterCondition c;
        c.SigID = static_cast<uint16_t>(1 + i);
        c.Signal = 1 + i % 7;
        c.HisType = 101;
        // Even indexes go to group B and odd ones to A, five conditions each.
        groups.AddCondition(i % 2 ? "A" : "B", c);
    }
    groups.SetSwitch("A", 1);
    groups.SetSwitch("B", 1);
    return groups;
}

std::set<symbol_info> range()
{
    std::set<symbol_info> out;
    for (int i = 0; i < kSymbols; ++i) out.insert(symbol_info{1, std::to_string(600000 + i)});
    return out;
}

void BM_SignalScreen(benchmark::State& state)
{
    const auto signals = day_of_signals();
    const auto in_range = range();
    const StaringSignalScreen screen(conditions());
    for (auto _ : state) benchmark::DoNotOptimize(screen.Screen(signals, in_range));
    state.SetItemsProcessed(state.iterations() * kSignals);
}
BENCHMARK(BM_SignalScreen)->Unit(benchmark::kMillisecond);

void BM_OneHashLookupPerSignal(benchmark::State& state)
{
    const auto signals = day_of_signals();
    std::unordered_set<uint64_t> keys;
    // The id sits from bit 32 up, the signal in bits 16 to 31 and the period in the low 16, so the
    // fields cannot overlap. The layout must match the key built in the loop. Signal 2 has id 3,
    // signal 3 and period 101, which is the key of condition 2, so it is found.
    for (int i = 0; i < kConditions; ++i) keys.insert((uint64_t(1 + i) << 32) | (uint64_t(1 + i % 7) << 16) | 101);
    for (auto _ : state) {
        size_t found = 0;
        for (const xtasignal_t& s : signals)
            found += keys.count((uint64_t(s.item24) << 32) | (uint64_t(s.item25) << 16) | s.item23);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSignals);
}
BENCHMARK(BM_OneHashLookupPerSignal)->Unit(benchmark::kMillisecond);

}  // namespace
