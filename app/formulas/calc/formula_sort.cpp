/*
 * Ranks symbols by running one sort formula over each of them. Sort asks Values for the unranked
 * numbers; Values finds and compiles the formula, settles its parameters, then sets up the shared
 * bars for one symbol after another and takes either a kept value or a new one from CalcValue. The
 * bars, snapshot and study data are reused between symbols, so each has to be set up or cleared
 * before the next calculation, and one object cannot run two sorts at once.
 */
#include "app/formulas/calc/formula_sort.h"

#include "app/formulas/calc/bar_reader.h"
#include "app/formulas/calc/sort_values.h"
#include "app/formulas/store/formula_store.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "formula/calc/context.h"
#include "formula/compiler/compile_result.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

}  // namespace

TAF_Sort::TAF_Sort(const std::string& formula, uint16_t period, const DividenMode& mode)
    : m_formula(formula),
      m_bars(boost::make_shared<XTAData>()),
      m_snapshot(boost::make_shared<XTAMemory>()),
      m_period(period),
      m_divMode(mode)
{
}

TAF_Sort::~TAF_Sort() = default;

bool TAF_Sort::CalcValue(const symbol_info& symbol, double& value, const std::vector<double>& params)
{
    // Only the snapshot is set up here; the bars still carry the set-up Values made for this
    // symbol just before the call.
    taf_calc::SetUpSnapshot(*m_snapshot, symbol);
    if (!m_bars->ReadHistoryData(TAF_SortValues::kBars, 1) || m_bars->GetSize() <= 0) return false;
    m_snapshot->ReadMemoryData(0, m_snapshotRecord);
    TAF_Context context;
    context.m_strName = m_formula;
    context.m_pSymbolData = m_bars;
    context.m_pSymbolMemory = m_snapshot;
    m_data.Clear();
    if (!m_calculator.CalcStudyFormula(&context, params, m_compiled.get(), &m_data)) return false;
    // The value sits at index count - 1, so with 720 bars index 719 is read and a shorter buffer
    // has to be refused.
    if (m_data.m_nBarCount <= 0 || m_data.m_bufSort.size() < static_cast<size_t>(m_data.m_nBarCount)) return false;
    value = m_data.m_bufSort[static_cast<size_t>(m_data.m_nBarCount - 1)];
    return true;
}

bool TAF_Sort::Sort(const std::vector<symbol_info>& in, std::vector<symbol_info>& out)
{
    // Cleared before the input is read, so the two vectors must not be the same object.
    out.clear();
    std::vector<TAF_SortValue> values;
    if (!Values(in, values)) return false;
    // A total order: valid values ascending, then every symbol without a value.
    std::stable_sort(values.begin(), values.end(), [](const TAF_SortValue& a, const TAF_SortValue& b) {
        // Values 3, none, 1 come out as 1, 3, none. Two symbols without a value compare as equal
        // and keep their input order.
        if (a.valid != b.valid) return a.valid;
        return a.valid && a.value < b.value;
    });
    out.reserve(values.size());
    for (const TAF_SortValue& v : values) out.push_back(v.symbol);
    return true;
}

bool TAF_Sort::Values(const std::vector<symbol_info>& in, std::vector<TAF_SortValue>& out)
{
    out.clear();
    if (in.empty()) return false;
    if (!Store().FindStudy(m_formula, m_study) || !(m_study->flags & kStudySort)) return false;
    // The flag word may be older than the source: the compiled form decides.
    if (!Store().CompileStudy(m_study, m_compiled) || !m_compiled || !(m_compiled->function_flags & kStudySort))
        return false;
    std::vector<double> params = m_params;
    // Stored parameters are fetched only when SetParams gave none.
    if (params.empty()) Store().GetStudyParams(m_formula, kUsageKLine, params, m_period);

    TAF_SortValues* kept = m_kept && TAF_SortValues::Keepable(*m_compiled, m_period) ? m_kept : nullptr;
    // Has to come before the first Find, which would otherwise match values of another formula or
    // period.
    if (kept) kept->Begin(m_formula, m_study->source, params, m_period, m_divMode, m_historyOnly != 0);

    out.reserve(in.size());
    for (const symbol_info& symbol : in) {
        TAF_SortValue v{symbol};
        // The kept record and the calculation read the symbol's settings from the same set-up.
        taf_calc::SetUpBars(*m_bars, symbol, m_period, m_divMode, m_historyOnly != 0);
        if (!kept || !kept->Find(*m_bars, v.valid, v.value)) {
            // The calculator marks a missing value with DBL_MAX, DBL_MIN or a NaN: none is a rank.
            v.valid = CalcValue(symbol, v.value, params) && !TAF_Calculator::IsInvalid(v.value) && !std::isnan(v.value);
            // Store files the value under the record the failed Find has just read, so no other
            // Find may come between. A missing value is kept as well and is not calculated again
            // while the inputs stay the same.
            if (kept) kept->Store(symbol, v.valid, v.value);
        }
        out.push_back(std::move(v));
    }
    return true;
}
