#include "formula/builtins/recurrences.h"

#include <cfloat>
#include <cmath>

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

// Bars without a value are rare, and testing every argument and result for one would cost more
// than the chains themselves. A block of bars runs first without the tests when the chains start
// it below kPlain in size and every argument in it is 0 or below kPlain in size and not DBL_MIN:
// the weights add up to 1, so no result can then grow to DBL_MAX, an infinity or NaN, and the
// only result without a value that can come up is DBL_MIN itself. When no result is DBL_MIN
// either, nothing took another path than in the careful loop, which gives the same values; else
// the block runs again the careful way.
constexpr double kPlain = 0x1p1000;

bool PlainArguments(const double* x, unsigned n) {
  double seen = 0;
  for (unsigned i = 0; i < n; ++i) seen = ((std::fabs(x[i]) < kPlain) & (x[i] != DBL_MIN)) ? seen : 1.0;
  return seen == 0;
}

// Positive arguments (prices, volumes) spare even the test of the results. When the chains start
// a block at 0 or above and below kPlain, every weight taken of an argument exceeds
// kLeastWeight, and every argument lies between kLeast and kPlain, every result is at least
// kLeast x kLeastWeight, and one level of that lower for a chain reading another's results (at
// most four levels): far above DBL_MIN, so no result can be one without a value.
constexpr double kLeast = 0x1p-800, kLeastWeight = 0x1p-50;

bool PositiveArguments(const double* x, unsigned n) {
  double seen = 0;
  for (unsigned i = 0; i < n; ++i) seen = ((x[i] > kLeast) & (x[i] < kPlain)) ? seen : 1.0;
  return seen == 0;
}

bool AnyLeastValue(const double* y, unsigned n) {
  double seen = 0;
  for (unsigned i = 0; i < n; ++i) seen = y[i] != DBL_MIN ? seen : 1.0;
  return seen != 0;
}

// K chains in one loop; K is fixed at compile time so that every chain's previous value stays in
// a register. `tested[j]`: chain j's arguments are tested; those of a chain that reads what an
// earlier chain writes (tested as that chain's results) or what another chain reads are not.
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
  // Each chain is taken for positive on its own, so that averages of prices spare their tests
  // in a pass beside an average of something that crosses 0. A chain is tried until a block of
  // it is not positive. One that reads another's arguments is positive with them.
  bool trying[K], positive[K], positive_arguments[K];
  for (size_t j = 0; j < K; ++j) trying[j] = !in_place;
  for (unsigned start = first_block ? 1 : 0; start < count; start += kBlock) {
    const unsigned end = count - start < kBlock ? count : start + kBlock, n = end - start;
    bool all_positive = true;
    for (size_t j = 0; j < K; ++j) {
      positive_arguments[j] = false;
      if (trying[j] && prev[j] >= 0 && prev[j] < kPlain && take[j] > kLeastWeight) {
        if (tested[j]) {
          positive_arguments[j] = PositiveArguments(x[j] + start, n);
        } else {
          // Untested arguments here are another chain's: a chain that reads another's results
          // runs the careful way (in_place).
          for (size_t e = 0; e < j; ++e)
            if (x[j] == x[e]) {
              positive_arguments[j] = positive_arguments[e];
              break;
            }
        }
      }
      trying[j] = positive[j] = positive_arguments[j];
      all_positive &= positive[j];
    }
    // A block that runs again has to find its arguments as they were.
    bool plain = all_positive;
    if (!plain) {
      plain = !in_place;
      for (size_t j = 0; j < K; ++j)
        plain &= std::fabs(prev[j]) < kPlain && (positive[j] || !tested[j] || PlainArguments(x[j] + start, n));
    }
    if (plain) {
      double fast[K];
      for (size_t j = 0; j < K; ++j) fast[j] = prev[j];
      for (unsigned i = start; i < end; ++i)
        for (size_t j = 0; j < K; ++j) out[j][i] = fast[j] = fast[j] * keep[j] + x[j][i] * take[j];
      for (size_t j = 0; j < K; ++j) plain &= positive[j] || !AnyLeastValue(out[j] + start, n);
      if (plain) {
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
    // its own argument (or a later one's) only runs the careful way.
    bool in_place = false, tested[kRecurrencesPerPass];
    for (size_t j = 0; j < now; ++j) {
      tested[j] = true;
      for (size_t later = j; later < now; ++later) in_place |= r[later].x == r[j].out;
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
