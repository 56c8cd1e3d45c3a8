// REF(X,k) with a length the same on every bar, inside a chain: a block of its output is the
// block of X k bars earlier, and the bars before the k-th take X's first value. Run alone, it
// writes a series that its readers then bring back from memory; in the chain it writes a block
// whose source the chain's steps bring to the caches for their own reads of X. That holds only
// while no step of the chain writes X: a block of the chain would read values of X that a step
// wrote over an earlier block.
#include <algorithm>

#include "formula/builtins/series_support.h"
#include "formula/calc/calculator.h"

bool TAF_Calculator::ShiftsInChain(size_t s) const {
  const RunStep& step = m_vRun[s];
  return step.proc == &TAF_Calculator::CalcProc_Ref && step.in[0] && step.in[1] && step.in[0] != step.out &&
         step.operands[0] != step.output && IsUnwrittenFixedRegister(step.in[1]);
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
// value.
void TAF_Calculator::ShiftBlock(const ChainStep& step, size_t first_bar, unsigned bars, unsigned count, double* out) {
  const double* x = step.in[0];
  const int64_t n = taf_series::Span(step.in[1][0], count);
  const size_t head = n < 0 ? count : static_cast<size_t>(std::min<int64_t>(n, count));
  unsigned i = 0;
  for (; i < bars && first_bar + i < head; ++i) out[i] = x[0];
  if (i < bars) std::copy_n(x + (first_bar + i - head), bars - i, out + i);
}
