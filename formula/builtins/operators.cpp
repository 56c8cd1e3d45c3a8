// Operators and elementary maths.
#include <algorithm>

#include "formula/calc/calc_proc_table.h"

bool TAF_Calculator::CalcProc_Evaluate(unsigned count, double* out, double* const in[5]) {
  if (!in[1]) return false;
  std::copy_n(in[1], count, out);
  return true;
}

std::span<const TAF_CalcProcRow> OperatorsCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      {1023, &TAF_Calculator::CalcProc_Evaluate},
  };
  return rows;
}
