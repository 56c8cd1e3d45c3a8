/*
 * Calculates the expected lines of the system formulas in plain C++. Columns of prices and volumes
 * pass through small functions on whole series, one value per bar, and the formulas at the end are
 * built by nesting them. A value that cannot be calculated is marked missing and passes through
 * the element-wise functions, while running sums and recursive averages go on with 0 in its place.
 * How a function treats its first bars and missing input is part of the expected result, so a
 * change there shifts the formulas built on it.
 */
#include "tests/app/formulas/system_reference.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace sys_ref {

namespace {

constexpr double kMissing = DBL_MAX;

// Lets sums and recursions go on after a missing value; adding DBL_MAX itself would ruin all later
// bars.
double OrZero(double v) { return Missing(v) ? 0 : v; }

}  // namespace

// DBL_MIN is the smallest positive normal double, not the most negative one, so a true 0 or a
// negative value is not taken for missing. NaN needs its own test because it equals nothing.
bool Missing(double v) { return v == DBL_MAX || v == DBL_MIN || std::isnan(v); }

Series Constant(size_t n, double v) { return Series(n, v); }

// Works bar by bar, and one missing side makes the result missing, so f sees real numbers only. B
// must be at least as long as a.
Series Map2(const Series& a, const Series& b, const std::function<double(double, double)>& f)
{
    Series out(a.size());
    for (size_t i = 0; i < a.size(); ++i) out[i] = Missing(a[i]) || Missing(b[i]) ? kMissing : f(a[i], b[i]);
    return out;
}

Series Add(const Series& a, const Series& b) { return Map2(a, b, [](double x, double y) { return x + y; }); }
Series Sub(const Series& a, const Series& b) { return Map2(a, b, [](double x, double y) { return x - y; }); }
Series Mul(const Series& a, const Series& b) { return Map2(a, b, [](double x, double y) { return x * y; }); }
Series Div(const Series& a, const Series& b)
{
    // A zero divisor gives a missing value, not infinity or NaN. This happens with real bars, for
    // example when the high equals the low.
    return Map2(a, b, [](double x, double y) { return y == 0 ? kMissing : x / y; });
}
Series Scale(const Series& a, double k) { return Mul(a, Constant(a.size(), k)); }
Series Max(const Series& a, const Series& b) { return Map2(a, b, [](double x, double y) { return std::max(x, y); }); }
Series Abs(const Series& a)
{
    Series out(a.size());
    for (size_t i = 0; i < a.size(); ++i) out[i] = Missing(a[i]) ? kMissing : std::fabs(a[i]);
    return out;
}
Series Greater(const Series& a, const Series& b) { return Map2(a, b, [](double x, double y) { return x > y ? 1.0 : 0.0; }); }
Series Less(const Series& a, const Series& b) { return Map2(a, b, [](double x, double y) { return x < y ? 1.0 : 0.0; }); }
// Compares the raw values without the missing check, so it yields 0 or 1 even where Greater and
// Less would be missing; DBL_MAX on both sides counts as equal.
Series Equal(const Series& a, const Series& b)
{
    Series out(a.size());
    for (size_t i = 0; i < a.size(); ++i) out[i] = a[i] == b[i] ? 1 : 0;
    return out;
}
Series And(const Series& a, const Series& b)
{
    return Map2(a, b, [](double x, double y) { return x != 0 && y != 0 ? 1.0 : 0.0; });
}
// Only the condition is checked. The chosen branch is copied as it is, missing or not, and a
// missing value in the other branch does no harm.
Series If(const Series& condition, const Series& yes, const Series& no)
{
    Series out(condition.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Missing(condition[i]) ? kMissing : (condition[i] != 0 ? yes[i] : no[i]);
    return out;
}

// The first N bars have nothing that far back and take bar 0 instead of a missing value. With N =
// 12, bars 0 to 12 read bar 0 and bar 13 reads bar 1, so a one-bar change is 0 on the first bar.
Series Ref(const Series& x, int n)
{
    Series out(x.size());
    for (size_t i = 0; i < x.size(); ++i) out[i] = static_cast<size_t>(n) > i ? x[0] : x[i - static_cast<size_t>(n)];
    return out;
}

// The running sum adds every value (a missing one as 0) and drops the one N bars back; the
// first N-1 bars have none, nor does a bar whose own value is missing.
Series Ma(const Series& x, int n)
{
    Series out(x.size(), kMissing);
    if (n <= 0) return out;
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sum += OrZero(x[i]);
        // Drops exactly what was added for that bar, also 0 for a missing one, or the sum would
        // drift.
        if (i >= static_cast<size_t>(n)) sum -= OrZero(x[i - static_cast<size_t>(n)]);
        // The divisor stays N even with missing values in the window: missing, 6, 9 over three
        // bars gives 15 / 3 = 5.
        if (i + 1 >= static_cast<size_t>(n) && !Missing(x[i])) out[i] = sum / n;
    }
    return out;
}

// The new value weighs 2 / (N + 1). The first bar is copied as the start, so there is no gap at
// the beginning. After a missing bar the previous value counts as 0: with N = 3, a 12 then gives
// (0 * 2 + 24) / 4 = 6.
Series Ema(const Series& x, int n)
{
    Series out(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        if (i == 0) {
            out[0] = x[0];
            continue;
        }
        const double previous = OrZero(out[i - 1]);
        out[i] = Missing(x[i]) ? kMissing : (previous * (n - 1) + 2 * x[i]) / (n + 1);
    }
    return out;
}

// The new value weighs M / N and the average starts from 0, not from the first value, so early
// results are low: N = 3, M = 1 and a first value of 10 give 10 / 3. Parameters outside 0 < M <= N
// give all zeros.
Series Sma(const Series& x, int n, int m)
{
    Series out(x.size(), 0);
    if (!(n > 0 && m > 0 && m <= n)) return out;
    for (size_t i = 0; i < x.size(); ++i) {
        const double previous = i == 0 ? 0 : OrZero(out[i - 1]);
        out[i] = Missing(x[i]) ? kMissing : (previous * (n - m) + m * x[i]) / n;
    }
    return out;
}

// The first bar is a times the value, not the value itself: with a = 0.1, the values 10 and 20
// give 1 and then 0.9 + 2 = 2.9. That test comes before the range check, so a factor outside 0 to
// 1 gives 0 from the second bar on.
Series Dma(const Series& x, double a)
{
    Series out(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        if (Missing(x[i]) || Missing(a)) out[i] = kMissing;
        else if (i == 0) out[i] = a * x[i];
        else if (a <= 0 || a >= 1) out[i] = 0;
        else out[i] = OrZero(out[i - 1]) * (1 - a) + a * x[i];
    }
    return out;
}

// N = 0 adds up from the first bar on. Otherwise the window is shorter at the start, and the
// result has no missing values, since missing input counts as 0.
Series Sum(const Series& x, int n)
{
    Series out(x.size());
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sum += OrZero(x[i]);
        if (n > 0 && i >= static_cast<size_t>(n)) sum -= OrZero(x[i - static_cast<size_t>(n)]);
        out[i] = sum;
    }
    return out;
}

// A condition holds where it is not 0, a missing one too.
Series Count(const Series& condition, int n)
{
    Series out(condition.size());
    for (size_t i = 0; i < condition.size(); ++i) {
        // First bar of the window, held at 0 while fewer than N bars exist. With N = 12 bar 20
        // counts bars 9 to 20; N = 0 counts from the start.
        const size_t first = n > 0 && i + 1 > static_cast<size_t>(n) ? i + 1 - static_cast<size_t>(n) : 0;
        int held = 0;
        for (size_t j = first; j <= i; ++j) held += condition[j] != 0;
        out[i] = held;
    }
    return out;
}

// The window is shorter at the start, so bar 0 gives its own value. Missing values are not
// filtered and DBL_MAX would win as the maximum; the formulas here pass raw highs. N must not be
// 0, which would leave an empty window.
Series Hhv(const Series& x, int n)
{
    Series out(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const size_t first = i + 1 > static_cast<size_t>(n) ? i + 1 - static_cast<size_t>(n) : 0;
        out[i] = *std::max_element(x.begin() + static_cast<long>(first), x.begin() + static_cast<long>(i) + 1);
    }
    return out;
}

// Same window and same condition on N as the highest value above; the formulas here pass raw lows.
Series Llv(const Series& x, int n)
{
    Series out(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const size_t first = i + 1 > static_cast<size_t>(n) ? i + 1 - static_cast<size_t>(n) : 0;
        out[i] = *std::min_element(x.begin() + static_cast<long>(first), x.begin() + static_cast<long>(i) + 1);
    }
    return out;
}

// The sample deviation over the window (shorter at the start): missing values are left out of
// the sums but still count in the window's length; the first bar has none.
Series Std(const Series& x, int n)
{
    Series out(x.size(), 0);
    if (n < 2) return out;
    for (size_t i = 0; i < x.size(); ++i) {
        const size_t k = std::min(i + 1, static_cast<size_t>(n));
        double sum = 0, squares = 0;
        for (size_t j = i + 1 - k; j <= i; ++j) {
            if (Missing(x[j])) continue;
            sum += x[j];
            squares += x[j] * x[j];
        }
        // Uses sums in place of deviations from the mean: 10, 11, 12 have sum 33 and squares 365,
        // so (3 * 365 - 33 * 33) / 3 / 2 = 1. On nearly equal values rounding can push the
        // difference slightly below 0, and fabs keeps the root real.
        out[i] = k < 2 ? kMissing : std::sqrt(std::fabs(k * squares - sum * sum) / k / (k - 1));
    }
    return out;
}

// Averages the distance from the window's own mean: 10, 11, 12 give (1 + 0 + 1) / 3. Unlike the
// deviation above it has no missing check, so the input must be complete.
Series Avedev(const Series& x, int n)
{
    Series out(x.size(), 0);
    if (n < 1) return out;
    for (size_t i = 0; i < x.size(); ++i) {
        const size_t k = std::min(i + 1, static_cast<size_t>(n));
        double sum = 0;
        for (size_t j = i + 1 - k; j <= i; ++j) sum += x[j];
        const double mean = sum / k;
        double deviation = 0;
        for (size_t j = i + 1 - k; j <= i; ++j) deviation += std::fabs(x[j] - mean);
        out[i] = deviation / k;
    }
    return out;
}

// Starts at bar N-1 from the N-bar extreme; each step moves towards the previous bar's high (or
// low) with an acceleration that grows on every new extreme, and turns when the price crosses.
Series Sar(const Bars& b, int n, double step_percent, double max_percent)
{
    const size_t count = b.size();
    Series out(count, 0);
    const double s = step_percent / 100, m = max_percent / 100;
    // Steps from 0.1 to 5 percent and maxima from 1 to 80 percent are accepted; anything else
    // gives all zeros. The check that N fits the bar count also guards the read of bar N - 1
    // below.
    if (!(n > 0 && s >= 0.001 && s <= 0.05 && m >= 0.01 && m <= 0.8 && static_cast<size_t>(n) <= count)) return out;
    enum { start_rising, start_falling, rising, falling } state =
        b.close[0] <= b.close[static_cast<size_t>(n) - 1] ? start_rising : start_falling;
    double af = s;
    // The loop header does not advance i, because a turn handles the same bar again in a start
    // state. The start states do advance, so a bar takes two passes at most, and the rising and
    // falling states can rely on a bar before them.
    for (size_t i = static_cast<size_t>(n) - 1; i < count;) {
        const size_t first = i + 1 - static_cast<size_t>(n);
        if (state == start_rising) {
            out[i] = *std::min_element(b.low.begin() + static_cast<long>(first), b.low.begin() + static_cast<long>(i) + 1);
            state = rising;
            af = s;
            ++i;
        } else if (state == start_falling) {
            out[i] = *std::max_element(b.high.begin() + static_cast<long>(first), b.high.begin() + static_cast<long>(i) + 1);
            state = falling;
            af = s;
            ++i;
        } else if (state == rising) {
            // The high is compared with the previous bar's, not with the highest of the run. With
            // a step of 0.05 and a maximum of 0.2, the fourth rise and later ones leave the factor
            // at 0.2.
            if (b.high[i] > b.high[i - 1]) af = std::min(af + s, m);
            out[i] = out[i - 1] + af * (b.high[i - 1] - out[i - 1]);
            // The value just written is replaced on the next pass by the highest high of the last
            // N bars, and the factor starts over.
            if (b.low[i] < out[i]) state = start_falling;
            else ++i;
        } else {
            if (b.low[i] < b.low[i - 1]) af = std::min(af + s, m);
            out[i] = out[i - 1] + af * (b.low[i - 1] - out[i - 1]);
            if (out[i] < b.high[i]) state = start_rising;
            else ++i;
        }
    }
    return out;
}

namespace {

Series K(const Bars& b, double v) { return Constant(b.size(), v); }

std::vector<Series> Macd(const Bars& b)
{
    const Series dif = Sub(Ema(b.close, 12), Ema(b.close, 26));
    const Series dea = Ema(dif, 9);
    return {dif, dea, Scale(Sub(dif, dea), 2)};
}

std::vector<Series> Kdj(const Bars& b)
{
    const Series low = Llv(b.low, 9), high = Hhv(b.high, 9);
    // When highest and lowest are equal this is missing. K and D are then missing on that bar too,
    // and their next values build on 0.
    const Series rsv = Scale(Div(Sub(b.close, low), Sub(high, low)), 100);
    // Both averages start from 0: a first value of 60 gives K = 20, D = 6.67 and a third line of
    // 60 - 13.33 = 46.67.
    const Series k = Sma(rsv, 3, 1), d = Sma(k, 3, 1);
    return {k, d, Sub(Scale(k, 3), Scale(d, 2))};
}

Series Rsi(const Bars& b, int n)
{
    // The first bar's change is 0, so the division there is 0 by 0 and the first value is missing.
    const Series change = Sub(b.close, Ref(b.close, 1));
    return Scale(Div(Sma(Max(change, K(b, 0)), n, 1), Sma(Abs(change), n, 1)), 100);
}

std::vector<Series> Boll(const Bars& b)
{
    // The deviation has values from bar 1 on, but the average is missing for 19 bars and takes
    // both bands with it.
    const Series mid = Ma(b.close, 20), width = Scale(Std(b.close, 20), 2);
    return {mid, Add(mid, width), Sub(mid, width)};
}

std::vector<Series> Obv(const Bars& b)
{
    const Series previous = Ref(b.close, 1);
    // An unchanged close adds 0, which includes the first bar, as it is compared with itself.
    const Series signed_volume = If(Greater(b.close, previous), b.volume,
                                    If(Less(b.close, previous), Scale(b.volume, -1), K(b, 0)));
    const Series obv = Sum(signed_volume, 0);
    return {obv, Ma(obv, 30)};
}

std::vector<Series> Dmi(const Bars& b)
{
    const int n = 14, m = 6;
    const Series lc = Ref(b.close, 1);
    const Series tr = Max(Max(Sub(b.high, b.low), Abs(Sub(b.high, lc))), Abs(Sub(lc, b.low)));
    const Series mtr = Sum(tr, n);
    const Series hd = Sub(b.high, Ref(b.high, 1)), ld = Sub(Ref(b.low, 1), b.low);
    // Only the larger of the two moves counts, and only if positive: hd = 2 and ld = 1 add 2 here
    // and 0 to dmm. Equal moves add to neither.
    const Series dmp = Sum(If(And(Greater(hd, K(b, 0)), Greater(hd, ld)), hd, K(b, 0)), n);
    const Series dmm = Sum(If(And(Greater(ld, K(b, 0)), Greater(ld, hd)), ld, K(b, 0)), n);
    const Series pdi = Div(Scale(dmp, 100), mtr), mdi = Div(Scale(dmm, 100), mtr);
    const Series adx = Ma(Scale(Div(Abs(Sub(mdi, pdi)), Add(mdi, pdi)), 100), m);
    // Averages adx with its value six bars back. Since adx has none before bar 5, this line begins
    // at bar 11 at the earliest.
    return {pdi, mdi, adx, Scale(Add(adx, Ref(adx, m)), 0.5)};
}

Series Wr(const Bars& b, int n)
{
    const Series high = Hhv(b.high, n);
    return Div(Scale(Sub(high, b.close), 100), Sub(high, Llv(b.low, n)));
}

Series Bias(const Bars& b, int n)
{
    const Series ma = Ma(b.close, n);
    return Scale(Div(Sub(b.close, ma), ma), 100);
}

std::vector<Series> WithAverage(const Series& line, int m) { return {line, Ma(line, m)}; }

std::vector<Series> Asi(const Bars& b)
{
    const Series lc = Ref(b.close, 1);
    const Series aa = Abs(Sub(b.high, lc)), bb = Abs(Sub(b.low, lc)), cc = Abs(Sub(b.high, Ref(b.low, 1)));
    const Series dd = Abs(Sub(lc, Ref(b.open, 1)));
    // Despite their names these are the divisors 2 and 4.
    const Series half = K(b, 2), quarter = K(b, 4);
    // Both comparisons are strict, so a tie for the largest falls through to the last case, which
    // uses cc.
    const Series r = If(And(Greater(aa, bb), Greater(aa, cc)), Add(Add(aa, Div(bb, half)), Div(dd, quarter)),
                        If(And(Greater(bb, cc), Greater(bb, aa)), Add(Add(bb, Div(aa, half)), Div(dd, quarter)),
                           Add(cc, Div(dd, quarter))));
    // The previous close is taken off and added again, leaving close + (close - open) / 2 -
    // previous open: 11, 10 and 9 give 2.5.
    const Series x = Sub(Add(Add(Sub(b.close, lc), Div(Sub(b.close, b.open), half)), lc), Ref(b.open, 1));
    const Series si = Mul(Div(Scale(x, 16), r), Max(aa, bb));
    return WithAverage(Sum(si, 26), 10);
}

std::vector<Series> Emv(const Bars& b)
{
    const int n = 14;
    // Average volume over the bar's own, so heavy trading makes the result smaller. It is missing
    // for a bar without volume and for the first 13 bars.
    const Series volume = Div(Ma(b.volume, n), b.volume);
    const Series hl = Add(b.high, b.low);
    const Series mid = Div(Scale(Sub(hl, Ref(hl, 1)), 100), hl);
    const Series range = Sub(b.high, b.low);
    // At bar 13 the outer average holds one real value and thirteen missing ones counted as 0,
    // still divided by 14, so the line starts small.
    return WithAverage(Ma(Div(Mul(Mul(mid, volume), range), Ma(range, n)), n), 9);
}

}  // namespace

// The names are used to look the formulas up in the store, and lines are compared by position, so
// the order inside each vector must match the order of the formula's outputs. The table is built
// on the first call and shared afterwards.
const std::vector<Formula>& Formulas()
{
    static const std::vector<Formula> formulas = {
        {"MA", [](const Bars& b) { return std::vector<Series>{Ma(b.close, 5), Ma(b.close, 10), Ma(b.close, 20), Ma(b.close, 60)}; }},
        {"EMA", [](const Bars& b) { return std::vector<Series>{Ema(b.close, 12), Ema(b.close, 50)}; }},
        {"EXPMA", [](const Bars& b) { return std::vector<Series>{Ema(b.close, 12), Ema(b.close, 50)}; }},
        {"MACD", Macd},
        {"KDJ", Kdj},
        {"RSI", [](const Bars& b) { return std::vector<Series>{Rsi(b, 6), Rsi(b, 12), Rsi(b, 24)}; }},
        {"BOLL", Boll},
        {"VOL", [](const Bars& b) { return std::vector<Series>{b.volume, Ma(b.volume, 5), Ma(b.volume, 10)}; }},
        {"OBV", Obv},
        {"DMI", Dmi},
        {"WR", [](const Bars& b) { return std::vector<Series>{Wr(b, 10), Wr(b, 6)}; }},
        {"CCI",
         [](const Bars& b) {
             const Series typ = Div(Add(Add(b.high, b.low), b.close), K(b, 3));
             // The average is missing for the first 13 bars, which hides the shorter windows of
             // the mean deviation there.
             return std::vector<Series>{Div(Sub(typ, Ma(typ, 14)), Scale(Avedev(typ, 14), 0.015))};
         }},
        {"BIAS", [](const Bars& b) { return std::vector<Series>{Bias(b, 6), Bias(b, 12), Bias(b, 24)}; }},
        {"ROC",
         [](const Bars& b) {
             // Up to bar 12 this is the first close, so the early values measure the change since
             // the start.
             const Series back = Ref(b.close, 12);
             return WithAverage(Div(Scale(Sub(b.close, back), 100), back), 6);
         }},
        {"PSY",
         [](const Bars& b) { return WithAverage(Scale(Div(Count(Greater(b.close, Ref(b.close, 1)), 12), K(b, 12)), 100), 6); }},
        {"TRIX",
         [](const Bars& b) {
             const Series mtr = Ema(Ema(Ema(b.close, 12), 12), 12);
             // On the first bar this is the bar's own value, so the rate starts at 0.
             const Series previous = Ref(mtr, 1);
             return WithAverage(Scale(Div(Sub(mtr, previous), previous), 100), 9);
         }},
        {"SAR", [](const Bars& b) { return std::vector<Series>{Sar(b, 10, 2, 20)}; }},
        {"DMA",
         [](const Bars& b) { return WithAverage(Sub(Ma(b.close, 10), Ma(b.close, 50)), 10); }},
        {"BRAR",
         [](const Bars& b) {
             const Series lc = Ref(b.close, 1), zero = K(b, 0);
             const Series br = Scale(Div(Sum(Max(zero, Sub(b.high, lc)), 26), Sum(Max(zero, Sub(lc, b.low)), 26)), 100);
             const Series ar = Scale(Div(Sum(Sub(b.high, b.open), 26), Sum(Sub(b.open, b.low), 26)), 100);
             return std::vector<Series>{br, ar};
         }},
        {"CR",
         [](const Bars& b) {
             // The middle of the previous bar's range; the first bar uses its own.
             const Series mid = Div(Ref(Add(b.high, b.low), 1), K(b, 2)), zero = K(b, 0);
             const Series cr = Scale(Div(Sum(Max(zero, Sub(b.high, mid)), 26), Sum(Max(zero, Sub(mid, b.low)), 26)), 100);
             return std::vector<Series>{cr, Ma(cr, 10), Ma(cr, 20)};
         }},
        {"VR",
         [](const Bars& b) {
             const Series lc = Ref(b.close, 1), zero = K(b, 0);
             // The first bar has no change and its volume goes to tq. With th and tl at 0 the
             // ratio there is exactly 100, if the bar has volume.
             const Series th = Sum(If(Greater(b.close, lc), b.volume, zero), 26);
             const Series tl = Sum(If(Less(b.close, lc), b.volume, zero), 26);
             const Series tq = Sum(If(Equal(b.close, lc), b.volume, zero), 26);
             return WithAverage(Div(Scale(Add(Scale(th, 2), tq), 100), Add(Scale(tl, 2), tq)), 6);
         }},
        {"MTM", [](const Bars& b) { return WithAverage(Sub(b.close, Ref(b.close, 12)), 6); }},
        {"ASI", Asi},
        {"EMV", Emv},
        {"WVAD",
         [](const Bars& b) {
             // A bar whose high equals its low has no quotient and adds 0 to the sum.
             const Series wvad = Div(Sum(Mul(Div(Sub(b.close, b.open), Sub(b.high, b.low)), b.volume), 24), K(b, 10000));
             return WithAverage(wvad, 6);
         }},
        {"FSL",
         [](const Bars& b) {
             const Series swl = Div(Add(Scale(Ema(b.close, 5), 7), Scale(Ema(b.close, 10), 3)), K(b, 10));
             // Written with 10.0 because an integer 10 / 100 would be 0. The line starts at a
             // tenth of the first average and climbs from there.
             return std::vector<Series>{swl, Dma(Ema(b.close, 12), 10.0 / 100)};
         }},
    };
    return formulas;
}

}  // namespace sys_ref
