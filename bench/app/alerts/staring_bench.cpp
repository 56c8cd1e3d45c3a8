// The signal monitor's merges and the overview's rebuild over 100,000 signals:
//   BM_StaringMergeAll / BM_StaringMergeSelf: a replacing merge on the tab "全部" (every signal
//     passes the tab) and on the tab "自选" (a watch-list look-up per signal), the watched keys
//     and periods tested first as the monitor does;
//   BM_DequeCopy: the same signals copied into a deque, the yardstick of the ratio;
//   BM_StaringOverviewRebuild: the overview's filing of the signals by key;
//   BM_StaringResolveRange / BM_SymbolSetInsert: the range tree's resolution of 沪深京A股 and all 300
//     blocks of 5,000 symbols checked, against inserting the same symbols into a set (goal: under
//     50 ms).
#include <benchmark/benchmark.h>

#include "app/alerts/sig_range_tree.h"
#include "app/alerts/staring_overview_counts.h"
#include "app/alerts/staring_plate_signals.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSignals = 100000;

// Every field is derived from i, so each run measures the same data. The moduli set the mix: 5,000
// symbols recur 20 times each, and the three periods take turns. For i = 7 the symbol is 600007,
// the period 5, item24 is 8 and item25 is 0x8000 | 8.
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
        // Odd i sets the top bit and makes 1 + i % 10 even, so flagged signals carry 2 to 10 and
        // unflagged ones 1 to 9.
        s.item25 = static_cast<uint16_t>((i % 2 ? 0x8000 : 0) | (1 + i % 10));
        s.price = static_cast<float>(i % 100);
        out.push_back(std::move(s));
    }
    return out;
}

const std::vector<xtasignal_t>& signals()
{
    // Built on the first call and then shared by reference, so the merges, the copy and the
    // rebuild all read the same signals.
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
                // The signal part stays below 100000 even with the top bit set (0x8000 | 10 is
                // 32778), so keys of different indicators cannot collide: indicator 3 with flagged
                // signal 2 gives 332770.
                k.insert(indicator * 100000 + signal);
                k.insert(indicator * 100000 + (0x8000 | signal));
            }
        return k;
    }();
    // The order of the tests matters: && stops at the first failure, so the tab's own test, which
    // may be a set look-up, runs only for signals whose key and period are watched. The static
    // keys need no capture.
    return [tab = std::move(tab)](const xtasignal_t& s) {
        return keys.count(StaringSignalKey(s)) && (s.item23 == 5 || s.item23 == 101) && tab(s);
    };
}

void BM_StaringMergeAll(benchmark::State& state)
{
    const auto accept = watched_then([](const xtasignal_t&) { return true; });
    // Lives across the passes, so each replacing merge after the first meets the signals held from
    // the pass before.
    StaringSignals held;
    for (auto _ : state) {
        held.Merge(signals(), true, accept);
        benchmark::DoNotOptimize(held.Size());
    }
    // Counts the signals offered, not those accepted, which keeps the rates comparable between the
    // tabs and the deque copy.
    state.SetItemsProcessed(state.iterations() * kSignals);
}
BENCHMARK(BM_StaringMergeAll)->Unit(benchmark::kMillisecond);

void BM_StaringMergeSelf(benchmark::State& state)
{
    std::set<symbol_info> watch_list;
    // Every tenth symbol, 500 in all. The market must be 1, as in the signals, or no look-up would
    // match.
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
        // The deque is built and destroyed within each pass, so the time covers both.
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

constexpr int kRangeSymbols = 5000, kCategories = 10, kBlocksPerCategory = 30, kBlockMembers = 50;

// The modulo wraps any non-negative index into 600000 to 604999, so callers may run past the end:
// 5096 gives 600096.
symbol_info range_symbol(int i) { return symbol_info{2, std::to_string(600000 + i % kRangeSymbols)}; }

// 5,000 stocks on the page 沪深京A股 and 300 blocks of 50 of them each, in ten categories.
class BenchRangeSource : public SigRangeSource {
public:
    bool MarketExist(uint8_t market) const override { return market == 2 || market == 5; }
    std::vector<std::string> Categories() const override
    {
        std::vector<std::string> out;
        for (int c = 0; c < kCategories; ++c) out.push_back("C" + std::to_string(c));
        return out;
    }
    // The category is part of the name, as in C3B12, so all 300 names differ; Members derives each
    // block's content from that name.
    std::vector<block_info> Blocks(const std::string& category, bool) const override
    {
        std::vector<block_info> out;
        for (int b = 0; b < kBlocksPerCategory; ++b) out.push_back(block_info{category, category + "B" + std::to_string(b)});
        return out;
    }
    std::vector<block_info> Children(const block_info&) const override { return {}; }
    std::vector<symbol_info> Members(const block_info& block) const override
    {
        // The same name gives the same members throughout a run. The step of 97 shares no factor
        // with 5,000, so the 50 members of a block are distinct, while different blocks may
        // overlap.
        const int seed = static_cast<int>(std::hash<std::string>{}(block.name) % kRangeSymbols);
        std::vector<symbol_info> out;
        for (int m = 0; m < kBlockMembers; ++m) out.push_back(range_symbol(seed + m * 97));
        return out;
    }
    symbol_info BlockIndex(const block_info&) const override { return {}; }
    std::vector<symbol_info> PageSymbols(int) const override { return all; }
    std::vector<symbol_info> MarketSymbols(uint8_t) const override { return {}; }

    // Filled when the source is constructed, which both benchmarks do before their timed loops.
    std::vector<symbol_info> all = [] {
        std::vector<symbol_info> out;
        for (int i = 0; i < kRangeSymbols; ++i) out.push_back(range_symbol(i));
        return out;
    }();
};

void BM_StaringResolveRange(benchmark::State& state)
{
    const BenchRangeSource source;
    SigRangeTree tree;
    tree.Build(source, SigRangeShape{false, false});
    // The A is written \x41 because a plain A after \xA9 would be read as a further digit of that
    // escape.
    const std::string allShares = "\xBB\xA6\xC9\xEE\xBE\xA9\x41\xB9\xC9";  // 沪深京A股
    // Runs parallel to Nodes() by index, so it can be sized only after Build.
    std::vector<bool> checked(tree.Nodes().size(), false);
    for (size_t i = 0; i < checked.size(); ++i) {
        const SigRangeNode& node = tree.Nodes()[i];
        checked[i] = node.text == allShares || (node.itemNumber >= 20000 && node.itemNumber < 30000);
    }
    for (auto _ : state) {
        const SigRangeTree::Resolved resolved = tree.Resolve(checked, source);
        benchmark::DoNotOptimize(resolved.symbols.size());
    }
}
BENCHMARK(BM_StaringResolveRange)->Unit(benchmark::kMillisecond);

void BM_SymbolSetInsert(benchmark::State& state)
{
    const BenchRangeSource source;
    // A copy of the 5,000 page symbols, to which the blocks add 300 * 50 = 15,000 more. All of
    // these repeat page symbols, so 20,000 insertions leave a set of 5,000.
    std::vector<symbol_info> same = source.all;
    for (const std::string& category : source.Categories())
        for (const block_info& block : source.Blocks(category, false))
            for (const symbol_info& s : source.Members(block)) same.push_back(s);
    for (auto _ : state) {
        std::set<symbol_info> set(same.begin(), same.end());
        benchmark::DoNotOptimize(set.size());
    }
}
BENCHMARK(BM_SymbolSetInsert)->Unit(benchmark::kMillisecond);

}  // namespace
