// Which blocks of a chain hold values on every bar. Most operators test both arguments of every
// bar for DBL_MAX, DBL_MIN and NaN, and in a chain those tests cost more than the arithmetic.
// Averages of prices and volumes hold values almost everywhere: an average's pass that took its
// plain way says so of its block for nothing, comparisons and choices of such blocks hold values
// too, a sum, difference, product, quotient or negation that was asked says so where it found
// its results to hold values, and a look over a block serves every step that reads it until a
// step writes it again. A step whose routine spares tests then runs told that its arguments
// hold values.
#include <cfloat>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formula/builtins/exact_plain_arithmetic.h"
#include "formula/calc/calculator.h"

namespace {

// One look over the block in vector lanes by hand: the compiler keeps such a loop scalar, with
// a jump per bar. The lanes ask the cheaper question "below DBL_MAX and not DBL_MIN", false for
// NaN too; it is also false for plus infinity, which holds a value: a block with one is then
// taken as not known to hold values, and its readers make their own tests, which is only slower.
bool RestHoldsValues(const double* x, unsigned from, unsigned bars) {
  bool seen = false;
  for (unsigned i = from; i < bars; ++i) seen |= taf::IsInvalid(x[i]);
  return !seen;
}

#if defined(QEN_PLAIN_IN_WIDE_LANES)
// Four values to a lane set where the processor has them.
QEN_WIDE_LANES bool EveryBarHoldsAValueWide(const double* x, unsigned bars) {
  const __m256d max = _mm256_set1_pd(DBL_MAX), min = _mm256_set1_pd(DBL_MIN);
  __m256d held = _mm256_castsi256_pd(_mm256_set1_epi32(-1)), held_too = held;
  unsigned i = 0;
  for (; i + 8 <= bars; i += 8) {
    const __m256d v = _mm256_loadu_pd(x + i), w = _mm256_loadu_pd(x + i + 4);
    held = _mm256_and_pd(held, _mm256_and_pd(_mm256_cmp_pd(v, max, _CMP_LT_OQ), _mm256_cmp_pd(v, min, _CMP_NEQ_UQ)));
    held_too =
        _mm256_and_pd(held_too, _mm256_and_pd(_mm256_cmp_pd(w, max, _CMP_LT_OQ), _mm256_cmp_pd(w, min, _CMP_NEQ_UQ)));
  }
  if (_mm256_movemask_pd(_mm256_and_pd(held, held_too)) != 15) return false;
  return RestHoldsValues(x, i, bars);
}
#endif

bool EveryBarHoldsAValue(const double* x, unsigned bars) {
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  if (taf::WideLanesAvailable()) return EveryBarHoldsAValueWide(x, bars);
#endif
  unsigned i = 0;
#if defined(__SSE2__)
  const __m128d max = _mm_set1_pd(DBL_MAX), min = _mm_set1_pd(DBL_MIN);
  __m128d held = _mm_castsi128_pd(_mm_set1_epi32(-1)), held_too = held;
  for (; i + 4 <= bars; i += 4) {
    const __m128d v = _mm_loadu_pd(x + i), w = _mm_loadu_pd(x + i + 2);
    held = _mm_and_pd(held, _mm_and_pd(_mm_cmplt_pd(v, max), _mm_cmpneq_pd(v, min)));
    held_too = _mm_and_pd(held_too, _mm_and_pd(_mm_cmplt_pd(w, max), _mm_cmpneq_pd(w, min)));
  }
  if (_mm_movemask_pd(_mm_and_pd(held, held_too)) != 3) return false;
#endif
  return RestHoldsValues(x, i, bars);
}

}  // namespace

int32_t TAF_Calculator::ValueSourceOf(const double* first, unsigned stay_bars) {
  for (size_t k = 0; k < m_vValueSources.size(); ++k)
    if (m_vValueSources[k].first == first && m_vValueSources[k].stay_bars == stay_bars) return static_cast<int32_t>(k);
  ValueSource source;
  source.first = first;
  source.stay_bars = stay_bars;
  m_vValueSources.push_back(source);
  return static_cast<int32_t>(m_vValueSources.size() - 1);
}

void TAF_Calculator::ForgetValues() {
  for (ValueSource& source : m_vValueSources)
    for (BlockValues& known : source.known) known = BlockValues{};
}

bool TAF_Calculator::BlockHoldsValues(int32_t source, size_t block, const double* at, unsigned bars) {
  if (source < 0) return false;
  ValueSource& s = m_vValueSources[static_cast<size_t>(source)];
  // A source that stays holds one block's worth of bars for every block: looked at whole, once.
  if (s.stay_bars) block = 0, bars = s.stay_bars;
  BlockValues& known = s.known[block % kKnownBlocks];
  if (known.block == block) return known.hold;
  if (!at) return false;
  known = {block, EveryBarHoldsAValue(at, bars)};
  return known.hold;
}

void TAF_Calculator::NoteBlockValues(int32_t source, size_t block, bool hold) {
  if (source < 0) return;
  ValueSource& s = m_vValueSources[static_cast<size_t>(source)];
  if (s.stay_bars) {
    // Written in place: what it holds now is not known of any block.
    for (BlockValues& known : s.known) known = BlockValues{};
    return;
  }
  s.known[block % kKnownBlocks] = hold ? BlockValues{block, true} : BlockValues{};
}

void TAF_Calculator::LookOverBlock(const Chain& chain, size_t block, size_t first_bar, unsigned bars) {
  for (size_t k = chain.first_look; k < chain.end_look; ++k) {
    ValueSource& source = m_vValueSources[static_cast<size_t>(m_vChainLooks[k])];
    source.known[block % kKnownBlocks] = {block, EveryBarHoldsAValue(source.first + first_bar, bars)};
  }
}

// Whether the arguments whose tests the step's routine spares hold values on this block. A look
// over a block of one argument costs about what the routine's own test of it costs, and more
// when it is the first to bring the block from memory, so it is taken only where it pays: for a
// parameter or constant, once for every block; for a series the chain only reads, once a block
// before its steps (LookOverBlock); and for the one argument of two or more still not known,
// the others known, where it spares the routine all of its tests.
bool TAF_Calculator::SparedArgumentsHoldValues(const ChainStep& step, size_t block, double* const in[5],
                                               unsigned bars) {
  int last_unknown = -1, unknown = 0, spared = 0;
  for (int a = 0; a < 5; ++a) {
    if (!in[a] || !(step.spares_tests & (1u << a))) continue;
    ++spared;
    const ValueSource& source = m_vValueSources[static_cast<size_t>(step.in_source[a])];
    if (source.stay_bars) {
      if (!BlockHoldsValues(step.in_source[a], block, in[a], bars)) return false;
      continue;
    }
    const BlockValues& known = source.known[block % kKnownBlocks];
    if (known.block != block) {
      last_unknown = a, ++unknown;
    } else if (!known.hold) {
      return false;
    }
  }
  if (unknown == 0) return spared > 0;
  if (unknown > 1 || spared < 2) return false;
  return BlockHoldsValues(step.in_source[last_unknown], block, in[last_unknown], bars);
}
