// HHV and LLV over one length for every bar, against a scan of each window: the same bits on
// every bar, whatever the length (shorter than the series, a block boundary on every bar, longer
// than the series), with NaNs, repeated values and zeros of both signs among the values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formula/builtins/window_extremes.h"
#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;

// The window's best value, a later one winning among equals; NaNs are left out, and a NaN bar
// gives its NaN.
Series Scanned(const Series& x, int64_t n, bool highest) {
  Series out(x.size());
  for (int64_t i = 0; i < static_cast<int64_t>(x.size()); ++i) {
    if (std::isnan(x[i])) {
      out[i] = x[i];
      continue;
    }
    double best = x[i];
    for (int64_t j = i - 1; j >= std::max<int64_t>(0, i - n + 1); --j) {
      if (std::isnan(x[j])) continue;
      if (highest ? x[j] > best : x[j] < best) best = x[j];
    }
    out[i] = best;
  }
  return out;
}

Series Values() {
  std::mt19937 gen(17);
  std::uniform_int_distribution<int> pick(0, 19);
  Series x;
  for (int i = 0; i < 3000; ++i) {
    const int p = pick(gen);
    x.push_back(p == 0 ? kNaN : p == 1 ? 0.0 : p == 2 ? -0.0 : static_cast<double>(pick(gen) % 7) - 3);
  }
  return x;
}

TEST(WindowExtremes, EveryLengthGivesTheBitsOfAScanOfEachWindow) {
  const Series x = Values();
  for (const int64_t n : {1, 2, 3, 6, 7, 10, 64, 1024, 2999, 3000, 5000}) {
    for (const bool highest : {true, false}) {
      const Series out = CallProc(highest ? &TAF_Calculator::CalcProc_Hhv : &TAF_Calculator::CalcProc_Llv,
                                  {x, {static_cast<double>(n)}});
      const Series expected = Scanned(x, n, highest);
      for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_EQ(0, std::memcmp(&out[i], &expected[i], sizeof(double)))
            << (highest ? "HHV" : "LLV") << "(X," << n << ") at bar " << i << ": " << out[i] << " against "
            << expected[i];
      }
    }
  }
}

// A stretch of bars, as a chain runs the routines a block at a time: the bits the whole series
// gives those bars, for stretches that start at the series' start, inside a block of the
// window's length, at such a block's first bar and one before it, and at a chain block's edge;
// of one bar, and up to the series' end.
TEST(WindowExtremes, AStretchOfBarsGivesWhatTheWholeSeriesGivesThem) {
  const Series x = Values();
  const unsigned count = static_cast<unsigned>(x.size());
  for (const int64_t n : {1, 2, 3, 6, 10, 64, 1000, 1023, 1024}) {
    for (const bool highest : {true, false}) {
      const Series expected = Scanned(x, n, highest);
      const size_t window_block = static_cast<size_t>(n) * (1500 / n);
      struct Stretch {
        size_t from;
        unsigned bars;
      };
      const Stretch stretches[] = {{0, 1024},           {1, 7},    {window_block, 1024}, {window_block - 1, 600},
                                   {window_block + 1, 1}, {1023, 2}, {1024, 1024},         {2048, count - 2048}};
      for (const Stretch& s : stretches) {
        Series out(s.bars, -7.0);
        taf::WindowExtremeOfBars(count, s.from, s.bars, out.data(), x.data(), n, highest);
        for (unsigned i = 0; i < s.bars; ++i)
          ASSERT_EQ(0, std::memcmp(&out[i], &expected[s.from + i], sizeof(double)))
              << (highest ? "HHV" : "LLV") << "(X," << n << ") over bars " << s.from << " on, at bar " << s.from + i
              << ": " << out[i] << " against " << expected[s.from + i];
      }
    }
  }
}

}  // namespace
