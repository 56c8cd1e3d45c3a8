#pragma once
// Running sums (SUM, MA) carry their sum from bar to bar: each bar's addition waits for the one
// before, so one sum alone takes the adder's whole delay at every bar. Where the values are
// whole numbers (volumes, sums of volumes) and every sum they can make stays within 2^53, each
// addition is exact: any order of them gives the very sums of the bar-by-bar loop, bit for bit
// (a sum that starts at +0 never becomes -0 either way). A stretch of such bars then runs in
// vector lanes, four bars' sums at once from the sum before them. Other stretches run as before.

#include <algorithm>
#include <cstdint>

namespace taf {

// One running sum over a series: each bar adds x (an invalid value as 0), lets the value
// `leaving` bars back go when `leaving` > 0, and writes the sum, or with `means` the sum over
// `leaving` (invalid where the bar's own x is).
struct RunningSumBars {
  const double* x = nullptr;
  double* out = nullptr;
  int64_t leaving = 0;
  bool means = false;
};

// The bars a stretch of whole numbers spans: its values stay in the first-level cache between
// the look over them and the sums.
inline constexpr int64_t kWholeNumberStretch = 256;

// Runs whole stretches from `from` on while every addition of each is exact, carrying `sum`
// (the sum after the bar before `from`). Returns the first bar it did not run: `to`, the start of
// a stretch that is not exact, or the few last bars short of a lane set.
int64_t RunWholeNumberSums(int64_t from, int64_t to, const RunningSumBars& bars, double& sum);

// Bars a stretch that is not exact hands to the bar-by-bar loop: prices hold fractions on every
// bar, and the look that finds one then costs next to nothing beside the loop.
inline constexpr int64_t kPlainStretch = 8 * kWholeNumberStretch;

// Bars [from, to) of the running sum: the exact stretches in lanes, the others by
// `plain(from, to, sum)`, the bar-by-bar loop, which returns the sum after it. The loop takes the
// sum by value: carried in a local, it stays in a register from bar to bar.
template <class Plain>
void RunRunningSum(int64_t from, int64_t to, const RunningSumBars& bars, double& sum, Plain plain) {
  while (from < to) {
    from = RunWholeNumberSums(from, to, bars, sum);
    const int64_t end = std::min(to, from + kPlainStretch);
    sum = plain(from, end, sum);
    from = end;
  }
}

}  // namespace taf
