#pragma once
// A small, independent implementation of the classic indicators, written from their textbook
// definitions for checking the formula built-ins. It shares no code with formula/: naive
// windows, long double sums.
//
// Where conventions differ, it follows the terminal's: SMA(X,N,M) weighs M/N and starts from 0;
// EMA starts with X[0]; MA and WMA have no value for their first N-1 bars while AVEDEV and STD
// use the shorter window at the start; STD is the sample deviation (none at bar 0); SAR starts
// from the N-bar extreme and steps towards the previous bar's high or low. A value is missing
// when it is DBL_MAX, DBL_MIN or a NaN; a missing result is DBL_MAX; arithmetic on a missing
// value, or a division by 0, gives a missing result.

#include <vector>

namespace ta_ref {

using Series = std::vector<double>;

bool Missing(double v);

// Bar-by-bar arithmetic with missing values.
Series Sub(const Series& a, const Series& b);
Series Add(const Series& a, const Series& b);
Series Div(const Series& a, const Series& b);
Series Scale(const Series& a, double k);
Series MaxWith(const Series& a, double floor);
Series Abs(const Series& a);
// The value one bar back; the first bar's own value at bar 0.
Series Previous(const Series& a);

Series Ma(const Series& x, int n);
Series Ema(const Series& x, int n);
Series Sma(const Series& x, int n, int m);
Series Wma(const Series& x, int n);
Series Std(const Series& x, int n);
Series Avedev(const Series& x, int n);
Series Hhv(const Series& x, int n);
Series Llv(const Series& x, int n);
// Step and maximum in percent, as the formula writes them.
Series Sar(const Series& high, const Series& low, const Series& close, int n, double step, double maximum);

struct Macd {
  Series dif, dea, macd;
};
Macd MacdOf(const Series& close, int fast = 12, int slow = 26, int signal = 9);

struct Kdj {
  Series k, d, j;
};
Kdj KdjOf(const Series& high, const Series& low, const Series& close, int n = 9, int m1 = 3, int m2 = 3);

Series RsiOf(const Series& close, int n = 6);

struct Boll {
  Series mid, upper, lower;
};
Boll BollOf(const Series& close, int n = 20, double width = 2);

}  // namespace ta_ref
