// A screening run of 5,000 stocks (1,000 day bars each) by a plan of three conditions asked with
// And: the shipped selection formula and the shipped trading formula, each over the last 3 bars,
// then a quote condition. Measured in symbols per second: the selector on 1, 2, 4 and 8 worker
// threads, and a direct loop that reads the same bars, runs the same calculator and makes the
// same decisions on the benchmark's thread.
#include <benchmark/benchmark.h>

#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_selector.h"
#include "app/alerts/tas_ta_study.h"
#include "app/formulas/calc/bar_reader.h"
#include "app/formulas/store/formula_store.h"
#include "app/formulas/store/taf_file.h"
#include "base/common/text_codec.h"
#include "base/recordset.h"
#include "bench/app/formulas/bench_market.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/calc/study_data.h"

#include <boost/serialization/singleton.hpp>

#include <chrono>
#include <thread>

namespace {

// The same screening decision is timed in two ways over one market and one formula store.
// ScreeningRun gives a plan of three conditions to the selector, starts it and waits for its
// workers; DirectLoop asks the equivalent questions itself, one stock after another. Ready must
// have succeeded before anything else here is used, because the plan and the direct formulas read
// parameters and compiled results from the store. Both report a rate and the number of stocks
// selected, so a difference in decisions shows beside the difference in speed.
TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

// The formula names are written as wide literals and converted, because the store is asked for
// them in GBK.
std::string Gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

const std::string& SelectFormula()
{
    static const std::string name = Gbk(L"均线金叉");
    return name;
}
const std::string& TradeFormula()
{
    static const std::string name = Gbk(L"MACD买卖");
    return name;
}

// The market with the shipped formulas in the store, once per process.
bool Ready()
{
    // The outcome is kept for the process, failure included: a failed import is not tried again,
    // and every later benchmark is skipped too.
    static const bool ready = [] {
        if (!formula_bench::Market().ready) return false;
        std::vector<TAF_StudyPtr> studies;
        if (!TAF_File().ImportStudies(std::string(QEN_SOURCE_DIR) + "/app/install/TAF/SysTA.taf", studies)) return false;
        for (const auto& s : studies) Store().AddStudy(s);
        TAF_CompileResultPtr compiled;
        // Asking for both compiled results here makes a formula that does not compile fail the
        // setup and not the measurement.
        return Store().GetCompileResult(SelectFormula(), compiled) && Store().GetCompileResult(TradeFormula(), compiled);
    }();
    return ready;
}

// The name must already be in the store, since the study found is used without a check. The values
// keep the order in which the formula declares its parameters.
std::vector<double> Defaults(const std::string& name)
{
    TAF_StudyPtr study;
    Store().FindStudy(name, study);
    std::vector<double> values;
    for (const TAF_StudyParam& p : study->params) values.push_back(p.defaultValue);
    return values;
}

// Makes new condition objects on each call, so runs with different thread counts do not share any.
std::vector<TAS_StudyPtr> Plan()
{
    auto select = std::make_shared<TAS_TAStudy>(SelectFormula(), kStudyKindFormula);
    select->SetDays(3);
    select->SetCalcType(kCalcSelect);
    select->SetParams(Defaults(SelectFormula()));
    auto trade = std::make_shared<TAS_TAStudy>(TradeFormula(), kStudyKindFormula);
    trade->SetDays(3);
    trade->SetCalcType(kCalcTrade);
    trade->SetParams(Defaults(TradeFormula()));
    auto price = std::make_shared<TAS_Memory>(Gbk(L"现价(元)"), kStudyKindQuote);
    // PriceAboveZero is the direct loop's counterpart and reads the same item 103; change the two
    // together or the selected counts stop being comparable.
    price->SetItem(103);
    price->SetOp(kStudyOpGreater);
    return {select, trade, price};
}

void ScreeningRun(benchmark::State& state)
{
    if (!Ready()) {
        state.SkipWithError("the market could not be built");
        return;
    }
    const std::vector<symbol_info>& symbols = formula_bench::Market().symbols;
    // The benchmark argument, 1, 2, 4 or 8, is the number of worker threads. The selector is built
    // and given its plan and candidates once, and then restarted in each iteration.
    TAS_Selector selector(nullptr, static_cast<int>(state.range(0)));
    for (const TAS_StudyPtr& condition : Plan()) selector.AddCondition(condition);
    selector.SetCandidates(symbols);
    size_t selected = 0;
    for (auto _ : state) {
        // Start returns while the run is still going, so the loop below polls every 200
        // microseconds and the results are read only after it has ended.
        selector.Start();
        while (selector.IsRunning()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::vector<symbol_info> results;
        selector.GetResults(results);
        selected = results.size();
        // Takes out whatever messages the run left, so they do not pile up from one iteration to
        // the next.
        for (std::string line; selector.PopMessage(line);) {
        }
    }
    // The library divides a rate counter by the elapsed time, so the total over all iterations is
    // given: 5,000 stocks in 4 iterations taking 2 seconds report 10,000 symbols/s.
    state.counters["symbols/s"] =
        benchmark::Counter(static_cast<double>(symbols.size()) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["selected"] = static_cast<double>(selected);
}

// The same decisions without the selector: bars read, the calculator run, the last 3 bars tested.
class DirectFormula {
public:
    // Fetches the default parameters and the compiled formula once, so a timed pass does no store
    // lookups.
    DirectFormula(const std::string& name, int calc) : m_name(name), m_calc(calc), m_params(Defaults(name))
    {
        Store().GetCompileResult(name, m_compiled);
    }

    // Reads the stock's bars and snapshot, runs the compiled formula over them and looks for a
    // non-zero value among the newest bars. Missing history or a failed calculation counts as not
    // holding. The calculator and the output buffers are reused between stocks, so one object must
    // not be used by two threads at once.
    bool Holds(const symbol_info& symbol)
    {
        const auto bars = taf_calc::MakeBars(symbol, 101, {1, {}}, false);
        if (!bars->ReadHistoryData(720, 0) || bars->GetSize() <= 0) return false;
        const auto snapshot = taf_calc::MakeSnapshot(symbol);
        snapshot->ReadMemoryData(0);
        TAF_Context context;
        context.m_strName = m_name;
        context.m_pSymbolData = bars;
        context.m_pSymbolMemory = snapshot;
        // The output still holds the previous stock's lines and has to be emptied before the next
        // calculation.
        m_out.Clear();
        if (!m_calculator.CalcStudyFormula(&context, m_params, m_compiled.get(), &m_out)) return false;
        const int n = m_out.m_nBarCount;
        const double* line = m_calc == kCalcSelect ? m_out.m_bufSelect.data() : m_out.m_bufBuySell.data();
        const int window = m_calc == kCalcSelect ? 3 : 1;
        // Scans back from the newest bar. With 1,000 bars a selection formula tests indexes 999,
        // 998 and 997, while a trading formula tests 999 alone. The i >= 0 test covers stocks with
        // fewer bars than the window.
        for (int i = n - 1; i >= 0 && i > n - 1 - window; --i)
            if (taf::ClampToInt32(line[i]) != 0) return true;
        return false;
    }

private:
    std::string m_name;
    int m_calc;
    std::vector<double> m_params;
    TAF_CompileResultPtr m_compiled;
    TAF_Calculator m_calculator;
    TAF_StudyData m_out;
};

bool PriceAboveZero(const symbol_info& symbol)
{
    qen::rs::recordset rs;
    // A non-zero return is a failure. Only one item is requested, so its value sits in row 0,
    // field 0; a failed call, an empty answer or an unreadable field all count as not above zero.
    if (QuoApi::GetMemoryRecordsetByItemno(rs, symbol, {103}) != 0 || rs.get_reccount() < 1) return false;
    double price = 0;
    return rs.get_field(0, 0).get(price) && price > 0;
}

void DirectLoop(benchmark::State& state)
{
    if (!Ready()) {
        state.SkipWithError("the market could not be built");
        return;
    }
    const std::vector<symbol_info>& symbols = formula_bench::Market().symbols;
    DirectFormula select(SelectFormula(), kCalcSelect), trade(TradeFormula(), kCalcTrade);
    size_t selected = 0;
    for (auto _ : state) {
        selected = 0;
        for (const symbol_info& s : symbols) {
            // Stocks with status 4 are passed over before any bars are read, yet they still count
            // in the symbols/s rate.
            if (QuoApi::GetSymbolStatus(s) == 4) continue;
            // The order saves work: the trading formula is calculated only for stocks the
            // selection formula accepts, and the price is read only when both hold.
            if (select.Holds(s) && trade.Holds(s) && PriceAboveZero(s)) ++selected;
        }
    }
    state.counters["symbols/s"] =
        benchmark::Counter(static_cast<double>(symbols.size()) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["selected"] = static_cast<double>(selected);
}

BENCHMARK(DirectLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall-clock time is needed because the work is done on the selector's threads; the CPU time of
// the benchmark's own thread would miss it.
BENCHMARK(ScreeningRun)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
