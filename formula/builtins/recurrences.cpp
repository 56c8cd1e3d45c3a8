#include "formula/builtins/recurrences.h"

#include <cfloat>
#include <cmath>
#include <cstring>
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

// The steps after a pass's averages as a plain block runs them, copied where no store to the
// results may touch them. A product by a factor of many bits, and a sum of two values whose
// exponents lie far apart, may differ from the extended result: those bars take the x87 unit.
struct PassSteps {
  TAF_PassStep step[kPassStepsPerPass];
  bool short_factor[kPassStepsPerPass];
  size_t count = 0;
};

double ExtendedStep(TAF_PassStep::Op op, double a, double b) {
  const long double x = a;
  switch (op) {
    case TAF_PassStep::Op::kDifference: return static_cast<double>(x - b);
    case TAF_PassStep::Op::kSum: return static_cast<double>(x + b);
    case TAF_PassStep::Op::kProductByFixed: break;
  }
  return static_cast<double>(x * b);
}

double StepOperand(const TAF_PassStep& p, unsigned i) {
  return p.op == TAF_PassStep::Op::kProductByFixed ? p.b[0] : p.b[i];
}

// Bars [from, to) of every step in order, as the operator takes them.
void CarefulSteps(const TAF_PassStep* steps, size_t count, unsigned from, unsigned to) {
  for (size_t f = 0; f < count; ++f) {
    const TAF_PassStep& p = steps[f];
    for (unsigned i = from; i < to; ++i) {
      const double a = p.a[i], b = StepOperand(p, i);
      p.out[i] = IsInvalidInLanes(a) || IsInvalidInLanes(b) ? kInvalid : ExtendedStep(p.op, a, b);
    }
  }
}

// Whether a step's result fails the tests a chain's result takes.
bool FailsAsResult(double y) { return !(std::fabs(y) < kPlain) | (y == DBL_MIN); }

// Bars [from, to) of the steps from `first` on, on the x87 unit, on arguments that hold values;
// true where a result fails.
bool ExtendedSteps(unsigned from, unsigned to, const PassSteps& steps, size_t first) {
  bool failed = false;
  for (size_t f = first; f < steps.count; ++f) {
    const TAF_PassStep& p = steps.step[f];
    for (unsigned i = from; i < to; ++i) {
      const double y = ExtendedStep(p.op, p.a[i], StepOperand(p, i));
      p.out[i] = y;
      failed |= FailsAsResult(y);
    }
  }
  return failed;
}

#if defined(__SSE2__)
// FailsAsResult in two lanes: all bits set where a value is out of the plain range or DBL_MIN.
inline __m128d FailsInTwoLanes(__m128d v) {
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fff'ffff'ffff'ffffLL));
  return _mm_or_pd(_mm_cmpnlt_pd(_mm_and_pd(v, magnitude), _mm_set1_pd(kPlain)), _mm_cmpeq_pd(v, _mm_set1_pd(DBL_MIN)));
}

// The tests of two arguments in one vector.
inline void TestTwoArguments(const double* x, __m128d& bad) { bad = _mm_or_pd(bad, FailsInTwoLanes(_mm_loadu_pd(x))); }

// Step p over bars from `i` on while two are left, in plain doubles: the exponent marks of a
// sum's arguments OR-ed into `seen`, and `failed` where a result fails. The bar it stops at.
inline unsigned PlainStepInTwoLanes(unsigned i, unsigned to, const TAF_PassStep& p, uint64_t& seen, bool& failed) {
  const bool product = p.op == TAF_PassStep::Op::kProductByFixed, difference = p.op == TAF_PassStep::Op::kDifference;
  const __m128d factor = product ? _mm_set1_pd(p.b[0]) : _mm_setzero_pd();
  __m128i marks = _mm_setzero_si128(), unused = _mm_setzero_si128();
  __m128d bad = _mm_setzero_pd();
  for (; i + 2 <= to; i += 2) {
    const __m128d a = _mm_loadu_pd(p.a + i);
    __m128d y;
    if (product) {
      y = _mm_mul_pd(a, factor);
    } else {
      const __m128d b = _mm_loadu_pd(p.b + i);
      PlainSum::Mark(marks, unused, a, b);
      y = difference ? _mm_sub_pd(a, b) : _mm_add_pd(a, b);
    }
    _mm_storeu_pd(p.out + i, y);
    bad = _mm_or_pd(bad, FailsInTwoLanes(y));
  }
  uint64_t words[2];
  std::memcpy(words, &marks, sizeof words);
  seen |= words[0] | words[1];
  failed |= _mm_movemask_pd(bad) != 0;
  return i;
}

// One chain's bars i and i + 1 (two at a time: one vector test of its two arguments and two
// results); a chain that reads an earlier one's results finds them stored before it loads them.
inline void TwoBarsOfOneChain(unsigned i, const double* x, double* out, double keep, double take, bool tested,
                              double& fast, __m128d& bad) {
  const double y0 = fast * keep + x[i] * take;
  const double y1 = y0 * keep + x[i + 1] * take;
  fast = y1;
  const __m128d y = _mm_set_pd(y1, y0);
  _mm_storeu_pd(out + i, y);
  bad = _mm_or_pd(bad, _mm_cmpeq_pd(y, _mm_set1_pd(DBL_MIN)));
  if (tested) TestTwoArguments(x + i, bad);
}

// The chains one after the other, bar by bar, as those that read an earlier one's results need.
template <size_t K>
__m128d OneChainAfterTheOther(unsigned& i, unsigned end, const double* const* x, double* const* out,
                              const double* keep, const double* take, const bool* tested, double* fast) {
  __m128d bad = _mm_setzero_pd();
  for (; i + 2 <= end; i += 2)
    for (size_t j = 0; j < K; ++j) TwoBarsOfOneChain(i, x[j], out[j], keep[j], take[j], tested[j], fast[j], bad);
  return bad;
}

// Chains 2p and 2p + 1 in the two lanes of one vector: one product and one sum in each lane
// stand for the two chains' own, so the pass computes with half the instructions while each
// chain still waits on its own product and sum from bar to bar. An odd chain out runs alone.
template <size_t K>
__m128d ChainsInPairs(unsigned& i, unsigned end, const double* const* x, double* const* out, const double* keep,
                      const double* take, const bool* tested, double* fast) {
  constexpr size_t kPairs = K / 2;
  const __m128d least = _mm_set1_pd(DBL_MIN);
  __m128d pair_keep[kPairs], pair_take[kPairs], pair_fast[kPairs];
  for (size_t p = 0; p < kPairs; ++p) {
    pair_keep[p] = _mm_set_pd(keep[2 * p + 1], keep[2 * p]);
    pair_take[p] = _mm_set_pd(take[2 * p + 1], take[2 * p]);
    pair_fast[p] = _mm_set_pd(fast[2 * p + 1], fast[2 * p]);
  }
  // The two chains of a pair that read one series (EMA(C,12) beside EMA(C,50)) take a bar's
  // argument into both lanes in one load.
  bool shared[kPairs];
  for (size_t p = 0; p < kPairs; ++p) shared[p] = x[2 * p] == x[2 * p + 1];
  const auto bar_of_pair = [&](size_t p, unsigned bar) {
    return shared[p] ? _mm_load1_pd(x[2 * p] + bar) : _mm_loadh_pd(_mm_load_sd(x[2 * p] + bar), x[2 * p + 1] + bar);
  };
  __m128d bad = _mm_setzero_pd();
  for (; i + 2 <= end; i += 2) {
    for (size_t p = 0; p < kPairs; ++p) {
      const size_t a = 2 * p, b = a + 1;
      const __m128d x0 = bar_of_pair(p, i), x1 = bar_of_pair(p, i + 1);
      const __m128d y0 = _mm_add_pd(_mm_mul_pd(pair_fast[p], pair_keep[p]), _mm_mul_pd(x0, pair_take[p]));
      const __m128d y1 = _mm_add_pd(_mm_mul_pd(y0, pair_keep[p]), _mm_mul_pd(x1, pair_take[p]));
      pair_fast[p] = y1;
      _mm_storeu_pd(out[a] + i, _mm_unpacklo_pd(y0, y1));
      _mm_storeu_pd(out[b] + i, _mm_unpackhi_pd(y0, y1));
      bad = _mm_or_pd(bad, _mm_or_pd(_mm_cmpeq_pd(y0, least), _mm_cmpeq_pd(y1, least)));
      if (tested[a]) TestTwoArguments(x[a] + i, bad);
      if (tested[b]) TestTwoArguments(x[b] + i, bad);
    }
    if constexpr (K % 2 == 1)
      TwoBarsOfOneChain(i, x[K - 1], out[K - 1], keep[K - 1], take[K - 1], tested[K - 1], fast[K - 1], bad);
  }
  for (size_t p = 0; p < kPairs; ++p) {
    _mm_storel_pd(fast + 2 * p, pair_fast[p]);
    _mm_storeh_pd(fast + 2 * p + 1, pair_fast[p]);
  }
  return bad;
}
#endif

#if defined(QEN_PLAIN_IN_WIDE_LANES)
// The lanes of two bars of two chains, as ChainsInFourLanes loads them. Functions, not lambdas
// inside it: a lambda does not take the target of the function around it.
QEN_WIDE_LANES inline __m256d LanesOf(bool low, bool high) {
  const long long l = low ? -1 : 0, h = high ? -1 : 0;
  return _mm256_castsi256_pd(_mm256_set_epi64x(h, h, l, l));
}

// FailsAsResult in four lanes, as FailsInTwoLanes.
QEN_WIDE_LANES inline __m256d FailsInFourLanes(__m256d v) {
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fff'ffff'ffff'ffffLL));
  return _mm256_or_pd(_mm256_cmp_pd(_mm256_and_pd(v, magnitude), _mm256_set1_pd(kPlain), _CMP_NLT_UQ),
                      _mm256_cmp_pd(v, _mm256_set1_pd(DBL_MIN), _CMP_EQ_OQ));
}

// Step p at bars i to i + 3, in plain doubles: the exponent marks of a sum's arguments OR-ed into
// `marks`, all bits of `bad` set in a lane whose result fails.
QEN_WIDE_LANES inline void StepAtFourBars(const TAF_PassStep& p, unsigned i, bool product, bool difference,
                                          __m256i& marks, __m256d& bad) {
  const __m256d a = _mm256_loadu_pd(p.a + i);
  __m256d y;
  if (product) {
    y = _mm256_mul_pd(a, _mm256_set1_pd(p.b[0]));
  } else {
    const __m256d b = _mm256_loadu_pd(p.b + i);
    __m256i unused = _mm256_setzero_si256();
    PlainSum::Mark(marks, unused, a, b);
    y = difference ? _mm256_sub_pd(a, b) : _mm256_add_pd(a, b);
  }
  _mm256_storeu_pd(p.out + i, y);
  bad = _mm256_or_pd(bad, FailsInFourLanes(y));
}

// PlainStepInTwoLanes four bars at a time.
QEN_WIDE_LANES inline unsigned PlainStepInFourLanes(unsigned i, unsigned to, const TAF_PassStep& p, uint64_t& seen,
                                                    bool& failed) {
  const bool product = p.op == TAF_PassStep::Op::kProductByFixed, difference = p.op == TAF_PassStep::Op::kDifference;
  __m256i marks = _mm256_setzero_si256();
  __m256d bad = _mm256_setzero_pd();
  for (; i + 4 <= to; i += 4) StepAtFourBars(p, i, product, difference, marks, bad);
  uint64_t words[4];
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(words), marks);
  seen |= words[0] | words[1] | words[2] | words[3];
  failed |= _mm256_movemask_pd(bad) != 0;
  return i;
}

// What the four-lane loop keeps from bar to bar: the chains' weights and values and the tests'
// marks.
struct FourLanes {
  __m256d k, t, f, bad, bad_a, bad_b;
};

// Two bars of chains 0 to 3 in the four lanes of one vector; three chains leave the fourth lane
// idle (it reads chain 0's arguments with weights of 0 and writes nothing). Two bars of chains 0
// and 2 come in as one vector, of chains 1 and 3 as another, which two unpackings turn into the
// four chains' bar i and bar i + 1; two more turn the results back into each chain's two bars.
template <size_t K>
QEN_WIDE_LANES inline void TwoBarsInFourLanes(unsigned i, const double* const* x, const double* x3, double* const* out,
                                              bool tested_b, FourLanes& v) {
  const __m256d least = _mm256_set1_pd(DBL_MIN);
  const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(x[0] + i)), _mm_loadu_pd(x[2] + i), 1);
  const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(x[1] + i)), _mm_loadu_pd(x3 + i), 1);
  const __m256d y0 = _mm256_add_pd(_mm256_mul_pd(v.f, v.k), _mm256_mul_pd(_mm256_unpacklo_pd(a, b), v.t));
  const __m256d y1 = _mm256_add_pd(_mm256_mul_pd(y0, v.k), _mm256_mul_pd(_mm256_unpackhi_pd(a, b), v.t));
  v.f = y1;
  const __m256d even = _mm256_unpacklo_pd(y0, y1), odd = _mm256_unpackhi_pd(y0, y1);
  _mm_storeu_pd(out[0] + i, _mm256_castpd256_pd128(even));
  _mm_storeu_pd(out[2] + i, _mm256_extractf128_pd(even, 1));
  _mm_storeu_pd(out[1] + i, _mm256_castpd256_pd128(odd));
  if constexpr (K == 4) _mm_storeu_pd(out[3] + i, _mm256_extractf128_pd(odd, 1));
  v.bad = _mm256_or_pd(v.bad, _mm256_or_pd(_mm256_cmp_pd(y0, least, _CMP_EQ_OQ), _mm256_cmp_pd(y1, least, _CMP_EQ_OQ)));
  v.bad_a = _mm256_or_pd(v.bad_a, FailsInFourLanes(a));
  if (tested_b) v.bad_b = _mm256_or_pd(v.bad_b, FailsInFourLanes(b));
}

// What a step is, as bits: step f is a product where bit f of `products` is set, a difference
// where that of `differences` is. Held in registers: an operation's byte in memory is read again
// after every store to the results, which may reach any byte.
struct StepKinds {
  unsigned products = 0, differences = 0;
};

inline StepKinds KindsOf(const PassSteps& steps) {
  StepKinds kinds;
  for (size_t f = 0; f < steps.count; ++f) {
    kinds.products |= (steps.step[f].op == TAF_PassStep::Op::kProductByFixed ? 1u : 0u) << f;
    kinds.differences |= (steps.step[f].op == TAF_PassStep::Op::kDifference ? 1u : 0u) << f;
  }
  return kinds;
}

// Every step at bars i to i + 3, in order.
QEN_WIDE_LANES inline void StepsAtFourBars(unsigned i, const PassSteps& steps, StepKinds kinds, __m256i& marks,
                                           __m256d& bad) {
  for (size_t f = 0; f < steps.count; ++f)
    StepAtFourBars(steps.step[f], i, kinds.products >> f & 1u, kinds.differences >> f & 1u, marks, bad);
}

template <bool kWide>
bool StepsOverStretch(unsigned from, unsigned to, const PassSteps& steps);

// Chains 0 to 3 over bars [i, end) in four lanes, from `v`, and where `steps` has steps, those
// steps kStepsBehind bars behind the chains in the same loop, four bars of them after every four
// of the chains: the processor takes them up while the chains wait on their products and sums.
// Each stretch of kStepsBehind bars of the steps whose sums may differ from the extended result
// runs again as StepsOverStretch takes it. The bar the steps are left at goes to `behind`.
template <size_t K, bool kSteps>
QEN_WIDE_LANES void ChainsInFourLanesLoop(unsigned& i, unsigned end, const double* const* x, double* const* out,
                                          bool tested_b, const PassSteps& steps, unsigned& behind, bool& failed,
                                          FourLanes& v) {
  const double* x3 = K == 4 ? x[3] : x[0];
  if constexpr (kSteps) {
    constexpr unsigned kStepsBehind = 8;
    for (; i + 2 <= end && i < behind + kStepsBehind; i += 2) TwoBarsInFourLanes<K>(i, x, x3, out, tested_b, v);
    __m256i marks = _mm256_setzero_si256();
    __m256d bad = _mm256_setzero_pd();
    unsigned stretch = behind;
    const StepKinds kinds = KindsOf(steps);
    for (; i + 4 <= end; i += 4) {
      TwoBarsInFourLanes<K>(i, x, x3, out, tested_b, v);
      TwoBarsInFourLanes<K>(i + 2, x, x3, out, tested_b, v);
      StepsAtFourBars(behind, steps, kinds, marks, bad);
      behind += 4;
      if (behind - stretch == kStepsBehind) {
        if (!_mm256_testz_si256(marks, marks)) failed |= StepsOverStretch<true>(stretch, behind, steps);
        marks = _mm256_setzero_si256();
        stretch = behind;
      }
    }
    if (!_mm256_testz_si256(marks, marks)) failed |= StepsOverStretch<true>(stretch, behind, steps);
    failed |= _mm256_movemask_pd(bad) != 0;
  }
  for (; i + 2 <= end; i += 2) TwoBarsInFourLanes<K>(i, x, x3, out, tested_b, v);
}

// Chains 0 to 3 in the four lanes of one vector (TwoBarsInFourLanes), and the steps where
// kSteps; true where every tested argument and every result passed.
template <size_t K, bool kSteps>
QEN_WIDE_LANES bool ChainsInFourLanes(unsigned& i, unsigned end, const double* const* x, double* const* out,
                                      const double* keep, const double* take, const bool* tested, double* fast,
                                      const PassSteps& steps, unsigned& behind, bool& failed) {
  static_assert(K == 3 || K == 4);
  FourLanes v;
  v.k = _mm256_set_pd(K == 4 ? keep[3] : 0, keep[2], keep[1], keep[0]);
  v.t = _mm256_set_pd(K == 4 ? take[3] : 0, take[2], take[1], take[0]);
  v.f = _mm256_set_pd(K == 4 ? fast[3] : 0, fast[2], fast[1], fast[0]);
  v.bad = v.bad_a = v.bad_b = _mm256_setzero_pd();
  const bool tested_b = tested[1] || (K == 4 && tested[3]);
  ChainsInFourLanesLoop<K, kSteps>(i, end, x, out, tested_b, steps, behind, failed, v);
  const __m256d bad =
      _mm256_or_pd(v.bad, _mm256_or_pd(_mm256_and_pd(v.bad_a, LanesOf(tested[0], tested[2])),
                                       _mm256_and_pd(v.bad_b, LanesOf(tested[1], K == 4 && tested[3]))));
  double values[4];
  _mm256_storeu_pd(values, v.f);
  for (size_t j = 0; j < K; ++j) fast[j] = values[j];
  return _mm256_movemask_pd(bad) == 0;
}
#endif

// Step f over bars [from, to) in plain doubles, in four lanes where kWide, and `failed` where a
// result fails. False where a bar's plain result may differ from the extended one (a sum of
// values whose exponents lie far apart, a product by a factor of many bits): the caller then
// takes the stretch of this step and the later ones on the x87 unit.
template <bool kWide>
bool PlainStepOverStretch(unsigned from, unsigned to, const PassSteps& steps, size_t f, bool& failed) {
  const TAF_PassStep& p = steps.step[f];
  const bool product = p.op == TAF_PassStep::Op::kProductByFixed, difference = p.op == TAF_PassStep::Op::kDifference;
  if (product && !steps.short_factor[f]) return false;
  uint64_t seen = 0, unused = 0;
  unsigned i = from;
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  if constexpr (kWide) i = PlainStepInFourLanes(i, to, p, seen, failed);
#endif
#if defined(__SSE2__)
  i = PlainStepInTwoLanes(i, to, p, seen, failed);
#endif
  for (; i < to; ++i) {
    const double a = p.a[i];
    double y;
    if (product) {
      y = a * p.b[0];
    } else {
      PlainSum::Mark(seen, unused, a, p.b[i]);
      y = difference ? a - p.b[i] : a + p.b[i];
    }
    p.out[i] = y;
    failed |= FailsAsResult(y);
  }
  return seen == 0;
}

// Every step over bars [from, to), in order; true where a result fails.
template <bool kWide>
bool StepsOverStretch(unsigned from, unsigned to, const PassSteps& steps) {
  bool failed = false;
  for (size_t f = 0; f < steps.count; ++f)
    if (!PlainStepOverStretch<kWide>(from, to, steps, f, failed)) return ExtendedSteps(from, to, steps, f) | failed;
  return failed;
}

// How a block's chains share the processor's vectors.
enum class Form : uint8_t { kOneAfterTheOther, kPairs, kFourLanes };

// Runs the K chains over bars [start, end) the plain way, from `fast`, and tells whether every
// tested argument and every result passed. `tested[j]`: chain j's arguments are tested; those of
// a chain that reads what an earlier chain writes (tested as that chain's results) or what
// another chain reads are not. Chains share vectors only where none reads what another writes:
// the chains of one bar are computed together. A pass without steps (kSteps false) runs its
// chains over the block in one go, with nothing of the steps' stretches around them.
template <size_t K, bool kWide, bool kSteps>
bool PlainBlock(unsigned start, unsigned end, const double* const* x_in, double* const* out_in,
                const double* keep_in, const double* take_in, const bool* tested_in, double* fast_out, Form form,
                const PassSteps& steps_in) {
  // Copies of what the loop reads, which no store to the results may touch (a vector store may
  // reach anything): they stay in registers.
  const double* x[K];
  double* out[K];
  double keep[K], take[K], fast[K];
  bool tested[K];
  for (size_t j = 0; j < K; ++j) {
    x[j] = x_in[j], out[j] = out_in[j], keep[j] = keep_in[j], take[j] = take_in[j], fast[j] = fast_out[j];
    tested[j] = tested_in[j];
  }
  PassSteps steps;
  if constexpr (kSteps) steps = steps_in;
  bool failed = false;
  // The steps follow the chains a short stretch of bars behind: their arguments are then ready,
  // and the processor takes them up while the chains of the stretch wait on their products and
  // sums (steps on the stretch the chains run over would wait on them, and fill the processor's
  // queues). The four-lane form takes them inside its loop, the others after each stretch of the
  // chains; so does the four-lane form where a step is a product by a factor of many bits, which
  // sends every stretch to the x87 unit from that step on.
  bool in_loop = false;
  if constexpr (kWide && kSteps && K >= 3) {
    in_loop = form == Form::kFourLanes;
    for (size_t f = 0; f < steps.count; ++f)
      in_loop &= steps.step[f].op != TAF_PassStep::Op::kProductByFixed || steps.short_factor[f];
  }
  constexpr unsigned kStretch = 16;
  unsigned behind = start;
  for (unsigned from = start; from < end;) {
    const unsigned to = !kSteps || in_loop || end - from <= kStretch ? end : from + kStretch;
    unsigned i = from;
#if defined(__SSE2__)
    if constexpr (K >= 3) {
#if defined(QEN_PLAIN_IN_WIDE_LANES)
      if (form == Form::kFourLanes) {
        const bool passed =
            in_loop ? ChainsInFourLanes<K, true>(i, to, x, out, keep, take, tested, fast, steps, behind, failed)
                    : ChainsInFourLanes<K, false>(i, to, x, out, keep, take, tested, fast, steps, behind, failed);
        failed |= !passed;
      }
#endif
    }
    if constexpr (K >= 2) {
      if (form == Form::kPairs)
        failed |= _mm_movemask_pd(ChainsInPairs<K>(i, to, x, out, keep, take, tested, fast)) != 0;
    }
    if (form == Form::kOneAfterTheOther || K == 1)
      failed |= _mm_movemask_pd(OneChainAfterTheOther<K>(i, to, x, out, keep, take, tested, fast)) != 0;
#else
    (void)form;
#endif
    for (; i < to; ++i) {
      for (size_t j = 0; j < K; ++j) {
        const double y = fast[j] = fast[j] * keep[j] + x[j][i] * take[j];
        out[j][i] = y;
        failed |= y == DBL_MIN || (tested[j] && !PlainArgument(x[j][i]));
      }
    }
    if constexpr (kSteps) {
      if (!in_loop) {
        if (from > start) failed |= StepsOverStretch<kWide>(behind, from, steps);
        behind = from;
      }
    }
    from = to;
  }
  if constexpr (kSteps) failed |= StepsOverStretch<kWide>(behind, end, steps);
  for (size_t j = 0; j < K; ++j) fast_out[j] = fast[j];
  return !failed;
}

#if defined(QEN_PLAIN_IN_WIDE_LANES)
// The same block in the processor's three-operand instructions and wider vectors, where it has
// them: the pass copies no register before an operation that writes over one, and four chains
// share one vector, which leaves room for more of its instructions beside the chains. The
// operations and their order are the same (no fused product and sum), so are the values.
template <size_t K, bool kSteps>
QEN_WIDE_LANES __attribute__((flatten)) bool PlainBlockInWideForm(unsigned start, unsigned end, const double* const* x,
                                                                  double* const* out, const double* keep,
                                                                  const double* take, const bool* tested, double* fast,
                                                                  Form form, const PassSteps& steps) {
  return PlainBlock<K, true, kSteps>(start, end, x, out, keep, take, tested, fast, form, steps);
}
#endif

template <size_t K, bool kSteps>
bool PlainBlockInForm(unsigned start, unsigned end, const double* const* x, double* const* out, const double* keep,
                      const double* take, const bool* tested, double* fast, bool in_lanes, Lanes lanes,
                      const PassSteps& steps) {
  const Form form = !in_lanes ? Form::kOneAfterTheOther : Form::kPairs;
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  if (lanes == Lanes::kWidest && WideLanesAvailable())
    return PlainBlockInWideForm<K, kSteps>(start, end, x, out, keep, take, tested, fast,
                                           K >= 3 && in_lanes ? Form::kFourLanes : form, steps);
#else
  (void)lanes;
#endif
  return PlainBlock<K, false, kSteps>(start, end, x, out, keep, take, tested, fast, form, steps);
}

template <size_t K>
bool PlainBlockInBestForm(unsigned start, unsigned end, const double* const* x, double* const* out,
                          const double* keep, const double* take, const bool* tested, double* fast, bool in_lanes,
                          Lanes lanes, const PassSteps& steps) {
  if (steps.count == 0)
    return PlainBlockInForm<K, false>(start, end, x, out, keep, take, tested, fast, in_lanes, lanes, steps);
  return PlainBlockInForm<K, true>(start, end, x, out, keep, take, tested, fast, in_lanes, lanes, steps);
}

// Whether a chain's bars of the pass lie among another one's results: a chain that reads an
// earlier one's needs that one's result of the bar first.
bool ReadsResultsOfThePass(unsigned count, const TAF_Recurrence* r, size_t k) {
  const auto at = [](const double* p) { return reinterpret_cast<uintptr_t>(p); };
  for (size_t j = 0; j < k; ++j)
    for (size_t other = 0; other < k; ++other)
      if (other != j && at(r[j].x) < at(r[other].out + count) && at(r[other].out) < at(r[j].x + count)) return true;
  return false;
}

// Whether a step writes over bars that the pass's averages read or write, that it or an earlier
// step reads, or that another step writes: a block that runs again, or a later bar, would find
// them changed. A later step reads what an earlier one writes: bar by bar, after it.
bool StepsWriteOverArguments(unsigned count, const TAF_Recurrence* r, size_t k, const TAF_PassStep* steps,
                             size_t step_count) {
  const auto at = [](const double* p) { return reinterpret_cast<uintptr_t>(p); };
  const auto overlap = [&](const double* p, size_t n, const double* q, size_t m) {
    return at(p) < at(q + m) && at(q) < at(p + n);
  };
  for (size_t f = 0; f < step_count; ++f) {
    const double* out = steps[f].out;
    for (size_t j = 0; j < k; ++j)
      if (overlap(out, count, r[j].x, count) || overlap(out, count, r[j].out, count)) return true;
    for (size_t g = 0; g < step_count; ++g) {
      const size_t b_bars = steps[g].op == TAF_PassStep::Op::kProductByFixed ? 1 : count;
      const bool reads = g <= f && (overlap(out, count, steps[g].a, count) || overlap(out, count, steps[g].b, b_bars));
      if (reads || (g != f && overlap(out, count, steps[g].out, count))) return true;
    }
  }
  return false;
}

// K chains in one loop; K is fixed at compile time so that every chain's previous value stays in
// a register.
template <size_t K>
bool Run(unsigned count, TAF_Recurrence* r, bool in_place, const bool* tested, bool first_block, Lanes lanes,
         const TAF_PassStep* steps, size_t step_count) {
  constexpr unsigned kBlock = 256;
  const double* x[K];
  double* out[K];
  double keep[K], take[K], prev[K];
  bool every_plain = true;
  const bool in_lanes = !ReadsResultsOfThePass(count, r, K);
  for (size_t j = 0; j < K; ++j) {
    x[j] = r[j].x, out[j] = r[j].out, keep[j] = r[j].keep, take[j] = r[j].take, prev[j] = r[j].prev;
    if (!first_block) continue;
    out[j][0] = FirstRecurrenceValue(r[j]);
    prev[j] = ContinueFrom(out[j][0]);
    every_plain &= !IsInvalid(out[j][0]);
  }
  // A factor that is no plain argument leaves every block to the careful way.
  PassSteps plain_steps;
  bool factors_plain = true;
  plain_steps.count = step_count;
  for (size_t f = 0; f < step_count; ++f) {
    plain_steps.step[f] = steps[f];
    const bool product = steps[f].op == TAF_PassStep::Op::kProductByFixed;
    plain_steps.short_factor[f] = product && (BitsOf(steps[f].b[0]) & kBeyondShortFraction) == 0;
    factors_plain &= !product || PlainArgument(steps[f].b[0]);
  }
  if (first_block) {
    CarefulSteps(steps, step_count, 0, 1);
    for (size_t f = 0; f < step_count; ++f) every_plain &= !IsInvalid(steps[f].out[0]);
  }
  for (unsigned start = first_block ? 1 : 0; start < count; start += kBlock) {
    const unsigned end = count - start < kBlock ? count : start + kBlock;
    // A block that runs again has to find its arguments as they were.
    bool plain = !in_place && factors_plain;
    for (size_t j = 0; j < K; ++j) plain &= std::fabs(prev[j]) < kPlain;
    if (plain) {
      double fast[K];
      for (size_t j = 0; j < K; ++j) fast[j] = prev[j];
      if (PlainBlockInBestForm<K>(start, end, x, out, keep, take, tested, fast, in_lanes, lanes, plain_steps)) {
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
    CarefulSteps(steps, step_count, start, end);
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

bool RunRecurrences(unsigned count, TAF_Recurrence* r, size_t k, bool first_block, Lanes lanes,
                    const TAF_PassStep* steps, size_t step_count) {
  // The steps run in the pass of the averages when it is the only one: a plain block of it then
  // knows that every argument of theirs holds a value.
  const bool steps_apart = step_count > 0 && (k > kRecurrencesPerPass || step_count > kPassStepsPerPass ||
                                               StepsWriteOverArguments(count, r, k, steps, step_count));
  const TAF_PassStep* in_pass = steps_apart ? nullptr : steps;
  const size_t in_pass_count = steps_apart ? 0 : step_count;
  bool every_plain = !steps_apart;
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
      case 1: every_plain &= Run<1>(count, r, in_place, tested, first_block, lanes, in_pass, in_pass_count); break;
      case 2: every_plain &= Run<2>(count, r, in_place, tested, first_block, lanes, in_pass, in_pass_count); break;
      case 3: every_plain &= Run<3>(count, r, in_place, tested, first_block, lanes, in_pass, in_pass_count); break;
      default: every_plain &= Run<4>(count, r, in_place, tested, first_block, lanes, in_pass, in_pass_count); break;
    }
    r += now, k -= now;
  }
  if (steps_apart) CarefulSteps(steps, step_count, 0, count);
  return every_plain;
}

}  // namespace taf
