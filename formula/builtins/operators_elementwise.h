#pragma once
// Bar-by-bar loops shared by the operator and maths built-ins: each result at bar i comes from the
// arguments at bar i only. A missing argument register leaves the output as it is.

#include <cfloat>
#include <type_traits>

#include "formula/builtins/exact_checked_lanes.h"
#include "formula/builtins/exact_plain_arithmetic.h"
#include "formula/calc/calc_values.h"

namespace taf {

// The loops below compute f on every bar and then choose between it and the invalid value,
// instead of jumping around f: the same results, without a mispredicted jump per bar where
// valid and invalid values mix, and in vector lanes where f allows. Told that the arguments
// hold values on every bar (ArgumentTests::kSpared), they spare those tests: the test of both
// arguments costs more than most f.
enum class ArgumentTests : bool { kMade, kSpared };
inline ArgumentTests TestsWhere(bool arguments_hold_values) {
  return arguments_hold_values ? ArgumentTests::kSpared : ArgumentTests::kMade;
}

// Whether a or b is invalid, with both tests made (no jump between them).
inline bool EitherInvalid(double a, double b) {
  return (static_cast<unsigned>(IsInvalidInLanes(a)) | static_cast<unsigned>(IsInvalidInLanes(b))) != 0;
}

// Whether v is below DBL_MAX and not DBL_MIN, false for NaN: what a chain's look asks of every
// bar of a block (formula/calc/calc_chains_values.cpp). It takes plus infinity for no value.
inline unsigned HoldsValueInLanes(double v) {
  return static_cast<unsigned>(v < DBL_MAX) & static_cast<unsigned>(v != DBL_MIN);
}

// Runs `bar(i)` for every bar, in order. Where the processor has four-lane vectors the loop is
// compiled for them, so the compiler takes four bars to a lane set where two-lane code took two:
// the same operations on the same values, and the same results (the target has no fused
// multiply-add that could round a product and a sum once). A bar's body is a lambda inlined into
// the loop, which then takes the loop's target.
#if defined(QEN_PLAIN_IN_WIDE_LANES)
template <class Bar>
QEN_WIDE_LANES void EachBarInWideLanes(unsigned count, Bar bar) {
  for (unsigned i = 0; i < count; ++i) bar(i);
}
#endif

template <class Bar>
void EachBar(unsigned count, Bar bar) {
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  if (WideLanesAvailable()) return EachBarInWideLanes(count, bar);
#endif
  for (unsigned i = 0; i < count; ++i) bar(i);
}

// f(x), or invalid where x is invalid. `results_held` (where given) tells whether every result
// holds a value as HoldsValueInLanes asks.
template <class F>
bool EachValid(unsigned count, double* out, const double* x, F f, ArgumentTests tests = ArgumentTests::kMade,
               bool* results_held = nullptr) {
  if (results_held) *results_held = false;
  if (!x) return false;
  const auto tested = [&](unsigned i) {
    const double y = f(x[i]);
    return IsInvalidInLanes(x[i]) ? kInvalid : y;
  };
  const auto spared = [&](unsigned i) { return f(x[i]); };
  const auto write = [&](auto result) {
    if (!results_held) {
      EachBar(count, [&](unsigned i) { out[i] = result(i); });
      return;
    }
    unsigned held = 1;
    EachBar(count, [&](unsigned i) {
      const double y = result(i);
      out[i] = y;
      held &= HoldsValueInLanes(y);
    });
    *results_held = held != 0;
  };
  if (tests == ArgumentTests::kSpared) {
    write(spared);
  } else {
    write(tested);
  }
  return true;
}

// f(a, b), or invalid where either is invalid.
template <class F>
bool EachValid(unsigned count, double* out, const double* a, const double* b, F f,
               ArgumentTests tests = ArgumentTests::kMade) {
  if (!a || !b) return false;
  if (tests == ArgumentTests::kSpared) {
    EachBar(count, [&](unsigned i) { out[i] = f(a[i], b[i]); });
    return true;
  }
  EachBar(count, [&](unsigned i) {
    const double y = f(a[i], b[i]);
    out[i] = EitherInvalid(a[i], b[i]) ? kInvalid : y;
  });
  return true;
}

// No divisor to refuse: for the operators other than /.
struct NoDivisor {
  bool operator()(double) const { return false; }
};

#if defined(QEN_EXACT_CHECKED_LANES)
// The bar-by-bar check (formula/builtins/exact_checked_lanes.h) that stands for a plain form's
// stretch check, where there is one.
template <class PlainForm>
struct CheckedFormOf {
  using type = void;
};
template <>
struct CheckedFormOf<PlainQuotient> {
  using type = CheckedQuotient;
};
template <>
struct CheckedFormOf<PlainSum> {
  using type = CheckedSum<false>;
};
template <>
struct CheckedFormOf<PlainDifference> {
  using type = CheckedSum<true>;
};
#endif

// f(a, b) in extended precision, or invalid where either value is invalid or `refuses` holds.
// Extended arithmetic runs on the x87 unit, one value at a time: it gets a tight loop of its own
// over a block that stays in the first-level cache, and the invalid values are put in by a
// second loop over the block that runs in vector lanes (where the arguments hold values, the
// loop itself refuses the divisors of 0). With a plain form (formula/builtins/exact_plain_arithmetic.h), a
// stretch first takes the one pass in plain doubles, and only a stretch where that may differ
// runs on the x87 unit. `results_held` (where given) tells whether every result is below
// DBL_MAX and not DBL_MIN (nor NaN), the question a chain asks of a block: asked of the values
// written, within the plain pass that writes them.
template <class PlainForm = void, class F, class Refuses>
bool EachValidExtended(unsigned count, double* out, const double* a, const double* b, F f, Refuses refuses,
                       ArgumentTests tests = ArgumentTests::kMade, bool* results_held = nullptr) {
  if (results_held) *results_held = false;
  if (!a || !b) return false;
#if defined(QEN_EXACT_CHECKED_LANES)
  // Quotients, sums and differences are checked bar by bar in one pass, and only the rare bars
  // that may differ take the x87 unit: a divisor of many bits (a price, a sum of prices), or one
  // value near 0 beside one that is not, would send every stretch there.
  using Check = typename CheckedFormOf<PlainForm>::type;
  if constexpr (!std::is_void_v<Check>) {
    if (ExactCheckedLanesAvailable()) {
      bool held = false;
      const bool made = tests == ArgumentTests::kMade;
      if (results_held)
        made ? ExactCheckedInWideLanes<Check, true, true>(count, out, a, b, held)
             : ExactCheckedInWideLanes<Check, false, true>(count, out, a, b, held);
      else
        made ? ExactCheckedInWideLanes<Check, true, false>(count, out, a, b, held)
             : ExactCheckedInWideLanes<Check, false, false>(count, out, a, b, held);
      if (results_held) *results_held = held;
      return true;
    }
  }
#endif
  bool all_held = true;
  constexpr bool kMayRefuse = !std::is_same_v<Refuses, NoDivisor>;
  constexpr unsigned kBlock = 256;
  // The plain pass writes before it knows whether its results stand.
  const bool try_plain = !std::is_void_v<PlainForm> && out != a && out != b;
  for (unsigned start = 0; start < count; start += kBlock) {
    const unsigned end = count - start < kBlock ? count : start + kBlock;
    if constexpr (!std::is_void_v<PlainForm>) {
      const unsigned n = end - start;
      bool held = false;
      const auto plain = [&](auto test_values, auto watch_held) {
        return PlainStretch<PlainForm, decltype(test_values)::value, kMayRefuse, decltype(watch_held)::value>(
            n, out + start, a + start, b + start, held);
      };
      using Yes = std::true_type;
      using No = std::false_type;
      const bool made = tests == ArgumentTests::kMade;
      if (try_plain && (results_held ? (made ? plain(Yes{}, Yes{}) : plain(No{}, Yes{}))
                                     : (made ? plain(Yes{}, No{}) : plain(No{}, No{})))) {
        all_held &= held;
        continue;
      }
    }
    // The x87 loops are left as tight as they are: a stretch that takes them is not said to
    // hold values, and a chain looks over it where a reader would spare its tests.
    all_held = false;
    if (tests == ArgumentTests::kMade) {
      for (unsigned i = start; i < end; ++i) out[i] = static_cast<double>(f(static_cast<long double>(a[i]), b[i]));
      for (unsigned i = start; i < end; ++i)
        out[i] = (EitherInvalid(a[i], b[i]) || refuses(b[i])) ? kInvalid : out[i];
    } else {
      // A divisor of 0 among values is rare: a jump that is almost never taken costs the x87
      // loop nothing, where a second loop over the stretch would.
      for (unsigned i = start; i < end; ++i)
        out[i] = refuses(b[i]) ? kInvalid : static_cast<double>(f(static_cast<long double>(a[i]), b[i]));
    }
  }
  if (results_held) *results_held = all_held;
  return true;
}

// f(a, b) on the raw values, invalid ones included.
template <class F>
bool EachRaw(unsigned count, double* out, const double* a, const double* b, F f) {
  if (!a || !b) return false;
  for (unsigned i = 0; i < count; ++i) out[i] = f(a[i], b[i]);
  return true;
}

inline double Truth(bool b) { return b ? 1.0 : 0.0; }

}  // namespace taf
