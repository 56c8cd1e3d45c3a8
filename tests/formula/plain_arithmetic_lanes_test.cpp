// The plain-double passes of + − × /, called directly: the two lanes every x86-64 has and the
// widest the processor has (which the operators take wherever it has them, so that the two-lane
// pass would go untested on such a machine) write the same bits, stand or fall on the same
// stretches, and say the same of whether their results hold values, all as a bar-by-bar
// reference does.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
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

}  // namespace
