// HHV and LLV over one length for every bar, against a scan of each window: the same bits on
// every bar, whatever the length (shorter than the series, a block boundary on every bar, longer
// than the series), with NaNs, repeated values and zeros of both signs among the values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

}  // namespace
