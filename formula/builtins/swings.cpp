// Swing built-ins: ZIG, TROUGHBARS, TROUGH, PEAKBARS, PEAK and their constant-price twins.
#include <algorithm>
#include <vector>

#include "data/xtadata.h"
#include "formula/builtins/swings_lines.h"
#include "formula/calc/calc_proc_table.h"

void TAF_Calculator::_CalcZig(int from, int to, const double* x, double* out) { taf::ZigSegment(from, to, x, out); }

// The code picks the series: 0 open, 1 high, 2 low, 3 close. Any other code, no symbol data or a
// null buffer gives false with out untouched, so _CalcWithPriceCode can keep its original
// argument.
bool TAF_Calculator::_GetZigConstParam(unsigned count, int code, double* out) {
  if (!m_pSymbolData) return false;
  const double* prices = nullptr;
  switch (code) {
    case 0: prices = m_pSymbolData->GetOpenBuffer(); break;
    case 1: prices = m_pSymbolData->GetHighBuffer(); break;
    case 2: prices = m_pSymbolData->GetLowBuffer(); break;
    case 3: prices = m_pSymbolData->GetCloseBuffer(); break;
    default: return false;
  }
  if (!prices) return false;
  // The smaller length bounds the copy, so a symbol with fewer bars than count is not read past
  // its end.
  std::copy_n(prices, std::min<size_t>(count, static_cast<size_t>(m_pSymbolData->GetSize())), out);
  return true;
}

// The calculation fills the chan bars once at its start; this hands the same six buffers over.
void TAF_Calculator::_InitChApiData(ch::ch_data& data) {
  // Without symbol data the struct is reset, so the caller keeps no buffers from an earlier use.
  if (!m_pSymbolData) {
    data = ch::ch_data{};
    return;
  }
  InitChApiData();
  data = m_chData;
}

bool TAF_Calculator::CalcProc_Zig(unsigned count, double* out, double* const in[5]) {
  taf::ZigLine(count, in[0], in[1][0], out);
  return true;
}

// Turns are sought on the zigzag line, not on X itself, so moves too small to reverse the line are
// not counted. The line needs a scratch array because out receives the counts.
bool TAF_Calculator::_CalcSwingBars(unsigned count, double* out, double* const in[5], bool peaks) {
  const int64_t m = ClampToInt(in[2][0], INT64_MIN, INT64_MAX);
  // M, like the percentage, is read at bar 0 only. With M at 0 or less, out stays as it was passed
  // in.
  if (m <= 0) return true;
  TAF_ScratchArray zig(*this, count);
  if (!zig) return true;
  taf::ZigLine(count, in[0], in[1][0], zig.data());
  std::vector<uint32_t> positions;
  taf::SwingBarCounts(count, zig.data(), m, peaks, out, positions);
  return true;
}

// Turns counts into values of X: a count of 3 at bar 7 gives X at bar 4.
bool TAF_Calculator::_CalcSwingValue(unsigned count, double* out, double* const in[5], bool peaks) {
  TAF_ScratchArray bars(*this, count);
  if (!bars) return true;
  _CalcSwingBars(count, bars.data(), in, peaks);
  // A count never exceeds its bar index, so the bar read is never before bar 0.
  for (unsigned i = 0; i < count; ++i) out[i] = in[0][i - static_cast<unsigned>(bars.data()[i])];
  return true;
}

// Runs a plain swing routine on the price series named by the code at bar 0 of the first argument.
// The swap is made in a local copy of the pointers, so the caller's argument array is unchanged.
bool TAF_Calculator::_CalcWithPriceCode(unsigned count, double* out, double* const in[5], TAF_CalcProc plain) {
  TAF_ScratchArray prices(*this, count);
  if (!prices) return true;
  double* args[5] = {in[0], in[1], in[2], in[3], in[4]};
  // When no price series is found, args[0] still points at the code's own series and the plain
  // routine works on that.
  if (_GetZigConstParam(count, ClampToInt32(in[0][0]), prices.data())) args[0] = prices.data();
  return (this->*plain)(count, out, args);
}

bool TAF_Calculator::CalcProc_TroughBars(unsigned count, double* out, double* const in[5]) {
  return _CalcSwingBars(count, out, in, false);
}
bool TAF_Calculator::CalcProc_PeakBars(unsigned count, double* out, double* const in[5]) {
  return _CalcSwingBars(count, out, in, true);
}
bool TAF_Calculator::CalcProc_Trough(unsigned count, double* out, double* const in[5]) {
  return _CalcSwingValue(count, out, in, false);
}
bool TAF_Calculator::CalcProc_Peak(unsigned count, double* out, double* const in[5]) {
  return _CalcSwingValue(count, out, in, true);
}
bool TAF_Calculator::CalcProc_Zig_C(unsigned count, double* out, double* const in[5]) {
  return _CalcWithPriceCode(count, out, in, &TAF_Calculator::CalcProc_Zig);
}
bool TAF_Calculator::CalcProc_TroughBars_C(unsigned count, double* out, double* const in[5]) {
  return _CalcWithPriceCode(count, out, in, &TAF_Calculator::CalcProc_TroughBars);
}
bool TAF_Calculator::CalcProc_Trough_C(unsigned count, double* out, double* const in[5]) {
  return _CalcWithPriceCode(count, out, in, &TAF_Calculator::CalcProc_Trough);
}
bool TAF_Calculator::CalcProc_PeakBars_C(unsigned count, double* out, double* const in[5]) {
  return _CalcWithPriceCode(count, out, in, &TAF_Calculator::CalcProc_PeakBars);
}
bool TAF_Calculator::CalcProc_Peak_C(unsigned count, double* out, double* const in[5]) {
  return _CalcWithPriceCode(count, out, in, &TAF_Calculator::CalcProc_Peak);
}

// Each plain routine is followed by its price-code twin under the next number, as with 1055 and
// 1056. The rows are static because the returned span only points at them.
std::span<const TAF_CalcProcRow> SwingsCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      {1055, &TAF_Calculator::CalcProc_Zig},        {1056, &TAF_Calculator::CalcProc_Zig_C},
      {1057, &TAF_Calculator::CalcProc_TroughBars}, {1058, &TAF_Calculator::CalcProc_TroughBars_C},
      {1059, &TAF_Calculator::CalcProc_Trough},     {1060, &TAF_Calculator::CalcProc_Trough_C},
      {1061, &TAF_Calculator::CalcProc_PeakBars},   {1062, &TAF_Calculator::CalcProc_PeakBars_C},
      {1063, &TAF_Calculator::CalcProc_Peak},       {1064, &TAF_Calculator::CalcProc_Peak_C},
  };
  return rows;
}
