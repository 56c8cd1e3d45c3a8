/*
 * Asks a formula's output whether it signalled for a symbol. Construction fetches the formula
 * record and its compiled form; each evaluation then reads bars and a quote snapshot, runs the
 * calculator into the reused result record and scans one output buffer from the tested bars
 * backwards. Whatever is lacking on the way, such as the formula, the bars or a calculation
 * result, makes the condition not hold instead of raising an error.
 */
#include "app/alerts/tas_ta_study.h"

#include "app/alerts/periods/period_names.h"
#include "app/formulas/calc/bar_reader.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calc_values.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/calc/study_data.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

// Bars read for one evaluation; with a date range, this many more before its begin date.
constexpr int kBarsRead = 720;

TAF_Manager& Formulas() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

std::string Gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

}  // namespace

TAS_TAStudy::TAS_TAStudy(const std::string& name, int32_t type)
    : TAS_Study(name, type), m_result(std::make_unique<TAF_StudyData>()), m_calculator(std::make_unique<TAF_Calculator>())
{
    // The compiled form is asked for only when the record was found, so an unknown name leaves
    // m_compiled null; Evaluate and Describe test both pointers before using them.
    if (Formulas().FindStudy(name, m_formula)) Formulas().GetCompileResult(name, m_compiled);
}

// The copy shares the formula record and its compiled form, which calculations only read, and
// gets a calculator and a result record of its own.
TAS_TAStudy::TAS_TAStudy(const TAS_TAStudy& other)
    : TAS_Study(other),
      m_hisType(other.m_hisType),
      m_days(other.m_days),
      m_calcType(other.m_calcType),
      m_params(other.m_params),
      m_formula(other.m_formula),
      m_compiled(other.m_compiled),
      m_result(std::make_unique<TAF_StudyData>()),
      m_calculator(std::make_unique<TAF_Calculator>()),
      m_begin(other.m_begin),
      m_end(other.m_end),
      m_drvmode(other.m_drvmode)
{
}

TAS_TAStudy::~TAS_TAStudy() = default;

int TAS_TAStudy::GetStudyType() const { return kStudyClassFormula; }

TAS_StudyPtr TAS_TAStudy::Clone() const { return TAS_StudyPtr(new TAS_TAStudy(*this)); }

// Replaces only this object's pointer. A clone holds a pointer of its own and has to be reloaded
// itself.
bool TAS_TAStudy::Reload() { return Formulas().GetCompileResult(GetName(), m_compiled); }

void TAS_TAStudy::SetDateRange(const qen::xdate& begin, const qen::xdate& end)
{
    m_begin = begin;
    m_end = end;
}

std::string TAS_TAStudy::Describe() const
{
    // The record is tested first because the last line reads its description.
    if (!m_formula) return Gbk(L"指标读取失败");
    if (!m_compiled) return Gbk(L"指标编译失败");
    std::string text;
    if (!m_params.empty()) {
        text = "(";
        for (size_t i = 0; i < m_params.size(); ++i) {
            if (i) text += ",";
            // Values are cut to whole numbers for display only: 2.5 shows as 2, while the
            // calculation still gets 2.5.
            text += qen::str::format("%d", static_cast<int>(m_params[i]));
        }
        text += ") ";
    }
    text += GetHisTypeName(m_hisType);
    text += qen::str::format(Gbk(L" 近%d周期内满足 ").c_str(), m_days);
    return text + m_formula->description;
}

bool TAS_TAStudy::Evaluate(const symbol_info& symbol, std::string& text)
{
    if (!m_formula || !m_compiled) return false;
    // A formula that gained or lost parameters since the condition was stored runs with its
    // defaults, and keeps them.
    if (m_params.size() != m_formula->params.size()) {
        // A condition whose parameters were never set also comes through here, as its list is
        // empty: with a formula of two parameters, 0 differs from 2 and both defaults are stored.
        // Describe therefore shows them only after a first evaluation. A clone stores them in its
        // own list, not in the original's.
        m_params.clear();
        for (const TAF_StudyParam& p : m_formula->params) m_params.push_back(p.defaultValue);
    }

    DividenMode mode;
    mode.mode = static_cast<uint8_t>(m_drvmode);
    const boost::shared_ptr<XTAData> bars = taf_calc::MakeBars(symbol, m_hisType, mode, false);
    const boost::shared_ptr<XTAMemory> snapshot = taf_calc::MakeSnapshot(symbol);

    // With just one of the two dates set, the condition behaves as if it had no range.
    const bool ranged = !m_begin.isempty() && !m_end.isempty();
    int count = kBarsRead;
    if (ranged) {
        int held = 0;
        if (QuoApi::GetHistoryCount(held, symbol, m_hisType) >= 100) return false;
        const int begin = QuoApi::GetHistoryPosByDate(symbol, m_hisType, m_begin);
        // Reads from 720 bars before the begin date up to the newest bar, but never asks for fewer
        // than 720. With 3000 bars held and the begin date at 2500, that is 3000 - 1780 = 1220
        // bars; with it at 300, the start is held at 0 and all 3000 are read. A position of -1
        // keeps the plain 720.
        if (begin != -1) count = std::max(held - std::max(begin - kBarsRead, 0), kBarsRead);
    }
    if (!bars->ReadHistoryData(count, 0) || bars->GetSize() <= 0) return false;
    snapshot->ReadMemoryData(0);

    TAF_Context context;
    context.m_strName = GetName();
    context.m_pSymbolData = bars;
    context.m_pSymbolMemory = snapshot;
    // The record still holds the output of the previous evaluation, perhaps for another symbol, so
    // it is emptied before the calculator fills it.
    m_result->Clear();
    if (!m_calculator->CalcStudyFormula(&context, m_params, m_compiled.get(), m_result.get())) return false;
    const int n = m_result->m_nBarCount;
    if (n <= 0) return false;

    // Without a range only the last bar is an end point: with n = 720 and a window of 3, bars 719,
    // 718 and 717 are tested.
    int start = n - 1;
    int end = n - 1;
    if (ranged) {
        // Both dates are looked up in the bars just read, whose positions also index the output
        // buffers. The loop's m < n guards the case of fewer calculated bars than read ones.
        start = XTAData::SearchDate(bars->GetDateTimeBuffer(), bars->GetSize(), m_begin, 1);
        end = XTAData::SearchDate(bars->GetDateTimeBuffer(), bars->GetSize(), m_end, 1);
        if (end < start) return false;
    }

    const double* select = m_result->m_bufSelect.data();
    const double* alert = m_result->m_bufAlert.data();
    const double* trade = m_result->m_bufBuySell.data();
    // Only SELECT looks back over m_days; ALERT and BUY/SELL test the end point alone. In a range,
    // the window of the first bar can reach m_days - 1 bars before the begin date.
    const int window = m_calcType == kCalcSelect ? m_days : 1;
    for (int m = start; m <= end && m < n; ++m) {
        // Bars before the first one are not there to be tested: the window stops at bar 0, and
        // the later bars of a range are still tried.
        for (int i = m; i > m - window && i >= 0; --i) {
            switch (m_calcType) {
            case kCalcSelect:
                if (taf::ClampToInt32(select[i]) != 0) return true;
                break;
            case kCalcAlert: {
                const int32_t v = taf::ClampToInt32(alert[i]);
                // The ALERT output holds an index into the result's strings, so 0 is a real alert,
                // and a negative or too large value means none on this bar.
                if (v >= 0 && static_cast<size_t>(v) < m_result->m_vStrings.size()) {
                    text = m_result->m_vStrings[static_cast<size_t>(v)];
                    return true;
                }
                break;
            }
            case kCalcTrade:
                if (taf::ClampToInt32(trade[i]) != 0) {
                    // The sign gives the side: above zero is a buy, below zero a sell.
                    text = Gbk(trade[i] > 0 ? L"买" : L"卖");
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    return false;
}
