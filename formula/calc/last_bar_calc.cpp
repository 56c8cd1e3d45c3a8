#include "formula/calc/last_bar_calc.h"

#include <algorithm>
#include <cstring>

#include "data/xtadata.h"
#include "formula/builtins/recurrences.h"
#include "formula/calc/calc_plan.h"
#include "formula/calc/calc_values.h"
#include "formula/calc/calculator.h"

namespace {

using taf::IsInvalid;
using taf::ZeroIfInvalid;

// What an instruction needs to be worked out again from a bar on.
enum class Form : uint8_t {
  kBarByBar,    // each bar from its arguments at that bar
  kColumn,      // a copy of an own bar column
  kRecurrence,  // continues from its own value at the bar before
  kMovingSum,   // MA: continues from the window's running sum
  kSum,         // SUM: the same, or the sum of every bar so far
  kRef,         // the value a fixed number of bars before
  kWindow,      // HHV, LLV: the routine over the window that reaches the bar
};

constexpr int32_t kFirstColumn = 1038, kLastColumn = 1043;  // OPEN, HIGH, LOW, CLOSE, VOL, AMOUNT
constexpr int32_t kMa = 1117, kSum = 1103, kRef = 1098, kHhv = 1091, kLlv = 1094;

bool FormOf(int32_t id, Form& form) {
  taf::RecurrenceKind kind;
  if (id >= kFirstColumn && id <= kLastColumn) form = Form::kColumn;
  else if (taf::RecurrenceKindOf(id, kind)) form = Form::kRecurrence;
  else if (id == kMa) form = Form::kMovingSum;
  else if (id == kSum) form = Form::kSum;
  else if (id == kRef) form = Form::kRef;
  else if (id == kHhv || id == kLlv) form = Form::kWindow;
  else if (const TAF_CalcProcRow* row = TAF_Calculator::FindCalcProcRow(id); row && row->bar_by_bar) form = Form::kBarByBar;
  else return false;
  return true;
}

const double* OwnColumn(const XTAData& data, int32_t id) {
  switch (id - kFirstColumn) {
    case 0: return data.GetOpenBuffer();
    case 1: return data.GetHighBuffer();
    case 2: return data.GetLowBuffer();
    case 3: return data.GetCloseBuffer();
    case 4: return data.GetVolumeBuffer();
    default: return data.GetAmountBuffer();
  }
}

}  // namespace

struct TAF_LastBarCalc::Step {
  int32_t id = 0;
  TAF_CalcProc proc = nullptr;
  bool fills_every_bar = false;
  Form form = Form::kBarByBar;
  // Where the arguments and the output are: a parameter or constant register, or the step's own
  // array (see Plan).
  int32_t operands[5] = {-1, -1, -1, -1, -1};
  int32_t output = -1;
  int64_t length = 0;        // MA, SUM, REF, HHV, LLV (SUM: 0 sums every bar)
  TAF_Recurrence recurrence;  // the weights of a recursive average
  bool described = false;     // the weights have the recursive form (else the output is 0)
  double sum = 0;             // MA, SUM: the running sum before the kept bars' end
  bool summed = false;        // whether `sum` is carried yet (a whole run leaves it to the next)
};

TAF_LastBarCalc::TAF_LastBarCalc() = default;
TAF_LastBarCalc::~TAF_LastBarCalc() = default;

bool TAF_LastBarCalc::Supports(const TAF_CompileResult& result) {
  if (!result.imports.empty() || !result.cross_symbols.empty()) return false;
  const int64_t fixed = static_cast<int64_t>(result.parameter_names.size()) + static_cast<int64_t>(result.constants.size());
  if (result.line_count < 0 || fixed + result.line_count > result.register_count) return false;
  return HaveLastBarForms(result, result.steps);
}

bool TAF_LastBarCalc::HaveLastBarForms(const TAF_CompileResult& result, const std::vector<TAF_CalcStep>& steps) {
  const int64_t fixed = static_cast<int64_t>(result.parameter_names.size()) + static_cast<int64_t>(result.constants.size());
  for (const TAF_CalcStep& step : steps) {
    Form form;
    if (!FormOf(step.id, form) || step.output < fixed || step.output >= result.register_count) return false;
    for (int32_t r : step.operands)
      if (r >= result.register_count) return false;
    const bool reads_own_output = std::find(std::begin(step.operands), std::end(step.operands), step.output) !=
                                  std::end(step.operands);
    switch (form) {
      case Form::kBarByBar: break;
      // The first operand of a column read names the symbol: a constant below 0 is the own one.
      case Form::kColumn: {
        const int32_t r = step.operands[0];
        const int32_t params = static_cast<int32_t>(result.parameter_names.size());
        if (r >= 0 && (r < params || r >= fixed ||
                       TAF_Calculator::ClampToInt32(result.constants[static_cast<size_t>(r - params)]) >= 0))
          return false;
        break;
      }
      // The lengths are fixed registers, so that one value holds on every bar.
      default:
        if (reads_own_output || step.operands[0] < 0 || step.operands[1] < 0 || step.operands[1] >= fixed) return false;
        if (form == Form::kRecurrence && step.operands[2] >= fixed) return false;
        break;
    }
  }
  return true;
}

void TAF_LastBarCalc::Reset() {
  m_data = nullptr;
  m_result = nullptr;
  m_bars = m_kept = 0;
  m_incremental = false;
}

double* TAF_LastBarCalc::Register(int32_t r) {
  // Parameters and constants first, then the output lines, the other steps' arrays and one
  // array of zeros.
  if (r < 0) return nullptr;
  if (r < m_fixed) return m_fixedValues.data() + static_cast<size_t>(r) * static_cast<size_t>(m_bars);
  return m_out.m_bufValues.data() + static_cast<size_t>(r - m_fixed) * static_cast<size_t>(m_bars);
}

// The steps with their lengths read from the parameter and constant values; false when one of
// them does not have its last-bar form with these values.
//
// The compiler reuses temporaries, so a register may hold one value and then another; the bars
// kept for a step must stay what it wrote. So each step writes an array of its own, and its
// readers read that array: the last step writing an output line writes the line's place, the
// others an array after the lines. A register read before anything writes it reads zeros.
//
// The instructions are those the calculator runs: a repeat of an earlier one and the copy of a
// temporary into a line are left out, which changes no value.
bool TAF_LastBarCalc::Plan(const TAF_CompileResult& result, const std::vector<double>& parameter_values) {
  m_steps.clear();
  TAF_CalcPlan calc_plan;
  if (!calc_plan.Make(result, m_fixed) || calc_plan.WritesFixedRegisters()) return false;
  std::vector<TAF_CalcStep> steps;
  for (const TAF_PlannedStep& p : calc_plan.Steps()) {
    TAF_CalcStep step;
    step.id = p.id;
    std::copy(std::begin(p.operands), std::end(p.operands), step.operands);
    step.output = p.output;
    steps.push_back(step);
  }
  // Sharing may have the instructions read other registers: they must still have their forms.
  if (!HaveLastBarForms(result, steps)) return false;
  const int32_t lines_end = m_fixed + result.line_count;
  std::vector<int32_t> last_writer(static_cast<size_t>(result.register_count), -1);
  for (size_t j = 0; j < steps.size(); ++j) last_writer[static_cast<size_t>(steps[j].output)] = static_cast<int32_t>(j);
  int32_t own = lines_end;
  for (size_t j = 0; j < steps.size(); ++j) {
    const int32_t r = steps[j].output;
    if (!(r < lines_end && last_writer[static_cast<size_t>(r)] == static_cast<int32_t>(j))) ++own;
  }
  const int32_t zeros = own;
  m_slots = zeros + 1 - m_fixed;
  std::vector<int32_t> where(static_cast<size_t>(result.register_count), zeros);
  for (int32_t r = 0; r < m_fixed; ++r) where[static_cast<size_t>(r)] = r;
  own = lines_end;
  const auto fixed_value = [&](int32_t r) {
    const size_t params = result.parameter_names.size();
    return static_cast<size_t>(r) < params ? parameter_values[static_cast<size_t>(r)]
                                           : result.constants[static_cast<size_t>(r) - params];
  };
  for (const TAF_CalcStep& planned : steps) {
    Step step;
    step.id = planned.id;
    std::copy(std::begin(planned.operands), std::end(planned.operands), step.operands);
    step.output = planned.output;
    FormOf(step.id, step.form);
    if (const TAF_CalcProcRow* row = TAF_Calculator::FindCalcProcRow(step.id)) {
      step.proc = row->proc;
      step.fills_every_bar = row->fills_every_bar;
    }
    if (!step.proc) return false;
    if (step.form == Form::kRecurrence) {
      taf::RecurrenceKind kind;
      taf::RecurrenceKindOf(step.id, kind);
      const double n = fixed_value(step.operands[1]);
      const double m = step.operands[2] >= 0 ? fixed_value(step.operands[2]) : 0.0;
      step.described = taf::DescribeRecurrence(kind, n, kind == taf::RecurrenceKind::kSma ? m : 0.0, step.recurrence);
      // EMA and EXPMEMA of other lengths divide bar by bar instead.
      if (!step.described && (kind == taf::RecurrenceKind::kEma || kind == taf::RecurrenceKind::kExpmema)) return false;
    } else if (step.form == Form::kSum) {
      // SUM(X,0) and shorter lengths sum every bar so far.
      step.length = TAF_Calculator::ClampToInt(fixed_value(step.operands[1]), 0, INT64_MAX);
    } else if (step.form == Form::kRef) {
      step.length = TAF_Calculator::ClampToInt(fixed_value(step.operands[1]), -1, INT64_MAX);
      if (step.length < 0) return false;
    } else if (step.form == Form::kMovingSum || step.form == Form::kWindow) {
      step.length = TAF_Calculator::ClampToInt(fixed_value(step.operands[1]), -1, INT64_MAX);
      if (step.length < 1) return false;
    }
    for (int32_t& r : step.operands)
      if (r >= 0) r = where[static_cast<size_t>(r)];
    const size_t j = m_steps.size();
    step.output = step.output < lines_end && last_writer[static_cast<size_t>(step.output)] == static_cast<int32_t>(j)
                      ? step.output
                      : own++;
    where[static_cast<size_t>(planned.output)] = step.output;
    m_steps.push_back(step);
  }
  return true;
}

// Registers of `bars` bars, the first `keep` bars of each as they were.
bool TAF_LastBarCalc::Size(int bars, int keep) {
  const size_t fixed = static_cast<size_t>(m_fixed);
  const size_t others = static_cast<size_t>(m_slots);
  const size_t n = static_cast<size_t>(bars);
  if (bars == m_bars && keep > 0) return true;
  if (keep > 0) {
    qen::block<double> values;
    if (!values.resize(others * n)) return false;
    for (size_t r = 0; r < others; ++r)
      std::memcpy(values.data() + r * n, m_out.m_bufValues.data() + r * static_cast<size_t>(m_bars),
                  static_cast<size_t>(keep) * sizeof(double));
    m_out.m_bufValues.swap(values);
  } else {
    // A whole run writes every array anew: the memory of the last one serves (fresh memory for
    // 200,000 bars costs more in page faults than the run itself).
    m_out.m_bufValues.resize(0);
    if (!m_out.m_bufValues.resize(others * n)) return false;
  }
  std::vector<double> fixedValues(m_params);
  fixedValues.insert(fixedValues.end(), m_result->constants.begin(), m_result->constants.end());
  fixedValues.resize(fixed);
  m_bars = bars;
  // The parameter and constant registers hold one value on every bar: filled again only when a
  // value or the bar count changed.
  if (bars == m_filledBars && fixedValues == m_filledWith) return true;
  m_filledBars = 0;
  m_fixedValues.resize(0);
  if (!m_fixedValues.resize(fixed * n)) return false;
  for (size_t k = 0; k < fixed; ++k) std::fill_n(m_fixedValues.data() + k * n, n, fixedValues[k]);
  m_filledBars = bars;
  m_filledWith = std::move(fixedValues);
  return true;
}

bool TAF_LastBarCalc::Calculate(TAF_Calculator& routines, const XTAData& data,
                                const std::vector<double>& parameter_values, const TAF_CompileResult& result,
                                int unchanged, int* first_changed) {
  const int bars = data.GetSize();
  // The kept registers serve when they are this formula's over these bars, and the bars changed
  // only from the kept last bar on: that bar and those after it are worked out again.
  bool kept = m_data == &data && m_result == &result && m_params == parameter_values && m_kept > 0 &&
              bars > m_kept && unchanged >= m_kept;
  // A length the kept bars do not cover yet reads differently as bars are added: such a formula
  // is run whole until they do.
  for (const Step& step : m_steps) kept = kept && step.length <= m_kept;
  m_incremental = false;
  if (first_changed) *first_changed = 0;
  const auto fail = [&] {
    Reset();
    m_out.Clear();
    return false;
  };
  if (bars < 2 || parameter_values.size() != result.parameter_names.size()) return fail();
  const int start = kept ? m_kept : 0;
  if (!kept) {
    Reset();
    m_result = &result;
    m_params = parameter_values;
    m_fixed = static_cast<int>(result.parameter_names.size() + result.constants.size());
    if (!Supports(result) || !Plan(result, parameter_values)) return fail();
  }
  if (!Size(bars, start)) return fail();
  m_data = &data;
  if (start == 0) RunWhole(routines, data);
  else RunFrom(routines, data, start);
  m_incremental = start > 0;
  m_kept = bars - 1;
  m_out.m_nLineCount = result.line_count;
  m_out.m_nBarCount = bars;
  m_out.m_vStrings = result.strings;
  m_out.m_vBarsBeforeFirstValue.assign(static_cast<size_t>(result.line_count), 0);
  if (first_changed) *first_changed = start;
  return true;
}

void TAF_LastBarCalc::RunWhole(TAF_Calculator& routines, const XTAData& data) {
  // Each step writes every bar of its array; the arrays no step writes (the zeros, an output
  // line nothing assigns) read zeros.
  std::vector<bool> written(static_cast<size_t>(m_slots), false);
  for (const Step& step : m_steps) written[static_cast<size_t>(step.output - m_fixed)] = true;
  for (int32_t r = 0; r < m_slots; ++r)
    if (!written[static_cast<size_t>(r)]) std::fill_n(Register(m_fixed + r), m_bars, 0.0);
  for (Step& step : m_steps) {
    Run(routines, data, step, 0);
    // The running sums are carried up to the last bar when a calculation goes on from it: a
    // whole run that no tick follows does not pay for them.
    step.summed = false;
  }
}

void TAF_LastBarCalc::RunFrom(TAF_Calculator& routines, const XTAData& data, int start) {
  for (Step& step : m_steps) {
    Run(routines, data, step, start);
    if (step.form != Form::kMovingSum && step.form != Form::kSum) continue;
    // Bars from `start` on, the sum carried the way the routine carries it; the one before the
    // new last bar is kept.
    const double* x = Register(step.operands[0]);
    double* out = Register(step.output);
    const int64_t n = step.length, end = m_bars;
    const double length = static_cast<double>(n);
    if (!step.summed) {
      // The bars before `start` are those of the whole run: the sum as the routine carried it
      // to them.
      double before = 0;
      for (int64_t i = 0; i < start; ++i) {
        before += ZeroIfInvalid(x[i]);
        if (n > 0 && i >= n) before -= ZeroIfInvalid(x[i - n]);
      }
      step.sum = before;
      step.summed = true;
    }
    double sum = step.sum;
    for (int64_t i = start; i < end; ++i) {
      if (i == end - 1) step.sum = sum;
      sum += ZeroIfInvalid(x[i]);
      if (n > 0 && i >= n) sum -= ZeroIfInvalid(x[i - n]);
      if (step.form == Form::kSum) out[i] = sum;
      else out[i] = IsInvalid(x[i]) ? taf::kInvalid : sum / length;
    }
  }
}

// One instruction over the bars from `start` on (all of them from 0).
void TAF_LastBarCalc::Run(TAF_Calculator& routines, const XTAData& data, const Step& step, int start) {
  const unsigned count = static_cast<unsigned>(m_bars - start);
  double* out = Register(step.output) + start;
  double* in[5] = {};
  for (int a = 0; a < 5; ++a) in[a] = step.operands[a] < 0 ? nullptr : Register(step.operands[a]) + start;
  const auto call = [&](unsigned bars, double* target, double* const args[5]) {
    if (!step.fills_every_bar) std::fill_n(target, bars, 0.0);
    if (!(routines.*step.proc)(bars, target, args) && step.fills_every_bar) std::fill_n(target, bars, 0.0);
  };
  if (start == 0 && step.form != Form::kColumn) {
    call(count, out, in);
    return;
  }
  switch (step.form) {
    case Form::kBarByBar: call(count, out, in); return;
    case Form::kColumn: {
      const double* column = OwnColumn(data, step.id);
      if (!column) std::fill_n(out, count, 0.0);
      else std::copy_n(column + start, std::min<int64_t>(count, data.GetSize() - start), out);
      return;
    }
    case Form::kRecurrence: {
      if (!step.described) {
        std::fill_n(out, count, 0.0);
        return;
      }
      TAF_Recurrence r = step.recurrence;
      r.x = in[0], r.out = out;
      r.prev = ZeroIfInvalid(out[-1]);
      taf::RunRecurrences(count, &r, 1, false);
      return;
    }
    case Form::kMovingSum:
    case Form::kSum: return;  // RunFrom carries the sum
    case Form::kRef: {
      const double* x = Register(step.operands[0]);
      for (int64_t i = start; i < m_bars; ++i) out[i - start] = step.length > i ? x[0] : x[i - step.length];
      return;
    }
    case Form::kWindow: {
      // The routine over the window of the first bar and the bars after it: each of these bars
      // sees its whole window, as in the run over every bar.
      const int64_t from = start - step.length + 1;
      const unsigned bars = static_cast<unsigned>(m_bars - from);
      m_window.assign(bars, 0.0);
      double* args[5] = {};
      for (int a = 0; a < 5; ++a) args[a] = step.operands[a] < 0 ? nullptr : Register(step.operands[a]) + from;
      call(bars, m_window.data(), args);
      std::copy(m_window.begin() + (start - from), m_window.end(), out);
      return;
    }
  }
}
