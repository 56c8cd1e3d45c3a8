// A step of a chain that repeats an earlier one: the same routine over the same arguments, where
// nothing between them wrote an argument. The plan shares such a step while the register that
// took the earlier values still holds them; the compiler gives every sentence the same
// temporaries, though, so in "A2:(C-O)/O*100; A3:IF(C>O,C-O,O-C);" the register of the first
// C-O takes C>O before the second C-O. In a chain the earlier values can stay in a block array
// of their own, and the repeat need not run (AddChain).
#include <algorithm>

#include "formula/calc/calculator.h"
#include "formula/compiler/syntax_element.h"

size_t TAF_Calculator::EarlierEqualStep(size_t first, size_t s) const {
  const RunStep& later = m_vRun[s];
  const TAF_CalcProcRow* row = FindCalcProcRow(later.id);
  // An assignment's operand 0 names its output, not an argument.
  if (!later.bar_by_bar || !row || !row->from_arguments_alone || later.id == taf::kIdAssign ||
      m_vRecurrenceOf[s] >= 0)
    return SIZE_MAX;
  const auto written_between = [&](size_t from, size_t to, int32_t r) {
    for (size_t j = from; j < to; ++j)
      if (m_vRun[j].output == r) return true;
    return false;
  };
  for (size_t e = first; e < s; ++e) {
    const RunStep& earlier = m_vRun[e];
    if (earlier.id != later.id || earlier.proc != later.proc || m_vRecurrenceOf[e] >= 0 ||
        !std::equal(std::begin(earlier.in), std::end(earlier.in), std::begin(later.in)) ||
        !std::equal(std::begin(earlier.operands), std::end(earlier.operands), std::begin(later.operands)))
      continue;
    // A step that writes one of its arguments leaves them changed for the repeat.
    bool same_arguments = true;
    for (int32_t r : earlier.operands)
      if (r >= 0) same_arguments &= r != earlier.output && !written_between(e + 1, s, r);
    if (same_arguments) return e;
  }
  return SIZE_MAX;
}
