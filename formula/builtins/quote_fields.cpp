// Symbol and quote fields: the bar columns, the symbol's facts and the live snapshot.
#include <algorithm>

#include "data/xtadata.h"
#include "formula/calc/calc_proc_table.h"

bool TAF_Calculator::CalcProc_Close(unsigned count, double* out, double* const in[5]) {
  const double* close = m_pSymbolData->GetCloseBuffer();
  if (close) std::copy_n(close, count, out);
  return true;
}

std::span<const TAF_CalcProcRow> QuoteFieldsCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      {1041, &TAF_Calculator::CalcProc_Close},
  };
  return rows;
}
