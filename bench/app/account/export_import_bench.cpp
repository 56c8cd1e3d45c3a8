// Export and import throughput in MB/s of record-set files, against a plain copy of the same
// files: 200 symbols of 2,000 day bars each, written out by the export pass and merged by the
// import pass into a fresh installation.
#include "app/account/export_processor.h"
#include "app/account/import_processor.h"
#include "bench/support/bench_run.h"
#include "dmc/QuoApi.h"
#include "platform/codec/dm_rec_info.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// A smoke run installs a few symbols only: each symbol's history is a file written and synced
// of its own, three installations over.
const int kSymbols = bench_support::smoke_run() ? 10 : 200;
constexpr int kBars = 2000;

quote_server::data_options Data()
{
    quote_server::data_options d;
    d.stock_symbols = kSymbols;
    d.day_history_days = 1;
    d.minute_history_days = 1;
    return d;
}

// A quote installation with the stock market loaded; with bars, every symbol gets its history.
std::vector<symbol_info> Install(const std::string& root, bool with_bars)
{
    quote_fixture::write_installation(root, quote_server::server_installation(Data()));
    QuoApi::Initialize(root);
    QuoApi::AddMarket(1);
    std::vector<symbol_info> symbols;
    QuoApi::GetMarketSymbolInfoVector(symbols, 1, 15);
    if (symbols.size() > static_cast<size_t>(kSymbols))
        symbols.resize(static_cast<size_t>(kSymbols));
    if (!with_bars)
        return symbols;
    dm_rec_info fields;
    fields.append({102, 104, 107, 108, 105, 211, 214});
    for (const symbol_info& s : symbols) {
        qen::rs::recordset rs = quote_server::blank_records(fields, kBars);
        int32_t first = 0;
        qen::xdate::Jul_fromDate(first, qen::xdate(20100104u));
        for (int i = 0; i < kBars; ++i) {
            qen::xdate day;
            qen::xdate::Jul_toDate(first + i, day);
            quote_server::put_date(rs, i, 102, day);
            const double price = 10 + (i % 97) * 0.1;
            quote_server::put_bar(rs, i, {price, price + 1, price - 1, price, 1000.0 + i, 1e5 + i});
        }
        QuoApi::ImportHistory(s, rs, 101);
    }
    return symbols;
}

int64_t FolderBytes(const std::string& folder)
{
    int64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        bytes += static_cast<int64_t>(entry.file_size());
    return bytes;
}

void RunPass(CDataPass& pass)
{
    pass.Start();
    while (pass.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BM_Export(benchmark::State& state)
{
    temp_folder tree, out;
    const auto symbols = Install(tree.path(), true);
    EXP_Processor exporter;
    exporter.SetJob({symbols, {3}, out.path(), {}, {}});
    for (auto _ : state)
        RunPass(exporter);
    state.SetBytesProcessed(state.iterations() * FolderBytes(out.path()));
    QuoApi::Uninitialize();
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Import(benchmark::State& state)
{
    temp_folder tree, out;
    const auto symbols = Install(tree.path(), true);
    EXP_Processor exporter;
    exporter.SetJob({symbols, {3}, out.path(), {}, {}});
    RunPass(exporter);
    QuoApi::Uninitialize();
    temp_folder fresh;
    Install(fresh.path(), false);
    IMP_Processor importer;
    importer.SetFolder(out.path());
    for (auto _ : state)
        RunPass(importer);
    state.SetBytesProcessed(state.iterations() * FolderBytes(out.path()));
    QuoApi::Uninitialize();
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files copied as they are: what moving the bytes alone costs.
void BM_PlainCopy(benchmark::State& state)
{
    temp_folder tree, out, copy;
    const auto symbols = Install(tree.path(), true);
    EXP_Processor exporter;
    exporter.SetJob({symbols, {3}, out.path(), {}, {}});
    RunPass(exporter);
    QuoApi::Uninitialize();
    for (auto _ : state) {
        for (const auto& entry : std::filesystem::directory_iterator(out.path()))
            std::filesystem::copy_file(entry.path(), copy.path() / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    state.SetBytesProcessed(state.iterations() * FolderBytes(out.path()));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
