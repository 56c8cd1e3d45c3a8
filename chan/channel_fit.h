// Least-squares polynomial fits and the piecewise smoothing of the channel lines.
#pragma once

#include <cstdint>

namespace ch::channel_fit {

// Replaces y[0..m) by the least-squares polynomial of the degree at x = 1..m; false (y kept)
// when the normal equations are singular.
bool poly_fit(int degree, double* y, uint32_t m);

// The same with the polynomial held to pass exactly through (x0, y0).
bool poly_fit_through(double* y, uint32_t m, double x0, double y0, int degree);

// Smooths y[0..m) window by window, newest bars first, each window chained to the value
// written before it; a window parameter below 10 leaves y as it is.
void smooth_piecewise(int32_t window, double* y, uint32_t m, int degree);

}  // namespace ch::channel_fit
