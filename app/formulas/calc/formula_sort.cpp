#include "app/formulas/calc/formula_sort.h"

#include "app/formulas/calc/bar_reader.h"
#include "app/formulas/calc/sort_values.h"
#include "app/formulas/store/formula_store.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "formula/calc/context.h"
#include "formula/compiler/compile_result.h"

#include <algorithm>
#include <cmath>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

struct SortPair {
    symbol_info symbol;
    double value = 0;
    bool valid = false;
};

}  // namespace

TAF_Sort::TAF_Sort(const std::string& formula, uint16_t period, const DividenMode& mode)
    : m_formula(formula), m_period(period), m_divMode(mode)
{
}

TAF_Sort::~TAF_Sort() = default;

bool TAF_Sort::CalcValue(const symbol_info& symbol, double& value, const std::vector<double>& params)
{
    auto bars = taf_calc::MakeBars(symbol, m_period, m_divMode, m_historyOnly != 0);
    auto snapshot = taf_calc::MakeSnapshot(symbol);
    if (!bars->ReadHistoryData(TAF_SortValues::kBars, 1) || bars->GetSize() <= 0) return false;
    snapshot->ReadMemoryData(0);
    TAF_Context context;
    context.m_strName = m_formula;
    context.m_pSymbolData = bars;
    context.m_pSymbolMemory = snapshot;
    m_data.Clear();
    if (!m_calculator.CalcStudyFormula(&context, params, m_compiled.get(), &m_data)) return false;
    if (m_data.m_nBarCount <= 0 || m_data.m_bufSort.size() < static_cast<size_t>(m_data.m_nBarCount)) return false;
    value = m_data.m_bufSort[static_cast<size_t>(m_data.m_nBarCount - 1)];
    return true;
}

bool TAF_Sort::Sort(const std::vector<symbol_info>& in, std::vector<symbol_info>& out)
{
    out.clear();
    if (in.empty()) return false;
    if (!Store().FindStudy(m_formula, m_study) || !(m_study->flags & kStudySort)) return false;
    // The flag word may be older than the source: the compiled form decides.
    if (!Store().CompileStudy(m_study, m_compiled) || !m_compiled || !(m_compiled->function_flags & kStudySort))
        return false;
    std::vector<double> params = m_params;
    if (params.empty()) Store().GetStudyParams(m_formula, kUsageKLine, params, m_period);

    TAF_SortValues* kept = m_kept && TAF_SortValues::Keepable(*m_compiled, m_period) ? m_kept : nullptr;
    if (kept) kept->Begin(m_formula, m_study->source, params, m_period, m_divMode, m_historyOnly != 0);

    std::vector<SortPair> pairs;
    pairs.reserve(in.size());
    for (const symbol_info& symbol : in) {
        SortPair pair{symbol};
        if (!kept || !kept->Find(symbol, pair.valid, pair.value)) {
            // The calculator marks a missing value with DBL_MAX, DBL_MIN or a NaN: none is a rank.
            pair.valid = CalcValue(symbol, pair.value, params) && !TAF_Calculator::IsInvalid(pair.value) &&
                         !std::isnan(pair.value);
            if (kept) kept->Store(symbol, pair.valid, pair.value);
        }
        pairs.push_back(std::move(pair));
    }
    // A total order: valid values ascending, then every symbol without a value.
    std::stable_sort(pairs.begin(), pairs.end(), [](const SortPair& a, const SortPair& b) {
        if (a.valid != b.valid) return a.valid;
        return a.valid && a.value < b.value;
    });
    for (const SortPair& p : pairs) out.push_back(p.symbol);
    return true;
}
