#pragma once
// Small helpers shared by the series built-ins (references, window statistics, moving averages,
// signals, texts): reading conditions, counts and offsets from formula values, and the bars of
// the symbol being calculated.

#include <bit>
#include <cstdint>
#include <cstring>

#include "data/xtadata.h"
#include "formula/calc/calc_proc_table.h"
#include "formula/calc/calculator.h"

namespace taf_series {

// A condition holds where its value is not 0; an invalid value holds too.
inline bool Holds(double v) { return v != 0.0; }

// The first `k` argument registers are there (the compiler checks the arity; a hand-made
// program may not).
inline bool Given(double* const in[5], int k) {
  for (int i = 0; i < k; ++i)
    if (!in[i]) return false;
  return true;
}

// A count, offset or window length read from a formula value: truncated toward zero, NaN as 0,
// and bounded to one bar past either end, so that index arithmetic on it stays far inside 64 bits
// while every comparison with a bar number keeps its meaning.
inline int64_t Span(double v, unsigned count) {
  const int64_t limit = static_cast<int64_t>(count) + 1;
  return TAF_Calculator::ClampToInt(v, -limit, limit);
}

// Whether every bar of a series holds the very value of its first bar (a constant or parameter
// register, say): routines then read their count or offset once instead of bar by bar. A
// parameter or constant that nothing writes is known to without a look; any other series is
// checked in blocks without a jump per bar, on the values' bits, which vector lanes take where
// the compiler keeps a comparison of doubles scalar; a block whose bits differ is asked again by
// value, so that 0 and -0 still count as one value. A NaN is no one value either way.
inline bool SameOnEveryBar(const TAF_Calculator& calc, const double* v, unsigned count) {
  const double first = v[0];
  if (calc.IsUnwrittenFixedRegister(v)) return first == first;
  const uint64_t first_bits = std::bit_cast<uint64_t>(first);
  constexpr unsigned kBlock = 256;
  for (unsigned start = 0; start < count; start += kBlock) {
    const unsigned end = count - start < kBlock ? count : start + kBlock;
    uint64_t differ = 0;
    for (unsigned i = start; i < end; ++i) {
      uint64_t bits;
      std::memcpy(&bits, v + i, sizeof bits);
      differ |= bits ^ first_bits;
    }
    if (differ == 0 && first == first) continue;
    for (unsigned i = start; i < end; ++i)
      if (!(v[i] == first)) return false;
  }
  return true;
}

// Routines that once left bars at the zeros the driver put there write those zeros themselves,
// which spares a pass over the output. One whose output is one of its first `k` arguments (only
// a hand-made program has that) zeroes it first all the same, as the driver did: it then reads
// those zeros, as it did.
inline void ZeroOutputOverAnArgument(unsigned count, double* out, double* const in[5], int k) {
  for (int a = 0; a < k; ++a)
    if (in[a] == out) {
      std::memset(out, 0, sizeof(double) * count);
      return;
    }
}

// The symbol's bars when they cover the `count` bars being calculated, else null.
inline const XTAData* PriceBars(const TAF_Calculator& calc, unsigned count) {
  const XTAData* data = calc.SymbolData();
  if (!data || data->GetSize() < static_cast<int64_t>(count) || !data->GetHighBuffer()) return nullptr;
  return data;
}

}  // namespace taf_series
