// The loopback server's live day at the full market's size, deep into the afternoon session:
// the nine rankings of the ranking board over every A share (the first after the start, when no
// symbol's day was made yet, then again a few seconds later), and one snapshot answer about
// every A share at once, as a quote list sorted by a column asks for it; push rounds of the major
// indexes, each of up to thousands of members (the first makes their day up to the clock).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "bench/support/bench_run.h"
#include "bench/tools/quote-server/bench_client.h"
#include "bench/tools/quote-server/full_market_server.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/quote_server.h"
#include "tools/quote-server/universe/index_catalogue.h"
#include "tools/quote-server/universe/security_universe.h"

namespace {

using bench_client::steady;

double ms_since(steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(steady::now() - start).count();
}

// The ranking board's nine lists: item and order (1 the strongest first).
constexpr struct {
    uint16_t item;
    uint8_t order;
} board_lists[] = {{202, 1}, {341, 1}, {250, 1}, {202, 0}, {341, 0}, {250, 0}, {196, 1}, {251, 1}, {216, 1}};

// The nine rankings of the A shares, ten rows each; false when one was not answered.
bool ask_board(bench_client::recording_client& client)
{
    for (const auto& list : board_lists) {
        get_block_ranking_top_request_pkt2 req;
        req.category = "SHSZ.AS";
        req.item = list.item;
        req.date = quote_server::local_date();
        req.count = 10;
        req.order = list.order;
        if (!client.ask<get_block_ranking_top_response_pkt2>(req))
            return false;
    }
    return true;
}

void BM_ranking_board_at_half_past_two(benchmark::State& state)
{
    // The server's clock at 14:30 of the last trading day, running on as the wall's.
    quote_server::shifted_clock clock(
        quote_server::on_last_trading_day(std::chrono::system_clock::now(), qen::xtime(14, 30, 0)));
    const qen::scoped_clock installed{clock};
    bench_client::scratch_folder folder("qen-live-ranking");
    quote_server::quote_server server(bench_client::full_market(folder.path()));
    bench_client::logged_in_clients clients;
    if (const char* failed = clients.start(server)) {
        state.SkipWithError(failed);
        return;
    }
    bool first = true;
    for (auto _ : state) {
        // A few seconds between the boards (the time is the manual one): the later sees the days made.
        if (!first)
            std::this_thread::sleep_for(std::chrono::seconds(2));
        const auto start = steady::now();
        if (!ask_board(*clients.quote)) {
            state.SkipWithError("a ranking was not answered");
            return;
        }
        const double ms = ms_since(start);
        state.SetIterationTime(ms / 1000);
        state.counters[first ? "first_board_ms" : "later_board_ms"] = ms;
        first = false;
    }
    server.stop();
}

void BM_whole_market_snapshot_at_half_past_two(benchmark::State& state)
{
    quote_server::shifted_clock clock(
        quote_server::on_last_trading_day(std::chrono::system_clock::now(), qen::xtime(14, 30, 0)));
    const qen::scoped_clock installed{clock};
    bench_client::scratch_folder folder("qen-live-snapshots");
    const auto options = bench_client::full_market(folder.path());
    quote_server::quote_server server(options);
    bench_client::logged_in_clients clients;
    if (const char* failed = clients.start(server)) {
        state.SkipWithError(failed);
        return;
    }
    act_item_memory_request_pkt2 req;
    for (const auto& market : quote_server::server_installation(options.data).markets)
        for (const auto& spec : market.symbols)
            req.syms.push_back({market.id, spec.code});
    req.items = {202};
    bool first = true;
    for (auto _ : state) {
        const auto start = steady::now();
        if (!clients.quote->ask<act_item_memory_response_pkt2>(req)) {
            state.SkipWithError("the snapshots were not answered");
            return;
        }
        const double ms = ms_since(start);
        state.SetIterationTime(ms / 1000);
        state.counters[first ? "first_answer_ms" : "later_answer_ms"] = ms;
        first = false;
    }
    state.counters["symbols"] = static_cast<double>(req.syms.size());
    server.stop();
}

void BM_index_push_rounds_at_half_past_two(benchmark::State& state)
{
    quote_server::shifted_clock clock(
        quote_server::on_last_trading_day(std::chrono::system_clock::now(), qen::xtime(14, 30, 0)));
    const qen::scoped_clock installed{clock};
    bench_client::scratch_folder folder("qen-live-indexes");
    quote_server::quote_server server(bench_client::full_market(folder.path()));
    bench_client::logged_in_clients clients;
    if (const char* failed = clients.start(server)) {
        state.SkipWithError(failed);
        return;
    }
    register_symbol_request_pkt2 reg;
    for (const auto& rule : quote_server::index_rules())
        reg.syms.push_back({rule.market, rule.code});
    if (!clients.quote->ask<register_symbol_response_pkt2>(reg)) {
        state.SkipWithError("the indexes were not registered");
        return;
    }
    bool first = true;
    for (auto _ : state) {
        // Between the rounds (the time is the manual one): a trade of every member.
        if (!first)
            std::this_thread::sleep_for(std::chrono::seconds(3));
        const auto start = steady::now();
        server.push_now();
        const double ms = ms_since(start);
        state.SetIterationTime(ms / 1000);
        state.counters[first ? "first_round_ms" : "later_round_ms"] = ms;
        first = false;
    }
    state.counters["indexes"] = static_cast<double>(reg.syms.size());
    server.stop();
}

}  // namespace

BENCHMARK(BM_index_push_rounds_at_half_past_two)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench_support::iterations(4));
BENCHMARK(BM_ranking_board_at_half_past_two)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench_support::iterations(3));
BENCHMARK(BM_whole_market_snapshot_at_half_past_two)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(bench_support::iterations(3));
