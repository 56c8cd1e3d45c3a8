// The matrix calculation service over 5,000 symbols: 15,000 tasks (MA, MACD and KDJ, from 940
// bars back) run with passes back to back until each ran once, against a one-thread loop of the
// same reads and calculations (goal: at most 1.5 times), with the time per task of both; an idle
// pass over 15,000 dirty tasks that are not due; marking after a push of all 5,000 symbols per
// event against a keyed look-up of the symbol (goal: at most 3 times); resident memory before
// and after parking every task.
#include "app/formulas/calc/asyn_calc.h"
#include "app/formulas/calc/bar_reader.h"
#include "app/formulas/store/formula_store.h"
#include "bench/app/formulas/bench_market.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "dmc/DmcApi.h"
#include "formula/calc/study_data.h"
#include "quote/module/q_events.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace {

using namespace formula_bench;
using steady = std::chrono::steady_clock;

double Seconds(steady::time_point from) { return std::chrono::duration<double>(steady::now() - from).count(); }

const char* const kFormulas[] = {"MA", "MACD", "KDJ"};

qen::xdate FromDate()
{
    int32_t day = 0;
    qen::xdate::Jul_fromDate(day, qen::xdate(20240315u));
    qen::xdate date;
    qen::xdate::Jul_toDate(day - 940, date);
    return date;
}

std::vector<TAF_CalcRequest> Requests()
{
    std::vector<TAF_CalcRequest> out;
    for (const symbol_info& s : Market().symbols)
        for (const char* f : kFormulas) {
            TAF_CalcRequest r;
            r.symbol = s;
            r.formula = f;
            r.kind = kCalcMatrix;
            r.period = 101;
            r.fromDate = FromDate();
            out.push_back(r);
        }
    return out;
}

// The same reads and calculations as the tasks, one after the other on this thread.
double DirectLoop(const std::vector<TAF_CalcRequest>& requests)
{
    auto& store = boost::serialization::singleton<TAF_Manager>::get_mutable_instance();
    const auto start = steady::now();
    for (const TAF_CalcRequest& r : requests) {
        TAF_CompileResultPtr compiled;
        std::vector<double> params;
        store.GetCompileResult(r.formula, compiled);
        store.GetStudyParams(r.formula, kUsageKLine, params, r.period);
        auto bars = taf_calc::MakeBars(r.symbol, r.period, r.divMode, false);
        auto snapshot = taf_calc::MakeSnapshot(r.symbol);
        bars->ReadHistoryDataByDatePrev(r.fromDate, 60, 1);
        snapshot->ReadMemoryData(0);
        TAF_StudyData data;
        taf_calc::Calculate(r.formula, bars, snapshot, params, *compiled, data);
        benchmark::DoNotOptimize(data.m_nBarCount);
    }
    return Seconds(start);
}

void BM_MatrixTasks(benchmark::State& state)
{
    if (!Market().ready) {
        state.SkipWithError("the local market did not come up");
        return;
    }
    const std::vector<TAF_CalcRequest> requests = Requests();
    const double tasks = static_cast<double>(requests.size());
    for (auto _ : state) {
        DrainEvents();
        const double direct_s = DirectLoop(requests);

        TAF_AsynCalcMatrix calc;
        for (int kind : {1106, 1107, 1113, 1114, 1116, 1126, 1127, 1129, 1128, 1130}) calc.Receiver().Subscribe(kind);
        for (const TAF_CalcRequest& r : requests) calc.AddTask(r);
        size_t ran = 0;
        const auto start = steady::now();
        while (ran < requests.size()) {
            calc.OnTimer();
            std::vector<std::shared_ptr<qen::evt::evtbase>> batch;
            while (DmcApi::PopEvent(batch, 4096))
                for (const auto& e : batch) ran += e->kind() == app_evt_asyn_calc_result::KIND;
        }
        const double service_s = Seconds(start);

        // Every symbol pushed once: the events are offered, then taken 128 per pass.
        std::map<symbol_info, int> keyed;
        for (size_t i = 0; i < Market().symbols.size(); ++i) keyed[Market().symbols[i]] = static_cast<int>(i);
        const auto lookup_start = steady::now();
        long found = 0;
        for (const symbol_info& s : Market().symbols) found += keyed.find(s)->second;
        benchmark::DoNotOptimize(found);
        const double lookup_s = Seconds(lookup_start);
        for (const symbol_info& s : Market().symbols) {
            auto e = std::make_shared<dm_evt_new_memory>();
            e->symbol = s;
            calc.Receiver().OnEvent(e);
        }
        int passes = 0;
        const auto mark_start = steady::now();
        while (calc.Receiver().GetCount() > 0) {
            calc.ProcessEvents();
            ++passes;
        }
        const double mark_s = Seconds(mark_start);

        // Nothing is due within 20 seconds of the runs: a pass only walks the dirty tasks.
        calc.SetTasksPerPass(10);
        calc.RunTasks();  // the pushes' queue entries
        const auto idle_start = steady::now();
        calc.RunTasks();
        const double idle_s = Seconds(idle_start);

        const double before_mib = ResidentMiB();
        calc.RemoveAllTasks();
        const double parked_mib = ResidentMiB();

        state.SetIterationTime(service_s);
        state.counters["tasks"] = tasks;
        state.counters["service_us_per_task"] = service_s / tasks * 1e6;
        state.counters["direct_us_per_task"] = direct_s / tasks * 1e6;
        state.counters["service_to_direct"] = service_s / direct_s;
        state.counters["mark_ns_per_event"] = mark_s / static_cast<double>(Market().symbols.size()) * 1e9;
        state.counters["lookup_ns_per_symbol"] = lookup_s / static_cast<double>(Market().symbols.size()) * 1e9;
        state.counters["mark_to_lookup"] = mark_s / lookup_s;
        state.counters["passes_for_the_push"] = passes;
        state.counters["idle_pass_ms"] = idle_s * 1e3;
        state.counters["rss_mib_active"] = before_mib;
        state.counters["rss_mib_parked"] = parked_mib;
        DrainEvents();
    }
}
BENCHMARK(BM_MatrixTasks)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
