#include "formula/builtins/recurrences.h"

#include <cfloat>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formula/calc/calc_values.h"

namespace taf {

namespace {

// What a recursive average continues from: the result of the bar before, 0 after an invalid one.
double ContinueFrom(double result) { return IsInvalid(result) ? 0.0 : result; }

double Step(double prev, double keep, double take, double x) {
  return IsInvalid(x) ? kInvalid : prev * keep + x * take;
}

}  // namespace

double FirstRecurrenceValue(const TAF_Recurrence& r) {
  const double x0 = r.x[0];
  switch (r.start) {
    case TAF_Recurrence::Start::kCopied:
      return x0;
    case TAF_Recurrence::Start::kExpanded:
      return IsInvalid(x0) ? kInvalid : ((r.length - 1) * x0 + 2 * x0) / (r.length + 1);
    case TAF_Recurrence::Start::kFromZero:
      break;
  }
  return Step(0.0, r.keep, r.take, x0);
}

namespace {

// Bars without a value are rare, and testing every argument and result for one on its own
// would cost more than the chains themselves. A block of bars runs first the plain way when the
// chains start it below kPlain in size, testing as it goes, beside the chains, that every
// argument is below kPlain in size and not DBL_MIN and that no result is DBL_MIN: the weights add
// up to 1, so no result can then grow to DBL_MAX, an infinity or NaN, and nothing took another
// path than in the careful loop, which gives the same values. Else the block runs again the
// careful way. The tests ride in the pass that computes: each chain waits on its product and sum
// from bar to bar, which leaves the processor room for them, where a look of its own over the
// block would cost a bar's worth of time for each series looked at.
constexpr double kPlain = 0x1p1000;

// The tests of one bar without a jump, for the bars the paired loop below leaves.
bool PlainArgument(double x) { return (std::fabs(x) < kPlain) & (x != DBL_MIN); }

// Runs the K chains over bars [start, end) the plain way, from `fast`, and tells whether every
// tested argument and every result passed. `tested[j]`: chain j's arguments are tested; those of
// a chain that reads what an earlier chain writes (tested as that chain's results) or what
// another chain reads are not.
template <size_t K>
bool PlainBlock(unsigned start, unsigned end, const double* const* x, double* const* out, const double* keep,
                const double* take, const bool* tested, double* fast) {
  unsigned i = start;
  bool failed = false;
#if defined(__SSE2__)
  // Two bars at a time: one vector test of a chain's two arguments and two results. A chain
  // that reads an earlier one's results finds them stored before it loads them.
  const __m128d plain = _mm_set1_pd(kPlain), least = _mm_set1_pd(DBL_MIN),
                magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fff'ffff'ffff'ffffLL));
  __m128d bad = _mm_setzero_pd();
  for (; i + 2 <= end; i += 2) {
    for (size_t j = 0; j < K; ++j) {
      const double y0 = fast[j] * keep[j] + x[j][i] * take[j];
      const double y1 = y0 * keep[j] + x[j][i + 1] * take[j];
      fast[j] = y1;
      const __m128d y = _mm_set_pd(y1, y0);
      _mm_storeu_pd(out[j] + i, y);
      bad = _mm_or_pd(bad, _mm_cmpeq_pd(y, least));
      if (tested[j]) {
        const __m128d v = _mm_loadu_pd(x[j] + i);
        bad = _mm_or_pd(bad, _mm_or_pd(_mm_cmpnlt_pd(_mm_and_pd(v, magnitude), plain), _mm_cmpeq_pd(v, least)));
      }
    }
  }
  failed = _mm_movemask_pd(bad) != 0;
#endif
  for (; i < end; ++i) {
    for (size_t j = 0; j < K; ++j) {
      const double y = fast[j] = fast[j] * keep[j] + x[j][i] * take[j];
      out[j][i] = y;
      failed |= y == DBL_MIN || (tested[j] && !PlainArgument(x[j][i]));
    }
  }
  return !failed;
}

// K chains in one loop; K is fixed at compile time so that every chain's previous value stays in
// a register.
template <size_t K>
bool Run(unsigned count, TAF_Recurrence* r, bool in_place, const bool* tested, bool first_block) {
  constexpr unsigned kBlock = 256;
  const double* x[K];
  double* out[K];
  double keep[K], take[K], prev[K];
  bool every_plain = true;
  for (size_t j = 0; j < K; ++j) {
    x[j] = r[j].x, out[j] = r[j].out, keep[j] = r[j].keep, take[j] = r[j].take, prev[j] = r[j].prev;
    if (!first_block) continue;
    out[j][0] = FirstRecurrenceValue(r[j]);
    prev[j] = ContinueFrom(out[j][0]);
    every_plain &= !IsInvalid(out[j][0]);
  }
  for (unsigned start = first_block ? 1 : 0; start < count; start += kBlock) {
    const unsigned end = count - start < kBlock ? count : start + kBlock;
    // A block that runs again has to find its arguments as they were.
    bool plain = !in_place;
    for (size_t j = 0; j < K; ++j) plain &= std::fabs(prev[j]) < kPlain;
    if (plain) {
      double fast[K];
      for (size_t j = 0; j < K; ++j) fast[j] = prev[j];
      if (PlainBlock<K>(start, end, x, out, keep, take, tested, fast)) {
        for (size_t j = 0; j < K; ++j) prev[j] = fast[j];
        continue;
      }
    }
    every_plain = false;
    for (unsigned i = start; i < end; ++i) {
      for (size_t j = 0; j < K; ++j) {
        const double y = Step(prev[j], keep[j], take[j], x[j][i]);
        out[j][i] = y;
        prev[j] = ContinueFrom(y);
      }
    }
  }
  for (size_t j = 0; j < K; ++j) r[j].prev = prev[j];
  return every_plain;
}

}  // namespace

bool RecurrenceKindOf(int32_t id, RecurrenceKind& kind) {
  switch (id) {
    case 1115: kind = RecurrenceKind::kSma; return true;
    case 1120: kind = RecurrenceKind::kMema; return true;
    case 1119:
    case 1121: kind = RecurrenceKind::kEma; return true;
    case 1122: kind = RecurrenceKind::kExpmema; return true;
    default: return false;
  }
}

bool DescribeRecurrence(RecurrenceKind kind, double n, double m, TAF_Recurrence& r) {
  switch (kind) {
    case RecurrenceKind::kSma:
      if (!(n > 0 && m > 0 && m <= n)) return false;
      r.keep = (n - m) / n, r.take = m / n, r.start = TAF_Recurrence::Start::kFromZero;
      return true;
    case RecurrenceKind::kMema:
      if (!(n >= 1)) return false;
      r.keep = (n - 1) / n, r.take = 1 / n, r.start = TAF_Recurrence::Start::kFromZero;
      return true;
    case RecurrenceKind::kEma:
    case RecurrenceKind::kExpmema:
      r.length = n;
      r.start = kind == RecurrenceKind::kExpmema ? TAF_Recurrence::Start::kExpanded : TAF_Recurrence::Start::kCopied;
      // (prev × (N - 1) + 2 × X) / (N + 1) as two products, for a length of 1 or more: the
      // division would stand in the chain from bar to bar. Other lengths (whose weights leave the
      // range 0 to 1, or are no numbers at all) keep the division's own values.
      if (!(n >= 1)) return false;
      r.keep = (n - 1) / (n + 1), r.take = 2 / (n + 1);
      return true;
  }
  return false;
}

bool RunRecurrences(unsigned count, TAF_Recurrence* r, size_t k, bool first_block) {
  bool every_plain = true;
  while (k > 0) {
    const size_t now = k < kRecurrencesPerPass ? k : kRecurrencesPerPass;
    // A block that runs again has to find its arguments as they were: an average written over
    // its own argument (or an earlier one's) only runs the careful way. A later one that reads an
    // earlier one's results finds them made again first: the careful way takes each bar's averages
    // in their order.
    bool in_place = false, tested[kRecurrencesPerPass];
    for (size_t j = 0; j < now; ++j) {
      tested[j] = true;
      for (size_t earlier = 0; earlier <= j; ++earlier) in_place |= r[earlier].x == r[j].out;
      for (size_t earlier = 0; earlier < j; ++earlier) tested[j] &= r[j].x != r[earlier].out && r[j].x != r[earlier].x;
    }
    switch (now) {
      case 1: every_plain &= Run<1>(count, r, in_place, tested, first_block); break;
      case 2: every_plain &= Run<2>(count, r, in_place, tested, first_block); break;
      case 3: every_plain &= Run<3>(count, r, in_place, tested, first_block); break;
      default: every_plain &= Run<4>(count, r, in_place, tested, first_block); break;
    }
    r += now, k -= now;
  }
  return every_plain;
}

}  // namespace taf
