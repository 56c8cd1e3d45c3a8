// The chan-theory built-ins: each member hands its instruction to the keyword's body in
// formula/chan, with the calculator's library object, engine handle and bars.
#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "formula/builtins/chan_keywords.h"
#include "formula/calc/calc_proc_table.h"
#include "formula/calc/context.h"
#include "formula/chan/chan_bindings.h"
#include "formula/chan/chan_call.h"
#include "formula/chan/chan_larger_period.h"

#define CHAN_FORWARD(id, member, body)                                                  \
  bool TAF_Calculator::CalcProc_##member(unsigned count, double* out, double* const in[5]) { \
    return ChanProc_##body(MakeChanCall(count, out, in));                                \
  }
CHAN_ENGINE_KEYWORDS(CHAN_FORWARD)
CHAN_LATER_STAGE_KEYWORDS(CHAN_FORWARD)
CHAN_LIBRARY_KEYWORDS(CHAN_FORWARD)
#undef CHAN_FORWARD

namespace {

// The context reads another period from the own first bar's date on, so the first day (week,
// month) of the series would find no earlier larger bar although the store holds it; today's
// minute bars would find none at all. One more bar before that date is read then.
void ReadOneLargerBarBefore(XTAData& larger, const qen::xdate& first) {
  if (larger.GetSize() > 0 && larger.GetDateTimeBuffer()[0].get_date() < first) return;
  if (QuoApi::GetHistoryPosByDate(larger.m_symbol, larger.m_nType, first) < 0)
    larger.ReadHistoryData(1, 1);  // every stored bar lies before the date: the last one
  else
    larger.ReadHistoryDataByDatePrev(first, 1, 1);
}

}  // namespace

// __KZQ__: the bars of the next larger period of the own symbol, read through the context.
bool TAF_Calculator::CalcProc_Kzq(unsigned count, double* out, double* const in[5]) {
  if (!m_pSymbolData || !m_pContext) return true;
  const uint16_t larger = ChanLargerPeriod(m_pSymbolData->m_nType);
  XTAData* data = m_pContext->GetOtherSymbolData(m_pSymbolData->m_symbol, larger);
  if (data) ReadOneLargerBarBefore(*data, m_pSymbolData->GetDateTimeBuffer()[0].get_date());
  TAF_ChanPeriodBars bars;
  if (data && data->GetSize() > 0) {
    bars.count = static_cast<size_t>(data->GetSize());
    bars.times = data->GetDateTimeBuffer();
    bars.close = data->GetCloseBuffer();
    bars.high = data->GetHighBuffer();
    bars.low = data->GetLowBuffer();
  }
  return ChanProc_Kzq(MakeChanCall(count, out, in), larger, m_pSymbolData->GetDateTimeBuffer(),
                      bars.count ? &bars : nullptr);
}

std::span<const TAF_CalcProcRow> ChanCalcProcRows() {
#define CHAN_ROW(id, member, ...) {id, &TAF_Calculator::CalcProc_##member},
  static constexpr TAF_CalcProcRow rows[] = {
      CHAN_ENGINE_KEYWORDS(CHAN_ROW) CHAN_LIBRARY_KEYWORDS(CHAN_ROW) CHAN_LATER_STAGE_KEYWORDS(CHAN_ROW)
      {1231, &TAF_Calculator::CalcProc_Kzq},
  };
#undef CHAN_ROW
  return rows;
}
