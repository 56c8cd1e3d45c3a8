// REF(X,k) with a length the same on every bar, inside a chain: a block of its output is the
// block of X k bars earlier, and the bars before the k-th take X's first value. So are HHV(X,n)
// and LLV(X,n) of such a length up to a block's: a block of their output comes from the block of
// X and the 2n - 1 bars before it. Run alone, each writes a series that its readers then bring
// back from memory; in the chain it writes a block whose source the chain's steps bring to the
// caches for their own reads of X. That holds only while no step of the chain writes X: a block
// of the chain would read values of X that a step wrote over an earlier block.
#include <algorithm>

#include "formula/builtins/series_support.h"
#include "formula/builtins/window_extremes.h"
#include "formula/calc/calculator.h"

namespace {

bool IsWindowExtreme(TAF_CalcProc proc) {
  return proc == &TAF_Calculator::CalcProc_Hhv || proc == &TAF_Calculator::CalcProc_Llv;
}

}  // namespace

bool TAF_Calculator::ShiftsInChain(size_t s) const {
  const RunStep& step = m_vRun[s];
  if (step.proc != &TAF_Calculator::CalcProc_Ref && !IsWindowExtreme(step.proc)) return false;
  if (!step.in[0] || !step.in[1] || step.in[0] == step.out || step.operands[0] == step.output ||
      !IsUnwrittenFixedRegister(step.in[1]))
    return false;
  if (step.proc == &TAF_Calculator::CalcProc_Ref) return true;
  // A window of 0 bars or fewer runs from the first bar on, each bar from the bar before.
  const int64_t n = taf_series::Span(step.in[1][0], static_cast<unsigned>(m_nBarCount));
  return n > 0 && n <= taf::kMostWindowInChain;
}

bool TAF_Calculator::WritesShiftedSeries(size_t first, size_t end, size_t s) const {
  const auto shifted = [&](size_t j) { return ShiftsInChain(j) ? m_vRun[j].operands[0] : -1; };
  for (size_t j = first; j < end; ++j) {
    if (ShiftsInChain(s) && m_vRun[j].output == shifted(s)) return true;
    if (shifted(j) >= 0 && m_vRun[s].output == shifted(j)) return true;
  }
  return false;
}

// As CalcProc_Ref over one offset: a length below 0 or beyond the bars gives every bar the first
// value. A window extreme as its routine gives the block's bars.
void TAF_Calculator::ShiftBlock(const ChainStep& step, size_t first_bar, unsigned bars, unsigned count, double* out) {
  const double* x = step.in[0];
  const int64_t n = taf_series::Span(step.in[1][0], count);
  if (IsWindowExtreme(step.proc))
    return taf::WindowExtremeOfBars(count, first_bar, bars, out, x, n, step.proc == &TAF_Calculator::CalcProc_Hhv);
  const size_t head = n < 0 ? count : static_cast<size_t>(std::min<int64_t>(n, count));
  unsigned i = 0;
  for (; i < bars && first_bar + i < head; ++i) out[i] = x[0];
  if (i < bars) std::copy_n(x + (first_bar + i - head), bars - i, out + i);
}
