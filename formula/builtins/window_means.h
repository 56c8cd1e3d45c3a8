#pragma once
// Simple moving averages (MA) as one loop: the running sum of the window's values, invalid ones
// counting as 0, divided by the length; no value before the first full window nor where the bar
// has none. Each average's chain from bar to bar is an addition and a subtraction, so one
// average alone waits on that chain at every bar: several averages of one formula run in one
// pass over the bars instead (MA(C,5) ... MA(C,60)), their chains side by side, and so do SUMs
// with the averages that read them. Every one gets the very values it gets alone, as each
// computes the same operations in the same order.

#include <cstddef>
#include <cstdint>

struct TAF_WindowMean {
  const double* x = nullptr;
  double* out = nullptr;
  int64_t length = 0;  // at least 1, but for a sum
  // SUM with one length on every bar: the running sum itself on every bar, invalid values
  // counting as 0; a length below 1 sums from the first bar on.
  bool sum = false;
};

namespace taf {

// Runs `k` averages over `count` bars in one pass. An average may write over its own argument
// when it runs alone; in a pass of several, none writes what another reads or writes.
void RunWindowMeans(unsigned count, const TAF_WindowMean* m, size_t k);

// Runs `k` averages and sums over `count` bars in one pass, bar by bar, each in its order: a
// later one may read what an earlier one writes (MA(SUM(X,0),M)), as bar i of the earlier one is
// written before the later one reads it. None writes what another reads or writes, nor over its
// own argument.
void RunWindowsInOrder(unsigned count, const TAF_WindowMean* m, size_t k);

// The most averages one pass runs: more chains side by side than the processor keeps in flight
// gain nothing.
inline constexpr size_t kWindowMeansPerPass = 4;

}  // namespace taf
