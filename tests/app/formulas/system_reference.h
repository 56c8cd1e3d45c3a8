// A plain implementation of the system formulas from their definitions in words
// (docs/system-formulas.md) and the library's rules for averages and missing values. It shares
// no code with the formula library: series are vectors, one value per bar; a value is missing
// when it is DBL_MAX, DBL_MIN or a NaN, and a missing result is DBL_MAX.
#pragma once

#include <functional>
#include <vector>

namespace sys_ref {

using Series = std::vector<double>;

struct Bars {
    Series open, high, low, close, volume;
    size_t size() const { return close.size(); }
};

bool Missing(double v);
Series Constant(size_t n, double v);

// Bar by bar; a missing operand gives a missing result, a division by 0 too.
Series Map2(const Series& a, const Series& b, const std::function<double(double, double)>& f);
Series Add(const Series& a, const Series& b);
Series Sub(const Series& a, const Series& b);
Series Mul(const Series& a, const Series& b);
Series Div(const Series& a, const Series& b);
Series Scale(const Series& a, double k);
Series Max(const Series& a, const Series& b);
Series Abs(const Series& a);
Series Greater(const Series& a, const Series& b);  // 1 or 0
Series Less(const Series& a, const Series& b);
Series Equal(const Series& a, const Series& b);    // compares the stored values
Series And(const Series& a, const Series& b);
// A missing condition gives a missing result; otherwise the chosen value as it is.
Series If(const Series& condition, const Series& yes, const Series& no);

Series Ref(const Series& x, int n);
Series Ma(const Series& x, int n);
Series Ema(const Series& x, int n);
Series Sma(const Series& x, int n, int m);
Series Dma(const Series& x, double a);
Series Sum(const Series& x, int n);
Series Count(const Series& condition, int n);
Series Hhv(const Series& x, int n);
Series Llv(const Series& x, int n);
Series Std(const Series& x, int n);
Series Avedev(const Series& x, int n);
Series Sar(const Bars& bars, int n, double step, double maximum);

// The output lines of each system formula of the reference set, with its default parameters.
struct Formula {
    const char* name;
    std::function<std::vector<Series>(const Bars&)> lines;
};
const std::vector<Formula>& Formulas();

}  // namespace sys_ref
