// MA's and SUM's loops over the bars: one window alone, and several side by side in vector lanes.
#include "formula/builtins/window_means.h"

#include <algorithm>
#include <cfloat>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formula/builtins/exact_plain_arithmetic.h"
#include "formula/builtins/whole_number_sums.h"
#include "formula/calc/calc_values.h"

namespace taf {

namespace {

// One bar of one average, wherever the bar stands: the bars before the first full window add
// their value and have none; from the first full window on each bar adds its value, a full
// window lets its oldest one go, and the bar gets the mean unless its own value is invalid.
inline void MeanAtBar(const TAF_WindowMean& m, double& sum, int64_t i) {
  if (i + 1 < m.length) {
    sum += ZeroIfInvalid(m.x[i]);
    m.out[i] = kInvalid;
    return;
  }
  const bool invalid = IsInvalid(m.x[i]);
  sum += invalid ? 0.0 : m.x[i];
  if (i >= m.length) sum -= ZeroIfInvalid(m.x[i - m.length]);
  m.out[i] = invalid ? kInvalid : sum / static_cast<double>(m.length);
}

// One bar of one sum: its value added, a full window's oldest one let go, the sum written.
inline void SumAtBar(const TAF_WindowSum& m, double& sum, int64_t i) {
  sum += ZeroIfInvalid(m.x[i]);
  if (i >= m.length) sum -= ZeroIfInvalid(m.x[i - m.length]);
  m.out[i] = sum;
}

template <bool kSums>
inline void WindowAtBar(const TAF_WindowMean& m, double& sum, int64_t i) {
  if constexpr (kSums)
    SumAtBar(m, sum, i);
  else
    MeanAtBar(m, sum, i);
}

// The K windows' bars from `from` on, every window full: no test of where the bar stands. Sums
// (kSums) write the running sum where averages write the mean.
template <size_t K, bool kSums>
void FullWindows(int64_t from, int64_t count, const TAF_WindowMean* m, double* sums) {
#if defined(__SSE2__)
  // Two averages to a pair of vector lanes (an odd one out takes both lanes of its pair, which
  // then compute the same values): the tests for invalid values without jumps, and one division
  // for two. Each lane does what the bar loop does, in the same order: the bar's value read, the
  // one leaving the window read, then the result written.
  constexpr size_t kPairs = (K + 1) / 2;
  const double* x[2 * kPairs];
  double* out[2 * kPairs];
  int64_t n[2 * kPairs];
  __m128d sum[kPairs], length[kPairs];
  for (size_t p = 0; p < kPairs; ++p) {
    const size_t a = 2 * p, b = std::min(2 * p + 1, K - 1);
    x[a] = m[a].x, x[a + 1] = m[b].x, out[a] = m[a].out, out[a + 1] = m[b].out;
    n[a] = m[a].length, n[a + 1] = m[b].length;
    sum[p] = _mm_set_pd(sums[b], sums[a]);
    length[p] = _mm_set_pd(static_cast<double>(m[b].length), static_cast<double>(m[a].length));
  }
  const __m128d max = _mm_set1_pd(DBL_MAX), min = _mm_set1_pd(DBL_MIN);
  const auto invalid = [&](__m128d v) {
    return _mm_or_pd(_mm_or_pd(_mm_cmpeq_pd(v, max), _mm_cmpeq_pd(v, min)), _mm_cmpunord_pd(v, v));
  };
  for (int64_t i = from; i < count; ++i) {
    for (size_t p = 0; p < kPairs; ++p) {
      const size_t a = 2 * p;
      const __m128d v = _mm_loadh_pd(_mm_load_sd(x[a] + i), x[a + 1] + i);
      const __m128d leaving = _mm_loadh_pd(_mm_load_sd(x[a] + (i - n[a])), x[a + 1] + (i - n[a + 1]));
      const __m128d bad = invalid(v);
      sum[p] = _mm_add_pd(sum[p], _mm_andnot_pd(bad, v));
      sum[p] = _mm_sub_pd(sum[p], _mm_andnot_pd(invalid(leaving), leaving));
      __m128d result = sum[p];
      if constexpr (!kSums)
        result = _mm_or_pd(_mm_and_pd(bad, max), _mm_andnot_pd(bad, _mm_div_pd(sum[p], length[p])));
      _mm_store_sd(out[a] + i, result);
      _mm_storeh_pd(out[a + 1] + i, result);
    }
  }
  for (size_t p = 0; p < kPairs; ++p) {
    double lanes[2];
    _mm_storeu_pd(lanes, sum[p]);
    sums[2 * p] = lanes[0];
    if (2 * p + 1 < K) sums[2 * p + 1] = lanes[1];
  }
#else
  for (int64_t i = from; i < count; ++i)
    for (size_t j = 0; j < K; ++j) WindowAtBar<kSums>(m[j], sums[j], i);
#endif
}

#if defined(QEN_PLAIN_IN_WIDE_LANES)
// Three or four windows in the four lanes of one vector, where the processor has them (a
// fourth lane of three windows repeats the third and writes nothing): one division for four,
// and the tests for invalid values once for all. Each lane does what the bar loop does, in the
// same order: the bar's value read, the one leaving the window read, then the result written.
template <size_t K, bool kSums>
QEN_WIDE_LANES void FullWindowsInFourLanes(int64_t from, int64_t count, const TAF_WindowMean* m, double* sums) {
  static_assert(K == 3 || K == 4);
  const double* x[4];
  double* out[4];
  int64_t n[4];
  for (size_t j = 0; j < 4; ++j) {
    const size_t w = std::min(j, K - 1);
    x[j] = m[w].x, out[j] = m[w].out, n[j] = m[w].length;
  }
  __m256d sum = _mm256_set_pd(sums[K - 1], sums[2], sums[1], sums[0]);
  const __m256d length = _mm256_set_pd(static_cast<double>(n[3]), static_cast<double>(n[2]),
                                       static_cast<double>(n[1]), static_cast<double>(n[0]));
  const __m256d max = _mm256_set1_pd(DBL_MAX);
  for (int64_t i = from; i < count; ++i) {
    const __m256d v = _mm256_set_pd(x[3][i], x[2][i], x[1][i], x[0][i]);
    const __m256d leaving = _mm256_set_pd(x[3][i - n[3]], x[2][i - n[2]], x[1][i - n[1]], x[0][i - n[0]]);
    const __m256d bad = InvalidInFourLanes(v);
    sum = _mm256_add_pd(sum, _mm256_andnot_pd(bad, v));
    sum = _mm256_sub_pd(sum, _mm256_andnot_pd(InvalidInFourLanes(leaving), leaving));
    __m256d result = sum;
    if constexpr (!kSums)
      result = _mm256_or_pd(_mm256_and_pd(bad, max), _mm256_andnot_pd(bad, _mm256_div_pd(sum, length)));
    const __m128d low = _mm256_castpd256_pd128(result), high = _mm256_extractf128_pd(result, 1);
    _mm_store_sd(out[0] + i, low);
    _mm_storeh_pd(out[1] + i, low);
    _mm_store_sd(out[2] + i, high);
    if constexpr (K == 4) _mm_storeh_pd(out[3] + i, high);
  }
  double lanes[4];
  _mm256_storeu_pd(lanes, sum);
  for (size_t j = 0; j < K; ++j) sums[j] = lanes[j];
}
#endif

// One average alone: its chain from bar to bar sets the pace, which leaves the processor room
// for the tests in plain form; stretches of whole numbers break the chain (whole_number_sums.h).
template <bool kSums>
void OneFullWindow(int64_t from, int64_t count, const TAF_WindowMean& m, double& sum) {
  const double* x = m.x;
  double* out = m.out;
  const int64_t n = m.length;
  const double length = static_cast<double>(n);
  const RunningSumBars bars{x, out, n, !kSums};
  RunRunningSum(from, count, bars, sum, [&](int64_t first, int64_t end, double s) {
    if constexpr (kSums) {
      for (int64_t i = first; i < end; ++i) {
        s += ZeroIfInvalid(x[i]);
        s -= ZeroIfInvalid(x[i - n]);
        out[i] = s;
      }
      return s;
    }
    for (int64_t i = first; i < end; ++i) {
      const bool invalid = IsInvalid(x[i]);
      s += invalid ? 0.0 : x[i];
      s -= ZeroIfInvalid(x[i - n]);
      out[i] = invalid ? kInvalid : s / length;
    }
    return s;
  });
}

// One pass of at most kWindowMeansPerPass windows over bars 0 to `bars`, each carrying its sum
// in sums[]: bar by bar until the longest window is full when the pass starts at the first bar
// (`first`), every bar a full window's otherwise.
template <bool kSums>
void RunPass(int64_t bars, bool first, const TAF_WindowMean* means, size_t pass, double* sums) {
  int64_t longest = 0;
  for (size_t j = 0; j < pass; ++j) longest = std::max(longest, means[j].length);
  // Until the longest window is full, bar by bar; the bars are the same for every average.
  const int64_t head = first ? std::min(longest, bars) : 0;
  for (int64_t i = 0; i < head; ++i)
    for (size_t j = 0; j < pass; ++j) WindowAtBar<kSums>(means[j], sums[j], i);
  switch (pass) {
    case 1: OneFullWindow<kSums>(head, bars, means[0], sums[0]); break;
    case 2: FullWindows<2, kSums>(head, bars, means, sums); break;
    case 3:
#if defined(QEN_PLAIN_IN_WIDE_LANES)
      if (WideLanesAvailable()) return FullWindowsInFourLanes<3, kSums>(head, bars, means, sums);
#endif
      FullWindows<3, kSums>(head, bars, means, sums);
      break;
    default:
#if defined(QEN_PLAIN_IN_WIDE_LANES)
      if (WideLanesAvailable()) return FullWindowsInFourLanes<4, kSums>(head, bars, means, sums);
#endif
      FullWindows<4, kSums>(head, bars, means, sums);
      break;
  }
}

template <bool kSums>
void RunWindows(unsigned count, const TAF_WindowMean* m, size_t k) {
  for (size_t first = 0; first < k; first += kWindowMeansPerPass) {
    double sums[kWindowMeansPerPass] = {};
    RunPass<kSums>(static_cast<int64_t>(count), true, m + first, std::min(kWindowMeansPerPass, k - first), sums);
  }
}

}  // namespace

void RunWindowMeans(unsigned count, const TAF_WindowMean* m, size_t k) { RunWindows<false>(count, m, k); }

void RunWindowSums(unsigned count, const TAF_WindowSum* m, size_t k) { RunWindows<true>(count, m, k); }

void RunSumFromFirstBar(unsigned bars, const double* x, double* out, double& sum) {
  RunRunningSum(0, bars, {x, out, 0, false}, sum, [&](int64_t from, int64_t end, double s) {
    for (int64_t i = from; i < end; ++i) out[i] = s += ZeroIfInvalid(x[i]);
    return s;
  });
}

void RunWindowSumsOverBlock(unsigned bars, bool first, const TAF_WindowSum* m, double* sums, size_t k) {
  RunPass<true>(static_cast<int64_t>(bars), first, m, k, sums);
}

}  // namespace taf
