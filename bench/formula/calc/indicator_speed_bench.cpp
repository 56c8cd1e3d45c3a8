// The shipped system indicators through the calculator beside plain C++ loops that compute the
// same lines in their fastest exact form: one pass over the bars, no allocation, products where
// they give the same values, the window dispersions by the same exact sums as the built-ins.
// Each iteration runs the calculation and the loops one after the other, so the ratio comes from
// the same moments of the machine, each side timed by the thread's processor time. Before
// timing, the loops' lines are checked against the calculator's to 1e-12 of each value (or of
// the line's typical size, for lines that cross 0), with every invalid bar the same; the values
// that differ from the calculator's in any bit are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <ctime>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/formula/calc/bench_bars.h"
#include "formula/builtins/window_moments.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/compiler/compiler.h"

namespace {

using Lines = std::vector<std::vector<double>>;
constexpr double kInv = DBL_MAX;

struct Bars {
  const double *open, *high, *low, *close, *volume;
  size_t n;
};

bool Invalid(double v) { return v == DBL_MAX || v == DBL_MIN || v != v; }

// The highest (lowest) value of a window of fixed length ending at each bar, with the candidates
// in a ring: amortised one comparison per bar.
template <class Better>
class RingExtreme {
 public:
  RingExtreme(const double* x, size_t length) : x_(x), length_(length) {}
  double Next(size_t i) {
    while (tail_ > head_ && !Better()(x_[ring_[(tail_ - 1) & kMask]], x_[i])) --tail_;
    ring_[tail_++ & kMask] = i;
    if (ring_[head_ & kMask] + length_ <= i) ++head_;
    return x_[ring_[head_ & kMask]];
  }

 private:
  static constexpr size_t kMask = 255;  // lengths up to 255 bars
  const double* x_;
  size_t length_;
  size_t ring_[kMask + 1];
  size_t head_ = 0, tail_ = 0;
};
using Highest = RingExtreme<std::greater<double>>;
using Lowest = RingExtreme<std::less<double>>;

// A running window sum of fixed length, its oldest value leaving once the window is full.
struct RunningSum {
  const double* x;
  size_t length;
  double sum = 0;
  double Next(size_t i) {
    sum += x[i];
    if (i >= length) sum -= x[i - length];
    return sum;
  }
};

double Ma(RunningSum& s, size_t i) {
  const double sum = s.Next(i);
  return i + 1 < s.length ? kInv : sum / static_cast<double>(s.length);
}

struct Recursive {
  double keep, take, prev;
  double Next(double x) { return prev = prev * keep + x * take; }
};
Recursive Ema(double n, double first) { return {(n - 1) / (n + 1), 2 / (n + 1), first}; }
Recursive Sma(double n, double m) { return {(n - m) / n, m / n, 0}; }

// The calculator's + - × / round the exact result to 64 bits, then to a double. Where that
// differs from one rounding to a double it is in the last bit of a quotient or of a product with
// a factor of many bits, now and then (sums of numbers of like size, and products with 2, 3 or
// 100, fit 64 bits and round once either way); a loop keeps the plain double operation where
// its values stay within 1e-12 of each value, as the extended divider takes far longer in a busy
// loop. TRIX's does not: the difference of two neighbouring bars, and the window sum over those
// differences, carry a last-bit change of the quotient to 6e-10 of the average near 0, so its
// quotient rounds as the calculator's does.
struct Extended {
  explicit Extended(double v) : x(v) {}
  double operator/(double d) const { return static_cast<double>(x / d); }
  long double x;
};

double Quotient(double a, double b) { return Invalid(a) || Invalid(b) || b == 0 ? kInv : a / b; }
double ExtendedQuotient(double a, double b) { return Invalid(a) || Invalid(b) || b == 0 ? kInv : Extended(a) / b; }

// STD(X,N) as the built-in takes it: exact on flat and quiet windows.
class WindowStd {
 public:
  WindowStd(const double* x, int64_t n) : x_(x), n_(n), moments_(true) {}
  double Next(int64_t i) {
    moments_.Add(i, x_[i]);
    if (i >= n_) moments_.Remove(i - n_, x_[i - n_]);
    const int64_t k = std::min<int64_t>(i + 1, n_);
    if (k < 2) return kInv;
    const double kd = static_cast<double>(k);
    double spread = 0;
    if (equal_.Next(x_[i]) < k) {
      spread = moments_.Spread(kd);
      if (!(moments_.SpreadDrift(kd) <= taf_series::WindowMoments::kDrift * spread)) {
        moments_.Refresh(i - k + 1, k, [this](int64_t j) { return x_[j]; });
        spread = moments_.Spread(kd);
      }
    }
    return std::sqrt(std::fabs(spread) / kd / (kd - 1));
  }

 private:
  const double* x_;
  int64_t n_;
  taf_series::WindowMoments moments_;
  taf_series::EqualRun equal_;
};

// AVEDEV(X,N) as the built-in takes it.
class WindowAvedev {
 public:
  WindowAvedev(const double* x, int64_t n) : x_(x), n_(n), moments_(false) {}
  double Next(int64_t i) {
    moments_.Add(i, x_[i]);
    if (i >= n_) moments_.Remove(i - n_, x_[i - n_]);
    const int64_t k = std::min<int64_t>(i + 1, n_);
    const double kd = static_cast<double>(k);
    if (equal_.Next(x_[i]) >= k) return 0;
    double deviation = Deviation(i - k + 1, i, kd);
    if (!(moments_.MeanDrift(kd) <= taf_series::WindowMoments::kDrift * deviation)) {
      moments_.Refresh(i - k + 1, k, [this](int64_t j) { return x_[j]; });
      deviation = Deviation(i - k + 1, i, kd);
    }
    return deviation;
  }

 private:
  double Deviation(int64_t start, int64_t end, double k) const {
    const double shift = moments_.Shift(), offset = moments_.Offset(k);
    double sum = 0;
    for (int64_t j = start; j <= end; ++j) sum += std::fabs((x_[j] - shift) - offset);
    return sum / k;
  }
  const double* x_;
  int64_t n_;
  taf_series::WindowMoments moments_;
  taf_series::EqualRun equal_;
};

void MaLoops(const Bars& b, Lines& l) {
  RunningSum s[4] = {{b.close, 5}, {b.close, 10}, {b.close, 20}, {b.close, 60}};
  for (size_t i = 0; i < b.n; ++i)
    for (int k = 0; k < 4; ++k) l[k][i] = Ma(s[k], i);
}

void EmaLoops(const Bars& b, Lines& l) {
  Recursive e12 = Ema(12, b.close[0]), e50 = Ema(50, b.close[0]);
  l[0][0] = l[1][0] = b.close[0];
  for (size_t i = 1; i < b.n; ++i) {
    l[0][i] = e12.Next(b.close[i]);
    l[1][i] = e50.Next(b.close[i]);
  }
}

void MacdLoops(const Bars& b, Lines& l) {
  Recursive fast = Ema(12, b.close[0]), slow = Ema(26, b.close[0]), signal = Ema(9, 0);
  for (size_t i = 0; i < b.n; ++i) {
    const double dif = i == 0 ? 0 : fast.Next(b.close[i]) - slow.Next(b.close[i]);
    const double dea = i == 0 ? (signal.prev = dif) : signal.Next(dif);
    l[0][i] = dif;
    l[1][i] = dea;
    l[2][i] = (dif - dea) * 2;
  }
}

void RsiLoops(const Bars& b, Lines& l) {
  Recursive up[3] = {Sma(6, 1), Sma(12, 1), Sma(24, 1)}, all[3] = {Sma(6, 1), Sma(12, 1), Sma(24, 1)};
  for (size_t i = 0; i < b.n; ++i) {
    const double d = b.close[i] - b.close[i == 0 ? 0 : i - 1];
    const double rise = std::max(d, 0.0), move = std::fabs(d);
    for (int k = 0; k < 3; ++k) {
      const double r = Quotient(up[k].Next(rise), all[k].Next(move));
      l[k][i] = Invalid(r) ? kInv : r * 100;
    }
  }
}

void BollLoops(const Bars& b, Lines& l) {
  RunningSum mid{b.close, 20};
  WindowStd deviation(b.close, 20);
  for (size_t i = 0; i < b.n; ++i) {
    const double m = Ma(mid, i);
    const double s = deviation.Next(static_cast<int64_t>(i));
    const bool none = Invalid(m) || Invalid(s);
    l[0][i] = m;
    l[1][i] = none ? kInv : m + 2 * s;
    l[2][i] = none ? kInv : m - 2 * s;
  }
}

void KdjLoops(const Bars& b, Lines& l) {
  Highest high(b.high, 9);
  Lowest low(b.low, 9);
  Recursive k = Sma(3, 1), d = Sma(3, 1);
  for (size_t i = 0; i < b.n; ++i) {
    const double lo = low.Next(i);
    const double q = Quotient(b.close[i] - lo, high.Next(i) - lo);
    const double rsv = Invalid(q) ? kInv : q * 100;
    const double kv = Invalid(rsv) ? (k.prev = 0, kInv) : k.Next(rsv);
    const double dv = Invalid(kv) ? (d.prev = 0, kInv) : d.Next(kv);
    l[0][i] = kv;
    l[1][i] = dv;
    l[2][i] = Invalid(kv) || Invalid(dv) ? kInv : 3 * kv - 2 * dv;
  }
}

void DmiLoops(const Bars& b, Lines& l) {
  const size_t n = 14, m = 6;
  double mtr = 0, dmp = 0, dmm = 0, adx_sum = 0;
  // The window sums' oldest terms, kept in rings.
  double tr_ring[16] = {}, p_ring[16] = {}, m_ring[16] = {}, a_ring[8] = {};
  for (size_t i = 0; i < b.n; ++i) {
    const size_t j = i == 0 ? 0 : i - 1;
    const double tr = std::max(std::max(b.high[i] - b.low[i], std::fabs(b.high[i] - b.close[j])),
                               std::fabs(b.close[j] - b.low[i]));
    const double hd = b.high[i] - b.high[j], ld = b.low[j] - b.low[i];
    const double p = hd > 0 && hd > ld ? hd : 0, q = ld > 0 && ld > hd ? ld : 0;
    mtr += tr;
    dmp += p;
    dmm += q;
    if (i >= n) mtr -= tr_ring[(i - n) % 16], dmp -= p_ring[(i - n) % 16], dmm -= m_ring[(i - n) % 16];
    tr_ring[i % 16] = tr, p_ring[i % 16] = p, m_ring[i % 16] = q;
    const double pdi = Quotient(dmp * 100, mtr), mdi = Quotient(dmm * 100, mtr);
    const double dx = Invalid(pdi) || Invalid(mdi) ? kInv : Quotient(std::fabs(mdi - pdi), mdi + pdi);
    const double x = Invalid(dx) ? kInv : dx * 100;
    adx_sum += Invalid(x) ? 0 : x;
    if (i >= m) adx_sum -= a_ring[(i - m) % 8];
    a_ring[i % 8] = Invalid(x) ? 0 : x;
    const double adx = i + 1 < m || Invalid(x) ? kInv : adx_sum / static_cast<double>(m);
    l[0][i] = pdi;
    l[1][i] = mdi;
    l[2][i] = adx;
    const double back = l[2][i >= m ? i - m : 0];
    l[3][i] = Invalid(adx) || Invalid(back) ? kInv : (adx + back) / 2;
  }
}

void WrLoops(const Bars& b, Lines& l) {
  Highest h10(b.high, 10), h6(b.high, 6);
  Lowest l10(b.low, 10), l6(b.low, 6);
  for (size_t i = 0; i < b.n; ++i) {
    const double a = h10.Next(i), c = h6.Next(i);
    const double w1 = Quotient(100 * (a - b.close[i]), a - l10.Next(i));
    const double w2 = Quotient(100 * (c - b.close[i]), c - l6.Next(i));
    l[0][i] = w1;
    l[1][i] = w2;
  }
}

void CciLoops(const Bars& b, Lines& l) {
  std::vector<double>& typ = l[1];  // the typical price, a series the deviation reads back
  for (size_t i = 0; i < b.n; ++i) typ[i] = (b.high[i] + b.low[i] + b.close[i]) / 3;
  RunningSum ma{typ.data(), 14};
  WindowAvedev avedev(typ.data(), 14);
  for (size_t i = 0; i < b.n; ++i) {
    const double m = Ma(ma, i);
    const double a = avedev.Next(static_cast<int64_t>(i));
    l[0][i] = Invalid(m) ? kInv : Quotient(typ[i] - m, 0.015 * a);
  }
}

void SarLoops(const Bars& b, Lines& l) {
  const size_t n = 10;
  const double step = 0.02, most = 0.2;
  double* out = l[0].data();
  std::fill_n(out, n - 1, 0.0);
  enum { kStartRising, kStartFalling, kRising, kFalling } state =
      b.close[0] <= b.close[n - 1] ? kStartRising : kStartFalling;
  double af = step;
  for (size_t i = n - 1; i < b.n;) {
    switch (state) {
      case kStartRising:
        out[i] = *std::min_element(b.low + i - n + 1, b.low + i + 1), state = kRising, af = step, ++i;
        break;
      case kStartFalling:
        out[i] = *std::max_element(b.high + i - n + 1, b.high + i + 1), state = kFalling, af = step, ++i;
        break;
      case kRising:
        if (b.high[i] > b.high[i - 1]) af = std::min(af + step, most);
        out[i] = out[i - 1] + af * (b.high[i - 1] - out[i - 1]);
        if (b.low[i] < out[i]) state = kStartFalling; else ++i;
        break;
      case kFalling:
        if (b.low[i] < b.low[i - 1]) af = std::min(af + step, most);
        out[i] = out[i - 1] + af * (b.low[i - 1] - out[i - 1]);
        if (out[i] < b.high[i]) state = kStartRising; else ++i;
        break;
    }
  }
}

void ObvLoops(const Bars& b, Lines& l) {
  double obv = 0;
  RunningSum ma{l[0].data(), 30};
  for (size_t i = 0; i < b.n; ++i) {
    const double before = b.close[i == 0 ? 0 : i - 1];
    obv += b.close[i] > before ? b.volume[i] : (b.close[i] < before ? -b.volume[i] : 0);
    l[0][i] = obv;
    l[1][i] = Ma(ma, i);
  }
}

void TrixLoops(const Bars& b, Lines& l) {
  Recursive e1 = Ema(12, b.close[0]), e2 = Ema(12, b.close[0]), e3 = Ema(12, b.close[0]);
  RunningSum ma{l[0].data(), 9};
  double before = b.close[0];
  for (size_t i = 0; i < b.n; ++i) {
    const double mtr = i == 0 ? b.close[0] : e3.Next(e2.Next(e1.Next(b.close[i])));
    const double q = ExtendedQuotient(mtr - before, before);
    l[0][i] = Invalid(q) ? kInv : q * 100;
    before = mtr;
    l[1][i] = Ma(ma, i);
  }
}

struct Indicator {
  const char* name;
  const char* source;
  std::vector<std::string> params;
  std::vector<double> values;
  int lines;
  void (*plain)(const Bars&, Lines&);
};

const Indicator kIndicators[] = {
    {"MA", "MA1:MA(CLOSE,M1); MA2:MA(CLOSE,M2); MA3:MA(CLOSE,M3); MA4:MA(CLOSE,M4);",
     {"M1", "M2", "M3", "M4"}, {5, 10, 20, 60}, 4, MaLoops},
    {"EMA", "EMA1:EMA(CLOSE,M1); EMA2:EMA(CLOSE,M2);", {"M1", "M2"}, {12, 50}, 2, EmaLoops},
    {"MACD", "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG); DEA:EMA(DIF,MID); MACD:(DIF-DEA)*2,COLORSTICK;",
     {"SHORT", "LONG", "MID"}, {12, 26, 9}, 3, MacdLoops},
    {"RSI",
     "LC:=REF(CLOSE,1); RSI1:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100;"
     "RSI2:SMA(MAX(CLOSE-LC,0),N2,1)/SMA(ABS(CLOSE-LC),N2,1)*100;"
     "RSI3:SMA(MAX(CLOSE-LC,0),N3,1)/SMA(ABS(CLOSE-LC),N3,1)*100;",
     {"N1", "N2", "N3"}, {6, 12, 24}, 3, RsiLoops},
    {"BOLL", "BOLL:MA(CLOSE,M); UB:BOLL+2*STD(CLOSE,M); LB:BOLL-2*STD(CLOSE,M);", {"M"}, {20}, 3, BollLoops},
    {"KDJ", "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100; K:SMA(RSV,M1,1); D:SMA(K,M2,1); J:3*K-2*D;",
     {"N", "M1", "M2"}, {9, 3, 3}, 3, KdjLoops},
    {"DMI",
     "MTR:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(REF(CLOSE,1)-LOW)),N); HD:=HIGH-REF(HIGH,1);"
     "LD:=REF(LOW,1)-LOW; DMP:=SUM(IF(HD>0 AND HD>LD,HD,0),N); DMM:=SUM(IF(LD>0 AND LD>HD,LD,0),N);"
     "PDI:DMP*100/MTR; MDI:DMM*100/MTR; ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,M); ADXR:(ADX+REF(ADX,M))/2;",
     {"N", "M"}, {14, 6}, 4, DmiLoops},
    {"WR", "WR1:100*(HHV(HIGH,N)-CLOSE)/(HHV(HIGH,N)-LLV(LOW,N)); WR2:100*(HHV(HIGH,N1)-CLOSE)/(HHV(HIGH,N1)-LLV(LOW,N1));",
     {"N", "N1"}, {10, 6}, 2, WrLoops},
    {"CCI", "TYP:=(HIGH+LOW+CLOSE)/3; CCI:(TYP-MA(TYP,N))/(0.015*AVEDEV(TYP,N));", {"N"}, {14}, 1, CciLoops},
    {"SAR", "SARLINE:SAR(N,STEP,MAXP),CIRCLEDOT;", {"N", "STEP", "MAXP"}, {10, 2, 20}, 1, SarLoops},
    {"OBV", "OBV:SUM(IF(CLOSE>REF(CLOSE,1),VOL,IF(CLOSE<REF(CLOSE,1),-VOL,0)),0); MAOBV:MA(OBV,M);", {"M"}, {30}, 2,
     ObvLoops},
    {"TRIX", "MTR:=EMA(EMA(EMA(CLOSE,N),N),N); TRIX:(MTR-REF(MTR,1))/REF(MTR,1)*100; MATRIX:MA(TRIX,M);",
     {"N", "M"}, {12, 9}, 2, TrixLoops},
};

double TypicalSize(const double* line, size_t n) {
  double sum = 0;
  size_t values = 0;
  for (size_t i = 0; i < n; ++i)
    if (!Invalid(line[i]) && std::isfinite(line[i])) sum += std::fabs(line[i]), ++values;
  return values ? sum / static_cast<double>(values) : 0;
}

// The first bar where the lines differ beyond the rule, or -1.
int64_t FirstDifference(const double* calc, const double* plain, size_t n) {
  const double typical = TypicalSize(calc, n);
  for (size_t i = 0; i < n; ++i) {
    const double a = calc[i], b = plain[i];
    if (Invalid(a) || Invalid(b) || !std::isfinite(a) || !std::isfinite(b)) {
      if (!(a == b || (Invalid(a) && Invalid(b)))) return static_cast<int64_t>(i);
      continue;
    }
    if (std::fabs(a - b) > 1e-12 * std::max({std::fabs(a), std::fabs(b), typical})) return static_cast<int64_t>(i);
  }
  return -1;
}

// The processor time of this thread: on a machine busy with other work, the time the thread
// waits for a core counts on neither side of the ratio.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_IndicatorBesidePlainLoop(benchmark::State& state) {
  const Indicator& ind = kIndicators[state.range(0)];
  const auto data = BenchBars(static_cast<int>(state.range(1)));
  const size_t n = static_cast<size_t>(data->GetSize());
  TAF_CompileResult result;
  TAF_CompileError error;
  TAF_Compiler compiler;
  if (!compiler.CompileStudyFormula("BENCH", ind.source, ind.params, result, error, nullptr)) {
    state.SkipWithError((std::string(ind.name) + " does not compile: " + error.message).c_str());
    return;
  }
  TAF_Context context;
  context.m_pSymbolData = data;
  TAF_Calculator calc;
  TAF_StudyData out;
  const Bars bars{data->GetOpenBuffer(), data->GetHighBuffer(), data->GetLowBuffer(), data->GetCloseBuffer(),
                  data->GetVolumeBuffer(), n};
  Lines lines(static_cast<size_t>(ind.lines) + 1, std::vector<double>(n));
  // Two warm-up runs: the calculator and the output trade their blocks, so both are sized then.
  if (!calc.CalcStudyFormula(&context, ind.values, &result, &out) ||
      !calc.CalcStudyFormula(&context, ind.values, &result, &out)) {
    state.SkipWithError("the calculation fails");
    return;
  }
  ind.plain(bars, lines);
  for (int k = 0; k < ind.lines; ++k) {
    const int64_t bar = FirstDifference(out.Line(k), lines[k].data(), n);
    if (bar >= 0) {
      state.SkipWithError((std::string(ind.name) + " line " + std::to_string(k) + " differs at bar " +
                           std::to_string(bar) + ": " + std::to_string(out.Line(k)[bar]) + " against " +
                           std::to_string(lines[k][bar]))
                              .c_str());
      return;
    }
  }

  // Within the rule above the loops are exact; how many values differ in any bit shows whether
  // they round as the calculator does.
  double bits_differ = 0;
  for (int k = 0; k < ind.lines; ++k)
    for (size_t i = 0; i < n; ++i) bits_differ += std::memcmp(out.Line(k) + i, lines[k].data() + i, sizeof(double)) != 0;

  double calc_seconds = 0, plain_seconds = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    benchmark::DoNotOptimize(calc.CalcStudyFormula(&context, ind.values, &result, &out));
    const double t1 = ThreadSeconds();
    ind.plain(bars, lines);
    benchmark::DoNotOptimize(lines.data());
    benchmark::ClobberMemory();
    const double t2 = ThreadSeconds();
    calc_seconds += t1 - t0;
    plain_seconds += t2 - t1;
    state.SetIterationTime(t2 - t0);
  }
  const double runs = static_cast<double>(state.iterations());
  state.SetLabel(ind.name);
  state.counters["calc_ms"] = calc_seconds / runs * 1e3;
  state.counters["plain_ms"] = plain_seconds / runs * 1e3;
  state.counters["ratio"] = calc_seconds / plain_seconds;
  state.counters["values_not_bit_equal"] = bits_differ;
}
BENCHMARK(BM_IndicatorBesidePlainLoop)
    ->ArgNames({"indicator", "bars"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kIndicators)) - 1, 1), {1000000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
