// Small bar series for the chan engine tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

struct ChanSeries {
  std::vector<double> high, low;
  size_t size() const { return high.size(); }
  std::vector<float> HighF() const { return {high.begin(), high.end()}; }
  std::vector<float> LowF() const { return {low.begin(), low.end()}; }
};

// One bar per level, high = level + 0.5 and low = level - 0.5: distinct neighbouring levels
// never include one another, so every raw bar stays its own merged bar.
inline ChanSeries Levels(const std::vector<double>& levels) {
  ChanSeries s;
  for (double v : levels) {
    s.high.push_back(v + 0.5);
    s.low.push_back(v - 0.5);
  }
  return s;
}

// A seeded random walk with bars of random width (inclusions happen often).
inline ChanSeries RandomWalk(uint32_t seed, size_t count) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> step(-1.0, 1.0), width(0.05, 1.5);
  ChanSeries s;
  double mid = 100.0;
  for (size_t i = 0; i < count; ++i) {
    mid += step(rng);
    if (mid < 5.0) mid = 5.0;
    const double w = width(rng);
    // Prices on a 0.01 grid, as quotes are: equal highs and lows happen.
    s.high.push_back(std::round((mid + w) * 100.0) / 100.0);
    s.low.push_back(std::round((mid - w) * 100.0) / 100.0);
  }
  return s;
}

// A row of zeros with the given values at the given positions.
inline std::vector<double> MarkedRow(size_t count, const std::vector<std::pair<size_t, double>>& values) {
  std::vector<double> row(count, 0.0);
  for (const auto& [at, v] : values) row[at] = v;
  return row;
}

// A price row through the given (position, price) corners, flat after the last.
inline std::vector<double> RampRow(size_t count, const std::vector<std::pair<int, double>>& corners) {
  std::vector<double> x(count, corners.back().second);
  for (size_t k = 0; k + 1 < corners.size(); ++k) {
    const auto [p0, v0] = corners[k];
    const auto [p1, v1] = corners[k + 1];
    for (int i = p0; i <= p1; ++i) x[i] = p1 == p0 ? v1 : v0 + (v1 - v0) * (i - p0) / (p1 - p0);
  }
  return x;
}
