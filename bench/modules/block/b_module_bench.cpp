// Per-symbol block queries on a store of 3,000 blocks of 50 members over 5,000 symbols: the
// lookups that a quote list makes for every row.
#include <benchmark/benchmark.h>

#include <random>

#include "modules/block/b_module.h"

namespace {

// Category names as the block files hold them, in GBK.
const std::string own_industry = "QEN\xd0\xd0\xd2\xb5";               // the program's industries
const std::string sw_industry = "\xc9\xea\xcd\xf2\xd0\xd0\xd2\xb5";   // two-level industries

constexpr int symbol_count = 5000;
constexpr int members_per_block = 50;

std::vector<symbol_info> make_symbols()
{
    std::vector<symbol_info> symbols;
    for (int i = 0; i < symbol_count; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%06d", 600000 + i);
        symbols.push_back(symbol_info{static_cast<uint8_t>(1 + i % 2), code});
    }
    return symbols;
}

// 100 own industries, 30 two-level industries with 4 children each (children's members are
// their parent's too, as the block files make them), and the rest up to 3,000 concept blocks
// in 10 categories.
struct store {
    b_module module;
    std::vector<symbol_info> symbols = make_symbols();

    store()
    {
        std::mt19937 rng(7);
        auto fill = [&](const block_info& key, const block_info* parent) {
            for (int i = 0; i < members_per_block; ++i) {
                const symbol_info& s = symbols[rng() % symbols.size()];
                module.add_block_member(key, s);
                if (parent)
                    module.add_block_member(*parent, s);
            }
        };
        int blocks = 0;
        for (int i = 0; i < 100; ++i, ++blocks) {
            const block_info key{own_industry, "hy" + std::to_string(i)};
            module.create_block(key.category, key.name);
            module.set_block_index(key, symbol_info{1, "88" + std::to_string(1000 + i)});
            fill(key, nullptr);
        }
        for (int i = 0; i < 30; ++i, ++blocks) {
            const block_info parent{sw_industry, "sw" + std::to_string(i)};
            module.create_block(parent.category, parent.name);
            module.set_block_index(parent, symbol_info{2, "80" + std::to_string(1000 + i)});
            for (int c = 0; c < 4; ++c) {
                const block_info child{sw_industry, parent.name, parent.name + "-" + std::to_string(c)};
                module.create_block(child.category, child.parent, child.name);
                fill(child, &parent);
            }
        }
        for (; blocks < 3000; ++blocks) {
            const block_info key{"concept" + std::to_string(blocks % 10), "gn" + std::to_string(blocks)};
            module.create_block(key.category, key.name);
            fill(key, nullptr);
        }
    }
};

const store& shared_store()
{
    static const store s;
    return s;
}

void BM_BlockListOfSymbol(benchmark::State& state)
{
    const store& s = shared_store();
    const bool with_children = state.range(0) != 0;
    std::vector<block_info> out;
    size_t i = 0;
    for (auto _ : state) {
        out.clear();
        s.module.get_block_list_of_symbol(s.symbols[i++ % s.symbols.size()], out, with_children);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BlockListOfSymbol)->Arg(0)->Arg(1);

// The industry index of a symbol: its blocks, the first of the industry category, that block's index.
void BM_IndustryIndexOfSymbol(benchmark::State& state)
{
    const store& s = shared_store();
    std::vector<block_info> blocks;
    size_t i = 0;
    for (auto _ : state) {
        blocks.clear();
        symbol_info index;
        s.module.get_block_list_of_symbol(s.symbols[i++ % s.symbols.size()], blocks, false);
        for (const block_info& b : blocks) {
            if (b.category == own_industry) {
                s.module.get_block_index(b, index);
                break;
            }
        }
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_IndustryIndexOfSymbol);

void BM_BlockNameOfSymbol(benchmark::State& state)
{
    const store& s = shared_store();
    const bool level2 = state.range(0) != 0;
    std::string name;
    size_t i = 0;
    for (auto _ : state) {
        const symbol_info& symbol = s.symbols[i++ % s.symbols.size()];
        if (level2)
            s.module.get_block_name_of_symbol_L2(symbol, sw_industry, name);
        else
            s.module.get_block_name_of_symbol(symbol, own_industry, name);
        benchmark::DoNotOptimize(name.data());
    }
}
BENCHMARK(BM_BlockNameOfSymbol)->Arg(0)->Arg(1);

}  // namespace
