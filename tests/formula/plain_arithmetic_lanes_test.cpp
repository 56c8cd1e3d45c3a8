// The plain-double passes of + − × /, called directly: the two lanes every x86-64 has and the
// widest the processor has (which the operators take wherever it has them, so that the two-lane
// pass would go untested on such a machine) write the same bits, stand or fall on the same
// stretches, and say the same of whether their results hold values, all as a bar-by-bar
// reference does.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "formula/builtins/exact_checked_lanes.h"
#include "formula/builtins/exact_plain_arithmetic.h"

namespace {

// A stretch of 67 bars (a tail of three after the four-lane steps, past two asks of 32) of
// ordinary prices and divisors of powers of two, with bars placed by the case.
struct Stretch {
  std::vector<double> a = std::vector<double>(67), b = std::vector<double>(67);
  Stretch() {
    for (size_t i = 0; i < a.size(); ++i) a[i] = 40 + static_cast<double>(i % 13) * 0.37, b[i] = 0.5 * static_cast<double>(1u << (i % 4));
  }
};

bool HoldsValue(double v) { return v < DBL_MAX && v != DBL_MIN; }

// Whether the plain results are the extended ones on every bar, bar by bar.
template <class Form>
bool PlainIsExact(const Stretch& s) {
  uint64_t seen_a = 0, seen_b = 0;
  for (size_t i = 0; i < s.a.size(); ++i) Form::Mark(seen_a, seen_b, s.a[i], s.b[i]);
  return Form::Exact(seen_a, seen_b);
}

template <class Form, bool kTestValues, bool kRefuseZero>
void ExpectLanesAgree(const std::string& what, const Stretch& s) {
  const unsigned n = static_cast<unsigned>(s.a.size());
  const bool stands = PlainIsExact<Form>(s);
  std::vector<double> two(n), widest(n);
  bool held_two = false, held_widest = false;
  const bool stands_two = taf::PlainStretch<Form, kTestValues, kRefuseZero, true>(n, two.data(), s.a.data(), s.b.data(),
                                                                                  held_two, taf::Lanes::kTwo);
  const bool stands_widest = taf::PlainStretch<Form, kTestValues, kRefuseZero, true>(
      n, widest.data(), s.a.data(), s.b.data(), held_widest, taf::Lanes::kWidest);
  ASSERT_EQ(stands_two, stands) << what;
  ASSERT_EQ(stands_widest, stands) << what;
  if (!stands) return;
  bool held = true;
  for (unsigned i = 0; i < n; ++i) {
    const bool refused = (kRefuseZero && s.b[i] == 0) ||
                         (kTestValues && (taf::IsInvalidInLanes(s.a[i]) || taf::IsInvalidInLanes(s.b[i])));
    const double expected = refused ? DBL_MAX : Form::Of(s.a[i], s.b[i]);
    held &= HoldsValue(expected);
    EXPECT_EQ(std::memcmp(&two[i], &expected, sizeof expected), 0) << what << ", two lanes, bar " << i;
    EXPECT_EQ(std::memcmp(&widest[i], &expected, sizeof expected), 0) << what << ", widest lanes, bar " << i;
  }
  EXPECT_EQ(held_two, held) << what;
  EXPECT_EQ(held_widest, held) << what;
}

TEST(PlainArithmeticLanes, BothLaneWidthsGiveTheReferenceResultsAndTheSameWordOnValues) {
  struct Case {
    const char* what;
    void (*place)(Stretch&);
    bool quotient_stands;
  };
  const Case cases[] = {
      {"ordinary bars", [](Stretch&) {}, true},
      {"a divisor of 0 in the last bar of the four-lane steps", [](Stretch& s) { s.b[63] = 0; }, true},
      {"a divisor of 0 in the tail", [](Stretch& s) { s.b[65] = 0; }, true},
      {"a result of exactly DBL_MIN", [](Stretch& s) { s.a[20] = 2 * DBL_MIN, s.b[20] = 2; }, true},
      {"an overflow to infinity", [](Stretch& s) { s.a[33] = DBL_MAX / 2 * 1.5, s.b[33] = 0.5; }, true},
      {"a NaN and the invalid values as arguments",
       [](Stretch& s) { s.a[5] = NAN, s.b[40] = DBL_MIN, s.a[66] = DBL_MAX; }, true},
      {"a divisor with a long fraction past the first ask", [](Stretch& s) { s.b[50] = 0.3; }, false},
  };
  for (const Case& c : cases) {
    Stretch s;
    c.place(s);
    const std::string what = c.what;
    ASSERT_EQ(PlainIsExact<taf::PlainQuotient>(s), c.quotient_stands) << what;
    ExpectLanesAgree<taf::PlainQuotient, true, true>(what + " (/, tests made)", s);
    ExpectLanesAgree<taf::PlainQuotient, false, true>(what + " (/, tests spared)", s);
    ExpectLanesAgree<taf::PlainProduct, true, false>(what + " (×)", s);
    ExpectLanesAgree<taf::PlainSum, true, false>(what + " (+)", s);
    ExpectLanesAgree<taf::PlainDifference, false, false>(what + " (−, tests spared)", s);
  }
}

#if defined(QEN_EXACT_CHECKED_LANES)
// Check's results over the first `count` pairs beside the x87 unit's result of every bar, bit
// for bit, with tests made and spared, and its word on whether the results hold values.
template <class Check>
void ExpectCheckedGivesExtended(const std::string& what, const std::vector<double>& a, const std::vector<double>& b,
                                size_t count) {
  const unsigned n = static_cast<unsigned>(count);
  std::vector<double> made(n), spared(n);
  bool held_made = false, held_spared = false;
  taf::ExactCheckedInWideLanes<Check, true, true>(n, made.data(), a.data(), b.data(), held_made);
  taf::ExactCheckedInWideLanes<Check, false, true>(n, spared.data(), a.data(), b.data(), held_spared);
  bool held = true, held_raw = true;
  for (unsigned i = 0; i < n; ++i) {
    const double raw = Check::kRefusesZero && b[i] == 0 ? DBL_MAX : Check::Extended(a[i], b[i]);
    const double tested = taf::IsInvalidInLanes(a[i]) || taf::IsInvalidInLanes(b[i]) ? DBL_MAX : raw;
    held &= HoldsValue(tested), held_raw &= HoldsValue(raw);
    ASSERT_EQ(std::memcmp(&made[i], &tested, sizeof tested), 0)
        << what << ": " << a[i] << ", " << b[i] << " at bar " << i << " gave " << made[i] << ", not " << tested;
    ASSERT_EQ(std::memcmp(&spared[i], &raw, sizeof raw), 0)
        << what << " (tests spared): " << a[i] << ", " << b[i] << " at bar " << i << " gave " << spared[i];
  }
  EXPECT_EQ(held_made, held) << what;
  EXPECT_EQ(held_spared, held_raw) << what;
}

// Pairs for a check: `odd` pairs whose one rounding differs from the extended one (found by a
// seeded search), 16 of them at each of the four lanes, where a check that let one through
// would give its plain result; then `ordinary` pairs ending in a tail of three; then pairs of
// values of 53 bits over the whole range of exponents (results that overflow or fall below the
// normal doubles, and the bounds of the range the checks take); then fixed pairs: zeros of
// either sign, infinities, NaN, the invalid values and the bounds of the range, each way round.
struct CheckedPairs {
  std::vector<double> a, b;
  size_t ordinary_end = 0;
  void Add(double x, double y) { a.push_back(x), b.push_back(y); }
  void Add(std::pair<double, double> pair) { Add(pair.first, pair.second); }
  template <class Odd, class Ordinary, class Differs>
  CheckedPairs(std::mt19937_64& gen, Odd odd, Ordinary ordinary, Differs differs) {
    for (int lane = 0; lane < 64; ++lane)
      for (;;) {
        const auto [x, y] = odd();
        if (!differs(x, y)) continue;
        while (a.size() % 4 != static_cast<size_t>(lane % 4)) Add(ordinary());
        Add(x, y);
        break;
      }
    for (int k = 0; k < 200000 || a.size() % 4 != 3; ++k) Add(ordinary());
    ordinary_end = a.size();
    std::uniform_int_distribution<int> exponents(-1080, 1080);
    std::uniform_real_distribution<double> fraction(1, 2);
    const auto wide = [&] { return std::ldexp(gen() % 2 ? fraction(gen) : -fraction(gen), exponents(gen)); };
    for (int k = 0; k < 200000; ++k) Add(wide(), wide());
    const double fixed[] = {0.0,    -0.0,    1.5,     -3.25,  INFINITY, -INFINITY, NAN,       DBL_MAX,
                            DBL_MIN, -DBL_MAX, -DBL_MIN, 0x1p-960, 0x1p960, 0x1p-961, 0x1.8p960, 0x1p-1074};
    for (double x : fixed)
      for (double y : fixed) Add(x, y), Add(y * 1.75, x);
    Add(3, 7), Add(-5, 9);  // a tail of bars after the four-lane steps
  }
};

// Quotients of prices, among them those whose one rounding differs, and the pairs of every
// range. The word on values of stretches of prices alone, with one result of exactly DBL_MIN
// (taken by the x87 unit) or one overflow to infinity in a lane of their own.
TEST(PlainArithmeticLanes, QuotientsCheckedBarByBarGiveTheExtendedResults) {
  if (!taf::ExactCheckedLanesAvailable()) GTEST_SKIP() << "the processor has no four lanes with fused multiply-add";
  using Check = taf::CheckedQuotient;
  std::mt19937_64 gen(90);
  std::uniform_int_distribution<int> cents(1, 99999);
  const auto price = [&] { return static_cast<double>(cents(gen)) * 0.01; };
  const auto pair = [&] { return std::pair{100 * price(), price()}; };
  CheckedPairs p(gen, pair, pair, [](double x, double y) { return Check::Extended(x, y) != x / y; });
  ASSERT_NE(p.a.size() % 4, 0u);
  ExpectCheckedGivesExtended<Check>("every pair", p.a, p.b, p.a.size());
  const size_t prices = p.ordinary_end;
  ExpectCheckedGivesExtended<Check>("prices", p.a, p.b, prices);
  p.a[prices - 6] = 3 * DBL_MIN, p.b[prices - 6] = 3;
  ExpectCheckedGivesExtended<Check>("prices and a quotient of DBL_MIN", p.a, p.b, prices);
  p.a[prices - 6] = 0x1p959, p.b[prices - 6] = 0x1p-100;
  ExpectCheckedGivesExtended<Check>("prices and an overflow", p.a, p.b, prices);
}

// Sums and differences of values of like size (prices, and averages whose difference crosses
// 0, with results near 0), of one value near 0 beside one that is not (where the exact result
// has more than 64 bits, and the sums whose one rounding differs are found), and of every range;
// with exact midpoints (a result halfway between two doubles, which both ways round to even),
// values just past a power of two, signed zeros, and sums that overflow or give DBL_MIN.
template <bool kDifference>
void ExpectSumsCheckedGiveTheExtendedResults(const std::string& what) {
  using Check = taf::CheckedSum<kDifference>;
  const auto plain = [](double x, double y) { return kDifference ? x - y : x + y; };
  std::mt19937_64 gen(kDifference ? 91 : 92);
  std::uniform_int_distribution<int> cents(1, 99999), apart(11, 60), sides(0, 3);
  std::uniform_real_distribution<double> fraction(1, 2), move(-2, 2);
  const auto sign = [&] { return gen() % 2 ? 1.0 : -1.0; };
  // A value near 0 (a difference of averages) beside a price or an average, either way round;
  // every other one as near in size as an exact sum of more than 64 bits can be.
  bool closest = false;
  const auto odd = [&] {
    const double big = sign() * fraction(gen) * 16;
    const double small = sign() * std::ldexp(fraction(gen), 4 - ((closest = !closest) ? 12 : apart(gen)));
    return gen() % 2 ? std::pair{big, small} : std::pair{small, big};
  };
  const auto ordinary = [&] {
    const double price = static_cast<double>(cents(gen)) * 0.01;
    switch (sides(gen)) {
      case 0: return std::pair{price, static_cast<double>(cents(gen)) * 0.01};
      case 1: return std::pair{price * (1 + move(gen) * 1e-3), price};
      case 2: return odd();
      default: return std::pair{std::ldexp(move(gen), -apart(gen)), std::ldexp(move(gen), -apart(gen))};
    }
  };
  CheckedPairs p(gen, odd, ordinary, [&](double x, double y) { return Check::Extended(x, y) != plain(x, y); });
  // Exact midpoints; a first rounding onto the midpoint below a power of two from either side.
  const double one_step = 0x1p-52;
  p.Add(1, one_step / 2 * 3), p.Add(1, -one_step / 2 * 3), p.Add(1 + one_step, one_step / 2);
  p.Add(16, -(0x1p-50 - 0x1p-70)), p.Add(16, -(0x1p-50 + 0x1p-70)), p.Add(-16, 0x1p-50 - 0x1p-70);
  p.Add(0.0, -0.0), p.Add(-0.0, 0.0), p.Add(-0.0, -0.0), p.Add(0.0, 0.0), p.Add(1.5, 1.5), p.Add(-1.5, 1.5);
  p.Add(DBL_MAX / 2 * 1.5, DBL_MAX / 2 * 1.5), p.Add(2 * DBL_MIN, kDifference ? DBL_MIN : -DBL_MIN);
  p.Add(3, 7);
  ExpectCheckedGivesExtended<Check>(what, p.a, p.b, p.a.size());
  ExpectCheckedGivesExtended<Check>(what + ", without the whole range", p.a, p.b, p.ordinary_end);
  // Series shorter than the four lanes: the bars after the four-lane steps alone.
  for (size_t bars : {0, 1, 3})
    ExpectCheckedGivesExtended<Check>(what + ", " + std::to_string(bars) + " bars", p.a, p.b, bars);
}

TEST(PlainArithmeticLanes, SumsAndDifferencesCheckedBarByBarGiveTheExtendedResults) {
  if (!taf::ExactCheckedLanesAvailable()) GTEST_SKIP() << "the processor has no four lanes with fused multiply-add";
  ExpectSumsCheckedGiveTheExtendedResults<false>("sums");
  ExpectSumsCheckedGiveTheExtendedResults<true>("differences");
}
#endif

}  // namespace
