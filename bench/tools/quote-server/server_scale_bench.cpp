// The loopback server at the full market's size: how long its first start takes (generating the
// tree, and within it the pass over every history), how long a later start over the kept folder
// takes, the process's memory high-water mark and the folder's size, and a first download of
// every A share's whole day history over loopback, one request after the other as a terminal's
// download asks.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/support/bench_run.h"
#include "bench/tools/quote-server/bench_client.h"
#include "bench/tools/quote-server/full_market_server.h"
#include "tools/quote-server/exchange_calendar.h"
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
        // Where the A shares' prices end: a stock under 2 yuan moves several per cent a tick.
        if (const auto universe = quote_server::universe_of(options)) {
            double shares = 0, under_2 = 0, under_1 = 0;
            for (const auto& s : universe->securities)
                if (s.kind == quote_server::security_kind::a_share) {
                    const double close = model->last_bar({s.market, s.code}).close;
                    shares += 1;
                    under_2 += close < 2;
                    under_1 += close < 1;
                }
            state.counters["under_2_yuan_pct"] = 100 * under_2 / std::max(shares, 1.0);
            state.counters["under_1_yuan_pct"] = 100 * under_1 / std::max(shares, 1.0);
        }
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

// Downloads the day history of every symbol from `from` on (empty: the whole of it), one
// request after the other and each long answer chunk by chunk as the terminal asks; the bars
// received, or -1 when a request went unanswered.
double download_day_histories(bench_client::recording_client& quote, const std::vector<symbol_info>& symbols,
                              const qen::xdate& from)
{
    size_t bars = 0;
    for (const auto& symbol : symbols) {
        download_history_request_pkt2 req;
        req.sym = symbol;
        req.type = 101;
        req.date = from;
        // The server answers a long history in chunks; each goes on from the rest it names.
        for (int chunk = 0; chunk < 100; ++chunk) {
            const auto resp = quote.ask<download_history_response_pkt2>(req);
            if (!resp)
                return -1;
            bars += resp->rs.get_reccount();
            if (resp->rest.isempty())
                break;
            req.date = resp->rest.begin;
        }
    }
    return static_cast<double>(bars);
}

// Times each run of the benchmark: a download of every symbol's day bars from `from` on; false
// when a download went unanswered.
bool time_downloads(benchmark::State& state, bench_client::recording_client& quote, const std::vector<symbol_info>& symbols,
                    const qen::xdate& from)
{
    for (auto _ : state) {
        const auto start = steady::now();
        const double bars = download_day_histories(quote, symbols, from);
        if (bars < 0) {
            state.SkipWithError("a download went unanswered");
            return false;
        }
        state.counters["download_s"] = seconds_since(start);
        state.counters["bars"] = bars;
    }
    return true;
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
    const auto symbols = a_shares(options.data);
    if (!time_downloads(state, *clients.quote, symbols, qen::xdate()))
        return;
    state.counters["symbols"] = static_cast<double>(symbols.size());
    state.counters["peak_rss_mb"] = peak_rss_mb();
    // Every A share's histories are written by now: the folder at its largest.
    state.counters["folder_mb"] = folder_mb(folder.path());
}

// The next trading day's download: a server of the day before answered every A share's
// download (its files are in the folder), and restarted on the next trading day over that folder
// it makes its tree again for the new day; the terminal asks every A share for the days from its
// last bar on, the day before the server's last. The clock stands at each day's evening.
void BM_next_day_download(benchmark::State& state)
{
    scratch_folder folder("qen-scale-next-day");
    const auto options = full_market(folder.path());
    const qen::xdate next_day = quote_server::trading_clock().day;
    const qen::xdate day_before = quote_server::trading_days_before(next_day, 1).front();
    auto evening_of = [](const qen::xdate& day) {
        return qen::from_local(day.get_year(), day.get_month(), day.get_day(), 20);
    };
    std::vector<symbol_info> symbols;
    {
        quote_server::shifted_clock clock(evening_of(day_before));
        qen::scoped_clock installed(clock);
        quote_server::quote_server server(options);
        bench_client::logged_in_clients clients;
        if (const char* failed = clients.start(server)) {
            state.SkipWithError(failed);
            return;
        }
        symbols = a_shares(options.data);
        const qen::xdate kept_last = quote_server::trading_days_before(day_before, 2).front();
        if (download_day_histories(*clients.quote, symbols, kept_last) < 0) {
            state.SkipWithError("a download of the day before went unanswered");
            return;
        }
        server.stop();
    }
    quote_server::shifted_clock clock(evening_of(next_day));
    qen::scoped_clock installed(clock);
    const auto start_at = steady::now();
    quote_server::quote_server server(options);
    bench_client::logged_in_clients clients;
    if (const char* failed = clients.start(server)) {
        state.SkipWithError(failed);
        return;
    }
    state.counters["next_start_s"] = seconds_since(start_at);
    const qen::xdate kept_last = quote_server::trading_days_before(next_day, 2).front();
    if (!time_downloads(state, *clients.quote, symbols, kept_last))
        return;
    state.counters["symbols"] = static_cast<double>(symbols.size());
}

}  // namespace

BENCHMARK(BM_pass_over_every_history)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_first_and_later_start)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_whole_day_history_download)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_next_day_download)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
