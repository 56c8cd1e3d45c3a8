// Recursive averages that run side by side in one pass, and the averages' pass without the tests
// for missing values, give bit for bit what the straightforward loops below give: one average at
// a time, every argument and result tested at every bar. The series cross many blocks of bars
// and hold what would make a block take the careful way: missing values, DBL_MIN as a result,
// huge values, infinities.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formula/calc/calc_values.h"
#include "tests/formula/calc_fixture.h"

namespace {

using namespace taf_test;
using Series = std::vector<double>;

// The averages as they were computed before they ran side by side.
double ContinueFrom(double v) { return taf::IsInvalid(v) ? 0.0 : v; }

Series Weighed(const Series& x, double keep, double take, size_t from, Series out) {
  double prev = from == 0 ? 0.0 : ContinueFrom(out[0]);
  for (size_t i = from; i < x.size(); ++i) {
    out[i] = taf::IsInvalid(x[i]) ? taf::kInvalid : prev * keep + x[i] * take;
    prev = ContinueFrom(out[i]);
  }
  return out;
}

Series Sma(const Series& x, double n, double m) {
  if (!(n > 0 && m > 0 && m <= n)) return Series(x.size(), 0.0);
  return Weighed(x, (n - m) / n, m / n, 0, Series(x.size()));
}

// EMA and EXPMEMA from their bar-0 value on.
Series Exponential(const Series& x, double n, double first) {
  Series out(x.size());
  out[0] = first;
  if (n >= 1) return Weighed(x, (n - 1) / (n + 1), 2 / (n + 1), 1, out);
  for (size_t i = 1; i < x.size(); ++i) {
    const double prev = ContinueFrom(out[i - 1]);
    out[i] = taf::IsInvalid(x[i]) ? taf::kInvalid : (prev * (n - 1) + 2 * x[i]) / (n + 1);
  }
  return out;
}

Series Ema(const Series& x, double n) { return Exponential(x, n, x[0]); }

Series Expmema(const Series& x, double n) {
  return Exponential(x, n, taf::IsInvalid(x[0]) ? taf::kInvalid : ((n - 1) * x[0] + 2 * x[0]) / (n + 1));
}

Series Abs(const Series& x) {
  Series out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = taf::IsInvalid(x[i]) ? taf::kInvalid : std::fabs(x[i]);
  return out;
}

// Division in extended precision, as the formula language divides.
Series Div(const Series& a, const Series& b) {
  Series out(a.size());
  for (size_t i = 0; i < a.size(); ++i)
    out[i] = taf::IsInvalid(a[i]) || taf::IsInvalid(b[i]) || b[i] == 0
                 ? taf::kInvalid
                 : static_cast<double>(static_cast<long double>(a[i]) / b[i]);
  return out;
}

Series Max0(const Series& x) {
  Series out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = taf::IsInvalid(x[i]) ? taf::kInvalid : std::max(x[i], 0.0);
  return out;
}

// Closes over 3,000 bars: a wave, with the events that send a block the careful way.
Series Closes() {
  Series c(3000);
  for (size_t i = 0; i < c.size(); ++i) c[i] = 10 + std::sin(static_cast<double>(i) * 0.37);
  c[0] = DBL_MAX;  // no first value
  c[300] = DBL_MIN, c[301] = std::nan(""), c[700] = DBL_MAX;
  // SMA(X,2,1) halves the sum of its previous value and X: a close that is minus its previous
  // value brings it to 0, twice the least normal value after that gives DBL_MIN itself (a result
  // without a value, among arguments that all have values), and the next bar starts from 0.
  c[1100] = -Sma(c, 2, 1)[1099], c[1101] = c[1102] = 0x1p-1021;
  c[1500] = 1e305, c[1501] = -1e305, c[1800] = INFINITY, c[1801] = 10;
  c[2300] = -DBL_MAX, c[2301] = 10;
  return c;
}

std::vector<Bar> BarsWithCloses(const Series& closes) {
  std::vector<Bar> bars = DayBars(static_cast<int>(closes.size()));
  for (size_t i = 0; i < bars.size(); ++i) bars[i].close = closes[i];
  return bars;
}

bool SameBits(const Series& expected, const double* actual) {
  for (size_t i = 0; i < expected.size(); ++i) {
    const bool both_nan = std::isnan(expected[i]) && std::isnan(actual[i]);
    if (!both_nan && std::memcmp(&expected[i], &actual[i], sizeof(double)) != 0) {
      ADD_FAILURE() << "bar " << i << ": expected " << expected[i] << ", got " << actual[i];
      return false;
    }
  }
  return true;
}

struct Case {
  const char* what;
  const char* source;
  std::vector<Series> (*expected)(const Series& c);
};

const Case kCases[] = {
    {"two averages of one series", "A:EMA(C,12); B:EMA(C,50);",
     [](const Series& c) { return std::vector<Series>{Ema(c, 12), Ema(c, 50)}; }},
    {"an average of an average of an average", "A:EMA(EMA(EMA(C,12),12),12);",
     [](const Series& c) { return std::vector<Series>{Ema(Ema(Ema(c, 12), 12), 12)}; }},
    {"weighed averages with a step between them", "A:SMA(MAX(C,0),2,1)/SMA(ABS(C),2,1); B:SMA(C,3,1); D:SMA(B,3,1);",
     [](const Series& c) {
       return std::vector<Series>{Div(Sma(Max0(c), 2, 1), Sma(Abs(c), 2, 1)), Sma(c, 3, 1), Sma(Sma(c, 3, 1), 3, 1)};
     }},
    {"more averages than one pass takes",
     "A:EMA(C,2); B:EMA(C,3); D:SMA(C,2,1); E:EXPMEMA(C,5); F:EMA(C,1); G:SMA(C,4,4);",
     [](const Series& c) {
       return std::vector<Series>{Ema(c, 2), Ema(c, 3), Sma(c, 2, 1), Expmema(c, 5), Ema(c, 1), Sma(c, 4, 4)};
     }},
    {"lengths the products do not stand for", "A:EMA(C,0.5); B:SMA(C,2,3); D:EMA(C,12); E:EXPMEMA(C,0);",
     [](const Series& c) { return std::vector<Series>{Ema(c, 0.5), Sma(c, 2, 3), Ema(c, 12), Expmema(c, 0)}; }},
};

// Positive closes so small that SMA(X,2,1) of them is DBL_MIN, a result without a value, on
// every bar: each bar starts from 0 again.
Series TinyCloses() { return Series(3000, 0x1p-1021); }

TEST(CalcRecurrences, AveragesSideBySideGiveTheValuesOfOneAtATime) {
  const Series closes = Closes(), tiny = TinyCloses();
  struct Run {
    const Series& closes;
    size_t bars;
  };
  for (const Run& r : {Run{closes, closes.size()}, Run{closes, 1}, Run{closes, 257}, Run{tiny, tiny.size()}}) {
    const size_t bars = r.bars;
    const Series c(r.closes.begin(), r.closes.begin() + static_cast<std::ptrdiff_t>(bars));
    TAF_Context context;
    context.m_pSymbolData = MakeData(BarsWithCloses(c));
    for (const Case& k : kCases) {
      SCOPED_TRACE(std::string(k.what) + " over " + std::to_string(bars) + (&r.closes == &tiny ? " tiny" : "") + " bars");
      const CalcRun run = Calculate(context, k.source);
      ASSERT_TRUE(run.ok);
      const std::vector<Series> expected = k.expected(c);
      ASSERT_EQ(run.out.m_nLineCount, static_cast<int>(expected.size()));
      for (size_t line = 0; line < expected.size(); ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        EXPECT_TRUE(SameBits(expected[line], run.out.Line(static_cast<int>(line))));
      }
    }
  }
}

}  // namespace
