// Recurrence groups: consecutive recursive averages (EMA, SMA and their kin) run in one pass over
// the bars (formula/builtins/recurrences.h), so that their chains from bar to bar run side by
// side instead of one after the other. The plan puts them next to one another where it can.
#include "formula/builtins/recurrences.h"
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

void TAF_Calculator::LayOutRecurrences() {
  m_vRecurrenceGroups.clear();
  m_vRecurrences.clear();
  if (m_plan->WritesFixedRegisters()) return;
  for (size_t s = 0; s < m_vRun.size();) {
    const size_t first = m_vRecurrences.size();
    size_t end = s;
    for (TAF_Recurrence r; end < m_vRun.size() && DescribeRecurrenceStep(m_vRun[end], r); ++end) {
      // A later average may read what an earlier one writes, but write nothing the group reads
      // or writes.
      bool clashes = false;
      for (size_t k = first; k < m_vRecurrences.size(); ++k)
        clashes |= r.out == m_vRecurrences[k].x || r.out == m_vRecurrences[k].out;
      if (clashes) break;
      m_vRecurrences.push_back(r);
    }
    if (end - s >= 2) {
      m_vRecurrenceGroups.push_back({s, end, first, m_vRecurrences.size()});
    } else {
      m_vRecurrences.resize(first);
    }
    s = end > s ? end : s + 1;
  }
}

void TAF_Calculator::RunRecurrenceGroup(size_t index, unsigned count) {
  const RecurrenceGroup& group = m_vRecurrenceGroups[index];
  taf::RunRecurrences(count, m_vRecurrences.data() + group.first, group.end - group.first);
}
