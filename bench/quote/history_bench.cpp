// History reads and downloads at the size of a long one-minute history: the last 500 bars of
// stored and derived types in the three ex-rights modes from a 250,000-record one-minute file
// (with its 5-minute, day and month files), and a chunked download of such a file, 2,000
// records a chunk, with the bytes the process wrote per run (it should grow with the file,
// not with its square).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/support/bench_run.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "tests/quote/series/history_world.h"

namespace {

using namespace history_world;
using qen::xdate;

constexpr int minute_records = 250000;

// Bytes the process has written through system calls so far.
int64_t bytes_written()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return 0;
}

// A client with 000001's files: one-minute bars of `minute_records / 240` days and the
// 5-minute, day and month files of the same days, and twenty ex-rights events.
struct read_world {
    world w;
    read_world()
    {
        const auto sym = w.symbol();
        const int day_count = minute_records / 240;
        const auto days = trading_days(xdate(20100104), day_count);
        const auto& minute = *sym->get_his_minute_rec_info();
        write_file(w, 1, intraday_bars(minute, days, minute_times(*sym)));
        write_file(w, 2, intraday_bars(minute, days, minute_times(*sym, 5)));
        write_file(w, 101, day_bars(*sym->get_his_daily_rec_info(), days));
        std::vector<xdate> months;
        for (const xdate& d : days)
            if (months.empty() || months.back().get_month() != d.get_month())
                months.push_back(d);
        write_file(w, 103, day_bars(*sym->get_his_mult_days_rec_info(), months));
        xdr_list events;
        for (int i = 0; i < 20; ++i) {
            XdrRecord e;
            e.date = days[static_cast<size_t>(50 * i + 25)];
            e.cash = 0.1f;
            e.bonus = i % 3 == 0 ? 0.2f : 0.0f;
            events.push_back(e);
        }
        sym->set_dividen_info(events);
    }
};

// Made by the first benchmark that reads and closed before the process exits: closing the
// module takes locks that are gone once the exit has begun.
read_world& reads()
{
    static std::unique_ptr<read_world> world;
    if (!world) {
        world = std::make_unique<read_world>();
        bench_support::close_before_exit([] { world.reset(); });
    }
    return *world;
}

void last_500_bars(benchmark::State& state)
{
    const auto type = static_cast<uint16_t>(state.range(0));
    const DividenMode mode{static_cast<uint8_t>(state.range(1)), xdate()};
    const auto sym = reads().w.symbol();
    qen::rs::recordset bars;
    for (auto _ : state) {
        if (sym->get_history_by_pos(bars, type, -1, 500, mode) != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bars.get_reccount());
    }
    state.counters["bars"] = static_cast<double>(bars.get_reccount());
}
BENCHMARK(last_500_bars)
    ->ArgsProduct({{1, 5, 1015, 101, 2005, 104}, {0, 1, 2}})
    ->ArgNames({"type", "mode"})
    ->Unit(benchmark::kMillisecond);

// A client downloading `records` one-minute records in chunks of 2,000 (rounded up to whole
// days by the server). The server's answers are made beforehand: only the client's work, the
// filling of each request and the storing of each chunk, is timed.
void chunked_download(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    world server(true);
    const auto source = server.symbol();
    write_file(server, 1, intraday_bars(*source->get_his_minute_rec_info(),
                                        trading_days(xdate(20100104), records / 240), minute_times(*source)));
    std::vector<download_history_response_pkt2> chunks;
    download_history_request_pkt2 ask;
    ask.sym = source->get_symbol_info();
    ask.type = 1;
    ask.count = 2000;
    for (;;) {
        chunks.emplace_back();
        source->recv_download_history_request(ask, chunks.back());
        if (chunks.back().rest.isempty())
            break;
        ask.date = chunks.back().rest.begin;
    }
    int64_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world client;
        const auto sym = client.symbol();
        state.ResumeTiming();
        const int64_t before = bytes_written();
        download_history_request_pkt2 req;
        req.sym = sym->get_symbol_info();
        req.type = 1;
        req.count = 2000;
        for (size_t i = 0; i < chunks.size(); ++i) {
            req.date = i == 0 ? xdate() : chunks[i - 1].rest.begin;
            sym->download_hisotry(req, i == 0);
            if (sym->recv_download_history_recovery(chunks[i]) != 0) {
                state.SkipWithError("chunk not stored");
                break;
            }
        }
        written = bytes_written() - before;
        state.PauseTiming();
        int count = 0;
        sym->get_history_count(1, count);
        if (count != records / 240 * 240)
            state.SkipWithError("download incomplete");
        state.ResumeTiming();
    }
    state.counters["chunks"] = static_cast<double>(chunks.size());
    state.counters["MB_written"] = static_cast<double>(written) / (1 << 20);
    state.counters["MB_file"] = static_cast<double>(std::filesystem::file_size(server.file(1)->get_path())) / (1 << 20);
}
BENCHMARK(chunked_download)->Arg(62400)->Arg(124800)->Arg(249600)->Unit(benchmark::kMillisecond)->Iterations(bench_support::iterations(3));

}  // namespace
