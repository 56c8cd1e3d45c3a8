// A 5,000-line text file of symbol names imported, against building the same name table and one
// look-up per line alone (the file reading, conversion and list building are the difference).
#include <benchmark/benchmark.h>

#include "app/blocks/block_files.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "bench/support/quote_client_folder.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

namespace {

// NamesWorld writes an installation into a temporary folder, starts the quote client on it and
// fills names.txt with names the client returns. World() does this once, before either timing loop
// begins. One benchmark then imports the file; the other rebuilds a name table from the client and
// looks up the same names in memory.
constexpr size_t kLines = 5000;
constexpr uint8_t kMarkets[] = {1, 2, 10, 5, 6, 7, 8, 9, 11, 16};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::abort();
}

struct NamesWorld {
    NamesWorld()
    {
        const auto inst = quote_fixture::three_markets(2500);
        quote_fixture::write_installation(tree.path(), inst);
        if (!QuoApi::Initialize(tree.path())) fail("client module");
        bench_support::stop_quote_client_and_remove_before_exit(tree.path());
        for (const auto& m : inst.markets)
            if (!QuoApi::AddMarket(m.id)) fail("market");
        // Binary mode keeps the "\r\n" written below as it is; text mode on Windows would turn it
        // into "\r\r\n". The stream is local, so it is flushed and closed when the constructor
        // ends, before an import reads the file.
        std::ofstream out(tree / "names.txt", std::ios::binary);
        for (uint8_t market : kMarkets) {
            std::vector<symbol_info> symbols;
            QuoApi::GetMarketSymbolInfoVector(symbols, market, 15);
            for (const symbol_info& s : symbols) {
                const std::string name = QuoApi::GetSymbolName(s);
                // Once 5,000 names are held the remaining symbols are passed over, so the check
                // after the loops fails only on too few. Repeated names are kept, each as a line
                // of its own.
                if (name.empty() || lines.size() == kLines) continue;
                // Kept in GBK, unlike the file's UTF-8, so that the baseline can look it up
                // without conversion.
                lines.push_back(name);
                out << XStr::GBK2UTF8(name) << "\r\n";
            }
        }
        if (lines.size() != kLines) fail("too few names");
        path = (tree / "names.txt");
    }
    temp_folder tree;
    std::vector<std::string> lines;
    std::string path;
};

NamesWorld& World()
{
    static auto* world = new NamesWorld;  // left to the process end
    return *world;
}

void BM_ImportTextFile(benchmark::State& state)
{
    NamesWorld& w = World();
    for (auto _ : state) {
        std::vector<symbol_info> symbols;
        ImportTextFile(nullptr, w.path, symbols);
        benchmark::DoNotOptimize(symbols.data());
    }
}
BENCHMARK(BM_ImportTextFile)->Unit(benchmark::kMillisecond);

void BM_NameTableAndLookupsAlone(benchmark::State& state)
{
    NamesWorld& w = World();
    for (auto _ : state) {
        std::map<std::string, symbol_info> table;
        for (uint8_t market : kMarkets) {
            std::vector<symbol_info> symbols;
            QuoApi::GetMarketSymbolInfoVector(symbols, market, 15);
            for (const symbol_info& s : symbols) {
                std::string name = QuoApi::GetSymbolName(s);
                // A name met again overwrites the earlier symbol, so the last market in kMarkets
                // order wins.
                if (!name.empty()) table[std::move(name)] = s;
            }
        }
        size_t found = 0;
        // Adds 1 for each line whose name is a key, repeated lines included.
        for (const std::string& line : w.lines) found += table.count(line);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_NameTableAndLookupsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
