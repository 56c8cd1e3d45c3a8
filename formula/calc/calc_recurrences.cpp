// Recurrence groups: consecutive recursive averages (EMA, SMA and their kin) run in one pass over
// the bars (formula/builtins/recurrences.h), so that their chains from bar to bar run side by
// side instead of one after the other. The plan puts them next to one another where it can. Over
// a long series they run inside the chains of bar-by-bar routines (calc_chains.cpp), a block of
// bars at a time; the groups here serve the series that the chains leave as they are, and the
// simple averages (MA, formula/builtins/window_means.h), which read the bar a window back and so
// run over whole series, as do windowed sums of one length (SUM) that no chain takes.
#include <algorithm>

#include "formula/builtins/recurrences.h"
#include "formula/builtins/series_support.h"
#include "formula/builtins/window_means.h"
#include "formula/calc/calc_plan.h"
#include "formula/calc/calculator.h"
#include "formula/compiler/syntax_element.h"

namespace {

// The length and weight arguments an average reads (at bar 0).
int LengthArguments(taf::RecurrenceKind kind) { return kind == taf::RecurrenceKind::kSma ? 2 : 1; }

}  // namespace

// The average a run step computes, when it has the form of one pass: its lengths must be
// parameters or constants, whose values stand in their registers before any instruction runs.
bool TAF_Calculator::DescribeRecurrenceStep(const RunStep& step, TAF_Recurrence& r) const {
  taf::RecurrenceKind kind;
  if (!taf::RecurrenceKindOf(step.id, kind) || !step.in[0]) return false;
  const int32_t fixed = static_cast<int32_t>(m_pResult->parameter_names.size() + m_pResult->constants.size());
  const int lengths = LengthArguments(kind);
  for (int a = 1; a <= lengths; ++a)
    if (step.operands[a] < 0 || step.operands[a] >= fixed || !step.in[a]) return false;
  r.x = step.in[0];
  r.out = step.out;
  return taf::DescribeRecurrence(kind, step.in[1][0], lengths > 1 ? step.in[2][0] : 0, r);
}

void TAF_Calculator::DescribeRecurrenceSteps() {
  m_vRecurrences.clear();
  m_vRecurrenceOf.assign(m_vRun.size(), -1);
  if (m_plan->WritesFixedRegisters()) return;
  for (size_t s = 0; s < m_vRun.size(); ++s) {
    TAF_Recurrence r;
    if (!DescribeRecurrenceStep(m_vRun[s], r)) continue;
    m_vRecurrenceOf[s] = static_cast<int32_t>(m_vRecurrences.size());
    m_vRecurrences.push_back(r);
  }
}

// A later average may read what an earlier one of its pass writes, but write nothing the pass
// reads or writes.
size_t TAF_Calculator::RecurrencesTogether(size_t s, size_t end) const {
  size_t k = 0;
  for (; s + k < end && m_vRecurrenceOf[s + k] >= 0; ++k) {
    const int32_t out = m_vRun[s + k].output;
    bool clashes = false;
    for (size_t e = s; e < s + k; ++e) clashes |= out == m_vRun[e].operands[0] || out == m_vRun[e].output;
    if (clashes) break;
  }
  return k;
}

// Consecutive MAs (or SUMs) from `s` on that read and write nothing another of them writes (nor
// write over their own argument): run side by side, each gets what it gets alone. A SUM reads its
// length bar by bar, so it joins when that is a parameter or constant: one length for every bar.
size_t TAF_Calculator::WindowsTogether(size_t s, TAF_CalcProc proc) const {
  const int32_t fixed = static_cast<int32_t>(m_pResult->parameter_names.size() + m_pResult->constants.size());
  const bool sums = proc == &TAF_Calculator::CalcProc_Sum;
  const auto joins = [&](const RunStep& step) {
    if (step.proc != proc || !step.in[0] || !step.in[1]) return false;
    return !sums || (step.operands[1] >= 0 && step.operands[1] < fixed && !m_plan->WritesFixedRegisters());
  };
  size_t k = 0;
  for (; s + k < m_vRun.size() && joins(m_vRun[s + k]); ++k) {
    const RunStep& next = m_vRun[s + k];
    bool clashes = next.out == next.in[0] || next.out == next.in[1];
    for (size_t e = s; e < s + k; ++e) {
      const RunStep& earlier = m_vRun[e];
      clashes |= next.out == earlier.out || next.out == earlier.in[0] || next.out == earlier.in[1] ||
                 earlier.out == next.in[0] || earlier.out == next.in[1];
    }
    if (clashes) break;
  }
  return k;
}

void TAF_Calculator::LayOutRecurrenceGroups() {
  m_vRecurrenceGroups.clear();
  size_t chain = 0;
  for (size_t s = 0; s < m_vRun.size();) {
    if (chain < m_vChains.size() && m_vChains[chain].first_run == s) {
      s = m_vChains[chain++].end_run;
      continue;
    }
    size_t k = RecurrencesTogether(s, m_vRun.size());
    if (k >= 2) {
      const size_t first = static_cast<size_t>(m_vRecurrenceOf[s]);
      m_vRecurrenceGroups.push_back({s, s + k, first, first + k});
    } else if (k == 0) {
      const bool sums = m_vRun[s].proc == &TAF_Calculator::CalcProc_Sum;
      k = WindowsTogether(s, sums ? &TAF_Calculator::CalcProc_Sum : &TAF_Calculator::CalcProc_Ma);
      if (k >= 2) m_vRecurrenceGroups.push_back({s, s + k, 0, 0, !sums, sums});
    }
    s += k > 0 ? k : 1;
  }
}

void TAF_Calculator::RunRecurrenceGroup(size_t index, unsigned count) {
  const RecurrenceGroup& group = m_vRecurrenceGroups[index];
  if (group.window_means || group.window_sums) {
    const auto run = group.window_sums ? &taf::RunWindowSums : &taf::RunWindowMeans;
    TAF_WindowMean pass[taf::kWindowMeansPerPass];
    size_t k = 0;
    for (size_t s = group.first_run; s < group.end_run; ++s) {
      const RunStep& step = m_vRun[s];
      const int64_t n = taf_series::Span(step.in[1][0], count);
      if (n <= 0) {
        // As CalcProc_Ma takes each: a length below 1 gives no value on any bar. SUM sums every
        // bar from the first for a length of 0 or below: it takes those alone.
        if (group.window_sums)
          CalcProc_Sum(count, step.out, step.in);
        else
          std::fill_n(step.out, count, kInvalid);
        continue;
      }
      pass[k++] = {step.in[0], step.out, n};
      if (k == taf::kWindowMeansPerPass) run(count, pass, k), k = 0;
    }
    if (k > 0) run(count, pass, k);
    return;
  }
  taf::RunRecurrences(count, m_vRecurrences.data() + group.first, group.end - group.first);
}

// After a pass of a chain, a difference, sum or product by a fixed factor runs in the pass where
// its arguments are what the pass's averages of its lag read or write, or what an earlier step
// folded in the pass writes, and where it writes nothing of that (a block that runs again must
// find them as they were). Steps of one lag keep their order: after one that cannot run in the
// pass, no later one of its lag does. Other lags work on other blocks, so what one writes is not
// what another reads: "DIF:EMA(C,12)-EMA(C,26)" runs in the pass whose DEA reads the DIF of the
// block before.
void TAF_Calculator::FoldStepsIntoPasses(const Chain& chain) {
  for (size_t e = chain.first_entry; e < chain.end_entry; ++e) {
    if (!m_vChainEntries[e].pass) continue;
    const ChainEntry& pass = m_vChainEntries[e];
    // Per lag: the sources its averages (and its folded steps) read or write.
    std::vector<int32_t> known[kKnownBlocks];
    bool lag_in_pass[kKnownBlocks] = {}, stopped[kKnownBlocks] = {};
    for (uint32_t k = pass.first; k < pass.end; ++k) {
      const ChainStep& average = m_vChainSteps[m_vChainOrder[k]];
      lag_in_pass[average.lag] = true;
      known[average.lag].push_back(average.in_source[0]);
      known[average.lag].push_back(average.out_source);
    }
    size_t folded = 0;
    for (size_t f = e + 1; f < chain.end_entry && !m_vChainEntries[f].pass; ++f) {
      ChainEntry& entry = m_vChainEntries[f];
      const ChainStep& step = m_vChainSteps[m_vChainOrder[entry.first]];
      const uint32_t lag = step.lag;
      if (stopped[lag]) continue;
      const std::vector<int32_t>& sources = known[lag];
      const auto known_source = [&](int32_t source) {
        return std::find(sources.begin(), sources.end(), source) != sources.end();
      };
      const bool product = step.id == taf::kIdProduct;
      const bool fixed_factor = product && step.in[1] && step.in_slot[1] < 0 && !(step.moves & 2u);
      const bool folds = lag_in_pass[lag] && entry.end == entry.first + 1 && folded < taf::kPassStepsPerPass &&
                         (product || step.id == taf::kIdSum || step.id == taf::kIdDifference) && !step.repeats &&
                         !step.shifts && step.window_sum < 0 && step.in[0] && known_source(step.in_source[0]) &&
                         (fixed_factor || (!product && step.in[1] && known_source(step.in_source[1]))) &&
                         !known_source(step.out_source) && step.out_source != step.in_source[1];
      if (!folds) {
        stopped[lag] = true;
        continue;
      }
      entry.folded = true;
      ++folded;
      known[lag].push_back(step.out_source);
    }
  }
}

bool TAF_Calculator::RunPassAndFoldedSteps(const Chain& chain, size_t e, size_t from, size_t to, size_t t,
                                           unsigned bars, bool first_block) {
  bool lags[kKnownBlocks] = {};
  for (size_t k = from; k < to; ++k) lags[m_vChainSteps[m_vPassSteps[k]].lag] = true;
  m_vPassFolded.clear();
  m_vPassFoldedSteps.clear();
  // The entries folded into the pass lie among those of other lags that are not, up to the next
  // pass.
  for (size_t f = e + 1; f < chain.end_entry && !m_vChainEntries[f].pass; ++f) {
    if (!m_vChainEntries[f].folded) continue;
    const uint32_t index = m_vChainOrder[m_vChainEntries[f].first];
    const ChainStep& step = m_vChainSteps[index];
    if (!lags[step.lag]) continue;
    const size_t block = t - step.lag;
    TAF_PassStep s;
    s.op = step.id == taf::kIdProduct ? TAF_PassStep::Op::kProductByFixed
           : step.id == taf::kIdSum  ? TAF_PassStep::Op::kSum
                                : TAF_PassStep::Op::kDifference;
    s.a = ChainBlock(chain, step, 0, block);
    s.b = ChainBlock(chain, step, 1, block);
    s.out = ChainBlock(chain, step, kOut, block);
    m_vPassFolded.push_back(s);
    m_vPassFoldedSteps.push_back(index);
  }
  const bool hold = taf::RunRecurrences(bars, m_vPass.data() + from, to - from, first_block, taf::Lanes::kWidest,
                                        m_vPassFolded.data(), m_vPassFolded.size());
  for (uint32_t index : m_vPassFoldedSteps) {
    const ChainStep& step = m_vChainSteps[index];
    NoteBlockValues(step.out_source, t - step.lag, hold);
  }
  return hold;
}
