// The conditional and elementary maths functions, counters, colours and DRAWNULL.
#include <cfloat>
#include <cmath>

#include "formula/builtins/operators_elementwise.h"
#include "formula/calc/calculator.h"

using taf::EachValid;
using taf::Truth;

namespace {

// IF and IFN: an invalid condition gives invalid; the chosen value passes as it is.
bool Choose(unsigned count, double* out, double* const in[5], bool when_true_take_first,
            taf::ArgumentTests tests) {
  const double* cond = in[0];
  const double* a = in[1];
  const double* b = in[2];
  // All three registers must be there, even the one whose values would not be chosen on any bar;
  // otherwise nothing is written.
  if (!cond || !a || !b) return false;
  if (tests == taf::ArgumentTests::kSpared) {
    // With the condition known to hold values, the swap between IF and IFN is settled once here,
    // so the loop has a single comparison per bar.
    const double* taken = when_true_take_first ? a : b;
    const double* other = when_true_take_first ? b : a;
    taf::EachBar(count, [&](unsigned i) {
      const double first = taken[i], second = other[i];
      out[i] = cond[i] != 0 ? first : second;
    });
    return true;
  }
  // Both values are read before the choice: the choice is then a selection in vector lanes, not
  // a jump per bar, which a condition that flips from bar to bar would mispredict half the time.
  taf::EachBar(count, [&](unsigned i) {
    const double first = a[i], second = b[i];
    // For IFN a condition of 0 gives false == false, which holds and takes `first`; a condition of
    // 5 gives true == false and takes `second`. IF has it the other way round.
    const double chosen = (cond[i] != 0) == when_true_take_first ? first : second;
    // Only the condition is tested. An invalid value on the chosen side goes out unchanged, and
    // one on the other side has no effect.
    out[i] = taf::IsInvalidInLanes(cond[i]) ? taf::kInvalid : chosen;
  });
  return true;
}

}  // namespace

// The row in operators.cpp names the first argument alone as spared, so the hint speaks for the
// condition and not for the two values. A test of those values would have to be made whatever the
// hint says.
bool TAF_Calculator::CalcProc_If(unsigned count, double* out, double* const in[5]) {
  return Choose(count, out, in, true, taf::TestsWhere(ArgumentsHoldValues()));
}

bool TAF_Calculator::CalcProc_Ifn(unsigned count, double* out, double* const in[5]) {
  return Choose(count, out, in, false, taf::TestsWhere(ArgumentsHoldValues()));
}

// Where one operand is invalid the result is invalid too, not the other operand. Equal operands
// return the second, which shows only between 0 and -0.
bool TAF_Calculator::CalcProc_Max(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return a > b ? a : b; },
                   taf::TestsWhere(ArgumentsHoldValues()));
}

bool TAF_Calculator::CalcProc_Min(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return a < b ? a : b; },
                   taf::TestsWhere(ArgumentsHoldValues()));
}

// Both operands truncate to 32-bit integers (clamped, so no value faults); the remainder is taken
// in 64 bits, where the most negative 32-bit value by -1 is simply 0.
bool TAF_Calculator::CalcProc_Mod(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) {
    const int64_t divisor = taf::ClampToInt32(b);
    // A divisor strictly between -1 and 1, such as 0.5, truncates to 0 and gives the invalid
    // value, so the integer remainder below is not taken by 0.
    if (divisor == 0) return kInvalid;
    // The remainder takes the sign of the dividend: -7.9 by 3.2 becomes -7 % 3, which is -1.
    return static_cast<double>(static_cast<int64_t>(taf::ClampToInt32(a)) % divisor);
  });
}

// The row in operators.cpp does not mark these results as holding values: -DBL_MIN and -DBL_MAX
// pass HoldsValueInLanes, but their absolute values do not.
bool TAF_Calculator::CalcProc_Abs(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::fabs(x); },
                   taf::TestsWhere(ArgumentsHoldValues()));
}

// This and the functions down to CalcProc_IntPart leave `tests` at kMade, matching their rows,
// which name no spared argument. Only the argument is tested: outside the domain the library's own
// result is stored, so log10(0) gives minus infinity rather than kInvalid.
bool TAF_Calculator::CalcProc_Log(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::log10(x); });
}

bool TAF_Calculator::CalcProc_Ln(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::log(x); });
}

bool TAF_Calculator::CalcProc_Pow(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], in[1], [](double a, double b) { return std::pow(a, b); });
}

bool TAF_Calculator::CalcProc_Exp(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::exp(x); });
}

bool TAF_Calculator::CalcProc_Sqrt(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::sqrt(x); });
}

bool TAF_Calculator::CalcProc_Sin(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::sin(x); });
}

bool TAF_Calculator::CalcProc_Cos(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::cos(x); });
}

bool TAF_Calculator::CalcProc_Tan(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::tan(x); });
}

bool TAF_Calculator::CalcProc_Asin(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::asin(x); });
}

bool TAF_Calculator::CalcProc_Acos(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::acos(x); });
}

bool TAF_Calculator::CalcProc_Atan(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::atan(x); });
}

bool TAF_Calculator::CalcProc_Ceiling(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::ceil(x); });
}

bool TAF_Calculator::CalcProc_Floor(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::floor(x); });
}

// Cuts towards zero: -2.5 gives -2, where CalcProc_Floor gives -3.
bool TAF_Calculator::CalcProc_IntPart(unsigned count, double* out, double* const in[5]) {
  return EachValid(count, out, in[0], [](double x) { return std::trunc(x); });
}

bool TAF_Calculator::CalcProc_Between(unsigned count, double* out, double* const in[5]) {
  const double* x = in[0];
  const double* low = in[1];
  const double* high = in[2];
  if (!x || !low || !high) return false;
  for (unsigned i = 0; i < count; ++i) {
    // One invalid value among the three makes the bar invalid, even where the other two would
    // already settle the answer.
    if (IsInvalid(x[i]) || IsInvalid(low[i]) || IsInvalid(high[i]))
      out[i] = kInvalid;
    else
      out[i] = Truth(low[i] <= x[i] && x[i] <= high[i]);
  }
  return true;
}

// The reset comes before the count, so a bar with both outputs 1.
bool TAF_Calculator::CalcProc_Scaler(unsigned count, double* out, double* const in[5]) {
  const double* cond = in[0];
  const double* reset = in[1];
  if (!cond || !reset) return false;
  // The count lives across bars, so the bars must run in order from the first and the row leaves
  // out kBarByBar.
  double counter = 0;
  for (unsigned i = 0; i < count; ++i) {
    // The bar is cleared before `reset` and `cond` are read, so `out` must not share memory with
    // either.
    out[i] = 0;
    if (reset[i] != 0) counter = 0;
    // A bar without the condition shows 0 but keeps the count: conditions 1, 0, 1 with no reset
    // give 1, 0, 2.
    if (cond[i] != 0) out[i] = ++counter;
  }
  return true;
}

bool TAF_Calculator::CalcProc_Rgb(unsigned count, double* out, double* const in[5]) {
  if (!in[0] || !in[1] || !in[2]) return false;
  // Each component is read at the first bar only, so there must be at least one. The mask keeps
  // the low 8 bits instead of limiting the value: 300 becomes 44 and -1 becomes 255.
  const auto component = [&](int k) { return static_cast<int64_t>(taf::ClampToInt32(in[k][0]) & 0xFF); };
  // The first component takes the lowest byte: 255, 128, 0 gives 255 + 128 * 256 = 33023.
  const double colour = static_cast<double>(component(0) + (component(1) << 8) + (component(2) << 16));
  for (unsigned i = 0; i < count; ++i) out[i] = colour;
  return true;
}

// An invalid value is negated like any other: -DRAWNULL is no longer invalid.
bool TAF_Calculator::CalcProc_Reverse(unsigned count, double* out, double* const in[5]) {
  if (!in[0]) return false;
  // No validity test is made here, unlike CalcProc_Negative, which keeps an invalid value invalid.
  for (unsigned i = 0; i < count; ++i) out[i] = -in[0][i];
  return true;
}

bool TAF_Calculator::CalcProc_DrawNull(unsigned count, double* out, double* const in[5]) {
  // DBL_MIN is the smallest positive normal double, not a negative number; HoldsValueInLanes
  // refuses exactly this value. No argument is read, so there is no missing register to report.
  for (unsigned i = 0; i < count; ++i) out[i] = DBL_MIN;
  return true;
}
