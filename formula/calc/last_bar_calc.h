#pragma once
// A formula kept calculated over bars that change only at their end: a live snapshot merged into
// the last bar, or a new bar added. It keeps every register of the formula and, for the running
// sums, the sum before the last bar, so that the next calculation works out only the bars from
// the last one on. It takes formulas whose every instruction has that form: the bar-by-bar
// routines, the own bar columns, the recursive averages (EMA, SMA and their kin), MA and SUM
// (their running sums), REF, HHV and LLV, each with a fixed length that the bars already cover.
// Any other formula, or bars changed before the last one, gets the whole run (by the same
// routines), so the values are the very ones the calculator gives, bit for bit.
//
// One instance serves one formula of one chart; GUI thread only.

#include <cstdint>
#include <vector>

#include "base/block.h"
#include "formula/calc/study_data.h"
#include "formula/compiler/compile_result.h"

class TAF_Calculator;
class XTAData;

class TAF_LastBarCalc {
 public:
  TAF_LastBarCalc();
  ~TAF_LastBarCalc();
  TAF_LastBarCalc(const TAF_LastBarCalc&) = delete;
  TAF_LastBarCalc& operator=(const TAF_LastBarCalc&) = delete;

  // Whether every instruction of `result` has a last-bar form (the lengths are checked with the
  // parameter values at each calculation).
  static bool Supports(const TAF_CompileResult& result);

  // Calculates `result` over `data`. `unchanged` is the number of leading bars known to hold the
  // values they held at the previous call; when the kept registers cover all but the last of
  // them, only the bars from the previous last bar on are worked out. `routines` runs the
  // built-ins. `first_changed` receives the first bar whose values may differ from the previous
  // output (0 after a whole run). False, with the output cleared, when the formula cannot run.
  bool Calculate(TAF_Calculator& routines, const XTAData& data, const std::vector<double>& parameter_values,
                 const TAF_CompileResult& result, int unchanged, int* first_changed);

  // The output lines first, each bar count long, as the calculator hands them out.
  const TAF_StudyData& Output() const { return m_out; }
  // Whether the last calculation went the last-bar way.
  bool WasIncremental() const { return m_incremental; }
  // Forgets the kept registers: the next calculation is a whole run.
  void Reset();

 private:
  struct Step;
  static bool HaveLastBarForms(const TAF_CompileResult& result, const std::vector<TAF_CalcStep>& steps);
  bool Plan(const TAF_CompileResult& result, const std::vector<double>& parameter_values);
  bool Size(int bars, int keep);
  void RunWhole(TAF_Calculator& routines, const XTAData& data);
  void RunFrom(TAF_Calculator& routines, const XTAData& data, int start);
  void Run(TAF_Calculator& routines, const XTAData& data, const Step& step, int start);
  double* Register(int32_t r);

  const XTAData* m_data = nullptr;
  const TAF_CompileResult* m_result = nullptr;
  std::vector<double> m_params;
  std::vector<Step> m_steps;
  int m_fixed = 0;      // parameters and constants, the first registers
  int m_slots = 0;      // the arrays after them: output lines, the steps' own, zeros
  int m_bars = 0;       // the bar count the registers hold
  int m_kept = 0;       // the bars before the last one when the registers were filled
  bool m_incremental = false;
  qen::block<double> m_fixedValues;  // parameter and constant registers, m_bars each
  int m_filledBars = 0;              // the bar count and values they were filled with
  std::vector<double> m_filledWith;
  TAF_StudyData m_out;               // every other register, the output lines first
  std::vector<double> m_window;      // a window routine's values over its stretch
};
