// Series routines shared by the indicator operations and the MACD-area calculator.
#pragma once

#include <cstdint>

namespace ch::series_math {

// Simple moving average with a growing window over the first period - 1 bars.
void moving_average(const double* x, uint32_t n, int32_t period, double* out);

// Exponential average: out[0] = x[0], then a factor of 2 / (period + 1) per bar.
void exponential_average(const double* x, uint32_t n, double period, double* out);

// Least-squares slope over each window of `window` bars ending at a bar; earlier bars keep 0.
void rolling_slope(const double* x, uint32_t n, int32_t window, double* out);

// Running area of the values against the last mark: after a positive mark the size of the
// negative values adds up, after a negative mark the positive ones; a new mark restarts it.
void section_area(const double* x, const double* marks, uint32_t n, double* out);

}  // namespace ch::series_math
