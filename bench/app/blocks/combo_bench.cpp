// Ten composites of 50 members over 2,500 trading days, computed end to end (the refresh window
// run modally: the queue, the builders, a line per day appended to its 320,000-character log)
// against the builders' own Calculate of the same composites (on the benchmark's thread, and on a
// thread of their own as the worker runs them); and a weekly read of a composite's
// 2,500 days against the fold alone. The tree is generated once: 500 stocks with their day
// history and share structures.
#include <benchmark/benchmark.h>

#include "app/blocks/combo_blocks.h"
#include "app/blocks/combo_records.h"
#include "app/blocks/combo_refresh_dlg.h"
#include "app/blocks/combo_symbol.h"
#include "app/blocks/combo_tadata.h"
#include "app/blocks/combo_task.h"
#include "base/clock.h"
#include "bench/support/bench_run.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "data/xbidata.h"
#include "dmc/BlockApi.h"
#include "dmc/DmcApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/market_data_generator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr int kComposites = 10;
// A smoke run's composites have a few members each: its tree would otherwise hold 500 stocks
// of ten years. They keep every day, so that the refresh window's log still fills.
const int kMembers = bench_support::smoke_run() ? 5 : 50;
constexpr int kDays = 2500;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::abort();
}

// The refresh window itself, run modally as the program runs it: it starts the calculation of
// every composite and keeps each line sent for its log; here, once the last composite is done, the
// redraw period passes (the benchmark's clock moves on), the log takes what waits and the window
// ends itself. The time spent in its own handling (the lines sent and the log's inserts they
// bring) is the notify share.
class CountingRefreshDlg : public CComboSymbolRefreshDlg {
public:
    CountingRefreshDlg(int composites, qen::manual_clock& clock) : m_composites(composites), m_clock(clock) {}

    int finished = 0;
    int logged = 0;  // characters in the log at the end
    std::chrono::steady_clock::duration notifyTime{};

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        const auto start = std::chrono::steady_clock::now();
        const LRESULT result = CComboSymbolRefreshDlg::WindowProc(message, wp, lp);
        notifyTime += std::chrono::steady_clock::now() - start;
        if (message == ComboNotifyMessage() &&
            reinterpret_cast<const ComboTaskNotify*>(lp)->text.find(m_done) != std::string::npos &&
            ++finished == m_composites) {
            m_clock.advance(std::chrono::milliseconds(100));
            qen::winui::testing::Pump();
            logged = GetDlgItem(kLog)->GetWindowTextLength();
            EndDialog(IDOK);
        }
        return result;
    }

private:
    const int m_composites;
    qen::manual_clock& m_clock;
    const std::string m_done = XStr::UTF82GBK(" 完成(K线记录数:");
};

class Composites {
public:
    Composites()
    {
        qen::winui::testing::EnsureApplication();
        clock.set_local(2024, 3, 15, 10, 0, 0);
        DmcApi::SetLogPath(logs.path() + "/");
        quote_server::data_options data;
        data.seed = 5;
        data.stock_symbols = kComposites * kMembers;
        data.futures_symbols = 0;
        data.day_history_days = kDays;
        data.minute_history_days = 0;
        if (!quote_server::generate_market_data(tree.path(), data, qen::xdate(20240315u))) fail("generated tree");
        if (!QuoApi::Initialize(tree.path()) || !QuoApi::AddMarket(1)) fail("client module");
        const std::string root = tree.path();
        XPath::SetProgramFileSource([root] { return root + "/qenterm"; });
        for (int c = 0; c < kComposites; ++c) {
            std::vector<symbol_info> members;
            for (int i = 0; i < kMembers; ++i) {
                char code[16];
                std::snprintf(code, sizeof code, "%06d", 100000 + c * kMembers + i);
                members.push_back({1, code});
            }
            char name[16], code[16];
            std::snprintf(name, sizeof name, "C%02d", c);
            std::snprintf(code, sizeof code, "%06d", 900 + c);
            if (!CreateCombo(name, code, qen::xdate(19000101u), 1) || !SetComboMembers(name, members))
                fail("composite");
            blocks.push_back({ComboCategory(), name});
            memberLists.push_back(members);
        }
    }
    ~Composites()
    {
        TheComboTask().Stop(std::chrono::seconds(60));
        QuoApi::Uninitialize();
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder logs, tree;
    std::vector<block_info> blocks;
    std::vector<std::vector<symbol_info>> memberLists;
};

Composites* held = nullptr;

Composites& world()
{
    // Kept while the benchmarks run (the GUI outlives them), taken down before the process
    // exits, while the client's own statics still stand: the worker stopped, the quote data
    // closed, the generated tree of some 100 MB removed.
    if (!held) {
        held = new Composites;
        bench_support::close_before_exit([] {
            delete held;
            held = nullptr;
        });
    }
    return *held;
}

void BM_CompositesEndToEnd(benchmark::State& state)
{
    Composites& w = world();
    double notifyShare = 0;
    for (auto _ : state) {
        CountingRefreshDlg refresh(kComposites, w.clock);
        const auto start = std::chrono::steady_clock::now();
        if (refresh.DoModal() != IDOK || refresh.finished != kComposites) state.SkipWithError("not finished");
        if (refresh.logged != 320000) state.SkipWithError("the log is not full");
        const auto total = std::chrono::steady_clock::now() - start;
        notifyShare = std::chrono::duration<double>(refresh.notifyTime).count() / std::chrono::duration<double>(total).count();
    }
    state.counters["notify_share"] = notifyShare;
}
BENCHMARK(BM_CompositesEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every composite built by its builder, nothing else; false when a build failed.
bool BuildAll(const Composites& w)
{
    bool built = true;
    for (const auto& members : w.memberLists) {
        XBITunoverVolData index(nullptr);
        index.Initialize(qen::xdate(19000101u), members);
        built = index.Calculate() && built;
        qen::rs::recordset bars;
        index.GetResult(bars);
        benchmark::DoNotOptimize(bars.get_reccount());
    }
    return built;
}

void BM_BuildersAlone(benchmark::State& state)
{
    Composites& w = world();
    for (auto _ : state)
        if (!BuildAll(w)) state.SkipWithError("build failed");
}
BENCHMARK(BM_BuildersAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same builds on a thread of their own, as the task's worker runs them: what the thread costs
// the builders themselves (the allocator gives a thread's freed memory back sooner, and the
// builders touch fresh pages again at every build) is told apart from the task's own overhead.
void BM_BuildersAloneOnAThread(benchmark::State& state)
{
    Composites& w = world();
    for (auto _ : state) {
        bool built = false;
        std::thread builder([&] { built = BuildAll(w); });
        builder.join();
        if (!built) state.SkipWithError("build failed");
    }
}
BENCHMARK(BM_BuildersAloneOnAThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// One composite's day bars, computed once for the reads below.
const qen::rs::recordset& ComputedDays()
{
    static const qen::rs::recordset days = [] {
        Composites& w = world();
        XBITunoverVolData index(nullptr);
        index.Initialize(qen::xdate(19000101u), w.memberLists[0]);
        qen::rs::recordset bars;
        if (!index.Calculate() || !index.GetResult(bars) || !TheComboSymbols().SetData(w.blocks[0], bars))
            fail("composite bars");
        return bars;
    }();
    return days;
}

void BM_WeeklyCompositeRead(benchmark::State& state)
{
    ComputedDays();
    XComboTAData data;
    data.m_symbol = GetComboIndexSymbol(world().blocks[0].name);
    data.m_nType = 102;
    data.Initialize();
    for (auto _ : state) {
        if (!data.ReadHistoryData(100000, 0)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data.GetSize());
    }
}
BENCHMARK(BM_WeeklyCompositeRead)->Unit(benchmark::kMicrosecond);

void BM_WeeklyFoldAlone(benchmark::State& state)
{
    const qen::rs::recordset& days = ComputedDays();
    for (auto _ : state) {
        // A copy of its own each time, made outside the timing: a record set's copy shares its
        // image, so folding one in place would fold the computed days themselves, and every
        // later round would time a fold of weeks already folded.
        state.PauseTiming();
        qen::rs::recordset copy;
        if (!CopyRecordRange(days, 0, days.get_reccount(), copy)) state.SkipWithError("copy failed");
        state.ResumeTiming();
        XTAData::CombineMultiHistoryRecordset(copy, 102);
        benchmark::DoNotOptimize(copy.get_reccount());
    }
}
BENCHMARK(BM_WeeklyFoldAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
