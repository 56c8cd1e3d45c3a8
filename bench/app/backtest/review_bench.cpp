// The multi-indicator back-test of one MA-cross formula over 5,000 symbols of 1,000 day bars,
// against the bare calculator run over the same 1,000 prefixes of each symbol and against one
// whole-series run; the share of the per-bar notice when a UI-thread window takes it; and the
// reports against a bare write of the same bytes.
#include "app/backtest/review_task.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "bench/app/formulas/bench_market.h"
#include "data/xstudy_review_tadata.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/calc/study_data.h"
#include "platform/winui/application.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"
#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

using formula_bench::Market;

namespace {

const char* const kFormula = "MA交叉";

TAF_Manager& store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

std::string name() { return qen::text::wide_to_gbk(L"MA交叉"); }

void AddFormula()
{
    static const bool added = [] {
        auto s = std::make_shared<TAF_StudyInfo>();
        s->name = name();
        s->source = "BUY(CROSS(MA(C,5),MA(C,20)));SELL(CROSS(MA(C,20),MA(C,5)));";
        s->flags = kStudyUser | kStudyTrade;
        return store().AddStudy(s);
    }();
    (void)added;
}

// `symbols`, or as many as the market holds when it holds fewer (a smoke run's market does).
size_t Held(size_t symbols) { return std::min(symbols, Market().symbols.size()); }

// The bars each symbol is tested over: the task evaluates the formula afresh at every bar, so its
// cost grows with the square of the bars, and a smoke run takes the newest hundred only.
int Bars() { return bench_support::smoke_run() ? 100 : formula_bench::kBars; }

ReviewParams Params(size_t symbols)
{
    ReviewParams p;
    p.adjustMode = 0;
    p.barCount = Bars();
    p.symbols.assign(Market().symbols.begin(), Market().symbols.begin() + static_cast<long>(Held(symbols)));
    p.indicators = {name()};
    return p;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs the task to its end; the notify window, when given, takes the notices on this thread in
// the program's message loop, which it ends after the run's closing line.
// The run's wall time; `cpu`, when given, takes the processor time of the process's threads
// over it (the task's worker and the thread taking its notices).
double RunTask(XMultiStudyReviewTask& task, HWND window, double* cpu = nullptr)
{
    task.SetNotifyWindow(window);
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = bench_support::process_cpu_seconds();
    if (!task.Start()) return 0;
    if (window)
        qen::winui::RunMessageLoop();
    else
        while (task.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    task.Stop();
    if (cpu) *cpu = bench_support::process_cpu_seconds() - cpu_start;
    return Seconds(start);
}

void BM_ReviewTask(benchmark::State& state)
{
    if (!Market().ready) return state.SkipWithError("no market");
    AddFormula();
    const size_t symbols = static_cast<size_t>(state.range(0));
    double seconds = 0, peak = 0;
    for (auto _ : state) {
        XMultiStudyReviewTask task;
        task.SetParams(Params(symbols));
        seconds = RunTask(task, nullptr);
        peak = formula_bench::ResidentMiB();
        state.SetIterationTime(seconds);
    }
    state.counters["symbols_per_s"] = static_cast<double>(symbols) / seconds;
    state.counters["rss_mib_end"] = peak;
}
// 500 symbols as a quick comparison on a busy machine, 5,000 as asked.
BENCHMARK(BM_ReviewTask)->Arg(500)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// What the task must at least do: the formula over every prefix of every symbol.
void BM_BarePrefixes(benchmark::State& state)
{
    if (!Market().ready) return state.SkipWithError("no market");
    AddFormula();
    TAF_CompileResultPtr compiled;
    store().GetCompileResult(name(), compiled);
    const size_t symbols = Held(static_cast<size_t>(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TAF_Calculator calc;
        TAF_Context context;
        TAF_StudyData out;
        for (size_t i = 0; i < symbols; ++i) {
            auto data = boost::make_shared<XStudyReviewTAData>();
            data->m_symbol = Market().symbols[i];
            data->ReadAllHistoryData(Bars(), qen::xdate(), qen::xdate(), false, 0);
            data->Resize(data->AllDataCount());
            data->InitVisibleData(0);
            context.m_pSymbolData = data;
            for (int b = 0; b < data->AllDataCount(); ++b) {
                data->AddVisibleData(1);
                calc.CalcStudyFormula(&context, {}, compiled.get(), &out);
                benchmark::DoNotOptimize(out.m_bufBuySell.data());
            }
        }
        seconds = Seconds(start);
        state.SetIterationTime(seconds);
    }
    state.counters["symbols_per_s"] = static_cast<double>(symbols) / seconds;
}
BENCHMARK(BM_BarePrefixes)->Arg(500)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One calculation over each symbol's whole series.
void BM_WholeSeries(benchmark::State& state)
{
    if (!Market().ready) return state.SkipWithError("no market");
    AddFormula();
    TAF_CompileResultPtr compiled;
    store().GetCompileResult(name(), compiled);
    const size_t symbols = Market().symbols.size();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TAF_Calculator calc;
        TAF_Context context;
        TAF_StudyData out;
        for (size_t i = 0; i < symbols; ++i) {
            auto data = boost::make_shared<XTAData>();
            data->m_symbol = Market().symbols[i];
            data->ReadHistoryData(Bars(), 0);
            context.m_pSymbolData = data;
            calc.CalcStudyFormula(&context, {}, compiled.get(), &out);
            benchmark::DoNotOptimize(out.m_bufBuySell.data());
        }
        seconds = Seconds(start);
        state.SetIterationTime(seconds);
    }
    state.counters["symbols_per_s"] = static_cast<double>(symbols) / seconds;
}
BENCHMARK(BM_WholeSeries)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

class NoticeSink : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == XMultiStudyReviewTask::NotifyMessage()) {
            ++notices;
            // The closing line follows the finish notice; a run that ends early sends kind 5.
            if (finished || wp == XMultiStudyReviewTask::kEnded) ::PostQuitMessage(0);
            finished = finished || wp == XMultiStudyReviewTask::kFinished;
            return 0;
        }
        return CWnd::WindowProc(message, wp, lp);
    }
    long notices = 0;
    bool finished = false;
};

// The same run over 200 symbols with and without a UI-thread window taking every notice, in
// interleaved pairs (the medians of each side: a single pair on a busy machine says more of the
// other processes than of the notices). The share is given of the wall time and of the processor
// time of all threads, which other processes on the machine move far less.
void BM_NoticeShare(benchmark::State& state)
{
    if (!Market().ready) return state.SkipWithError("no market");
    AddFormula();
    qen::winui::testing::EnsureApplication();
    NoticeSink sink;
    sink.CreateEx(0, nullptr, L"sink", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    constexpr size_t kSymbols = 200;
    const int pairs = bench_support::iterations(5);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double with = 0, without = 0, cpu_with = 0, cpu_without = 0;
    long notices = 0;
    for (auto _ : state) {
        std::vector<double> withs, withouts, cpu_withs, cpu_withouts;
        for (int p = 0; p < pairs; ++p) {
            XMultiStudyReviewTask quiet, told;
            quiet.SetParams(Params(kSymbols));
            told.SetParams(Params(kSymbols));
            double cpu = 0;
            withouts.push_back(RunTask(quiet, nullptr, &cpu));
            cpu_withouts.push_back(cpu);
            sink.notices = 0;
            sink.finished = false;
            withs.push_back(RunTask(told, sink.GetSafeHwnd(), &cpu));
            cpu_withs.push_back(cpu);
            notices = sink.notices;
        }
        with = median(withs);
        without = median(withouts);
        cpu_with = median(cpu_withs);
        cpu_without = median(cpu_withouts);
        state.SetIterationTime(with);
    }
    state.counters["notices"] = static_cast<double>(notices);
    state.counters["with_s"] = with;
    state.counters["without_s"] = without;
    state.counters["notice_share"] = (with - without) / with;
    state.counters["notice_cpu_share"] = (cpu_with - cpu_without) / cpu_with;
    sink.DestroyWindow();
}
BENCHMARK(BM_NoticeShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The reports of 50 symbols against writing the same bytes to the same names.
void BM_ExportAll(benchmark::State& state)
{
    if (!Market().ready) return state.SkipWithError("no market");
    AddFormula();
    XMultiStudyReviewTask task;
    task.SetParams(Params(50));
    RunTask(task, nullptr);
    temp_folder folder;
    const CString where(qen::text::utf8_to_wide(folder.path()));
    task.ExportAll(where);
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        files.emplace_back(e.path().string(), ReadAll(e.path()));
    double exportSeconds = 0, bareSeconds = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        task.ExportAll(where);
        exportSeconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        for (const auto& [path, contents] : files) {
            FILE* f = std::fopen((path + ".bare").c_str(), "wb");
            if (!f) continue;
            std::fwrite(contents.data(), 1, contents.size(), f);
            std::fclose(f);
            bytes += contents.size();
        }
        bareSeconds += Seconds(start);
        state.SetIterationTime(exportSeconds);
    }
    state.counters["export_to_bare"] = exportSeconds / bareSeconds;
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["bytes_per_pass"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ExportAll)->Iterations(bench_support::iterations(20))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
