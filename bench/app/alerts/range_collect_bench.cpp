// The screening dialogs' range collection with everything ticked: 3,000 blocks of 50 members
// over 6,000 stocks, the stock sections and the block indexes:
//   BM_CollectEverything: the range tree's collection (goal: under three times the yardstick
//     and under 100 ms);
//   BM_InsertIntoSet: the same symbols inserted into a set, the yardstick.
#include <benchmark/benchmark.h>

#include "app/alerts/sig_range_tree.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A synthetic source supplies categories, blocks, members and section symbols from memory, so the
// timings contain no store or network access. One benchmark builds the range tree from it once and
// then times resolving the tree with every node checked. The other flattens the same symbols,
// duplicates included, into a vector ahead of time and times only building a set from it. Both are
// dominated by repeats, since thousands of blocks draw on the same 6,000 stocks.
constexpr int kSymbols = 6000, kCategories = 100, kBlocksPerCategory = 30, kMembers = 50;

// The index wraps, so any non-negative i gives a valid stock: 6042 becomes 42 and yields code
// 600042.
symbol_info stock(int i) { return symbol_info{2, std::to_string(600000 + i % kSymbols)}; }

class EverythingSource : public SigRangeSource {
public:
    bool MarketExist(uint8_t market) const override { return market == 2 || market == 5; }
    bool UserListsOnly() const override { return false; }
    std::vector<std::string> Categories() const override
    {
        std::vector<std::string> out;
        for (int c = 0; c < kCategories; ++c) out.push_back("C" + std::to_string(c));
        return out;
    }
    std::vector<block_info> Blocks(const std::string& category, bool) const override
    {
        std::vector<block_info> out;
        // The category is part of the block name, for example C3B7, which keeps all 3,000 names
        // distinct. Members looks blocks up by name alone and relies on this.
        for (int b = 0; b < kBlocksPerCategory; ++b) out.push_back(block_info{category, category + "B" + std::to_string(b)});
        return out;
    }
    std::vector<block_info> Children(const block_info&) const override { return {}; }
    // A copy of the stored member list, as the block store hands it out.
    std::vector<symbol_info> Members(const block_info& block) const override
    {
        // An unknown block gives an empty list. The lookup uses find because operator[] would
        // insert, which a const method cannot do.
        const auto it = members.find(block.name);
        return it == members.end() ? std::vector<symbol_info>{} : it->second;
    }
    symbol_info BlockIndex(const block_info&) const override { return {}; }
    std::vector<symbol_info> PageSymbols(int) const override { return all; }
    std::vector<symbol_info> MarketSymbols(uint8_t) const override { return {}; }

    std::vector<symbol_info> all = [] {
        std::vector<symbol_info> out;
        for (int i = 0; i < kSymbols; ++i) out.push_back(stock(i));
        return out;
    }();
    // This initializer runs during construction and calls Categories and Blocks, which works
    // because neither reads a data member. It must not call Members, which would read the map
    // still being built.
    std::map<std::string, std::vector<symbol_info>> members = [this] {
        std::map<std::string, std::vector<symbol_info>> out;
        for (const std::string& category : Categories())
            for (const block_info& block : Blocks(category, false)) {
                // The name's hash picks the first stock and each further member lies 97 on. With
                // seed 5900 the members are 605900, 605997, then 6094 wrapped to 600094. The last
                // offset is 49 * 97 = 4753, below 6,000, so a block never lists a stock twice.
                const int seed = static_cast<int>(std::hash<std::string>{}(block.name) % kSymbols);
                for (int m = 0; m < kMembers; ++m) out[block.name].push_back(stock(seed + m * 97));
            }
        return out;
    }();
};

void BM_CollectEverything(benchmark::State& state)
{
    const EverythingSource source;
    SigRangeTree tree;
    tree.Build(source, SigRangeShape{false, true});
    // One flag per node, so it can only be sized after Build has created the nodes.
    const std::vector<bool> checked(tree.Nodes().size(), true);
    for (auto _ : state) {
        const SigRangeTree::Resolved resolved = tree.Resolve(checked, source);
        benchmark::DoNotOptimize(resolved.symbols.size());
    }
}
BENCHMARK(BM_CollectEverything)->Unit(benchmark::kMillisecond);

void BM_InsertIntoSet(benchmark::State& state)
{
    const EverythingSource source;
    // Holds 9 * 6,000 section entries plus 3,000 * 50 block members, 204,000 in all. They collapse
    // to 6,000 distinct symbols in the set.
    std::vector<symbol_info> same;
    // The nine sections each list every stock.
    for (int section = 0; section < 9; ++section) same.insert(same.end(), source.all.begin(), source.all.end());
    for (const std::string& category : source.Categories())
        for (const block_info& block : source.Blocks(category, false))
            for (const symbol_info& s : source.Members(block)) same.push_back(s);
    for (auto _ : state) {
        std::set<symbol_info> set(same.begin(), same.end());
        benchmark::DoNotOptimize(set.size());
    }
}
BENCHMARK(BM_InsertIntoSet)->Unit(benchmark::kMillisecond);

}  // namespace
