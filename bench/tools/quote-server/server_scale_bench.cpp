// The loopback server at the full market's size: how long its first start takes (generating the
// tree, and within it the pass over every history), how long a later start over the kept folder
// takes, the process's memory high-water mark and the folder's size, and a first download of
// every A share's whole day history over loopback, one request after the other as a terminal's
// download asks.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/support/bench_run.h"
#include "bench/tools/quote-server/bench_client.h"
#include "bench/tools/quote-server/full_market_server.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/quote_server.h"
#include "tools/quote-server/universe/security_universe.h"

namespace {

using bench_client::steady;
using bench_client::wait_for;
using bench_client::full_market;
using bench_client::scratch_folder;

double seconds_since(steady::time_point start) { return std::chrono::duration<double>(steady::now() - start).count(); }

double peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double folder_mb(const std::string& folder)
{
    uintmax_t bytes = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            bytes += it->file_size(ec);
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_first_and_later_start(benchmark::State& state)
{
    for (auto _ : state) {
        scratch_folder folder("qen-scale-start");
        const auto options = full_market(folder.path());
        auto start = steady::now();
        {
            quote_server::quote_server server(options);
            if (!server.start()) {
                state.SkipWithError("the first start failed");
                return;
            }
            state.counters["first_start_s"] = seconds_since(start);
            server.stop();
        }
        start = steady::now();
        quote_server::quote_server again(options);
        if (!again.start()) {
            state.SkipWithError("the later start failed");
            return;
        }
        state.counters["later_start_s"] = seconds_since(start);
        state.counters["folder_mb"] = folder_mb(folder.path());
        state.counters["peak_rss_mb"] = peak_rss_mb();
        again.stop();
    }
}

// The one pass over every history that a first start makes: every symbol's newest bar and every
// index summed from its members, day by day from the listing days on.
void BM_pass_over_every_history(benchmark::State& state)
{
    const auto options = full_market("").data;
    const auto installation = quote_server::server_installation(options);
    const qen::xdate today = quote_server::local_date();
    for (auto _ : state) {
        const auto model = quote_server::model_of(options, installation, today);
        const auto start = steady::now();
        benchmark::DoNotOptimize(model->last_bar({2, "000001"}));
        state.counters["pass_s"] = seconds_since(start);
    }
    state.counters["peak_rss_mb"] = peak_rss_mb();
}

// The A shares of every exchange the server lists (every symbol of the small market, which
// has no universe).
std::vector<symbol_info> a_shares(const quote_server::data_options& options)
{
    std::vector<symbol_info> out;
    if (const auto universe = quote_server::universe_of(options)) {
        for (const auto& s : universe->securities)
            if (s.kind == quote_server::security_kind::a_share)
                out.push_back({s.market, s.code});
        return out;
    }
    for (const auto& market : quote_server::server_installation(options).markets)
        for (const auto& symbol : market.symbols)
            out.push_back({market.id, symbol.code});
    return out;
}

void BM_whole_day_history_download(benchmark::State& state)
{
    scratch_folder folder("qen-scale-download");
    const auto options = full_market(folder.path());
    quote_server::quote_server server(options);
    bench_client::logged_in_clients clients;
    if (const char* failed = clients.start(server)) {
        state.SkipWithError(failed);
        return;
    }
    const auto& quote = clients.quote;
    const auto symbols = a_shares(options.data);
    for (auto _ : state) {
        size_t bars = 0;
        const auto start = steady::now();
        for (const auto& symbol : symbols) {
            download_history_request_pkt2 req;
            req.sym = symbol;
            req.type = 101;
            // The server answers a long history in chunks; each goes on from the rest it names.
            for (int chunk = 0; chunk < 100; ++chunk) {
                const auto resp = quote->ask<download_history_response_pkt2>(req);
                if (!resp) {
                    state.SkipWithError("a download went unanswered");
                    return;
                }
                bars += resp->rs.get_reccount();
                if (resp->rest.isempty())
                    break;
                req.date = resp->rest.begin;
            }
        }
        state.counters["download_s"] = seconds_since(start);
        state.counters["bars"] = static_cast<double>(bars);
    }
    state.counters["symbols"] = static_cast<double>(symbols.size());
    state.counters["peak_rss_mb"] = peak_rss_mb();
    // Every A share's histories are written by now: the folder at its largest.
    state.counters["folder_mb"] = folder_mb(folder.path());
}

}  // namespace

BENCHMARK(BM_pass_over_every_history)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_first_and_later_start)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_whole_day_history_download)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
