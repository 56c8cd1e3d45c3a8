// The operators: arithmetic, comparison, logic and assignment.
#include <algorithm>

#include "formula/builtins/operators_elementwise.h"
#include "formula/calc/calc_proc_table.h"

using taf::EachRaw;
using taf::EachValid;
using taf::Truth;

bool TAF_Calculator::CalcProc_Not(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return Truth(x == 0); }, taf::TestsWhere(ArgumentsHoldValues()));
}

// A negation of values holds values but where it turns -DBL_MAX or -DBL_MIN into a value that
// is none: it says so of its results where it finds they do.
// Unasked, it runs the loop without the question.
bool TAF_Calculator::CalcProc_Negative(unsigned count, double* out, double* const in[5]) {
  const auto negative = [](double x) { return -x; };
  const taf::ArgumentTests tests = taf::TestsWhere(ArgumentsHoldValues());
  if (!ResultsHoldValuesAsked()) return EachValid(count, out, in[0], negative, tests);
  bool held = false;
  const bool ok = EachValid(count, out, in[0], negative, tests, &held);
  if (held) ResultsHoldValues();
  return ok;
}

// Arithmetic is carried out in extended precision and stored as a double.
namespace {
constexpr taf::NoDivisor kNoDivisor;
}  // namespace

// Stretches whose results plain doubles give exactly take them (formula/builtins/
// exact_plain_arithmetic.h): products by short factors, sums and differences of values of near
// exponents, quotients by powers of two; or, where the processor has the lanes for it, each bar
// of a sum, difference or quotient whose plain result is sure to be exact
// (formula/builtins/exact_checked_lanes.h). Where every stretch did and found its results to hold
// values, the routine says so: the steps after it in a chain then spare their tests without a
// look over its block.
template <class PlainForm, class F, class Refuses>
bool TAF_Calculator::Arithmetic(unsigned count, double* out, double* const in[5], F f, Refuses refuses) {
  bool held = false;
  const bool ok = taf::EachValidExtended<PlainForm>(count, out, in[0], in[1], f, refuses,
                                                    taf::TestsWhere(ArgumentsHoldValues()),
                                                    ResultsHoldValuesAsked() ? &held : nullptr);
  if (held) ResultsHoldValues();
  return ok;
}

bool TAF_Calculator::CalcProc_Nul(unsigned count, double* out, double* const in[5]) {
  return Arithmetic<taf::PlainProduct>(count, out, in, [](long double a, double b) { return a * b; }, kNoDivisor);
}

bool TAF_Calculator::CalcProc_Div(unsigned count, double* out, double* const in[5]) {
  return Arithmetic<taf::PlainQuotient>(count, out, in, [](long double a, double b) { return a / b; },
                                        [](double b) { return b == 0; });
}

bool TAF_Calculator::CalcProc_Add(unsigned count, double* out, double* const in[5]) {
  return Arithmetic<taf::PlainSum>(count, out, in, [](long double a, double b) { return a + b; }, kNoDivisor);
}

bool TAF_Calculator::CalcProc_Sub(unsigned count, double* out, double* const in[5]) {
  return Arithmetic<taf::PlainDifference>(count, out, in, [](long double a, double b) { return a - b; },
                                          kNoDivisor);
}

bool TAF_Calculator::CalcProc_Evaluate(unsigned count, double* out, double* const in[5]) {
  if (!in[1]) return false;
  std::copy_n(in[1], count, out);
  return true;
}

bool TAF_Calculator::CalcProc_Morethen(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth(a > b); },
                   taf::TestsWhere(ArgumentsHoldValues()));
}

bool TAF_Calculator::CalcProc_Lessthen(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth(a < b); },
                   taf::TestsWhere(ArgumentsHoldValues()));
}

bool TAF_Calculator::CalcProc_Notmorethen(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth(a <= b); },
                   taf::TestsWhere(ArgumentsHoldValues()));
}

bool TAF_Calculator::CalcProc_Notlessthen(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth(a >= b); },
                   taf::TestsWhere(ArgumentsHoldValues()));
}

// = and <> compare the stored values: DRAWNULL = DRAWNULL holds, a NaN equals nothing.
bool TAF_Calculator::CalcProc_Equal(unsigned count, double* out, double* const in[5]) {
  return EachRaw(count, out, in[0], in[1], [](double a, double b) { return Truth(a == b); });
}

bool TAF_Calculator::CalcProc_Unequal(unsigned count, double* out, double* const in[5]) {
  return EachRaw(count, out, in[0], in[1], [](double a, double b) { return Truth(a != b); });
}

bool TAF_Calculator::CalcProc_And(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return Truth((a != 0) & (b != 0)); },
                   taf::TestsWhere(ArgumentsHoldValues()));
}

// One invalid operand leaves the truth of the other alone; both invalid give invalid.
bool TAF_Calculator::CalcProc_Or(unsigned count, double* out, double* const in[5]) {
  return EachRaw(count, out, in[0], in[1], [](double a, double b) {
    const bool a_valid = !taf::IsInvalidInLanes(a), b_valid = !taf::IsInvalidInLanes(b);
    const double truth = Truth((a_valid & (a != 0)) | (b_valid & (b != 0)));
    return (a_valid | b_valid) ? truth : kInvalid;
  });
}

namespace {
constexpr TAF_CalcProcRow BarByBar(int32_t id, TAF_CalcProc proc) {
  return {id, proc, kFillsEveryBar, kFromArgumentsAlone, kBarByBar};
}
// The routines that spare the tests of the arguments in `spared` where those hold values, and
// those of them whose results then hold values too.
constexpr uint8_t kFirstArgument = 1, kFirstTwo = 3;
constexpr TAF_CalcProcRow Sparing(int32_t id, TAF_CalcProc proc, uint8_t spared, bool keeps_values = false) {
  return {id, proc, kFillsEveryBar, kFromArgumentsAlone, kBarByBar, spared, keeps_values};
}
constexpr bool kKeepsValues = true;
}  // namespace

// Every operator and maths routine writes each bar, or nothing when an argument is missing. All
// but the counter (which carries its count from bar to bar) and the colour (which reads its
// components at the first bar) work bar by bar.
std::span<const TAF_CalcProcRow> OperatorsCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      Sparing(1018, &TAF_Calculator::CalcProc_Not, kFirstArgument, kKeepsValues),
      Sparing(1024, &TAF_Calculator::CalcProc_Negative, kFirstArgument),
      Sparing(1019, &TAF_Calculator::CalcProc_Nul, kFirstTwo),
      Sparing(1020, &TAF_Calculator::CalcProc_Div, kFirstTwo),
      Sparing(1021, &TAF_Calculator::CalcProc_Add, kFirstTwo),
      Sparing(1022, &TAF_Calculator::CalcProc_Sub, kFirstTwo),
      BarByBar(1023, &TAF_Calculator::CalcProc_Evaluate),
      Sparing(1025, &TAF_Calculator::CalcProc_Morethen, kFirstTwo, kKeepsValues),
      Sparing(1026, &TAF_Calculator::CalcProc_Lessthen, kFirstTwo, kKeepsValues),
      Sparing(1027, &TAF_Calculator::CalcProc_Notmorethen, kFirstTwo, kKeepsValues),
      Sparing(1028, &TAF_Calculator::CalcProc_Notlessthen, kFirstTwo, kKeepsValues),
      BarByBar(1029, &TAF_Calculator::CalcProc_Equal),
      BarByBar(1030, &TAF_Calculator::CalcProc_Unequal),
      Sparing(1031, &TAF_Calculator::CalcProc_And, kFirstTwo, kKeepsValues),
      BarByBar(1032, &TAF_Calculator::CalcProc_Or),
      Sparing(1142, &TAF_Calculator::CalcProc_If, kFirstArgument, kKeepsValues),
      Sparing(1143, &TAF_Calculator::CalcProc_Ifn, kFirstArgument, kKeepsValues),
      Sparing(1144, &TAF_Calculator::CalcProc_Max, kFirstTwo, kKeepsValues),
      Sparing(1145, &TAF_Calculator::CalcProc_Min, kFirstTwo, kKeepsValues),
      BarByBar(1146, &TAF_Calculator::CalcProc_Mod),
      Sparing(1147, &TAF_Calculator::CalcProc_Abs, kFirstArgument),
      BarByBar(1148, &TAF_Calculator::CalcProc_Log),
      BarByBar(1149, &TAF_Calculator::CalcProc_Ln),
      BarByBar(1150, &TAF_Calculator::CalcProc_Pow),
      BarByBar(1151, &TAF_Calculator::CalcProc_Exp),
      BarByBar(1152, &TAF_Calculator::CalcProc_Sqrt),
      BarByBar(1153, &TAF_Calculator::CalcProc_Sin),
      BarByBar(1154, &TAF_Calculator::CalcProc_Cos),
      BarByBar(1155, &TAF_Calculator::CalcProc_Tan),
      BarByBar(1156, &TAF_Calculator::CalcProc_Asin),
      BarByBar(1157, &TAF_Calculator::CalcProc_Acos),
      BarByBar(1158, &TAF_Calculator::CalcProc_Atan),
      BarByBar(1159, &TAF_Calculator::CalcProc_Ceiling),
      BarByBar(1160, &TAF_Calculator::CalcProc_Floor),
      BarByBar(1161, &TAF_Calculator::CalcProc_IntPart),
      BarByBar(1162, &TAF_Calculator::CalcProc_Between),
      {1163, &TAF_Calculator::CalcProc_Scaler, kFillsEveryBar},
      {1164, &TAF_Calculator::CalcProc_Rgb, kFillsEveryBar},
      BarByBar(1097, &TAF_Calculator::CalcProc_Reverse),
      BarByBar(1075, &TAF_Calculator::CalcProc_DrawNull),
  };
  return rows;
}
