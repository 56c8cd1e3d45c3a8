#pragma once
// The first-order recursive averages (EMA, EXPMEMA, SMA) as one loop: out[i] = prev × keep +
// x[i] × take, no value where x has none, continuing from 0 after a bar without a value. Each
// average's chain from bar to bar is a product and a sum, so one average alone waits on that
// chain at every bar: several averages run in one pass over the bars instead (the driver hands
// consecutive ones over together), their chains side by side. Every average gets the very
// values it gets alone, bar for bar, as each computes the same operations in the same order.

#include <cstddef>
#include <cstdint>

#include "formula/builtins/exact_plain_arithmetic.h"

struct TAF_Recurrence {
  // How bar 0 gets its value: as any other bar from a previous value of 0 (SMA), as a copy of
  // x[0] (EMA), or as x[0] weighed by the length's own form (EXPMEMA).
  enum class Start : uint8_t { kFromZero, kCopied, kExpanded };
  const double* x = nullptr;
  double* out = nullptr;
  double keep = 0, take = 0;
  double length = 0;  // kExpanded's N
  Start start = Start::kFromZero;
  double prev = 0;  // what the next bar continues from, kept from one block of bars to the next
};

// A difference, sum or product by a fixed factor that a pass computes bar by bar right after its
// averages, on what its averages read and write (and on what an earlier such step writes): the
// averages wait on their chains from bar to bar, which leaves the processor room for these
// beside them, where a pass of their own over the block would cost their whole time again. Each
// bar gets what the operator gives it (formula/builtins/operators.cpp), extended precision
// rounded to a double and the invalid value for an invalid argument.
struct TAF_PassStep {
  enum class Op : uint8_t { kDifference, kSum, kProductByFixed };
  Op op = Op::kDifference;
  const double* a = nullptr;
  const double* b = nullptr;  // for kProductByFixed, the factor at b[0]
  double* out = nullptr;
};

namespace taf {

enum class RecurrenceKind : uint8_t { kSma, kMema, kEma, kExpmema };

// The kind of average a routine id computes, or false for any other routine.
bool RecurrenceKindOf(int32_t id, RecurrenceKind& kind);

// The weights of an average of `kind` with its length (and weight) arguments `n` and `m`, or
// false for a length whose weights the routine does not take this form for (how bar 0 starts is
// set either way).
bool DescribeRecurrence(RecurrenceKind kind, double n, double m, TAF_Recurrence& r);

// Bar 0's value of a recurrence: for kFromZero, from its weights.
double FirstRecurrenceValue(const TAF_Recurrence& r);

// Runs `k` recurrences over `count` bars (at least 1) in one pass. Recurrence j may read what an
// earlier one writes (EMA(EMA(X,N),N)): bar i of the earlier one is written before the later one
// reads it. None may write what an earlier one reads. A series may be run in blocks of bars, in
// order, x and out then pointing at the block: the first block starts the series (bar 0 gets
// its own value), each later one continues from where the one before left `prev`. True when
// every result is known to hold a value (no DBL_MAX, DBL_MIN or NaN): every stretch of bars took
// the plain way, which leaves none. Averages that read nothing another of them writes share
// vectors, in the widest lanes the processor has unless `lanes` asks for two. The `steps` then
// run over the same bars in their order, each bar after the averages of the bar; what they write
// counts among the results. A step that writes over what the pass or a step reads runs after
// the pass instead, over all its bars.
bool RunRecurrences(unsigned count, TAF_Recurrence* r, size_t k, bool first_block = true,
                    Lanes lanes = Lanes::kWidest, const TAF_PassStep* steps = nullptr, size_t step_count = 0);

// The most recurrences one pass runs: more chains side by side than the processor keeps in
// flight gain nothing.
inline constexpr size_t kRecurrencesPerPass = 4;

// The most steps a pass runs after its averages; more run after the pass.
inline constexpr size_t kPassStepsPerPass = 8;

}  // namespace taf
