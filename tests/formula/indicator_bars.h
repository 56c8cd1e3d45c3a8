#pragma once
// Synthetic day bars for the indicator checks: a random walk with price gaps, flat runs and,
// optionally, closes that carry no value.

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "tests/formula/calc_fixture.h"

namespace taf_test {

struct BarColumns {
  std::vector<double> open, high, low, close;
};

inline std::vector<Bar> WalkBars(unsigned seed, int count, bool with_missing) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> move(0.0, 0.015);
  std::uniform_int_distribution<int> event(0, 99);
  std::vector<Bar> bars = DayBars(count);
  double price = 20;
  int flat = 0;
  for (int i = 0; i < count; ++i) {
    Bar& b = bars[i];
    const int e = event(gen);
    if (flat > 0) {
      --flat;  // a suspended or limit-locked stretch: every price the same
      b.open = b.high = b.low = b.close = price;
      continue;
    }
    if (e < 3) flat = 12;
    const double gap = e >= 97 ? (e == 99 ? 0.8 : 1.25) : 1.0;  // a price gap now and then
    const double open = std::round(price * gap * 100) / 100;
    price = std::max(0.5, std::round(open * (1 + move(gen)) * 100) / 100);
    b.open = open;
    b.close = price;
    b.high = std::max(open, price) + std::round(std::fabs(move(gen)) * price * 100) / 100;
    b.low = std::min(open, price) - std::round(std::fabs(move(gen)) * price * 100) / 100;
    if (with_missing && e >= 90 && e < 93) b.close = e == 90 ? DBL_MAX : (e == 91 ? DBL_MIN : std::nan(""));
  }
  return bars;
}

inline BarColumns Columns(const std::vector<Bar>& bars) {
  BarColumns c;
  for (const Bar& b : bars) {
    c.open.push_back(b.open);
    c.high.push_back(b.high);
    c.low.push_back(b.low);
    c.close.push_back(b.close);
  }
  return c;
}

}  // namespace taf_test
