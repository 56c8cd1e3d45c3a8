// Helpers of the chan library tests: bar fixtures, argument rows and a library handle.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "chan/ch_api.h"

namespace chan_test {

using line = std::vector<double>;
using operation = int (ch::ch_api::*)(unsigned, double*, const ch::ch_data*, double**);

struct lib_deleter {
  void operator()(ch::ch_api* lib) const { ch::ch_api::FreeLib(lib); }
};
using lib_ptr = std::unique_ptr<ch::ch_api, lib_deleter>;
inline lib_ptr make_lib() { return lib_ptr(ch::ch_api::CreateLib()); }

// Bar arrays of one symbol.
struct bar_set {
  line high, open, low, close, volume, amount;

  size_t size() const { return high.size(); }
  ch::ch_data data() const {
    return {high.data(), open.data(), low.data(), close.data(), volume.data(), amount.data()};
  }
  void add(double h, double l) {
    high.push_back(h);
    low.push_back(l);
    open.push_back(l);
    close.push_back(h);
    volume.push_back(100.0 + static_cast<double>(high.size()));
    amount.push_back(1000.0 + static_cast<double>(high.size()));
  }
};

// Bars of width 1 centred on the given mids: neighbours with different mids never include
// each other, equal mids make equal (merged) bars.
inline bar_set path(std::initializer_list<double> mids) {
  bar_set b;
  for (double m : mids) b.add(m + 0.5, m - 0.5);
  return b;
}

inline bar_set bars_of(std::initializer_list<std::pair<double, double>> high_low) {
  bar_set b;
  for (const auto& [h, l] : high_low) b.add(h, l);
  return b;
}

// A random walk whose bars vary in width, so that inclusions, gaps and equal extremes occur.
inline bar_set random_bars(uint32_t seed, size_t n) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> step(-3, 3), width(0, 4);
  bar_set b;
  double mid = 100;
  for (size_t i = 0; i < n; ++i) {
    mid += step(rng) * 0.5;
    if (mid < 5) mid = 5;
    const double w = width(rng) * 0.5;
    b.add(mid + w, mid - w);
  }
  return b;
}

// Up to five argument rows of n values each; a scalar fills its row.
class args {
 public:
  explicit args(size_t n) : n_(n) {}
  args& scalar(double v) { return series(line(n_, v)); }
  args& series(line values) {
    rows_.push_back(std::move(values));
    return *this;
  }
  double** block() {
    for (size_t i = 0; i < 5; ++i) pointers_[i] = i < rows_.size() ? rows_[i].data() : nullptr;
    return pointers_;
  }

 private:
  size_t n_;
  std::vector<line> rows_;
  double* pointers_[5] = {};
};

struct result {
  int code;
  line out;
};

// Runs one operation over the bars and answers its result and output line.
inline result run(ch::ch_api& lib, operation op, const bar_set& bars, args a) {
  const ch::ch_data data = bars.data();
  result r{0, line(bars.size(), -99.0)};
  r.code = (lib.*op)(static_cast<unsigned>(bars.size()), r.out.data(), &data, a.block());
  return r;
}

inline result run(ch::ch_api& lib, operation op, const bar_set& bars) { return run(lib, op, bars, args(bars.size())); }

inline result run(ch::ch_api& lib, operation op, const bar_set& bars, double p1) {
  return run(lib, op, bars, args(bars.size()).scalar(p1));
}

// The output as a sparse list of (bar, value) pairs, for readable expectations.
inline std::vector<std::pair<int, double>> marks(const line& out) {
  std::vector<std::pair<int, double>> m;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != 0) m.emplace_back(static_cast<int>(i), out[i]);
  }
  return m;
}

using mark_list = std::vector<std::pair<int, double>>;

}  // namespace chan_test
