// Per-record values of an analysis history of another period placed on the own bars.
#include <algorithm>

#include "data/xtadata.h"
#include "data/xtayun_history.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calculator.h"
#include "formula/compiler/period_codes.h"

bool TAF_Calculator::_AlignHistoryValuesDiffPeriod(XTAYunHistory* history, const double* values, unsigned count,
                                                   double* out) {
  _ClearBuff(count, out);
  if (!m_pSymbolData || !history || !values) return false;
  const size_t n = history->m_vDatetime.size();
  const qen::xdatetime* own = m_pSymbolData->GetDateTimeBuffer();
  if (n == 0 || static_cast<size_t>(history->GetSize()) != n || !own) return false;
  const qen::xdatetime* times = history->m_vDatetime.data();
  const size_t bars = std::min<size_t>(count, static_cast<size_t>(m_pSymbolData->GetSize()));
  const bool by_date = taf::ClassifyPeriod(history->m_nType) == taf::PeriodKind::kDay;
  const uint16_t longer = std::max(m_pSymbolData->m_nType, history->m_nType);
  const int slot = longer >= 2 && longer <= 6 ? taf::PeriodMinutes(longer) : 1;
  const symbol_info& symbol = m_pSymbolData->m_symbol;
  // The last record (today's live one) also stands for the bars of its trading-minute slot.
  auto in_last_slot = [&](size_t i, const qen::xdatetime& bar) {
    if (i + 1 != n || times[i].get_date() != bar.get_date()) return false;
    const int bar_pos = QuoApi::GetMinPosByTradeTime(symbol, bar.get_time());
    const int entry_pos = QuoApi::GetMinPosByTradeTime(symbol, times[i].get_time());
    return (bar_pos + slot) / slot == (entry_pos + 1) / slot;
  };
  size_t i = 0;  // a match keeps the cursor: the next bar may take the same record
  for (size_t b = 0; b < bars; ++b) {
    if (b > 0) out[b] = out[b - 1];
    for (; i < n; ++i) {
      const bool match = by_date ? times[i].get_date() == own[b].get_date() : times[i] == own[b];
      if (match) {
        out[b] = values[i];
        break;
      }
      const bool later = by_date ? times[i].get_date() > own[b].get_date() : times[i] > own[b];
      if (later) {
        if (!by_date && in_last_slot(i, own[b])) out[b] = values[i];
        break;
      }
    }
  }
  return true;
}
