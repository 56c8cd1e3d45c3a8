#pragma once
// What every built-in routine needs to know about formula values: which values mean "no value",
// and how a value becomes a count, offset, index or code without overflowing.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace taf {

// Written by a built-in for a result it cannot give.
inline constexpr double kInvalid = DBL_MAX;

// DBL_MAX (no result), DBL_MIN (DRAWNULL: a bar to leave empty) and NaN carry no value. Asked
// of every value by every loop over the bars, so without branches: told from the bits (positive
// DBL_MAX, positive DBL_MIN, or above infinity once the sign is dropped), which a loop carrying
// a value from bar to bar does fastest.
inline bool IsInvalid(double v) {
  constexpr uint64_t kMaxBits = std::bit_cast<uint64_t>(DBL_MAX);
  constexpr uint64_t kMinBits = std::bit_cast<uint64_t>(DBL_MIN);
  constexpr uint64_t kInfinityBits = 0x7ff0'0000'0000'0000ull;
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  return (bits == kMaxBits) | (bits == kMinBits) | ((bits & ~(1ull << 63)) > kInfinityBits);
}

// The same test made of floating-point comparisons, the form vector lanes take: loops whose bars
// are independent of one another use it.
inline bool IsInvalidInLanes(double v) { return (v == DBL_MAX) | (v == DBL_MIN) | (v != v); }

// A value as a sum takes it: one that carries no value adds nothing.
inline double ZeroIfInvalid(double v) { return IsInvalid(v) ? 0.0 : v; }

// A formula value truncated toward zero into [lo, hi]. The bounds are compared in floating point
// before the conversion, so huge values and infinities clamp instead of overflowing; NaN reads
// as 0 (or the nearer bound when 0 is outside the range).
inline int64_t ClampToInt(double v, int64_t lo, int64_t hi) {
  if (std::isnan(v)) v = 0;
  if (v <= static_cast<double>(lo)) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  const auto t = static_cast<int64_t>(v);  // |v| < 2^63 here
  return t < lo ? lo : (t > hi ? hi : t);
}

// The same over the whole 32-bit signed range (codes, periods, windows).
inline int32_t ClampToInt32(double v) { return static_cast<int32_t>(ClampToInt(v, INT32_MIN, INT32_MAX)); }

}  // namespace taf
