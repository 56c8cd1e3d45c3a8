// The single back-test of one MA-cross formula over 500, 2,000 and 5,000 day bars of one symbol,
// against the bare calculator run over the same prefixes (the run evaluates the formula afresh
// at every bar, so both grow with the square of the bars); and the per-bar progress sends into
// the progress dialog's modal loop on their own, to set against the run of 2,000 bars.
#include "app/backtest/progress_dlg.h"
#include "app/backtest/study_review_run.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "bench/app/formulas/bench_market.h"
#include "bench/support/bench_run.h"
#include "data/xstudy_review_tadata.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/calc/study_data.h"
#include "platform/winui/testing.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <chrono>
#include <thread>

using formula_bench::Market;

namespace {

constexpr int kLongest = 5000;

TAF_Manager& store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

std::string name() { return qen::text::wide_to_gbk(L"单MA交叉"); }

// The market's last symbol, given the longest history once, and the formula.
bool Prepare()
{
    static const bool ready = [] {
        if (!Market().ready) return false;
        qen::winui::testing::EnsureApplication();
        auto s = std::make_shared<TAF_StudyInfo>();
        s->name = name();
        s->source = "BUY(CROSS(MA(C,5),MA(C,20)));SELL(CROSS(MA(C,20),MA(C,5)));";
        s->flags = kStudyUser | kStudyTrade;
        store().AddStudy(s);
        // Compiled once, before either side is timed: the store keeps the compiled form.
        TAF_CompileResultPtr compiled;
        if (!store().GetCompileResult(name(), compiled) || !compiled) return false;
        if (!formula_bench::GiveDayBars(Market().symbols.back(), 7, kLongest)) return false;
        // One short run first: the process's first dialog loads the dialog font and template
        // once, which is no part of any run's cost.
        XStudyReviewRun warm;
        warm.Setting().barCount = 20;
        warm.Setting().symbol = Market().symbols.back();
        warm.Setting().formulaName = name();
        return warm.RunReview(nullptr);
    }();
    return ready;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The CPU time of every thread of the process: the run's replay is on a worker of its own.
double ProcessCpuMs() { return bench_support::process_cpu_seconds() * 1e3; }

void BM_SingleReview(benchmark::State& state)
{
    if (!Prepare()) return state.SkipWithError("no market");
    const int bars = static_cast<int>(state.range(0));
    XStudyReviewRun run;
    StudyReviewSetting& set = run.Setting();
    set.adjustMode = 0;
    set.barCount = bars;
    set.symbol = Market().symbols.back();
    set.formulaName = name();
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        if (!run.RunReview(nullptr)) return state.SkipWithError("the run did not start");
        state.SetIterationTime(Seconds(start));
        cpu = ProcessCpuMs() - cpuStart;
    }
    state.counters["process_cpu_ms"] = cpu;
    state.counters["bars"] = static_cast<double>(run.GetEquityCurve().size());
    state.counters["fills"] = static_cast<double>(run.GetFills().size());
}
BENCHMARK(BM_SingleReview)->Arg(500)->Arg(2000)->Arg(kLongest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// What the run must at least do: the formula over every prefix, a calculation of its own each.
void BM_SingleBarePrefixes(benchmark::State& state)
{
    if (!Prepare()) return state.SkipWithError("no market");
    const int bars = static_cast<int>(state.range(0));
    TAF_CompileResultPtr compiled;
    store().GetCompileResult(name(), compiled);
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        auto data = boost::make_shared<XStudyReviewTAData>();
        data->m_symbol = Market().symbols.back();
        data->ReadAllHistoryData(bars, qen::xdate(), qen::xdate(), false, 0);
        data->Resize(data->AllDataCount());
        data->InitVisibleData(0);
        for (int b = 0; b < data->AllDataCount(); ++b) {
            data->AddVisibleData(1);
            TAF_Calculator calc;
            TAF_Context context;
            TAF_StudyData out;
            context.m_pSymbolData = data;
            calc.CalcStudyFormula(&context, {}, compiled.get(), &out);
            benchmark::DoNotOptimize(out.m_bufBuySell.data());
        }
        state.SetIterationTime(Seconds(start));
        cpu = ProcessCpuMs() - cpuStart;
    }
    state.counters["process_cpu_ms"] = cpu;
}
BENCHMARK(BM_SingleBarePrefixes)->Arg(500)->Arg(2000)->Arg(kLongest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The run's 2,000 progress sends alone: a worker sends each bar's position into the dialog's
// modal loop and waits for it, then closes the dialog.
void BM_ProgressSends(benchmark::State& state)
{
    if (!Prepare()) return state.SkipWithError("no market");
    const int bars = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CProgressDlg dialog;
        dialog.m_total = bars;
        const auto start = std::chrono::steady_clock::now();
        std::thread worker([&] {
            while (!dialog.LiveWindow()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const HWND window = dialog.LiveWindow();
            for (int i = 1; i <= bars; ++i) ::SendMessage(window, CProgressDlg::UpdateMessage(), CProgressDlg::kSetPosition, i);
            ::SendMessage(window, CProgressDlg::UpdateMessage(), CProgressDlg::kClose, 0);
        });
        dialog.DoModal();
        worker.join();
        state.SetIterationTime(Seconds(start));
    }
}
BENCHMARK(BM_ProgressSends)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
