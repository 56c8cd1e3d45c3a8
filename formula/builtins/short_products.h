#pragma once
// Products in plain doubles where they are the extended-precision products. The formula language
// rounds a product to the 64 bits of extended precision and then to a double; when one factor
// has at most 11 significant bits (2, 3, 100, a volume of whole lots), the exact product has at
// most 64 and the first rounding keeps it: what remains is the one rounding a double product
// makes, in vector lanes instead of one value at a time on the x87 unit. Infinities and zeros
// have no fraction bits and give the same results either way.

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace taf {

// The fraction bits below the first 10 after the leading one.
inline constexpr uint64_t kBeyondShortFraction = (1ull << 42) - 1;

// Whether every a or every b of a stretch is short.
inline bool OneSideShort(unsigned count, const double* a, const double* b) {
  unsigned i = 0;
  uint64_t beyond_a = 0, beyond_b = 0;
#if defined(__SSE2__)
  const __m128i mask = _mm_set1_epi64x(static_cast<long long>(kBeyondShortFraction));
  __m128i seen_a = _mm_setzero_si128(), seen_b = _mm_setzero_si128();
  for (; i + 2 <= count; i += 2) {
    seen_a = _mm_or_si128(seen_a, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), mask));
    seen_b = _mm_or_si128(seen_b, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), mask));
  }
  uint64_t lanes[2];
  std::memcpy(lanes, &seen_a, sizeof lanes);
  beyond_a = lanes[0] | lanes[1];
  std::memcpy(lanes, &seen_b, sizeof lanes);
  beyond_b = lanes[0] | lanes[1];
#endif
  for (; i < count; ++i) {
    uint64_t bits;
    std::memcpy(&bits, a + i, sizeof bits);
    beyond_a |= bits & kBeyondShortFraction;
    std::memcpy(&bits, b + i, sizeof bits);
    beyond_b |= bits & kBeyondShortFraction;
  }
  return beyond_a == 0 || beyond_b == 0;
}

// a × b on every bar of a stretch in plain doubles, when every a or every b is short; false,
// with nothing written, otherwise (so `out` may be an argument). The arguments must hold values.
inline bool ShortFactorProducts(unsigned count, double* out, const double* a, const double* b) {
  if (!OneSideShort(count, a, b)) return false;
  for (unsigned i = 0; i < count; ++i) out[i] = a[i] * b[i];
  return true;
}

}  // namespace taf
