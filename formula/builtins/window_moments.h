#pragma once
// The mean and the spread of a sliding window, carried from bar to bar yet exact where it
// matters. Sums carried over a long series keep the rounding of every value that ever passed
// through them: a window of equal values would have a spread of a few ulps instead of none, and
// a quiet window after a lively stretch would carry the lively stretch's rounding. So the sums
// are taken about a shift (the mean of the window they were last made afresh for), a bound on
// the rounding gathered since then rides along, and a window whose result that bound could
// move by more than kDrift of itself is summed afresh, in two passes.

#include <cmath>
#include <cstdint>
#include <limits>

namespace taf_series {

class WindowMoments {
 public:
  // Relative error the carried sums may give a result before they are made afresh.
  static constexpr double kDrift = 1e-13;

  // `second`: whether the sum of squares is wanted as well as the sum.
  explicit WindowMoments(bool second) : second_(second) {}

  void Add(int64_t bar, double v) { Carry(bar, v, 1.0); }
  void Remove(int64_t bar, double v) { Carry(bar, v, -1.0); }

  // Whether a value that is no number (or so large that its square is not) lies among the
  // window's bars from `start`: the sums then hold no number either, and making them afresh
  // would not help until it has left.
  bool Poisoned(int64_t start) const { return last_bad_ >= start; }

  // The window's mean is Shift() + Offset(k): a value's distance from the mean is best taken as
  // (value - Shift()) - Offset(k), the first difference exact for values near the shift.
  double Shift() const { return shift_; }
  double Offset(double k) const { return s1_ / k; }
  // k × the sum of squared distances from the mean (k × S2 - S1²).
  double Spread(double k) const { return k * s2_ - s1_ * s1_; }

  // How far the carried mean may have moved from a fresh one.
  double MeanDrift(double k) const { return e1_ / k; }
  // How far the carried spread may have moved from a fresh one.
  double SpreadDrift(double k) const {
    return k * e2_ + 2 * std::fabs(s1_) * e1_ + e1_ * e1_ + kUnit * (k * s2_ + s1_ * s1_);
  }

  // Makes the sums afresh over the k values value(start) to value(start + k - 1): first the
  // mean, then the sums about it (for a window of equal values both are exactly 0).
  template <class Value>
  void Refresh(int64_t start, int64_t k, Value value) {
    const double first = value(start);
    double sum = 0;
    for (int64_t j = start; j < start + k; ++j) sum += value(j) - first;
    shift_ = first + sum / static_cast<double>(k);
    s1_ = 0;
    s2_ = 0;
    for (int64_t j = start; j < start + k; ++j) {
      const double d = value(j) - shift_;
      s1_ += d;
      if (second_) s2_ += d * d;
    }
    e1_ = 0;
    e2_ = 0;
  }

  // Whether the sums hold numbers (a window just cleared of a bad value may not yet).
  bool Finite() const { return std::isfinite(s1_) && std::isfinite(s2_); }

 private:
  static constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2;

  // The value's distance from the shift rounds once, its square once more (and doubles the
  // first rounding), each sum once.
  void Carry(int64_t bar, double v, double sign) {
    const double d = v - shift_;
    const double dd = d * d;
    if (sign > 0 && !std::isfinite(dd)) last_bad_ = bar;
    s1_ += sign * d;
    e1_ += kUnit * (std::fabs(d) + std::fabs(s1_));
    if (second_) {
      s2_ += sign * dd;
      e2_ += kUnit * (3 * dd + std::fabs(s2_));
    }
  }

  bool second_;
  double shift_ = 0;
  double s1_ = 0;
  double s2_ = 0;
  double e1_ = 0;  // bounds on the rounding the sums gathered since they were made afresh
  double e2_ = 0;
  int64_t last_bad_ = -1;
};

// How many bars up to the newest one hold the same value: a window no longer than that is flat,
// and its spread is exactly 0.
class EqualRun {
 public:
  int64_t Next(double v) {
    run_ = (run_ > 0 && v == last_) ? run_ + 1 : 1;
    last_ = v;
    return run_;
  }

 private:
  double last_ = 0;
  int64_t run_ = 0;
};

}  // namespace taf_series
