// Index and industry statistics: the reference index's bars and the breadth figures of the
// server-computed analysis histories of the index and the industry.
#include <array>

#include "base/common/xpath.h"
#include "data/xtadata.h"
#include "data/xtayun_history.h"
#include "formula/builtins/index_stats_biplan.h"
#include "formula/calc/calc_proc_table.h"
#include "formula/calc/context.h"

namespace {

// Item codes of the alignment: 3 to 6 are items 7002 to 7005, the four parts of one total.
constexpr unsigned kBreadthPartCodes[4] = {3, 4, 5, 6};
// Column codes of the bar alignment.
enum : unsigned { kOpen = 3, kHigh = 4, kLow = 5, kClose = 6, kVolume = 7, kAmount = 8, kAdvance = 11, kDecline = 12 };

// Four zeroed scratch rows held for one routine call.
struct BreadthRows {
  // All four rows are requested at the same length. They belong to this object, so pointers taken
  // from rows() are good only while it lives.
  BreadthRows(TAF_Calculator& calc, unsigned count)
      : a(calc, count), b(calc, count), c(calc, count), d(calc, count) {}
  // One missing row makes the whole set unusable, since the four parts are always filled and
  // summed together. Callers test this before they touch rows().
  explicit operator bool() const { return a && b && c && d; }
  std::array<double*, 4> rows() const { return {a.data(), b.data(), c.data(), d.data()}; }
  TAF_ScratchArray a, b, c, d;
};

}  // namespace

// A cross-index argument selects that symbol's bars; a negative cross takes the context's index at
// position 0. With no data to align, out keeps what it held.
void TAF_Calculator::_CalcIndexColumn(unsigned count, double* out, double* const in[5], unsigned field) {
  const int32_t cross = CrossIndexOf(in);
  XTAData* data = cross < 0 ? (m_pContext ? m_pContext->GetIndexData(0) : nullptr) : GetCrossIndexSymbolData(cross);
  if (data) AlignSymbolData(data, field, count, out);
}

// Stamps out one handler per bar column; they differ only in the column code passed on. Each
// reports success even when no index data was found, so a missing index does not fail the formula.
#define INDEX_COLUMN(member, field)                                                        \
  bool TAF_Calculator::member(unsigned count, double* out, double* const in[5]) {          \
    _CalcIndexColumn(count, out, in, field);                                               \
    return true;                                                                           \
  }
INDEX_COLUMN(CalcProc_IndexA, kAmount)
INDEX_COLUMN(CalcProc_IndexAdv, kAdvance)
INDEX_COLUMN(CalcProc_IndexDec, kDecline)
INDEX_COLUMN(CalcProc_IndexC, kClose)
INDEX_COLUMN(CalcProc_IndexH, kHigh)
INDEX_COLUMN(CalcProc_IndexL, kLow)
INDEX_COLUMN(CalcProc_IndexO, kOpen)
INDEX_COLUMN(CalcProc_IndexV, kVolume)
#undef INDEX_COLUMN

XTAYunHistory* TAF_Calculator::_IndexHistoryOf(double* const in[5]) {
  // A cross reference decides the source alone: if its history is null, that null is returned and
  // the context's index is not tried instead.
  const int32_t cross = CrossIndexOf(in);
  if (cross >= 0) return GetCrossIndexTAYunHistoryData(cross);
  return m_pContext ? m_pContext->GetIndexTAYunHistory() : nullptr;
}

// Fills parts[0] to parts[3] in the order of kBreadthPartCodes and stops at the first part that
// fails. Rows after the failing one are then not filled, so callers drop the whole set on false.
bool TAF_Calculator::_AlignBreadthParts(unsigned count, XTAYunHistory* history, double* const parts[4]) {
  if (!history) return false;
  for (int k = 0; k < 4; ++k)
    if (!AlignSymbolTAYunHistoryData(history, kBreadthPartCodes[k], count, parts[k])) return false;
  return true;
}

// Turns the four parts into a percentage per bar: the outer pair a + d when bear is set, otherwise
// the inner pair b + c. Parts 10, 30, 40 and 20 total 100, giving 70, or 30 for bear. On false,
// out has not been touched.
bool TAF_Calculator::_CalcBreadthRatio(unsigned count, double* out, XTAYunHistory* history, bool bear, bool carry) {
  if (!history) return false;
  BreadthRows parts(*this, count);
  if (!parts || !_AlignBreadthParts(count, history, parts.rows().data())) return false;
  // The bindings are copies of the row pointers, while the values stay in parts, which has to
  // outlive the loop.
  const auto [a, b, c, d] = parts.rows();
  for (unsigned i = 0; i < count; ++i) {
    const double total = a[i] + b[i] + c[i] + d[i];
    const double share = bear ? a[i] + d[i] : b[i] + c[i];
    // A bar whose parts sum to 0 has no breadth figures; the test keeps it from dividing by zero.
    out[i] = total > 0 ? share * 100 / total : 0;
    // Carrying repeats the previous result over a 0, and because out[i - 1] may itself be carried,
    // one value spans a whole gap: 60, 0, 0 becomes 60, 60, 60. A real share of 0 is replaced as
    // well, while zeros before the first nonzero bar stay.
    if (carry && out[i] == 0 && i > 0) out[i] = out[i - 1];
  }
  return true;
}

bool TAF_Calculator::CalcProc_IndexDuo(unsigned count, double* out, double* const in[5]) {
  // The result is dropped on purpose of the return value: without a history the bars stay as they
  // were and the handler still succeeds.
  _CalcBreadthRatio(count, out, _IndexHistoryOf(in), false, true);
  return true;
}

bool TAF_Calculator::CalcProc_IndexKong(unsigned count, double* out, double* const in[5]) {
  _CalcBreadthRatio(count, out, _IndexHistoryOf(in), true, true);
  return true;
}

// Takes the industry history unless a cross index is named, and does not carry, so a bar without
// figures shows 0 here where the index versions repeat the last value.
bool TAF_Calculator::CalcProc_HyDuo(unsigned count, double* out, double* const in[5]) {
  const int32_t cross = CrossIndexOf(in);
  XTAYunHistory* history =
      cross >= 0 ? GetCrossIndexTAYunHistoryData(cross) : (m_pContext ? m_pContext->GetHyTAYunHistory() : nullptr);
  _CalcBreadthRatio(count, out, history, false, false);
  return true;
}

// QEN_INDEXMA(N): item 7020 + N (N 1 to 4) as a percentage of item 7020.
bool TAF_Calculator::CalcProc_IndexMA(unsigned count, double* out, double* const in[5]) {
  XTAYunHistory* history = m_pContext ? m_pContext->GetIndexTAYunHistory() : nullptr;
  // N is read from the first bar only and holds for the whole series.
  const int32_t n = ClampToInt32(in[0][0]);
  if (!history || n < 1 || n > 4) return true;
  TAF_ScratchArray item(*this, count), base(*this, count);
  if (!item || !base) return true;
  if (!AlignSymbolTAYunHistoryData(history, 20 + static_cast<unsigned>(n), count, item.data())) return true;
  if (!AlignSymbolTAYunHistoryData(history, 20, count, base.data())) return true;
  // For N 2, code 22 is divided by code 20: 30 out of 120 gives 25. A base of 0 gives 0 rather
  // than a division by zero.
  for (unsigned i = 0; i < count; ++i) out[i] = base.data()[i] > 0 ? item.data()[i] * 100 / base.data()[i] : 0;
  return true;
}

// INDEXCOUNT(N): items 7006 to 7009 for N 7 to 10, the four-part total for N 15.
bool TAF_Calculator::CalcProc_IndexCount(unsigned count, double* out, double* const in[5]) {
  XTAYunHistory* history = m_pContext ? m_pContext->GetIndexTAYunHistory() : nullptr;
  if (!history) return true;
  const int32_t n = ClampToInt32(in[0][0]);
  if (n >= 7 && n <= 10) {
    AlignSymbolTAYunHistoryData(history, static_cast<unsigned>(n), count, out);
  } else if (n == 15) {
    BreadthRows parts(*this, count);
    if (!parts || !_AlignBreadthParts(count, history, parts.rows().data())) return true;
    const auto [a, b, c, d] = parts.rows();
    for (unsigned i = 0; i < count; ++i) out[i] = a[i] + b[i] + c[i] + d[i];
  }
  return true;
}

// ___ICNT_INNER_ZOR_T_(N): the item of code N (below 1000), or the user's marks for N 1001.
bool TAF_Calculator::CalcProc_IndexCountInner(unsigned count, double* out, double* const in[5]) {
  XTAYunHistory* history = m_pContext ? m_pContext->GetIndexTAYunHistory() : nullptr;
  if (!history) return true;
  const int32_t n = ClampToInt32(in[0][0]);
  // The range check comes before the cast, because a negative N would turn into a huge unsigned
  // code.
  if (n >= 0 && n < 1000) {
    AlignSymbolTAYunHistoryData(history, static_cast<unsigned>(n), count, out);
  } else if (n == 1001 && m_pSymbolData) {
    // The marks are looked up by the current symbol and matched to its own bar times, so this
    // branch needs m_pSymbolData as well as the index history tested above.
    taf::ReadBiPlanMarks(XPath::CombinePath(XPath::GetUserPath(), "BiPlan.bin"), m_pSymbolData->m_symbol,
                         m_pSymbolData->GetDateTimeBuffer(), count, out);
  }
  return true;
}

// INDEXCOUNTNUM, INDEXCOUNTTOTAL and INDEXCOUNTPRE share the empty body of TTFILTER: every bar stays 0.

std::span<const TAF_CalcProcRow> IndexStatsCalcProcRows() {
  // The returned span only points at the rows, so the table must have static storage to outlive
  // the call.
  static constexpr TAF_CalcProcRow rows[] = {
      {1165, &TAF_Calculator::CalcProc_IndexA},        {1166, &TAF_Calculator::CalcProc_IndexAdv},
      {1167, &TAF_Calculator::CalcProc_IndexDec},      {1168, &TAF_Calculator::CalcProc_IndexC},
      {1169, &TAF_Calculator::CalcProc_IndexH},        {1170, &TAF_Calculator::CalcProc_IndexL},
      {1171, &TAF_Calculator::CalcProc_IndexO},        {1172, &TAF_Calculator::CalcProc_IndexV},
      {1173, &TAF_Calculator::CalcProc_IndexDuo},      {1174, &TAF_Calculator::CalcProc_IndexKong},
      {1175, &TAF_Calculator::CalcProc_HyDuo},         {1176, &TAF_Calculator::CalcProc_IndexMA},
      {1177, &TAF_Calculator::CalcProc_IndexCount},    {1178, &TAF_Calculator::CalcProc_IndexCountInner},
      {1294, &TAF_Calculator::CalcProc_IndexCountNum}, {1295, &TAF_Calculator::CalcProc_IndexCountNum},
      {1296, &TAF_Calculator::CalcProc_IndexCountNum},
  };
  return rows;
}
