// IMPORT: another formula evaluated by a nested calculator over the own or another symbol's and
// period's bars, its visible lines copied into this calculation's registers.
#include <boost/make_shared.hpp>

#include "data/xlago_tadata.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/calc/date_group.h"
#include "formula/compiler/period_codes.h"

namespace {

// A data object of the own data's kind for another symbol or period, read from the own first bar's
// date; null when it holds no bars.
boost::shared_ptr<XTAData> ReadImportData(const XTAData& own, const symbol_info& symbol, unsigned short period) {
  boost::shared_ptr<XTAData> data(own.XDataType() == 1 ? new XLAgoTAData() : new XTAData());
  data->m_symbol = symbol;
  data->m_nType = period;
  data->m_divMode = own.m_divMode;
  data->Initialize();
  // The dividend records: without them adjusted prices would stay unadjusted.
  data->ReadSymbolInfo();
  data->ReadHistoryDataByDate(own.GetDateTimeBuffer()[0].get_date(), 0);
  if (data->GetSize() <= 0) return nullptr;
  return data;
}

// In replay mode an imported series must reach no further than the own last bar: its bars from
// that date on are cut and rebuilt from the target's 1-minute bars up to the own last bar's time.
class SimulatedRebuild {
 public:
  SimulatedRebuild(XTAData& data, const qen::xdatetime& last) : m_data(data), m_last(last) {}

  void Run() {
    const int size = m_data.GetSize();
    const int cut = XTAData::SearchDate(m_data.GetDateTimeBuffer(), size, m_last.get_date(), 1);
    if (cut < 0 || cut >= size) return;
    m_data.Resize(cut);

    XTAData minutes;
    minutes.m_symbol = m_data.m_symbol;
    minutes.m_nType = 1;
    minutes.m_divMode = m_data.m_divMode;
    minutes.Initialize();
    minutes.ReadSymbolInfo();
    minutes.ReadHistoryDataByDate(m_last.get_date(), 0);
    const qen::xdatetime* times = minutes.GetDateTimeBuffer();
    if (!times || times[0].get_date() != m_last.get_date()) return;
    for (int k = 0; k < minutes.GetSize() && times[k] <= m_last; ++k) Merge(minutes, k);
  }

 private:
  // Whether minute bar `t` belongs to the last rebuilt bar.
  bool JoinsLastBar(const qen::xdatetime& t) const {
    const int size = m_data.GetSize();
    if (size == 0) return false;
    const unsigned short period = m_data.m_nType;
    const bool minute_period = taf::IsMinutePeriod(period);
    const qen::xdatetime& last = m_data.m_vDatetime[size - 1];
    if (!taf::SameDateGroup(minute_period ? 101 : period, last.get_date(), t.get_date())) return false;
    if (!minute_period) return true;
    const int slot = period >= 1 && period <= 6 ? taf::PeriodMinutes(period) : 1;
    return QuoApi::GetMinPosByTradeTime(m_data.m_symbol, last.get_time()) / slot ==
           QuoApi::GetMinPosByTradeTime(m_data.m_symbol, t.get_time()) / slot;
  }

  void Merge(const XTAData& minutes, int k) {
    const qen::xdatetime& t = minutes.m_vDatetime[k];
    if (JoinsLastBar(t)) {
      const int i = m_data.GetSize() - 1;
      m_data.m_bufHigh[i] = std::max(m_data.m_bufHigh[i], minutes.m_bufHigh[k]);
      m_data.m_bufLow[i] = std::min(m_data.m_bufLow[i], minutes.m_bufLow[k]);
      m_data.m_bufClose[i] = minutes.m_bufClose[k];
      m_data.m_bufVolume[i] += minutes.m_bufVolume[k];
      m_data.m_bufAmount[i] += minutes.m_bufAmount[k];
      m_data.m_vDatetime[i] = t;
      return;
    }
    const int i = m_data.GetSize();
    m_data.Resize(i + 1);
    m_data.CopyData(i, minutes, k);
    m_data.m_vDatetime[i] = t;
  }

  XTAData& m_data;
  qen::xdatetime m_last;
};

}  // namespace

bool TAF_Calculator::ExecImport(const TAF_ImportInfo& import) {
  if (!import.result || !m_pSymbolData || !m_pContext) return false;
  const XTAData& own = *m_pSymbolData;
  if (own.GetSize() <= 0 || !own.GetDateTimeBuffer()) return true;

  std::vector<double> arguments;
  for (int r : import.arguments) {
    if (r < 0 || r >= m_nRegisterCount) return false;
    arguments.push_back(Register(r)[0]);
  }

  symbol_info symbol = own.m_symbol;
  unsigned short period = own.m_nType;
  if (import.cross_symbol >= 0 && static_cast<size_t>(import.cross_symbol) < m_pResult->cross_symbols.size() &&
      !ParseSuffix(m_pResult->cross_symbols[static_cast<size_t>(import.cross_symbol)], symbol, period))
    return false;

  TAF_Context context;
  context.m_strName = import.name;
  context.m_nLocalOnly = m_pContext->m_nLocalOnly;
  context.m_bSimulated = m_pContext->m_bSimulated;
  const bool own_data = symbol == own.m_symbol && period == own.m_nType;
  if (own_data) {
    context.m_pSymbolData = m_pContext->m_pSymbolData;
    context.m_pSymbolMemory = m_pContext->m_pSymbolMemory;
  } else {
    context.m_pSymbolData = ReadImportData(own, symbol, period);
    if (!context.m_pSymbolData) return false;
    context.m_pSymbolMemory = boost::make_shared<XTAMemory>();
    context.m_pSymbolMemory->m_symbol = symbol;
    context.m_pSymbolMemory->ReadMemoryData(0);
    if (m_pContext->m_bSimulated)
      SimulatedRebuild(*context.m_pSymbolData, own.GetDateTimeBuffer()[own.GetSize() - 1]).Run();
  }

  TAF_Calculator nested;
  TAF_StudyData lines;
  if (!nested.CalcStudyFormula(&context, arguments, import.result.get(), &lines)) return false;

  const XTAData& data = *context.m_pSymbolData;
  const bool same_bars = own_data && data.GetSize() == m_nBarCount;
  const unsigned count = static_cast<unsigned>(m_nBarCount);
  int copied = 0;
  for (const TAF_DrawInfo& info : import.result->line_infos) {
    if (copied >= import.line_count) break;
    if (!info.name.empty() && info.name[0] == '@') continue;
    const int r = import.first_register + copied++;
    if (r < 0 || r >= m_nRegisterCount) return false;
    double* out = Register(r);
    _ClearBuff(count, out);
    const double* values = lines.Line(info.output_number);
    if (!values) continue;
    if (same_bars)
      std::copy_n(values, count, out);
    else
      AlignValue(data.m_nType, data.GetDateTimeBuffer(), values, static_cast<unsigned>(lines.m_nBarCount), out);
  }
  return true;
}
