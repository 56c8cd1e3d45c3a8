/*
 * Prepares the bar and snapshot objects a formula reads, runs the formula over them and answers
 * small questions about periods and line colours. Objects can be made new or, through the thread's
 * Workspace, set up again for each symbol; both ways go through the same set-up functions, so a
 * calculation starts from the same state. The caller reads the data between set-up and Calculate.
 */
#include "app/formulas/calc/bar_reader.h"

#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/calc/study_data.h"

#include <boost/make_shared.hpp>

namespace taf_calc {

void SetUpBars(XTAData& bars, const symbol_info& symbol, uint16_t period, const DividenMode& mode, bool history_only)
{
    // What a symbol's reads set is put back as a new object has it; the bar count and the range
    // the history was read at above all: a read that finds bars enough over the same range keeps
    // the bars it holds, which would be the symbol's before.
    bars.Clear();
    // A member of XTAData that a read fills in needs its reset here too, or a reused object
    // carries it over to the next symbol.
    bars.Resize(0);
    bars.m_nLAgoYear = 0;
    bars.m_loadedRange = date_range_t();
    bars.m_nHisCount = 0;
    bars.m_csName.clear();
    bars.m_bIndex = false;
    bars.m_nPriceDigit = 2;
    bars.m_nVolUnit = 100;
    bars.m_tmMemory = qen::xtime();
    bars.m_vDividend.clear();
    bars.m_vAllvoData.clear();
    bars.m_vAuxDouble.clear();
    bars.m_vAuxInt.clear();
    bars.m_symbol = symbol;
    bars.m_nType = period;
    bars.m_divMode = mode;
    bars.m_bHistoryOnly = history_only;
    bars.Initialize();
    // Takes no argument, so the symbol has to be in the object by now.
    bars.ReadSymbolInfo();
}

boost::shared_ptr<XTAData> MakeBars(const symbol_info& symbol, uint16_t period, const DividenMode& mode,
                                    bool history_only)
{
    auto bars = boost::make_shared<XTAData>();
    SetUpBars(*bars, symbol, period, mode, history_only);
    return bars;
}

void SetUpSnapshot(XTAMemory& snapshot, const symbol_info& symbol)
{
    snapshot.m_symbol = symbol;
    snapshot.Clear();
}

boost::shared_ptr<XTAMemory> MakeSnapshot(const symbol_info& symbol)
{
    auto snapshot = boost::make_shared<XTAMemory>();
    SetUpSnapshot(*snapshot, symbol);
    return snapshot;
}

bool Calculate(const std::string& formula, const boost::shared_ptr<XTAData>& bars,
               const boost::shared_ptr<XTAMemory>& snapshot, const std::vector<double>& params,
               TAF_CompileResult& compiled, TAF_StudyData& out)
{
    // This calculator lives for one call; callers that run many symbols pass their own to the
    // other overload.
    TAF_Calculator calculator;
    return Calculate(formula, bars, snapshot, params, compiled, out, calculator);
}

bool Calculate(const std::string& formula, const boost::shared_ptr<XTAData>& bars,
               const boost::shared_ptr<XTAMemory>& snapshot, const std::vector<double>& params,
               TAF_CompileResult& compiled, TAF_StudyData& out, TAF_Calculator& calculator)
{
    TAF_Context context;
    context.m_strName = formula;
    context.m_pSymbolData = bars;
    context.m_pSymbolMemory = snapshot;
    // A reused output still holds the previous symbol's columns; they are dropped before the run,
    // so a failure does not leave them behind.
    out.Clear();
    return calculator.CalcStudyFormula(&context, params, &compiled, &out);
}

Workspace::Workspace()
    : bars(boost::make_shared<XTAData>()),
      snapshot(boost::make_shared<XTAMemory>()),
      data(std::make_unique<TAF_StudyData>()),
      calculator(std::make_unique<TAF_Calculator>())
{
}

// Defined here because the header only declares the types that the unique_ptr members must delete.
Workspace::~Workspace() = default;

Workspace& ThreadWorkspace()
{
    // Made at a thread's first call and kept until the thread ends, so no lock is needed as long
    // as the reference stays on its thread. The next calculation there overwrites the contents, so
    // copy out what must last.
    thread_local Workspace workspace;
    return workspace;
}

int32_t LineColor(const TAF_CompileResult& compiled, size_t line, int32_t fallback)
{
    if (line >= compiled.line_infos.size() || compiled.line_infos[line].colors.empty()) return fallback;
    return compiled.line_infos[line].colors.front();
}

bool IsMinutePeriod(uint16_t period) { return (period >= 1 && period <= 6) || (period >= 1000 && period <= 1999); }

// Period 203 is intraday but not a minute period; the tagging calculation uses that difference to
// choose which data to request.
bool IsIntradayPeriod(uint16_t period) { return IsMinutePeriod(period) || (period >= 201 && period <= 204); }

}  // namespace taf_calc
