#pragma once
// What the driver does in one calculation, worked out from the compile result before any bar is
// touched, so that it does only the work the formula needs while every caller sees what a run
// over all-zero registers gives:
// - the routine of every instruction (a result naming an unknown id or register is refused);
// - the instructions that repeat an earlier one: a routine that computes from its arguments
//   alone, run again over the same registers, gives the values it gave before ("BOLL+2*STD(C,M)"
//   and "BOLL-2*STD(C,M)" need one STD), so the repeat does not run and its readers read the
//   earlier result;
// - the instructions whose output an output line takes over: a value computed into a temporary
//   and then assigned to a line is computed into the line, and the copy is dropped;
// - the registers that must start at zero: those read before anything writes them, import
//   targets, and output lines that no instruction writes (their whole value is that zero);
// - whether an instruction's output must be zeroed before its routine runs: only when the
//   routine does not write every bar itself;
// - an order in which recursive averages follow one another where that changes no value, so that
//   the driver runs them side by side, and so do windowed sums of one length;
// - which temporaries may stand for storage outside the registers (a bar column, say): those
//   that no routine can write as a side effect of writing another register.

#include <cstdint>
#include <vector>

#include "formula/calc/calculator.h"

struct TAF_PlannedStep {
  int32_t id = 0;
  TAF_CalcProc proc = nullptr;
  int32_t operands[5] = {-1, -1, -1, -1, -1};
  int32_t output = -1;
  bool fills_every_bar = false;
  bool from_arguments_alone = false;
  bool bar_by_bar = false;
};

class TAF_CalcPlan {
 public:
  // Plans `result` whose first `fixed` registers (parameters and constants) are filled before
  // the run. False for an id without a routine or a register outside the result.
  bool Make(const TAF_CompileResult& result, int fixed);

  const std::vector<TAF_PlannedStep>& Steps() const { return m_steps; }
  const std::vector<int32_t>& RegistersToZero() const { return m_zero; }
  // Whether an instruction or an import writes a parameter or constant register (only a result
  // made by hand does): their values then cannot be kept for the next calculation.
  bool WritesFixedRegisters() const { return m_writesFixed; }
  // Whether register r is a temporary that only instructions naming it as their output write.
  bool OnlyWrittenAsOutput(int32_t r) const { return r >= m_firstTemporary && !m_sideWritten[r]; }

 private:
  void ShareRepeatedSteps(const TAF_CompileResult& result, int fixed);
  void TakeOverAssignedTemporaries(const TAF_CompileResult& result, int fixed);
  void BringRecurrencesTogether();
  void BringWindowSumsTogether(int fixed, int32_t first_temporary, int32_t registers);
  bool MoveToUnusedRegister(size_t s, int32_t first_temporary, int32_t registers);
  bool Commute(const TAF_PlannedStep& a, const TAF_PlannedStep& b) const;
  bool Reads(const TAF_PlannedStep& step, int32_t r) const;
  void FindRegistersToZero(const TAF_CompileResult& result, int fixed);

  void FindSideWrites(int32_t registers);

  std::vector<TAF_PlannedStep> m_steps;
  std::vector<uint8_t> m_written;
  std::vector<uint8_t> m_dropped;
  std::vector<uint8_t> m_sideWritten;  // a routine may write it beside its own output
  int32_t m_firstTemporary = 0;
  std::vector<int32_t> m_zero;
  bool m_writesFixed = false;
};
