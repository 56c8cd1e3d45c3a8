// Twenty blocks of 5,000 members each (overlapping halves, in the random order a block keeps)
// combined by the block arithmetic, against std::sort of each block and std::set_intersection /
// std::set_union of the sorted vectors: the arithmetic should stay within twice the bare pass.
#include <benchmark/benchmark.h>

#include "app/blocks/dialogs/block_arithmetic.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

namespace {

// Both benchmarks read one shared set of shuffled blocks, which Blocks() builds on first use and
// nobody changes afterwards. Arithmetic hands it straight to CombineBlocks; BareSetAlgorithms
// sorts a copy in each iteration and folds the blocks one by one into a running result. The
// arguments 0 and 1 pair the timings of the two.
constexpr int kBlocks = 20;
constexpr int kMembers = 5000;

// The sort and both set algorithms must use this same order, since the set algorithms need input
// already sorted by the comparison they are given.
bool Before(const symbol_info& a, const symbol_info& b)
{
    return a.market != b.market ? a.market < b.market : a.code < b.code;
}

const std::vector<std::vector<symbol_info>>& Blocks()
{
    static const std::vector<std::vector<symbol_info>> blocks = [] {
        std::mt19937 random(7);
        std::vector<std::vector<symbol_info>> out(kBlocks);
        for (int b = 0; b < kBlocks; ++b) {
            for (int i = 0; i < kMembers; ++i) {
                // Block b covers n from 2,500b to 2,500b + 4,999: blocks 0 and 1 share 2,500 to
                // 4,999, blocks 0 and 2 nothing. Over all twenty the intersection is therefore
                // empty and the union has 52,500 members.
                const int n = b * (kMembers / 2) + i;
                out[b].push_back(symbol_info{static_cast<uint8_t>(1 + n % 2), std::to_string(600000 + n)});
            }
            std::shuffle(out[b].begin(), out[b].end(), random);
        }
        return out;
    }();
    return blocks;
}

void Arithmetic(benchmark::State& state)
{
    const auto mode = static_cast<BlockSetMode>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CombineBlocks(Blocks(), mode));
}
BENCHMARK(Arithmetic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BareSetAlgorithms(benchmark::State& state)
{
    const bool intersection = state.range(0) == 0;
    for (auto _ : state) {
        // Sorting in place would leave the shared blocks ordered for later iterations, so each one
        // pays for a fresh copy.
        std::vector<std::vector<symbol_info>> sorted = Blocks();
        for (auto& block : sorted)
            std::sort(block.begin(), block.end(), Before);
        std::vector<symbol_info> result = sorted.front(), next;
        for (size_t i = 1; i < sorted.size(); ++i) {
            // After the swap this holds the previous result, and back_inserter only appends.
            next.clear();
            if (intersection)
                std::set_intersection(result.begin(), result.end(), sorted[i].begin(), sorted[i].end(),
                                      std::back_inserter(next), Before);
            else
                std::set_union(result.begin(), result.end(), sorted[i].begin(), sorted[i].end(),
                               std::back_inserter(next), Before);
            result.swap(next);
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BareSetAlgorithms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
