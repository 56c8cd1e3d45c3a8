#pragma once
// HHV and LLV of one fixed length over a stretch of bars, for a chain that runs them a block at a
// time (formula/calc/calc_chains_shifts.cpp).

#include <cstddef>
#include <cstdint>

namespace taf {

// The longest window a chain runs a block at a time: its tails then fit on the stack.
inline constexpr int64_t kMostWindowInChain = 1024;

// HHV(X,n) (`highest`) or LLV(X,n) of bars `from` to `from + bars` of a series of `count` bars,
// into out[0] on, as the routines give those bars over the whole series; 0 < n <=
// kMostWindowInChain. It reads X back to the start of the window block of n bars before the one
// that holds `from`: at most 2n - 1 bars before it.
void WindowExtremeOfBars(unsigned count, size_t from, unsigned bars, double* out, const double* x, int64_t n,
                         bool highest);

}  // namespace taf
