// Base of the chan calculators: the raw bar arrays they work on and the computed mark.
#pragma once

#include <cstdint>

namespace ch {

class chan_funcbase {
 public:
  const double* open = nullptr;
  const double* high = nullptr;
  const double* low = nullptr;
  const double* close = nullptr;
  uint32_t bar_count = 0;
  uint8_t computed = 0;

  virtual ~chan_funcbase() = default;
  virtual void reset();
  virtual int compute() = 0;
  virtual void set_input(uint32_t n, const double* open_, const double* high_, const double* low_,
                         const double* close_);

  // Raw values of bar i; false when i is outside the bars or the array is absent.
  bool raw_high_at(int64_t i, double& value) const { return raw_at(high, i, value); }
  bool raw_low_at(int64_t i, double& value) const { return raw_at(low, i, value); }
  bool raw_close_at(int64_t i, double& value) const { return raw_at(close, i, value); }
  bool in_bars(int64_t i) const { return i >= 0 && i < static_cast<int64_t>(bar_count); }

 private:
  bool raw_at(const double* a, int64_t i, double& value) const {
    if (!a || !in_bars(i)) return false;
    value = a[i];
    return true;
  }
};

}  // namespace ch
