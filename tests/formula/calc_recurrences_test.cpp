// Recursive averages, simple ones (MA) and windowed sums (SUM) that run side by side in one pass,
// and the averages' pass without the tests for missing values, give bit for bit what the
// straightforward loops below give: one average at a time, every argument and result tested at
// every bar. The series cross many blocks of bars
// and hold what would make a block take the careful way: missing values, DBL_MIN as a result,
// huge values, infinities. The operators after the averages spare their tests on the blocks
// known to hold values, so one series keeps all of that inside one block between clean ones.
// The arithmetic takes plain doubles where they give the extended results; another series holds
// closes whose sums, products and quotients come out otherwise when rounded once instead of
// twice, in clean blocks and beside missing values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formula/builtins/recurrences.h"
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

// MA: the window's running sum, invalid values counting as 0, over the length; no value before
// the first full window nor where the bar has none.
Series Ma(const Series& x, int64_t n) {
  Series out(x.size(), taf::kInvalid);
  if (n <= 0) return out;
  const auto addend = [](double v) { return taf::IsInvalid(v) ? 0.0 : v; };
  double sum = 0;
  for (int64_t i = 0; i < static_cast<int64_t>(x.size()); ++i) {
    sum += addend(x[i]);
    if (i >= n) sum -= addend(x[i - n]);
    if (i + 1 >= n && !taf::IsInvalid(x[i])) out[i] = sum / static_cast<double>(n);
  }
  return out;
}

// SUM with one length: the window's running sum, invalid values counting as 0, on every bar; a
// length of 0 sums every bar from the first.
Series Sum(const Series& x, int64_t n) {
  Series out(x.size());
  const auto addend = [](double v) { return taf::IsInvalid(v) ? 0.0 : v; };
  double sum = 0;
  for (int64_t i = 0; i < static_cast<int64_t>(x.size()); ++i) {
    sum += addend(x[i]);
    if (n > 0 && i >= n) sum -= addend(x[i - n]);
    out[i] = sum;
  }
  return out;
}

Series Abs(const Series& x) {
  Series out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = taf::IsInvalid(x[i]) ? taf::kInvalid : std::fabs(x[i]);
  return out;
}

// The arithmetic in extended precision, as the formula language computes.
template <class F>
Series Each(const Series& a, const Series& b, F f) {
  Series out(a.size());
  for (size_t i = 0; i < a.size(); ++i)
    out[i] = taf::IsInvalid(a[i]) || taf::IsInvalid(b[i]) ? taf::kInvalid
                                                           : static_cast<double>(f(static_cast<long double>(a[i]), b[i]));
  return out;
}

Series Div(const Series& a, const Series& b) {
  Series out = Each(a, b, [](long double x, double y) { return x / y; });
  for (size_t i = 0; i < a.size(); ++i)
    if (b[i] == 0) out[i] = taf::kInvalid;
  return out;
}
Series Sub(const Series& a, const Series& b) { return Each(a, b, [](long double x, double y) { return x - y; }); }
Series Add(const Series& a, const Series& b) { return Each(a, b, [](long double x, double y) { return x + y; }); }
Series Mul(const Series& a, const Series& b) { return Each(a, b, [](long double x, double y) { return x * y; }); }
Series Mul(const Series& a, double b) { return Mul(a, Series(a.size(), b)); }

// The other operators: invalid where an argument is, else f.
template <class F>
Series Plain(const Series& a, const Series& b, F f) {
  Series out(a.size());
  for (size_t i = 0; i < a.size(); ++i)
    out[i] = taf::IsInvalid(a[i]) || taf::IsInvalid(b[i]) ? taf::kInvalid : f(a[i], b[i]);
  return out;
}
double Truth(bool b) { return b ? 1.0 : 0.0; }
Series Gt(const Series& a, const Series& b) { return Plain(a, b, [](double x, double y) { return Truth(x > y); }); }
Series Lt(const Series& a, const Series& b) { return Plain(a, b, [](double x, double y) { return Truth(x < y); }); }
Series Ge(const Series& a, const Series& b) { return Plain(a, b, [](double x, double y) { return Truth(x >= y); }); }
Series Le(const Series& a, const Series& b) { return Plain(a, b, [](double x, double y) { return Truth(x <= y); }); }
Series And(const Series& a, const Series& b) {
  return Plain(a, b, [](double x, double y) { return Truth(x != 0 && y != 0); });
}
Series Max(const Series& a, const Series& b) { return Plain(a, b, [](double x, double y) { return x > y ? x : y; }); }
Series Min(const Series& a, const Series& b) { return Plain(a, b, [](double x, double y) { return x < y ? x : y; }); }
Series Not(const Series& a) { return Plain(a, a, [](double x, double) { return Truth(x == 0); }); }
Series Neg(const Series& a) { return Plain(a, a, [](double x, double) { return -x; }); }
// IF: an invalid condition gives invalid, the chosen value passes as it is.
Series Choose(const Series& cond, const Series& a, const Series& b) {
  Series out(cond.size());
  for (size_t i = 0; i < cond.size(); ++i)
    out[i] = taf::IsInvalid(cond[i]) ? taf::kInvalid : cond[i] != 0 ? a[i] : b[i];
  return out;
}

// The open and volume columns of BarsWithCloses.
Series Opens(size_t n) {
  Series o(n);
  for (size_t i = 0; i < n; ++i) o[i] = 10 + static_cast<double>(i) - 0.5;
  return o;
}
Series Highs(size_t n) {
  Series h(n);
  for (size_t i = 0; i < n; ++i) h[i] = 11 + static_cast<double>(i);
  return h;
}
Series Lows(size_t n) {
  Series l(n);
  for (size_t i = 0; i < n; ++i) l[i] = 9 + static_cast<double>(i);
  return l;
}
Series Volumes(size_t n) {
  Series v(n);
  for (size_t i = 0; i < n; ++i) v[i] = 1000 + static_cast<double>(i);
  return v;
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
  // The last bar of the first block of 1,024: the averages take its bars two at a time from bar
  // 1 on, so this one is left to be tested on its own.
  c[1023] = DBL_MAX;
  // SMA(X,2,1) halves the sum of its previous value and X: a close that is minus its previous
  // value brings it to 0, twice the least normal value after that gives DBL_MIN itself (a result
  // without a value, among arguments that all have values), and the next bar starts from 0.
  c[1100] = -Sma(c, 2, 1)[1099], c[1101] = c[1102] = 0x1p-1021;
  c[1500] = 1e305, c[1501] = -1e305, c[1800] = INFINITY, c[1801] = 10;
  c[2300] = -DBL_MAX, c[2301] = 10;
  return c;
}

// The same events, all in the second block of bars (1,024 to 2,047): the blocks either side hold
// values throughout.
Series ClosesWithOneBlockOfEvents() {
  Series c(3000);
  for (size_t i = 0; i < c.size(); ++i) c[i] = 10 + std::sin(static_cast<double>(i) * 0.37);
  c[1030] = DBL_MAX, c[1031] = DBL_MIN, c[1200] = std::nan("");
  c[1400] = -DBL_MAX, c[1401] = 10, c[1600] = 1e305, c[1601] = -1e305, c[1900] = INFINITY, c[1901] = 10;
  c[2047] = DBL_MAX;  // the block's last bar
  return c;
}

// The first value from `from` on whose plain double result differs from the extended one.
template <class Plain, class Extended>
double FirstRoundingTwice(double from, Plain plain, Extended extended) {
  double c = from;
  for (int tries = 0; tries < 1 << 20 && plain(c) == extended(c); ++tries) c = std::nextafter(c, INFINITY);
  return c;
}

// Closes that trap plain double arithmetic: a close of half the open's last place and a little
// more, whose sum with the open (and difference from it) rounds to the open when rounded twice and
// past it when rounded once; closes whose squares and whose quotients by the open round otherwise
// once; closes at the open, whose difference from it divides by 0. Clean blocks hold them (bars
// 1,030 to 1,302) and so does a stretch with a missing value (bars 2,100 to 2,103); the rest is a
// wave.
Series ClosesThatRoundTwice() {
  Series c(3000);
  for (size_t i = 0; i < c.size(); ++i) c[i] = 10 + std::sin(static_cast<double>(i) * 0.37);
  const Series o = Opens(c.size());
  const auto half_a_place_and_more = [&](size_t i) {
    const double place = std::nextafter(o[i], INFINITY) - o[i];
    return place / 2 + place / 4096;
  };
  const auto squares_differ = [](size_t i) {
    return FirstRoundingTwice(
        1 + static_cast<double>(i) * 1e-4, [](double x) { return x * x; },
        [](double x) { return static_cast<double>(static_cast<long double>(x) * x); });
  };
  const auto quotients_differ = [&](size_t i) {
    return FirstRoundingTwice(
        3.3, [&](double x) { return x / o[i]; },
        [&](double x) { return static_cast<double>(static_cast<long double>(x) / o[i]); });
  };
  for (size_t i = 1030; i < 1040; ++i) c[i] = half_a_place_and_more(i);
  for (size_t i = 1100; i < 1110; ++i) c[i] = squares_differ(i);
  for (size_t i = 1200; i < 1210; ++i) c[i] = quotients_differ(i);
  for (size_t i = 1300; i < 1303; ++i) c[i] = o[i];  // closes at the open: a difference of 0
  c[2100] = DBL_MAX, c[2101] = half_a_place_and_more(2101), c[2102] = quotients_differ(2102), c[2103] = DBL_MIN;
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
    // The second average reads the first one's arguments, which are not all positive where it
    // comes to DBL_MIN: its results are tested though its arguments are not.
    {"two averages of one series that crosses 0", "A:EMA(C,7); B:SMA(C,2,1);",
     [](const Series& c) { return std::vector<Series>{Ema(c, 7), Sma(c, 2, 1)}; }},
    {"more averages than one pass takes",
     "A:EMA(C,2); B:EMA(C,3); D:SMA(C,2,1); E:EXPMEMA(C,5); F:EMA(C,1); G:SMA(C,4,4);",
     [](const Series& c) {
       return std::vector<Series>{Ema(c, 2), Ema(c, 3), Sma(c, 2, 1), Expmema(c, 5), Ema(c, 1), Sma(c, 4, 4)};
     }},
    // An average of what an operator makes of earlier averages runs a block behind them; a
    // temporary of the chain alone then needs a block of its own per lag.
    {"an average of the difference of two averages", "DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,9); M:(DIF-DEA)*2;",
     [](const Series& c) {
       const Series dif = Sub(Ema(c, 12), Ema(c, 26)), dea = Ema(dif, 9);
       return std::vector<Series>{dif, dea, Mul(Sub(dif, dea), 2)};
     }},
    {"pairs of averages with a quotient between them",
     "A:SMA(MAX(C,0),2,1)/SMA(ABS(C),2,1)*100; B:SMA(MAX(C,0),5,1)/SMA(ABS(C),5,1)*100;"
     "D:SMA(MAX(C,0),9,1)/SMA(ABS(C),9,1)*100;",
     [](const Series& c) {
       const auto rsi = [&](double n) { return Mul(Div(Sma(Max0(c), n, 1), Sma(Abs(c), n, 1)), 100); };
       return std::vector<Series>{rsi(2), rsi(5), rsi(9)};
     }},
    {"more averages after operators than there are lags",
     "A:EMA(C,3)*2; B:EMA(A,4)-C; D:EMA(B,5)+A; E:EMA(D,6)*0.5; F:EMA(E,7)*3; G:EMA(F-E,2)+EMA(C,8);",
     [](const Series& c) {
       const Series a = Mul(Ema(c, 3), 2), b = Sub(Ema(a, 4), c), d = Add(Ema(b, 5), a), e = Mul(Ema(d, 6), 0.5),
                    f = Mul(Ema(e, 7), 3);
       return std::vector<Series>{a, b, d, e, f, Add(Ema(Sub(f, e), 2), Ema(c, 8))};
     }},
    // Comparisons, choices, logic, negation and arithmetic over averages, a column and constants;
    // products by factors of few bits (100, volumes up to 2,047) and of many.
    {"operators of averages and columns",
     "A:=EMA(C,5); B:=EMA(C,20); X:IF(A>B,A-O,B-O); Y:MAX(A,O)-MIN(B,C); Z:NOT(A<B) AND C>=B;"
     "W:ABS(A-B)*100/C; N:-A+B; Q:IF(C>O,C,DRAWNULL)-A; P:A*B; R:V*A; U:IFN(A<=B,A,B);",
     [](const Series& c) {
       const Series a = Ema(c, 5), b = Ema(c, 20), o = Opens(c.size());
       Series drawnull(c.size(), DBL_MIN);
       return std::vector<Series>{Choose(Gt(a, b), Sub(a, o), Sub(b, o)), Sub(Max(a, o), Min(b, c)),
                                  And(Not(Lt(a, b)), Ge(c, b)), Div(Mul(Abs(Sub(a, b)), 100), c), Add(Neg(a), b),
                                  Sub(Choose(Gt(c, o), c, drawnull), a), Mul(a, b), Mul(Volumes(c.size()), a),
                                  Choose(Le(a, b), b, a)};
     }},
    // Every sentence reuses the same temporaries: one known to hold values on a block is written
    // again with bars that hold none.
    {"a temporary that held values written again with bars that hold none", "X:(O>0)+(O>1); Y:(C-1)*2;",
     [](const Series& c) {
       const Series o = Opens(c.size()), zero(c.size(), 0), one(c.size(), 1);
       return std::vector<Series>{Add(Gt(o, zero), Gt(o, one)), Mul(Sub(c, one), 2)};
     }},
    // Lengths of 0 (no value anywhere), 1 and beyond the bars, an odd one out of a pair of
    // lanes, and the opens beside the closes.
    {"simple averages, more than one pass takes",
     "M1:MA(C,5); M2:MA(C,10); M3:MA(O,3); M4:MA(C,0); M5:MA(C,60); M6:MA(C,1); M7:MA(C,5000);",
     [](const Series& c) {
       const Series o = Opens(c.size());
       return std::vector<Series>{Ma(c, 5), Ma(c, 10), Ma(o, 3), Ma(c, 0), Ma(c, 60), Ma(c, 1), Ma(c, 5000)};
     }},
    // The second reads the first's bars as they are written: it runs after the first is done.
    {"a simple average of a simple average", "A:MA(C,5); B:MA(A,3); D:MA(C,4);",
     [](const Series& c) { return std::vector<Series>{Ma(c, 5), Ma(Ma(c, 5), 3), Ma(c, 4)}; }},
    // Each sum's argument computed just before it, as DMI has them: the steps between the sums
    // move ahead of the first, and the three run side by side. The third's argument goes to the
    // register the second reads, so it moves to a register that nothing uses after it.
    {"windowed sums with steps between them",
     "A:SUM(MAX(H-L,ABS(C-O)),14); X:=H-C; Y:=C-L; B:SUM(IF(X>0 AND X>Y,X,0),14); D:SUM(IF(Y>1 AND Y>X,Y,0),7);"
     "E:A*100/B;",
     [](const Series& c) {
       const size_t n = c.size();
       const Series h = Highs(n), l = Lows(n), o = Opens(n), x = Sub(h, c), y = Sub(c, l), zero(n, 0), one(n, 1);
       const Series a = Sum(Max(Sub(h, l), Abs(Sub(c, o))), 14), b = Sum(Choose(And(Gt(x, zero), Gt(x, y)), x, zero), 14);
       return std::vector<Series>{a, b, Sum(Choose(And(Gt(y, one), Gt(y, x)), y, zero), 7), Div(Mul(a, 100), b)};
     }},
    // The second and the fourth read what the one before them writes: each runs after it is done.
    {"a windowed sum of a windowed sum", "A:SUM(C,3); B:SUM(A,4); D:SUM(C,5); E:SUM(D,2);",
     [](const Series& c) {
       return std::vector<Series>{Sum(c, 3), Sum(Sum(c, 3), 4), Sum(c, 5), Sum(Sum(c, 5), 2)};
     }},
    // Lengths of 0 (every bar from the first), 1 and beyond the bars, more sums than one pass
    // takes, and a value missing on the first bar of the second block of 1,024 beside the one
    // missing on the last bar of the first.
    {"windowed sums, more than one pass takes",
     "G:=IF(O=1033.5,DRAWNULL,C); S1:SUM(G,5); S2:SUM(C,0); S3:SUM(G,1); S4:SUM(C,5000); S5:SUM(O,3); S6:SUM(G,1024);",
     [](const Series& c) {
       const Series o = Opens(c.size());
       Series v = c;
       if (v.size() > 1024) v[1024] = DBL_MIN;
       return std::vector<Series>{Sum(v, 5), Sum(c, 0), Sum(v, 1), Sum(c, 5000), Sum(o, 3), Sum(v, 1024)};
     }},
    {"lengths the products do not stand for", "A:EMA(C,0.5); B:SMA(C,2,3); D:EMA(C,12); E:EXPMEMA(C,0);",
     [](const Series& c) { return std::vector<Series>{Ema(c, 0.5), Sma(c, 2, 3), Ema(c, 12), Expmema(c, 0)}; }},
    // Sums and differences of near and far values, products by short and long factors,
    // quotients by powers of two, by other values and by 0, over columns and temporaries.
    {"arithmetic that plain doubles may give",
     "S1:C+O; S2:O-C; S3:C*C; S4:C/O; S5:C*100; S6:C/2; S7:C/(C-C); S8:(H+L)/2; S9:(C-O)/O*100; S10:C/(C-O);",
     [](const Series& c) {
       const size_t n = c.size();
       const Series o = Opens(n), two(n, 2);
       return std::vector<Series>{Add(c, o), Sub(o, c), Mul(c, c), Div(c, o), Mul(c, 100), Div(c, two),
                                  Div(c, Sub(c, c)), Div(Add(Highs(n), Lows(n)), two), Mul(Div(Sub(c, o), o), 100),
                                  Div(c, Sub(c, o))};
     }},
};

// Positive closes so small that SMA(X,2,1) of them is DBL_MIN, a result without a value, on
// every bar: each bar starts from 0 again.
Series TinyCloses() { return Series(3000, 0x1p-1021); }

TEST(CalcRecurrences, AveragesSideBySideGiveTheValuesOfOneAtATime) {
  const Series closes = Closes(), tiny = TinyCloses(), one_block = ClosesWithOneBlockOfEvents(),
               rounding = ClosesThatRoundTwice();
  struct Run {
    const Series& closes;
    size_t bars;
  };
  for (const Run& r : {Run{closes, closes.size()}, Run{closes, 1}, Run{closes, 257}, Run{tiny, tiny.size()},
                       Run{one_block, one_block.size()}, Run{rounding, rounding.size()}}) {
    const size_t bars = r.bars;
    const Series c(r.closes.begin(), r.closes.begin() + static_cast<std::ptrdiff_t>(bars));
    TAF_Context context;
    context.m_pSymbolData = MakeData(BarsWithCloses(c));
    for (const Case& k : kCases) {
      SCOPED_TRACE(std::string(k.what) + " over " + std::to_string(bars) + (&r.closes == &tiny ? " tiny" : "") +
                   (&r.closes == &one_block ? " with one block of events" : "") +
                   (&r.closes == &rounding ? " that round twice" : "") + " bars");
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

// An average written over its own argument, as a program may have it: a block that takes the
// careful way after all cannot find its arguments there any more, so such a block never starts
// the plain way.
TEST(CalcRecurrences, AnAverageOverItsOwnArgumentGivesTheValuesOfOneAtATime) {
  const Series closes = Closes();
  Series series = closes;
  TAF_Recurrence r;
  ASSERT_TRUE(taf::DescribeRecurrence(taf::RecurrenceKind::kEma, 5, 0, r));
  r.x = r.out = series.data();
  taf::RunRecurrences(static_cast<unsigned>(series.size()), &r, 1);
  EXPECT_TRUE(SameBits(Ema(closes, 5), series.data()));
}

// Averages of one pass share vectors where none reads what another writes, each in a lane of
// its own: every chain here has a series of its own (or another's, or another's results), with
// events in its lane alone, at the edges of the pass's stretches of bars and of the chains'
// blocks of 1,024. A stretch that one lane spoils runs again the careful way for every lane.
TEST(CalcRecurrences, AveragesSharingVectorsGiveTheValuesOfOneAtATime) {
  constexpr size_t kBars = 3001;  // odd: the last bar is left to be taken on its own
  const auto wave = [](double phase) {
    Series x(kBars);
    for (size_t i = 0; i < kBars; ++i) x[i] = 10 + std::sin(static_cast<double>(i) * 0.37 + phase);
    return x;
  };
  // Bar 0 without a value, a missing value on the last bar of the first block of 1,024.
  Series a = wave(0);
  a[0] = DBL_MAX, a[1023] = std::nan("");
  // SMA(X,2,1) at 0 on bar 1,024 and DBL_MIN itself, a result without a value, on bar 1,025.
  Series b = wave(1);
  b[1024] = -Sma(b, 2, 1)[1023], b[1025] = 0x1p-1021;
  // An argument of DBL_MIN, and infinities of both signs one after the other, whose sum is NaN.
  Series d = wave(2);
  d[256] = DBL_MIN, d[2047] = INFINITY, d[2048] = -INFINITY;
  Series e = wave(3);
  e[1] = 1e305, e[511] = DBL_MIN, e[1500] = INFINITY, e[1501] = -INFINITY;

  struct Average {
    const Series* x;  // nullptr: the results of the average before
    double n, m;      // EMA(X,N) for m = 0, else SMA(X,N,M)
  };
  struct Pass {
    const char* what;
    std::vector<Average> averages;
  };
  const Pass passes[] = {
      {"one", {{&d, 9, 0}}},
      {"two of their own", {{&a, 12, 0}, {&b, 2, 1}}},
      {"three of their own", {{&a, 12, 0}, {&b, 2, 1}, {&d, 9, 0}}},
      {"four of their own", {{&a, 12, 0}, {&b, 2, 1}, {&d, 9, 0}, {&e, 5, 2}}},
      {"four, two of one series", {{&d, 12, 0}, {&d, 26, 0}, {&b, 2, 1}, {&e, 9, 0}}},
      {"three, one of another's results", {{&a, 12, 0}, {nullptr, 9, 0}, {&d, 2, 1}}},
      {"four, the last of another's results", {{&b, 2, 1}, {&d, 12, 0}, {&e, 5, 2}, {nullptr, 3, 0}}},
  };
  for (const Pass& pass : passes) {
    std::vector<Series> expected;
    for (const Average& average : pass.averages) {
      const Series& x = average.x ? *average.x : expected.back();
      expected.push_back(average.m == 0 ? Ema(x, average.n) : Sma(x, average.n, average.m));
    }
    for (const taf::Lanes lanes : {taf::Lanes::kWidest, taf::Lanes::kTwo}) {
      // Over all bars at once, and a block of 1,024 at a time as a chain runs them.
      for (const size_t block : {kBars, size_t{1024}}) {
        SCOPED_TRACE(std::string(pass.what) + (lanes == taf::Lanes::kTwo ? ", two lanes" : "") +
                     (block < kBars ? ", in blocks" : ""));
        std::vector<Series> out(pass.averages.size(), Series(kBars));
        std::vector<TAF_Recurrence> r(pass.averages.size());
        for (size_t j = 0; j < r.size(); ++j) {
          const Average& average = pass.averages[j];
          ASSERT_TRUE(taf::DescribeRecurrence(average.m == 0 ? taf::RecurrenceKind::kEma : taf::RecurrenceKind::kSma,
                                              average.n, average.m, r[j]));
        }
        for (size_t first = 0; first < kBars; first += block) {
          for (size_t j = 0; j < r.size(); ++j) {
            r[j].x = (pass.averages[j].x ? pass.averages[j].x->data() : out[j - 1].data()) + first;
            r[j].out = out[j].data() + first;
          }
          taf::RunRecurrences(static_cast<unsigned>(std::min(block, kBars - first)), r.data(), r.size(), first == 0,
                              lanes);
        }
        for (size_t j = 0; j < r.size(); ++j) {
          SCOPED_TRACE("average " + std::to_string(j));
          EXPECT_TRUE(SameBits(expected[j], out[j].data()));
        }
      }
    }
  }
}

// Differences, sums and products by a fixed factor that run in the pass of the averages, bar by
// bar after them, give what the operators give over the whole series after the pass. Bar 0 has
// no value, nor do bars either side of a block's edge of 1,024; in between lie differences of 0
// and of one place, sums whose plain double rounds otherwise than the extended one, a sum beyond
// the plain range and a difference of exactly DBL_MIN (a result without a value among arguments
// that hold values), each of which sends its stretch of bars the careful way. A step that writes
// over what the pass reads or writes, and steps beyond the most a pass takes, run after it.
TEST(CalcRecurrences, StepsInThePassOfTheAveragesGiveWhatTheOperatorsGiveAfterIt) {
  constexpr size_t kBars = 3001;
  Series x(kBars), y(kBars);
  for (size_t i = 0; i < kBars; ++i) {
    x[i] = 10 + std::sin(static_cast<double>(i) * 0.37);
    y[i] = 10 + std::sin(static_cast<double>(i) * 0.37 + 1);
  }
  x[0] = DBL_MAX;
  x[1023] = std::nan(""), y[1024] = DBL_MAX, y[2047] = std::nan("");
  // Also near the ends of blocks of 256 bars (the last one of a series run in blocks of 1,000
  // among them), where the pass's last stretch of steps may be shorter than the others.
  for (const auto& [from, to] :
       {std::pair<size_t, size_t>{226, 246}, {976, 1017}, {1030, 1040}, {2976, 2990}}) {
    for (size_t i = from; i < to; ++i) {
      // x + y lies just above the midpoint between x and the next double: the plain sum rounds
      // up, the extended one lands on the midpoint and then rounds to the even one, x itself.
      uint64_t bits;
      std::memcpy(&bits, &x[i], sizeof bits);
      if (bits & 1) x[i] = std::nextafter(x[i], INFINITY);
      const double place = std::nextafter(x[i], INFINITY) - x[i];
      y[i] = place / 2 + place / 4096;
    }
  }
  for (size_t i = 1300; i < 1303; ++i) y[i] = x[i];
  for (size_t i = 1310; i < 1313; ++i) y[i] = std::nextafter(x[i], INFINITY);
  x[1500] = y[1500] = 6e300;
  x[2100] = 3 * DBL_MIN, y[2100] = 2 * DBL_MIN;

  using Op = TAF_PassStep::Op;
  // Series 0 and 1 are x and y, 2 to 4 the averages' results, 5 on the steps' results in order.
  struct Step {
    Op op;
    int a, b;  // for a product, b is unused
    double factor;
    int out;  // -1: a series of its own
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const std::vector<Step> six = {{Op::kDifference, 2, 3, 0, -1}, {Op::kSum, 0, 1, 0, -1},
                                 {Op::kDifference, 0, 1, 0, -1}, {Op::kProductByFixed, 5, 0, 2, -1},
                                 {Op::kProductByFixed, 6, 0, 1.1, -1}, {Op::kSum, 8, 7, 0, -1}};
  std::vector<Step> nine = six;
  nine.insert(nine.end(),
              {{Op::kDifference, 10, 5, 0, -1}, {Op::kProductByFixed, 11, 0, 2, -1}, {Op::kSum, 12, 4, 0, -1}});
  const Case cases[] = {
      {"steps on the averages, on their arguments and on earlier steps", six},
      // Its DBL_MIN is all that sends the third block the careful way.
      {"a difference of the arguments alone", {{Op::kDifference, 0, 1, 0, -1}}},
      {"a step written over an average's results", {{Op::kDifference, 2, 3, 0, 2}, {Op::kSum, 2, 4, 0, -1}}},
      {"more steps than a pass takes", nine},
  };
  for (const Case& c : cases) {
    std::vector<Series> expected = {x, y, Ema(x, 12), Ema(y, 26), Ema(x, 9)};
    for (const Step& s : c.steps) {
      const Series& a = expected[static_cast<size_t>(s.a)];
      Series result = s.op == Op::kDifference ? Sub(a, expected[static_cast<size_t>(s.b)])
                      : s.op == Op::kSum      ? Add(a, expected[static_cast<size_t>(s.b)])
                                              : Mul(a, s.factor);
      if (s.out < 0)
        expected.push_back(std::move(result));
      else
        expected[static_cast<size_t>(s.out)] = std::move(result);
    }
    for (const taf::Lanes lanes : {taf::Lanes::kWidest, taf::Lanes::kTwo}) {
      for (const size_t block : {kBars, size_t{1024}, size_t{1000}}) {
        SCOPED_TRACE(std::string(c.what) + (lanes == taf::Lanes::kTwo ? ", two lanes" : "") +
                     (block < kBars ? ", in blocks of " + std::to_string(block) : ""));
        std::vector<Series> got(expected.size(), Series(kBars));
        got[0] = x, got[1] = y;
        TAF_Recurrence r[3];
        const double lengths[3] = {12, 26, 9};
        for (size_t j = 0; j < 3; ++j)
          ASSERT_TRUE(taf::DescribeRecurrence(taf::RecurrenceKind::kEma, lengths[j], 0, r[j]));
        const int reads[3] = {0, 1, 0};
        std::vector<TAF_PassStep> steps(c.steps.size());
        for (size_t first = 0; first < kBars; first += block) {
          for (size_t j = 0; j < 3; ++j) {
            r[j].x = got[static_cast<size_t>(reads[j])].data() + first;
            r[j].out = got[2 + j].data() + first;
          }
          size_t own = 5;
          for (size_t f = 0; f < steps.size(); ++f) {
            const Step& s = c.steps[f];
            steps[f].op = s.op;
            steps[f].a = got[static_cast<size_t>(s.a)].data() + first;
            steps[f].b = s.op == Op::kProductByFixed ? &s.factor : got[static_cast<size_t>(s.b)].data() + first;
            steps[f].out = got[s.out < 0 ? own++ : static_cast<size_t>(s.out)].data() + first;
          }
          const size_t bars = std::min(block, kBars - first);
          const bool held = taf::RunRecurrences(static_cast<unsigned>(bars), r, 3, first == 0, lanes, steps.data(),
                                                steps.size());
          // Steps after the pass spare their tests on its word: a block with a result that holds no
          // value must not be said to hold values.
          bool every_value = true;
          for (size_t k = 2; k < expected.size(); ++k)
            for (size_t i = first; i < first + bars; ++i) every_value &= !taf::IsInvalid(expected[k][i]);
          if (!every_value) EXPECT_FALSE(held) << "bars from " << first;
        }
        for (size_t k = 2; k < expected.size(); ++k) {
          SCOPED_TRACE("series " + std::to_string(k));
          EXPECT_TRUE(SameBits(expected[k], got[k].data()));
        }
      }
    }
  }
}

}  // namespace
