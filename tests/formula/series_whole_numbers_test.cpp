// SUM and MA over whole numbers (volumes, sums of volumes) run stretches of bars in vector lanes,
// adding in another order than bar by bar. That gives the same bits only while every addition is
// exact: the lines must be those of the bar-by-bar loop, which SUM takes for a length given as a
// series (n on every bar, written with fractions that truncate to it on odd bars), also where a
// stretch holds a fraction, a value that is none, -0, an infinity, or values large enough that
// their sums round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;
using C = TAF_Calculator;

// Volumes either side of 0, with zeros and -0, and values that are none at stretch edges (the
// lanes take 256 bars at a time) and on the first and last bars.
Series Volumes(size_t count) {
  Series x(count);
  for (size_t i = 0; i < count; ++i) x[i] = static_cast<double>(static_cast<int64_t>((i * 7919) % 2001) - 1000);
  for (size_t i = 3; i < count; i += 97) x[i] = -0.0;
  for (size_t i : {size_t{0}, size_t{255}, size_t{256}, size_t{511}, count - 1})
    if (i < count) x[i] = kNo;
  if (count > 300) x[300] = kDrawNull, x[301] = kNaN;
  return x;
}

// What may stop a stretch from being exact, placed in the first stretch; the bar-by-bar loop
// takes the bars from there to a few stretches on, the lanes the bars after them.
enum class Break { kNone, kFraction, kRounding, kHuge, kInfinities };

// The volumes with a fraction and its negation, 2^53 followed by ones (bar by bar each one added
// to 2^53 rounds away, while ones summed first would not), 1e300, or infinities, whose sum is no
// number from there on.
Series VolumesWith(Break kind, size_t count) {
  Series x = Volumes(count);
  if (count < 200) return x;
  switch (kind) {
    case Break::kNone: break;
    case Break::kFraction: x[40] = 0.5, x[41] = -0.5; break;
    case Break::kRounding:
      x[40] = 0x1p53;
      std::fill(x.begin() + 41, x.begin() + 140, 1.0);
      break;
    case Break::kHuge: x[40] = 1e300; break;
    case Break::kInfinities: x[40] = INFINITY, x[43] = -INFINITY; break;
  }
  return x;
}

TEST(SeriesWholeNumbers, SumsAndAveragesGiveTheValuesOfTheBarByBarLoop) {
  for (const Break kind : {Break::kNone, Break::kFraction, Break::kRounding, Break::kHuge, Break::kInfinities}) {
    for (const size_t count : {1, 2, 3, 4, 5, 255, 256, 257, 1023, 1025, 3001}) {
      const Series x = VolumesWith(kind, count);
      const double lengths[] = {0, -1, 1, 2, 14, 300, static_cast<double>(count), static_cast<double>(count) + 3};
      for (const double n : lengths) {
        const std::string what = "break " + std::to_string(static_cast<int>(kind)) + ", " + std::to_string(count) +
                                 " bars, length " + std::to_string(static_cast<int64_t>(n));
        TAF_Calculator calc;
        const Series bar_by_bar = CallProc(calc, &C::CalcProc_Sum, {x, BarByBar(n, count)});
        EXPECT_TRUE(SameBits(CallProc(calc, &C::CalcProc_Sum, {x, Series(count, n)}), bar_by_bar)) << "SUM, " << what;
        if (n <= 0) continue;
        // The average is the same running sum over n, where the window is full and the bar's
        // own value is one.
        Series mean = bar_by_bar;
        for (size_t i = 0; i < count; ++i) {
          const bool none = x[i] == kNo || x[i] == kDrawNull || std::isnan(x[i]);
          mean[i] = static_cast<double>(i + 1) < n || none ? kNo : bar_by_bar[i] / n;
        }
        EXPECT_TRUE(SameBits(CallProc(calc, &C::CalcProc_Ma, {x, Series(count, n)}), mean)) << "MA, " << what;
      }
    }
  }
}

// A sum written over its own argument lets go, once its window is full, the sums it wrote
// itself: the same over whole numbers as bar by bar.
TEST(SeriesWholeNumbers, ASumWrittenOverItsArgumentLetsGoTheSumsItWrote) {
  constexpr size_t kCount = 1025;
  for (const double n : {0.0, 1.0, 2.0, 3.0, 14.0}) {
    const auto in_place = [&](const Series& length) {
      Series x = Volumes(kCount);
      Series len = length;
      double* in[5] = {x.data(), len.data(), nullptr, nullptr, nullptr};
      TAF_Calculator calc;
      calc.CalcProc_Sum(static_cast<unsigned>(kCount), x.data(), in);
      return x;
    };
    EXPECT_TRUE(SameBits(in_place(Series(kCount, n)), in_place(BarByBar(n, kCount)))) << "length " << n;
  }
}

}  // namespace
