#pragma once
// Calling one built-in routine directly over argument series, and comparing series that hold
// invalid values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formula/calc/calc_proc_table.h"
#include "formula/calc/calculator.h"

namespace taf_test {

using Series = std::vector<double>;

inline constexpr double kNo = DBL_MAX;        // what a routine writes for no result
inline constexpr double kDrawNull = DBL_MIN;  // a bar to leave empty
inline const double kNaN = std::nan("");

// Runs `proc` over `count` bars (default: the longest argument). An argument of one value fills
// its whole register, as a constant does; the output starts zeroed, as the driver leaves it.
inline Series CallProc(TAF_Calculator& calc, TAF_CalcProc proc, const std::vector<Series>& args, size_t count = 0) {
  for (const Series& a : args) count = std::max(count, a.size());
  std::vector<Series> registers;
  for (const Series& a : args) {
    Series r(count, a.empty() ? 0.0 : a.back());
    std::copy(a.begin(), a.begin() + std::min(a.size(), count), r.begin());
    registers.push_back(std::move(r));
  }
  double* in[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  for (size_t k = 0; k < registers.size() && k < 5; ++k) in[k] = registers[k].data();
  Series out(count, 0.0);
  (calc.*proc)(static_cast<unsigned>(count), out.data(), in);
  return out;
}

inline Series CallProc(TAF_CalcProc proc, const std::vector<Series>& args, size_t count = 0) {
  TAF_Calculator calc;
  return CallProc(calc, proc, args, count);
}

// n on every bar, but bitwise different on odd bars: the same whole number after truncation, so
// a routine that takes one length for the whole series reads it bar by bar instead.
inline Series BarByBar(double n, size_t count) {
  Series v(count, n);
  const double fraction = n < 0 ? -0.25 : 0.25;
  for (size_t i = 1; i < count; i += 2) v[i] = n + fraction;
  return v;
}

inline bool SameBits(const Series& a, const Series& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Equal bar by bar; NaNs are equal to NaNs. `tolerance` is relative to the larger magnitude
// (absolute below 1).
inline ::testing::AssertionResult SameSeries(const Series& expected, const Series& actual, double tolerance = 0) {
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
  for (size_t i = 0; i < expected.size(); ++i) {
    const double e = expected[i];
    const double a = actual[i];
    if (std::isnan(e) && std::isnan(a)) continue;
    if (e == a) continue;
    const double scale = std::max({1.0, std::fabs(e), std::fabs(a)});
    if (tolerance > 0 && std::fabs(e - a) <= tolerance * scale) continue;
    return ::testing::AssertionFailure() << "bar " << i << ": expected " << e << ", got " << a;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace taf_test
