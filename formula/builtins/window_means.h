#pragma once
// Simple moving averages (MA) as one loop: the running sum of the window's values, invalid ones
// counting as 0, divided by the length; no value before the first full window nor where the bar
// has none. Each average's chain from bar to bar is an addition and a subtraction, so one
// average alone waits on that chain at every bar: several averages of one formula run in one
// pass over the bars instead (MA(C,5) ... MA(C,60)), their chains side by side. Every average
// gets the very values it gets alone, as each computes the same operations in the same order.
// Windowed sums with one length (SUM(X,N)) are the same running sum without the division: every
// bar gets the sum, invalid values counting as 0, from the first bar on; they run side by side
// the same way, a pass holding sums only.

#include <cstddef>
#include <cstdint>

struct TAF_WindowMean {
  const double* x = nullptr;
  double* out = nullptr;
  int64_t length = 0;  // at least 1
};
using TAF_WindowSum = TAF_WindowMean;

namespace taf {

// Runs `k` averages over `count` bars in one pass. An average may write over its own argument
// when it runs alone; in a pass of several, none writes what another reads or writes.
void RunWindowMeans(unsigned count, const TAF_WindowMean* m, size_t k);
// The same for `k` sums (a window longer than the bars never lets a value go).
void RunWindowSums(unsigned count, const TAF_WindowSum* m, size_t k);
// The same for at most kWindowMeansPerPass sums over one block of `bars` bars of a longer
// series, each going on from the sum in sums[] it had after the block before (0 before the first
// block, `first`), where it is left after this one. After the first block each x reads its
// window's values before the block too, x[-length] on.
void RunWindowSumsOverBlock(unsigned bars, bool first, const TAF_WindowSum* m, double* sums, size_t k);

// SUM(X,0): every bar gets the sum of X from the first bar on, invalid values counting as 0, here
// over `bars` bars going on from `sum` (0 before the first), where the sum is left after them.
void RunSumFromFirstBar(unsigned bars, const double* x, double* out, double& sum);

// The most averages one pass runs: more chains side by side than the processor keeps in flight
// gain nothing.
inline constexpr size_t kWindowMeansPerPass = 4;

}  // namespace taf
