// Index ranking signals QEN_ORDER and QEN_CYCLEORDER: a breadth ratio of the analysis
// histories against its short moving average.
#include <array>
#include <vector>

#include "data/xtadata.h"
#include "data/xtayun_history.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calc_proc_table.h"
#include "formula/calc/context.h"

namespace {

// Function ids that _CallBuiltIn looks up with FindCalcProcRow. If either has no row or no
// procedure, _CalcCrossSignal returns false and the signal ends up cleared.
constexpr int kMa = 1117;
constexpr int kCross = 1134;

// The short average: 3 bars for the first type of each pair, 4 for the second.
int AverageLength(int type) { return type % 2 == 1 ? 3 : 4; }

// A row holding one value at every element, as a constant argument arrives.
struct ConstantRow {
  // The scratch row may come back unusable. The constructor then fills nothing, so callers have to
  // test row before passing its data on.
  ConstantRow(TAF_Calculator& calc, unsigned count, double value) : row(calc, count) {
    if (row) std::fill_n(row.data(), count, value);
  }
  TAF_ScratchArray row;
};

}  // namespace

// Runs another formula function directly by its id. The output is cleared before the procedure
// runs, so it must not share memory with an input. The procedure's own return value is dropped:
// true says only that it was found and called.
bool TAF_Calculator::_CallBuiltIn(int id, unsigned count, double* out, double* const in[5]) {
  const TAF_CalcProcRow* row = FindCalcProcRow(id);
  if (!row || !row->proc) return false;
  _ClearBuff(count, out);
  (this->*row->proc)(count, out, in);
  return true;
}

// Turns a ratio into a signal per bar. With a ratio of 40 and an average of 45 the bar gives -1;
// with 50 and 45 it gives 1 if the cross row is nonzero there, else 0. The ratio must not be the
// out row, since out[i] is written before ratio[i] is read.
bool TAF_Calculator::_CalcCrossSignal(unsigned count, double* out, double* ratio, int length) {
  TAF_ScratchArray average(*this, count), cross(*this, count);
  ConstantRow n(*this, count, length);
  if (!average || !cross || !n.row) return false;
  double* ma_args[5] = {ratio, n.row.data(), nullptr, nullptr, nullptr};
  if (!_CallBuiltIn(kMa, count, average.data(), ma_args)) return false;
  double* cross_args[5] = {ratio, average.data(), nullptr, nullptr, nullptr};
  if (!_CallBuiltIn(kCross, count, cross.data(), cross_args)) return false;
  // The average is invalid (the largest double) on its first bars, so those give -1.
  for (unsigned i = 0; i < count; ++i) {
    out[i] = cross.data()[i] != 0 ? 1 : 0;
    // Tested last so that -1 wins over a cross on the same bar. It marks each bar on which the
    // average lies above the ratio, not just the bar where it got there.
    if (average.data()[i] > ratio[i]) out[i] = -1;
  }
  return true;
}

// Types 11 and 12: QEN_INDEXDUO of the own symbol's index.
bool TAF_Calculator::_CalcProc_QENOrder1(unsigned count, double* out, int type) {
  TAF_ScratchArray ratio(*this, count);
  if (!ratio || !m_pContext) return false;
  if (!_CalcBreadthRatio(count, ratio.data(), m_pContext->GetIndexTAYunHistory(), false, true)) return false;
  return _CalcCrossSignal(count, out, ratio.data(), AverageLength(type));
}

// Types 21 and 22: items 7018 and 7019 of the index's history (codes 18 and 19, as
// ___ICNT_INNER_ZOR_T_ reads them), A1 / (A1 + A2).
bool TAF_Calculator::_CalcProc_QENOrder2(unsigned count, double* out, int type) {
  TAF_ScratchArray a1(*this, count), a2(*this, count);
  XTAYunHistory* history = m_pContext ? m_pContext->GetIndexTAYunHistory() : nullptr;
  if (!a1 || !a2 || !history) return false;
  if (!AlignSymbolTAYunHistoryData(history, 18, count, a1.data()) ||
      !AlignSymbolTAYunHistoryData(history, 19, count, a2.data()))
    return false;
  // The ratio takes over a1's row. This works because each bar's sum and numerator are read before
  // that bar is overwritten: 30 and 10 become 75.
  double* ratio = a1.data();
  for (unsigned i = 0; i < count; ++i) {
    const double sum = a1.data()[i] + a2.data()[i];
    ratio[i] = sum == 0 ? 0 : a1.data()[i] * 100 / sum;
  }
  return _CalcCrossSignal(count, out, ratio, AverageLength(type));
}

// Types 31 and 32: the four main market indices together.
bool TAF_Calculator::_CalcProc_QENOrder3(unsigned count, double* out, int type) {
  static const symbol_info kMarketIndices[4] = {{2, "000001"}, {1, "399001"}, {1, "399005"}, {1, "399006"}};
  if (!m_pContext || !m_pSymbolData) return false;
  TAF_ScratchArray bull(*this, count), total(*this, count);
  TAF_ScratchArray a(*this, count), b(*this, count), c(*this, count), d(*this, count);
  if (!bull || !total || !a || !b || !c || !d) return false;
  double* const parts[4] = {a.data(), b.data(), c.data(), d.data()};
  for (const symbol_info& index : kMarketIndices) {
    // The histories are fetched at the symbol's own period. One index whose parts cannot be
    // aligned ends the whole signal, so a ratio from fewer than four indices is not produced.
    XTAYunHistory* history = m_pContext->GetSymbolTAYunHistory(index, m_pSymbolData->m_nType);
    if (!_AlignBreadthParts(count, history, parts)) return false;
    for (unsigned i = 0; i < count; ++i) {
      // The parts are added up over the indices before the division, so an index with larger
      // counts weighs more: 30 of 100 and 10 of 300 give 40 of 400, a ratio of 10, not the mean of
      // 30 and 3.3. The sums need rows that start at 0.
      bull.data()[i] += b.data()[i] + c.data()[i];
      total.data()[i] += a.data()[i] + b.data()[i] + c.data()[i] + d.data()[i];
    }
  }
  double* ratio = bull.data();
  for (unsigned i = 0; i < count; ++i) ratio[i] = total.data()[i] > 0 ? ratio[i] * 100 / total.data()[i] : 0;
  return _CalcCrossSignal(count, out, ratio, AverageLength(type));
}

// Types 96801 and 96802: where the average of the type-11 ratio turned up (1) or down (-1).
bool TAF_Calculator::_CalcProc_QENOrder9680(unsigned count, double* out, int type) {
  TAF_ScratchArray ratio(*this, count), average(*this, count);
  ConstantRow n(*this, count, AverageLength(type));
  if (!ratio || !average || !n.row || !m_pContext) return false;
  if (!_CalcBreadthRatio(count, ratio.data(), m_pContext->GetIndexTAYunHistory(), false, true)) return false;
  double* ma_args[5] = {ratio.data(), n.row.data(), nullptr, nullptr, nullptr};
  if (!_CallBuiltIn(kMa, count, average.data(), ma_args)) return false;
  const double* avg = average.data();
  // Starts at 3, and bars without a turn are not written, so both keep what the caller's
  // _ClearBuff left.
  for (unsigned i = 3; i < count; ++i) {
    // The turn is the bar before, and the signal falls on the bar that confirms it: averages of
    // 48, 45, 47 give 1 on the third, 45, 48, 47 give -1. Equal neighbours give no signal.
    if (avg[i - 1] < avg[i] && avg[i - 1] < avg[i - 2])
      out[i] = 1;
    else if (avg[i - 1] > avg[i] && avg[i - 1] > avg[i - 2])
      out[i] = -1;
  }
  return true;
}

// Types 11 and 12 computed on the records of the index's history at another period, then
// placed on the bars.
bool TAF_Calculator::_CalcProc_QENCycleOrder1(unsigned count, double* out, int type, unsigned short period) {
  if (!m_pContext || !m_pSymbolData) return false;
  const symbol_info& own = m_pSymbolData->m_symbol;
  const symbol_info index = QuoApi::SymbolIsIndex(own) ? own : QuoApi::GetSymbolMainIndex(own);
  XTAYunHistory* history = m_pContext->GetSymbolTAYunHistory(index, period);
  if (!history || history->GetSize() <= 0) return false;
  const int records = history->GetSize();
  const unsigned n = static_cast<unsigned>(records);
  std::array<qen::block<double>, 4> parts;
  // Items 7002 to 7005. The size check keeps the loop below, which runs to n, inside each block.
  for (int k = 0; k < 4; ++k)
    if (!history->GetItemDataBuffer(parts[k], static_cast<unsigned short>(7002 + k), 0, records) ||
        parts[k].size() < n)
      return false;
  // Sized by the history's records, not by the chart's bars.
  TAF_ScratchArray ratio(*this, n), signal(*this, n);
  if (!ratio || !signal) return false;
  for (unsigned i = 0; i < n; ++i) {
    const double total = parts[0][i] + parts[1][i] + parts[2][i] + parts[3][i];
    ratio.data()[i] = total > 0 ? (parts[1][i] + parts[2][i]) * 100 / total : 0;
  }
  if (!_CalcCrossSignal(n, signal.data(), ratio.data(), AverageLength(type))) return false;
  // Placed on the bars only now, so that the 3 or 4 values of the average are records of the other
  // period. Aligning first could repeat one record over several bars and shorten the average.
  return AlignSymbolTAYunHistoryDataDiffHistory(history, signal.data(), count, out);
}

// The type comes from the first element of the first argument alone, which must therefore exist.
// An unknown type or a failed signal still returns true, with a cleared row.
bool TAF_Calculator::CalcProc_QENOrder(unsigned count, double* out, double* const in[5]) {
  _ClearBuff(count, out);
  const int32_t type = ClampToInt32(in[0][0]);
  bool done = false;
  switch (type) {
    case 11: case 12: done = _CalcProc_QENOrder1(count, out, type); break;
    case 21: case 22: done = _CalcProc_QENOrder2(count, out, type); break;
    case 31: case 32: done = _CalcProc_QENOrder3(count, out, type); break;
    // Subtracting 96790 turns these into 11 and 12, from which AverageLength gives 3 and 4.
    case 96801: case 96802: done = _CalcProc_QENOrder9680(count, out, type - 96790); break;
    default: break;
  }
  // A signal that stopped early leaves no half-written bars.
  if (!done) _ClearBuff(count, out);
  return true;
}

bool TAF_Calculator::CalcProc_QENCycleOrder(unsigned count, double* out, double* const in[5]) {
  _ClearBuff(count, out);
  if (!m_pSymbolData) return true;
  const int32_t type = ClampToInt32(in[0][0]);
  if (type != 11 && type != 12) return true;
  // Starts as the symbol's own period, which an argument outside the list below keeps. An argument
  // of 60, for example, selects period code 5.
  unsigned short period = m_pSymbolData->m_nType;
  switch (ClampToInt32(in[1][0])) {
    case 5: period = 2; break;
    case 15: period = 3; break;
    case 30: period = 4; break;
    case 60: period = 5; break;
    case 240: period = 101; break;
    case 1200: period = 102; break;
    default: break;
  }
  // At the own period the index's history is read through the bar-aligned path; another period is
  // computed on its records first.
  const bool done = period == m_pSymbolData->m_nType ? _CalcProc_QENOrder1(count, out, type)
                                                     : _CalcProc_QENCycleOrder1(count, out, type, period);
  if (!done) _ClearBuff(count, out);
  return true;
}

std::span<const TAF_CalcProcRow> RankingCalcProcRows() {
  // Static because the returned span only points at the rows, which have to outlive the call.
  static constexpr TAF_CalcProcRow rows[] = {
      {1286, &TAF_Calculator::CalcProc_QENOrder},
      {1287, &TAF_Calculator::CalcProc_QENCycleOrder},
  };
  return rows;
}
