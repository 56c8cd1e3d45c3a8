#include "app/formulas/calc/sort_values.h"

#include "data/ta_period.h"
#include "data/xtadata.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calculator.h"

namespace {

bool SortInputFailed(dmresult_t r) { return r >= 100; }

bool ReadsArgumentsAlone(int32_t id)
{
    // SORT and DRAWMATRIX write what their arguments give; the other rows that read nothing but
    // their arguments and the own bars say so themselves.
    constexpr int32_t kSort = 1285, kDrawMatrix = 1013;
    // OPEN, HIGH, LOW, CLOSE, VOL, AMOUNT: with no other symbol named, the own bars' columns.
    constexpr int32_t kFirstColumn = 1038, kLastColumn = 1043;
    if (id == kSort || id == kDrawMatrix || (id >= kFirstColumn && id <= kLastColumn)) return true;
    const TAF_CalcProcRow* row = TAF_Calculator::FindCalcProcRow(id);
    return row && row->from_arguments_alone;
}

// Into `out`, keeping its room: the record of one symbol after another is read into one place.
template <class T>
void SortInputBytes(std::string& out, const T* data, size_t count)
{
    out.assign(reinterpret_cast<const char*>(data), count * sizeof(T));
}

}  // namespace

TAF_SortValues::TAF_SortValues() : m_reader(std::make_unique<XTAData>()) {}

TAF_SortValues::~TAF_SortValues() = default;

bool TAF_SortValues::Keepable(const TAF_CompileResult& compiled, uint16_t period)
{
    // Intraday bars are made from today's minute records as well, which the record does not see.
    if (!ta_period::is_day_or_longer(period) || !compiled.imports.empty() || !compiled.cross_symbols.empty())
        return false;
    for (const TAF_CalcStep& step : compiled.steps)
        if (!ReadsArgumentsAlone(step.id)) return false;
    return true;
}

void TAF_SortValues::Begin(const std::string& formula, const std::string& source, const std::vector<double>& params,
                           uint16_t period, const DividenMode& mode, bool history_only)
{
    const bool same = formula == m_formula && source == m_source && params == m_params && period == m_period &&
                      mode.mode == m_mode.mode && mode.date == m_mode.date && history_only == m_historyOnly;
    if (same) return;
    m_kept.clear();
    m_formula = formula;
    m_source = source;
    m_params = params;
    m_period = period;
    m_mode = mode;
    m_historyOnly = history_only;
}

void TAF_SortValues::Read(const XTAData& bars, Inputs& out)
{
    const symbol_info& symbol = bars.m_symbol;
    XTAData& r = *m_reader;
    r.m_symbol = symbol;
    r.m_nType = m_period;
    r.m_divMode = m_mode;
    r.m_bHistoryOnly = m_historyOnly;
    out.range = date_range_t();
    out.count = 0;
    out.settlement = qen::xdate();
    if (SortInputFailed(QuoApi::GetHistoryRecoveryRange(symbol, m_period, out.range)) ||
        SortInputFailed(QuoApi::GetHistoryCount(out.count, symbol, m_period)))
        out.count = -1;
    out.settled = !SortInputFailed(QuoApi::GetSymbolSettlementDate(symbol, out.settlement));
    out.digits = bars.m_nPriceDigit;
    out.unit = bars.m_nVolUnit;
    out.index = bars.m_bIndex;
    SortInputBytes(out.dividends, bars.m_vDividend.data(), bars.m_vDividend.size());
    out.snapshot.clear();
    if (!m_historyOnly) ReadSnapshot(symbol, out.snapshot);
}

void TAF_SortValues::ReadSnapshot(const symbol_info& symbol, std::string& out)
{
    // The first read is the bars' own, which lays the record out with the items a bar is made
    // from; later reads fill that layout again, sparing a new record set for every symbol.
    bool read = false;
    if (!m_snapshot.is_valid()) {
        XTAData& r = *m_reader;
        r.m_rsMemory = qen::rs::recordset();
        read = r.ReadMemoryData(0, false);
        if (read) m_snapshot = r.m_rsMemory;
    } else {
        qen::xdate trade_date;
        read = !SortInputFailed(QuoApi::GetSymbolTradeDate(symbol, trade_date)) &&
               !SortInputFailed(QuoApi::GetMemoryRecordset(m_snapshot, symbol));
    }
    if (read && m_snapshot.get_reccount() > 0)
        SortInputBytes(out, m_snapshot.get_record_buffer(0), m_snapshot.get_recsize());
}

bool TAF_SortValues::Find(const XTAData& bars, bool& valid, double& value)
{
    const symbol_info& symbol = bars.m_symbol;
    Read(bars, m_read);
    const auto it = m_kept.find(symbol);
    if (it == m_kept.end() || !(it->second.inputs == m_read)) return false;
    // A symbol short of bars asks the server for more at every sort, kept value or not.
    if (m_read.range.count < kBars) NetApi::RequestHistory(symbol, m_period, kBars, true, false);
    valid = it->second.valid;
    value = it->second.value;
    return true;
}

void TAF_SortValues::Store(const symbol_info& symbol, bool valid, double value)
{
    m_kept[symbol] = Kept{m_read, valid, value};
}
