#include "formula/calc/calc_plan.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "formula/builtins/recurrences.h"
#include "formula/compiler/syntax_element.h"

namespace {

// How many registers a routine that does not say it fills every bar may write from its output
// on (the drawing routines write one line per argument).
constexpr int32_t kWidestWrite = 5;

bool MayWrite(const TAF_PlannedStep& step, int32_t r) {
  if (step.output == r) return true;
  return !step.fills_every_bar && !step.from_arguments_alone && step.output < r && r < step.output + kWidestWrite;
}

// An instruction as far as its values go: the routine and the registers it reads.
struct StepKey {
  int32_t id;
  int32_t operands[5];
  bool operator<(const StepKey& other) const {
    if (id != other.id) return id < other.id;
    return std::lexicographical_compare(std::begin(operands), std::end(operands), std::begin(other.operands),
                                        std::end(other.operands));
  }
};

}  // namespace

bool TAF_CalcPlan::Make(const TAF_CompileResult& result, int fixed) {
  m_steps.clear();
  m_zero.clear();
  m_writesFixed = false;
  const int32_t registers = result.register_count;
  for (const TAF_CalcStep& step : result.steps) {
    const TAF_CalcProcRow* row = TAF_Calculator::FindCalcProcRow(step.id);
    if (!row || !row->proc) return false;
    if (step.output < 0 || step.output >= registers) return false;
    TAF_PlannedStep planned;
    planned.id = step.id;
    planned.proc = row->proc;
    planned.output = step.output;
    planned.fills_every_bar = row->fills_every_bar;
    planned.from_arguments_alone = row->from_arguments_alone;
    planned.bar_by_bar = row->bar_by_bar && row->fills_every_bar;
    for (int a = 0; a < 5; ++a) {
      if (step.operands[a] >= registers) return false;
      planned.operands[a] = std::max(step.operands[a], -1);
    }
    m_steps.push_back(planned);
  }
  ShareRepeatedSteps(result, fixed);
  TakeOverAssignedTemporaries(result, fixed);
  BringRecurrencesTogether();
  BringWindowSumsTogether(fixed, fixed + result.line_count, result.register_count);
  FindRegistersToZero(result, fixed);
  m_firstTemporary = fixed + result.line_count;
  FindSideWrites(registers);
  return true;
}

void TAF_CalcPlan::FindSideWrites(int32_t registers) {
  m_sideWritten.assign(static_cast<size_t>(registers), 0);
  for (const TAF_PlannedStep& step : m_steps) {
    if (step.fills_every_bar || step.from_arguments_alone) continue;
    for (int32_t r = step.output + 1; r < std::min(step.output + kWidestWrite, registers); ++r) m_sideWritten[r] = 1;
  }
}

// An assignment only copies its operand 1; operand 0 names the register assigned to.
bool TAF_CalcPlan::Reads(const TAF_PlannedStep& step, int32_t r) const {
  if (step.id == taf::kIdAssign) return step.operands[1] == r;
  return std::find(std::begin(step.operands), std::end(step.operands), r) != std::end(step.operands);
}

// The compiler gives every sentence the same temporaries, so "UB:M+2*STD(C,M); LB:M-2*STD(C,M);"
// computes STD into the register that already holds it. Each register's content gets a value
// number: the same routine (computing from its arguments alone) over the same value numbers
// gives the same values, and an assignment copies its value number. An instruction whose value
// its output register already holds does not run; one whose value another register holds does
// not run either when its output is a temporary and that register keeps the value while the
// output's readers run: they read that register instead.
void TAF_CalcPlan::ShareRepeatedSteps(const TAF_CompileResult& result, int fixed) {
  const int32_t registers = result.register_count;
  const int32_t first_temporary = fixed + result.line_count;
  int64_t next_value = 0;
  std::vector<int64_t> value(static_cast<size_t>(registers));
  for (int64_t& v : value) v = next_value++;  // the fixed values, and the zeros the others start with
  for (const TAF_ImportInfo& import : result.imports)
    for (int64_t r = import.first_register; r < static_cast<int64_t>(import.first_register) + import.line_count; ++r)
      if (r >= 0 && r < registers) value[r] = next_value++;
  std::map<StepKey, int64_t> numbered;  // an instruction's routine and argument values -> its value
  std::vector<int32_t> alias(static_cast<size_t>(registers), -1);  // read this register instead
  std::vector<uint8_t> dropped(m_steps.size(), 0);

  // Whether `holder` keeps its value from instruction `s` on while the instructions that read
  // `out` (until `out` is written again) run.
  const auto keeps = [&](size_t s, int32_t out, int32_t holder) {
    bool changed = false;
    for (size_t j = s + 1; j < m_steps.size(); ++j) {
      // A reader that writes the holder would read its own output.
      if (Reads(m_steps[j], out) && (changed || MayWrite(m_steps[j], holder))) return false;
      if (MayWrite(m_steps[j], out)) return true;
      if (MayWrite(m_steps[j], holder)) changed = true;
    }
    return true;
  };

  for (size_t s = 0; s < m_steps.size(); ++s) {
    TAF_PlannedStep& step = m_steps[s];
    for (int a = step.id == taf::kIdAssign ? 1 : 0; a < 5; ++a)
      if (step.operands[a] >= 0 && alias[step.operands[a]] >= 0) step.operands[a] = alias[step.operands[a]];
    const int32_t out = step.output;
    int64_t v;
    if (step.id == taf::kIdAssign) {
      v = step.operands[1] >= 0 ? value[step.operands[1]] : next_value++;
    } else if (step.from_arguments_alone) {
      StepKey key{step.id, {}};
      for (int a = 0; a < 5; ++a) key.operands[a] = step.operands[a] < 0 ? -1 : value[step.operands[a]];
      v = numbered.emplace(key, next_value).first->second;
      if (v == next_value) ++next_value;
    } else {
      v = next_value++;
      if (!step.fills_every_bar)
        for (int32_t r = out + 1; r < std::min(out + kWidestWrite, registers); ++r) value[r] = next_value++, alias[r] = -1;
    }
    if (step.from_arguments_alone && step.id != taf::kIdAssign) {
      if (value[out] == v && alias[out] < 0) {
        dropped[s] = 1;
        continue;
      }
      if (out >= first_temporary) {
        int32_t holder = -1;
        for (int32_t r = 0; r < registers && holder < 0; ++r)
          if (r != out && value[r] == v && alias[r] < 0) holder = r;
        if (holder >= 0 && keeps(s, out, holder)) {
          dropped[s] = 1;
          alias[out] = holder;
          continue;
        }
      }
    }
    value[out] = v;
    alias[out] = -1;
    // A register that stood in for others is theirs no more.
    for (int32_t r = 0; r < registers; ++r)
      if (alias[r] == out) alias[r] = -1;
  }
  size_t kept = 0;
  for (size_t s = 0; s < m_steps.size(); ++s)
    if (!dropped[s]) m_steps[kept++] = m_steps[s];
  m_steps.resize(kept);
}

// "X:MA(C,5);" computes the average into a temporary and copies it into X. When nothing else
// reads the temporary, and nothing between touches X, the average is computed into X directly.
void TAF_CalcPlan::TakeOverAssignedTemporaries(const TAF_CompileResult& result, int fixed) {
  const int32_t first_temporary = fixed + result.line_count;
  std::vector<uint8_t>& dropped = m_dropped;
  dropped.assign(m_steps.size(), 0);
  for (size_t e = 0; e < m_steps.size(); ++e) {
    const TAF_PlannedStep& assign = m_steps[e];
    if (assign.id != taf::kIdAssign) continue;
    const int32_t target = assign.output, temporary = assign.operands[1];
    if (target < fixed || temporary < first_temporary || temporary == target) continue;

    // The instruction that computed the temporary: it must write that register alone, on
    // every bar, without reading the target.
    size_t p = e;
    while (p > 0 && (dropped[p - 1] || m_steps[p - 1].output != temporary)) --p;
    if (p == 0) continue;
    TAF_PlannedStep& producer = m_steps[--p];
    if (!producer.fills_every_bar || Reads(producer, target)) continue;

    bool untouched = true;
    for (size_t j = p + 1; j < e && untouched; ++j) {
      const TAF_PlannedStep& s = m_steps[j];
      if (dropped[j]) continue;
      untouched = !MayWrite(s, target) && !MayWrite(s, temporary) && !Reads(s, temporary) && !Reads(s, target);
    }
    // Later instructions must not need the temporary before it is written again in full.
    for (size_t j = e + 1; j < m_steps.size() && untouched; ++j) {
      const TAF_PlannedStep& s = m_steps[j];
      if (dropped[j]) continue;
      if (Reads(s, temporary) || (MayWrite(s, temporary) && !s.fills_every_bar)) untouched = false;
      if (s.output == temporary) break;
    }
    if (!untouched) continue;
    producer.output = target;
    dropped[e] = 1;
  }
  size_t kept = 0;
  for (size_t s = 0; s < m_steps.size(); ++s)
    if (!dropped[s]) m_steps[kept++] = m_steps[s];
  m_steps.resize(kept);
}

// The driver runs consecutive recursive averages side by side in one pass. "SMA(MAX(D,0),N,1)/
// SMA(ABS(D),N,1)" computes ABS(D) between its two averages: an instruction between two averages
// that writes nothing but its output, does not read the first average's result and writes none
// of what the first average reads moves ahead of it. Every register then gets the values it got.
void TAF_CalcPlan::BringRecurrencesTogether() {
  taf::RecurrenceKind kind;
  const auto averages = [&](const TAF_PlannedStep& step) { return taf::RecurrenceKindOf(step.id, kind); };
  for (size_t s = 0; s + 2 < m_steps.size(); ++s) {
    const TAF_PlannedStep &first = m_steps[s], &between = m_steps[s + 1];
    if (!averages(first) || averages(between) || !averages(m_steps[s + 2])) continue;
    if (!between.fills_every_bar && !between.from_arguments_alone) continue;
    if (Reads(between, first.output) || Reads(first, between.output) || first.output == between.output) continue;
    std::swap(m_steps[s], m_steps[s + 1]);
  }
}

// Whether two instructions may run in either order: neither writes what the other reads or writes.
bool TAF_CalcPlan::Commute(const TAF_PlannedStep& a, const TAF_PlannedStep& b) const {
  const auto touches = [&](const TAF_PlannedStep& writer, const TAF_PlannedStep& other) {
    for (int32_t r = writer.output; r < writer.output + kWidestWrite; ++r)
      if (MayWrite(writer, r) && (Reads(other, r) || MayWrite(other, r))) return true;
    return false;
  };
  return !touches(a, b) && !touches(b, a);
}

// The compiler gives DMI's two last sums' arguments the same temporary: the steps of the third
// write the register the second reads. Step `s`, which writes nothing but its output, then
// writes a temporary that no step from `s` on reads or writes instead, and the steps that read
// its output until that is written again read the new one. False where it cannot: no such
// register, or a step that may write the output without being its instruction.
bool TAF_CalcPlan::MoveToUnusedRegister(size_t s, int32_t first_temporary, int32_t registers) {
  const int32_t old = m_steps[s].output;
  if (old < first_temporary) return false;
  // The readers are the steps after `s` up to the next that writes the output in full (as its
  // own output), which may read it too.
  size_t last = s + 1;
  for (; last < m_steps.size() && m_steps[last].output != old; ++last)
    if (MayWrite(m_steps[last], old)) return false;
  for (int32_t r = first_temporary; r < registers; ++r) {
    bool unused = true;
    for (size_t j = s; j < m_steps.size() && unused; ++j) unused = !Reads(m_steps[j], r) && !MayWrite(m_steps[j], r);
    if (!unused) continue;
    m_steps[s].output = r;
    for (size_t j = s + 1; j <= last && j < m_steps.size(); ++j)
      for (int a = m_steps[j].id == taf::kIdAssign ? 1 : 0; a < 5; ++a)
        if (m_steps[j].operands[a] == old) m_steps[j].operands[a] = r;
    return true;
  }
  return false;
}

// The driver runs consecutive windowed sums of one length (a parameter or constant) side by side
// in one pass. DMI computes each sum's argument just before it, so the sums stand apart: the
// instructions between a run of sums and the next sum move ahead of the run where they commute
// with every sum of it (and with those between that stay), and the next sum then moves up to
// the run where it commutes with every instruction that stays between. Only instructions that
// write nothing but their output move, each keeping its order among the others; a sum that
// reads or writes what a sum of the run writes starts a run of its own. One held back only by
// writing a register that a sum of the run reads moves to a register of its own first.
void TAF_CalcPlan::BringWindowSumsTogether(int fixed, int32_t first_temporary, int32_t registers) {
  const auto joins = [&](const TAF_PlannedStep& step) {
    return step.proc == &TAF_Calculator::CalcProc_Sum && step.operands[0] >= 0 && step.operands[1] >= 0 &&
           step.operands[1] < fixed;
  };
  const auto movable = [](const TAF_PlannedStep& step) { return step.fills_every_bar || step.from_arguments_alone; };
  std::vector<uint8_t> ahead;
  std::vector<TAF_PlannedStep> order;
  size_t first = 0;
  while (first < m_steps.size() && !joins(m_steps[first])) ++first;
  for (size_t end = first + 1; end < m_steps.size();) {  // the run of sums is [first, end)
    size_t next = end;
    while (next < m_steps.size() && !joins(m_steps[next])) ++next;
    if (next == m_steps.size()) break;
    bool together = true;
    for (size_t s = first; s < end && together; ++s) together = Commute(m_steps[s], m_steps[next]);
    // Which of those between move ahead: each passes the run and those before it that stay.
    ahead.assign(next - end, 0);
    bool kept_in_place = false;  // one that may not move stays: none after it passes it
    for (size_t b = end; b < next && together; ++b) {
      const auto passes = [&] {
        bool moves = movable(m_steps[b]) && !kept_in_place;
        for (size_t s = first; s < b && moves; ++s) moves = (s >= end && ahead[s - end]) || Commute(m_steps[s], m_steps[b]);
        return moves;
      };
      bool moves = passes();
      bool reads_output = false;
      for (size_t s = first; s < end; ++s) reads_output |= Reads(m_steps[b], m_steps[s].output);
      if (!moves && movable(m_steps[b]) && !kept_in_place && !reads_output &&
          MoveToUnusedRegister(b, first_temporary, registers))
        moves = passes();
      ahead[b - end] = moves;
      kept_in_place |= !moves && !movable(m_steps[b]);
      if (!moves) together = Commute(m_steps[b], m_steps[next]);
    }
    if (!together) {
      first = next;
      end = next + 1;
      continue;
    }
    order.clear();
    for (size_t b = end; b < next; ++b)
      if (ahead[b - end]) order.push_back(m_steps[b]);
    order.insert(order.end(), m_steps.begin() + static_cast<std::ptrdiff_t>(first),
                 m_steps.begin() + static_cast<std::ptrdiff_t>(end));
    order.push_back(m_steps[next]);
    for (size_t b = end; b < next; ++b)
      if (!ahead[b - end]) order.push_back(m_steps[b]);
    std::copy(order.begin(), order.end(), m_steps.begin() + static_cast<std::ptrdiff_t>(first));
    const size_t moved = static_cast<size_t>(std::count(ahead.begin(), ahead.end(), 1));
    first += moved;
    end += moved + 1;
  }
}

void TAF_CalcPlan::FindRegistersToZero(const TAF_CompileResult& result, int fixed) {
  const int32_t registers = result.register_count;
  m_written.assign(static_cast<size_t>(registers), 0);
  std::fill_n(m_written.begin(), std::min(fixed, registers), 1);
  const auto read = [&](int32_t r) {
    if (r < 0 || r >= registers || m_written[r]) return;
    m_zero.push_back(r);
    m_written[r] = 1;
  };
  const auto write = [&](int32_t r) {
    if (r < 0 || r >= registers) return;
    if (r < fixed) m_writesFixed = true;
    m_written[r] = 1;
  };

  // An import that fails leaves its lines at zero, so they are zeroed before the imports run.
  for (const TAF_ImportInfo& import : result.imports) {
    for (int r : import.arguments) read(r);
    for (int32_t k = 0; k < import.line_count; ++k) {
      const int64_t r = static_cast<int64_t>(import.first_register) + k;
      if (r < 0 || r >= registers) continue;
      if (r >= fixed && !m_written[r]) m_zero.push_back(static_cast<int32_t>(r));
      write(static_cast<int32_t>(r));
    }
  }
  for (const TAF_PlannedStep& step : m_steps) {
    for (int a = step.id == taf::kIdAssign ? 1 : 0; a < 5; ++a) read(step.operands[a]);
    write(step.output);
  }
  for (int32_t r = fixed; r < std::min(fixed + result.line_count, registers); ++r) read(r);
}
