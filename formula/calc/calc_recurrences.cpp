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
