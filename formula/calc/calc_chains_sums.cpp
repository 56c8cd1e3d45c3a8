// SUM(X,N) with a length the same on every bar, up to a block's, inside a chain. Run alone over
// the whole series, a sum reads back the whole of X, which the chain wrote out to memory first
// ("MTR:=SUM(MAX(...),N)"), and writes a whole series that the chain after it reads back again.
// In the chain a block of the sum comes from its running sum after the block before, the block
// of X and the N values of X before it, which the step keeps: X may then be a block array of the
// chain alone, and so may the sum, each decided as for any temporary of the chain (AddChain).
// Consecutive sums run side by side over the block, as they do over whole series, their chains
// from bar to bar in vector lanes; each computes the same operations in the same order as over
// the whole series, so every bar gets the very value it gets there. A window of 0 bars or fewer
// sums every bar from the first ("OBV:SUM(IF(...),0)"): it needs no values of X before the
// block, only its running sum, and runs as a step of its own.
#include <algorithm>

#include "formula/builtins/series_support.h"
#include "formula/builtins/window_extremes.h"
#include "formula/builtins/window_means.h"
#include "formula/calc/calculator.h"

bool TAF_Calculator::SumsInChain(size_t s) const {
  const RunStep& step = m_vRun[s];
  if (step.proc != &TAF_Calculator::CalcProc_Sum || !step.in[0] || !step.in[1] || !IsUnwrittenFixedRegister(step.in[1]))
    return false;
  return taf_series::Span(step.in[1][0], static_cast<unsigned>(m_nBarCount)) <= taf::kMostWindowInChain;
}

bool TAF_Calculator::SumsFromFirstBar(size_t s) const {
  return SumsInChain(s) && taf_series::Span(m_vRun[s].in[1][0], static_cast<unsigned>(m_nBarCount)) <= 0;
}

// Each sum of a run takes its block of X before any writes its output, so none may read what an
// earlier one writes; nor write what another writes.
size_t TAF_Calculator::SumsTogether(size_t s, size_t end) const {
  if (SumsFromFirstBar(s)) return 1;
  size_t k = 0;
  for (; s + k < end && k < taf::kWindowMeansPerPass && SumsInChain(s + k) && !SumsFromFirstBar(s + k); ++k) {
    const RunStep& next = m_vRun[s + k];
    bool clashes = false;
    for (size_t e = s; e < s + k; ++e)
      clashes |= next.operands[0] == m_vRun[e].output || next.output == m_vRun[e].output;
    if (clashes) break;
  }
  return k;
}

void TAF_Calculator::AddChainSum(ChainStep& step, const RunStep& run) {
  ChainSum sum;
  sum.window = m_vChainSumWindows.size();
  sum.length = std::max<int64_t>(0, taf_series::Span(run.in[1][0], static_cast<unsigned>(m_nBarCount)));
  step.window_sum = static_cast<int32_t>(m_vChainSums.size());
  m_vChainSums.push_back(sum);
  if (sum.length > 0) m_vChainSumWindows.resize(sum.window + static_cast<size_t>(sum.length) + kChainBlock);
}

// The block of X goes after the N values before it, so that each sum reads its window as one
// series; after the block, its last N values go where the next block reads them. Every block but
// the last is a whole one, at least N bars.
void TAF_Calculator::SumsOverBlock(const Chain& chain, const ChainEntry& entry, size_t block, unsigned bars,
                                   bool last) {
  TAF_WindowSum pass[taf::kWindowMeansPerPass];
  double sums[taf::kWindowMeansPerPass];
  ChainSum* states[taf::kWindowMeansPerPass];
  double* values[taf::kWindowMeansPerPass];
  size_t k = 0;
  for (uint32_t e = entry.first; e < entry.end; ++e) {
    const ChainStep& step = m_vChainSteps[m_vChainOrder[e]];
    if (step.repeats) continue;
    ChainSum& state = m_vChainSums[static_cast<size_t>(step.window_sum)];
    if (state.length == 0) {  // alone in its entry (SumsTogether)
      if (block == 0) state.sum = 0;
      taf::RunSumFromFirstBar(bars, ChainBlock(chain, step, 0, block), ChainBlock(chain, step, kOut, block), state.sum);
      NoteBlockValues(step.out_source, block, false);
      return;
    }
    values[k] = m_vChainSumWindows.data() + state.window + state.length;
    std::copy_n(ChainBlock(chain, step, 0, block), bars, values[k]);
    pass[k] = {values[k], ChainBlock(chain, step, kOut, block), state.length};
    sums[k] = block == 0 ? 0.0 : state.sum;
    states[k++] = &state;
  }
  if (k == 0) return;
  taf::RunWindowSumsOverBlock(bars, block == 0, pass, sums, k);
  for (size_t j = 0; j < k; ++j) {
    states[j]->sum = sums[j];
    const int64_t n = states[j]->length;
    if (!last) std::copy_n(values[j] + (bars - n), n, values[j] - n);
  }
  for (uint32_t e = entry.first; e < entry.end; ++e) {
    const ChainStep& step = m_vChainSteps[m_vChainOrder[e]];
    if (!step.repeats) NoteBlockValues(step.out_source, block, false);
  }
}
