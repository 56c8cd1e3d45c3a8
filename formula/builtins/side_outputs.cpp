// Selection, alert, sort and trading built-ins: they feed the side arrays of the study data.
#include <algorithm>

#include "formula/calc/calc_proc_table.h"

namespace {
double Cleaned(double v) { return TAF_Calculator::IsInvalid(v) ? 0 : v; }
bool Holds(double v) { return !TAF_Calculator::IsInvalid(v) && v != 0; }
}  // namespace

bool TAF_Calculator::CalcProc_ColorKLine(unsigned count, double* out, double* const in[5]) {
  std::copy_n(in[0], count, SideArray(TAF_SideArray::kKLineColor));
  return true;
}

bool TAF_Calculator::CalcProc_Sort(unsigned count, double* out, double* const in[5]) {
  std::copy_n(in[0], count, SideArray(TAF_SideArray::kSort));
  return true;
}

bool TAF_Calculator::CalcProc_Select(unsigned count, double* out, double* const in[5]) {
  double* select = SideArray(TAF_SideArray::kSelect);
  for (unsigned i = 0; i < count; ++i) select[i] = out[i] = Cleaned(in[0][i]);
  return true;
}

// The mark tests use the raw value: an invalid condition counts as a mark.
bool TAF_Calculator::CalcProc_Alert(unsigned count, double* out, double* const in[5]) {
  double* alert = SideArray(TAF_SideArray::kAlert);
  for (unsigned i = 0; i < count; ++i) {
    out[i] = Cleaned(in[0][i]);
    alert[i] = in[0][i] != 0 ? in[1][i] : -1;
  }
  return true;
}

void TAF_Calculator::_CalcTradeMark(unsigned count, double* out, const double* x, TAF_SideArray which, double mark) {
  double* marks = SideArray(which);
  for (unsigned i = 0; i < count; ++i) {
    out[i] = Cleaned(x[i]);
    if (x[i] != 0) marks[i] = mark;  // bars where X is 0 keep what an earlier step wrote
  }
}

bool TAF_Calculator::CalcProc_Buy(unsigned count, double* out, double* const in[5]) {
  _CalcTradeMark(count, out, in[0], TAF_SideArray::kBuySell, 1);
  return true;
}
bool TAF_Calculator::CalcProc_Sell(unsigned count, double* out, double* const in[5]) {
  _CalcTradeMark(count, out, in[0], TAF_SideArray::kBuySell, -1);
  return true;
}
bool TAF_Calculator::CalcProc_BuyK(unsigned count, double* out, double* const in[5]) {
  _CalcTradeMark(count, out, in[0], TAF_SideArray::kKBuySell, 1);
  return true;
}
bool TAF_Calculator::CalcProc_SellK(unsigned count, double* out, double* const in[5]) {
  _CalcTradeMark(count, out, in[0], TAF_SideArray::kKBuySell, -1);
  return true;
}

// REGRESSTEST(B, S, P, Q): 1 on a buy, -1 on a sell (a sell wins), P and Q recorded on every buy;
// the output then replaces the buy/sell marks.
bool TAF_Calculator::CalcProc_RegressTest(unsigned count, double* out, double* const in[5]) {
  double* a = SideArray(TAF_SideArray::kRegressA);
  double* b = SideArray(TAF_SideArray::kRegressB);
  for (unsigned i = 0; i < count; ++i) {
    out[i] = 0;
    if (Holds(in[0][i])) {
      out[i] = 1;
      a[i] = in[2][i];
      b[i] = in[3][i];
    }
    if (Holds(in[1][i])) out[i] = -1;
  }
  std::copy_n(out, count, SideArray(TAF_SideArray::kBuySell));
  return true;
}

std::span<const TAF_CalcProcRow> SideOutputsCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      {1282, &TAF_Calculator::CalcProc_ColorKLine}, {1283, &TAF_Calculator::CalcProc_Select},
      {1284, &TAF_Calculator::CalcProc_Alert},      {1285, &TAF_Calculator::CalcProc_Sort},
      {1288, &TAF_Calculator::CalcProc_Buy},        {1289, &TAF_Calculator::CalcProc_Sell},
      {1290, &TAF_Calculator::CalcProc_BuyK},       {1291, &TAF_Calculator::CalcProc_SellK},
      {1292, &TAF_Calculator::CalcProc_RegressTest}, {1293, &TAF_Calculator::CalcProc_Value},
  };
  return rows;
}
