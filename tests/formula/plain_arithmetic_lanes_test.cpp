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
#include <vector>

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

// The quotient checked bar by bar against the x87 unit's quotient of every bar, bit for bit,
// and its word on whether the results hold values. The pairs are quotients of prices, of
// values of 53 bits over the whole range of exponents (results that overflow or fall below the
// normal doubles, and the bounds of the range the check takes), and fixed pairs: zeros of
// either sign, infinities, NaN, the invalid values, divisors of 0. Among them are quotients
// whose one rounding differs from the extended one, found by a seeded search, each at a lane
// of its own: where the check let one of them through, its plain quotient would differ.
TEST(PlainArithmeticLanes, QuotientsCheckedBarByBarGiveTheExtendedResults) {
  if (!taf::ExactQuotientLanesAvailable()) GTEST_SKIP() << "the processor has no four lanes with fused multiply-add";
  const auto extended = [](double a, double b) { return static_cast<double>(static_cast<long double>(a) / b); };
  std::mt19937_64 gen(90);
  std::uniform_int_distribution<int> cents(1, 99999), exponents(-1080, 1080);
  std::uniform_real_distribution<double> fraction(1, 2);
  const auto price = [&] { return static_cast<double>(cents(gen)) * 0.01; };
  const auto wide = [&] { return std::ldexp(gen() % 2 ? fraction(gen) : -fraction(gen), exponents(gen)); };
  std::vector<double> a, b;
  const auto add = [&](double x, double y) { a.push_back(x), b.push_back(y); };
  size_t odd = 0;
  for (int lane = 0; odd < 64; ++lane)
    for (;;) {
      const double x = 100 * price(), y = price();
      if (extended(x, y) == x / y) continue;
      while (a.size() % 4 != static_cast<size_t>(lane % 4)) add(price(), price());
      add(x, y), ++odd;
      break;
    }
  for (int k = 0; k < 200000 || a.size() % 4 != 3; ++k) add(100 * price(), price());
  const size_t prices = a.size();  // a tail of three
  for (int k = 0; k < 200000; ++k) add(wide(), wide());
  const double fixed[] = {0.0,    -0.0,    1.5,     -3.25,  INFINITY, -INFINITY, NAN,       DBL_MAX,
                          DBL_MIN, -DBL_MAX, -DBL_MIN, 0x1p-960, 0x1p960, 0x1p-961, 0x1.8p960, 0x1p-1074};
  for (double x : fixed)
    for (double y : fixed) add(x, y), add(y * 1.75, x);
  add(3, 7), add(-5, 9);  // a tail of bars after the four-lane steps
  ASSERT_NE(a.size() % 4, 0u);

  const auto check = [&](const std::string& what, size_t count) {
    const unsigned n = static_cast<unsigned>(count);
    std::vector<double> made(n), spared(n);
    bool held_made = false, held_spared = false;
    taf::ExactQuotientsInWideLanes<true, true>(n, made.data(), a.data(), b.data(), held_made);
    taf::ExactQuotientsInWideLanes<false, true>(n, spared.data(), a.data(), b.data(), held_spared);
    bool held = true, held_raw = true;
    for (unsigned i = 0; i < n; ++i) {
      const double raw = b[i] == 0 ? DBL_MAX : extended(a[i], b[i]);
      const double tested = taf::IsInvalidInLanes(a[i]) || taf::IsInvalidInLanes(b[i]) ? DBL_MAX : raw;
      held &= HoldsValue(tested), held_raw &= HoldsValue(raw);
      ASSERT_EQ(std::memcmp(&made[i], &tested, sizeof tested), 0)
          << what << ": " << a[i] << " / " << b[i] << " at bar " << i << " gave " << made[i] << ", not " << tested;
      ASSERT_EQ(std::memcmp(&spared[i], &raw, sizeof raw), 0)
          << what << " (tests spared): " << a[i] << " / " << b[i] << " at bar " << i << " gave " << spared[i];
    }
    EXPECT_EQ(held_made, held) << what;
    EXPECT_EQ(held_spared, held_raw) << what;
  };
  check("every pair", a.size());
  // The word on values of stretches of prices alone, with one result of exactly DBL_MIN (taken
  // by the x87 unit) or one overflow to infinity in a lane of their own.
  a.resize(prices), b.resize(prices);
  check("prices", prices);
  a[prices - 6] = 3 * DBL_MIN, b[prices - 6] = 3;
  check("prices and a quotient of DBL_MIN", prices);
  a[prices - 6] = 0x1p959, b[prices - 6] = 0x1p-100;
  check("prices and an overflow", prices);
}

}  // namespace
