// VALUE(NAME): a cloud value series of the own symbol, read only through the cloud facade (the
// name is the server's key and never becomes part of a path).
#include <string>

#include "data/xtadata.h"
#include "dmc/CloudApi.h"
#include "dmc/NetApi.h"
#include "formula/calc/calc_proc_table.h"

namespace {

// "X.HIS": a history; ".HIS" alone (or any other name) is the latest value.
bool NamesHistory(const std::string& name) {
  static const std::string suffix = ".HIS";
  return name.size() >= suffix.size() + 1 && name.rfind(suffix) == name.size() - suffix.size();
}

}  // namespace

void TAF_Calculator::_CalcValueHistory(unsigned count, double* out, const std::string& name) {
  const symbol_info& symbol = m_pSymbolData->m_symbol;
  const uint16_t period = m_pSymbolData->m_nType;
  NetApi::RequestCValueHistory(symbol, name, period, static_cast<uint32_t>(ClampToInt(count * 1.5, 0, UINT32_MAX)),
                              false);
  NetApi::RequestNewCValueMinbase(symbol, name, period);

  qen::block<dmvalue_t> records;
  const qen::xdate first = m_pSymbolData->GetDateTimeBuffer()[0].get_date();
  if (CloudApi::GetValueHistoryByDate(symbol, name, period, records, first) != 0 || records.size() == 0) return;
  TAF_ScratchArray values(*this, records.size());
  if (!values) return;
  m_vScratchTimes.clear();
  for (size_t r = 0; r < records.size(); ++r) {
    if (records[r].date == 0) continue;  // an empty record
    values.data()[m_vScratchTimes.size()] = records[r].value;
    m_vScratchTimes.emplace_back(qen::xdate(records[r].date), qen::xtime(records[r].time));
  }
  AlignValue(period, m_vScratchTimes.data(), values.data(), static_cast<unsigned>(m_vScratchTimes.size()), out);
}

void TAF_Calculator::_CalcValueLatest(unsigned count, double* out, const std::string& name) {
  dmvalue_t latest;
  if (CloudApi::GetLatestValue(m_pSymbolData->m_symbol, name, m_pSymbolData->m_nType, &latest) != 0) return;
  std::fill_n(out, count, static_cast<double>(latest.value));
}

bool TAF_Calculator::CalcProc_Value(unsigned count, double* out, double* const in[5]) {
  if (!m_pSymbolData || !m_pSymbolData->GetDateTimeBuffer()) return true;
  const std::string name = GetString(in[0][0]);
  if (NamesHistory(name))
    _CalcValueHistory(count, out, name);
  else
    _CalcValueLatest(count, out, name);
  return true;
}
