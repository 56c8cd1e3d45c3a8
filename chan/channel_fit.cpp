#include "chan/channel_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ch::channel_fit {

namespace {

constexpr int kMaxTerms = 8;

// Solves the n x n system a * c = rhs by Gaussian elimination with partial pivoting (the
// first of equal pivots); false when a pivot is at most 1e-200 in size.
bool solve(double a[kMaxTerms][kMaxTerms], double* rhs, int n, double* c) {
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    if (std::fabs(a[pivot][col]) <= 1e-200) return false;
    if (pivot != col) {
      std::swap_ranges(a[pivot], a[pivot] + n, a[col]);
      std::swap(rhs[pivot], rhs[col]);
    }
    const double p = a[col][col];
    for (int k = col; k < n; ++k) a[col][k] /= p;
    rhs[col] /= p;
    for (int r = col + 1; r < n; ++r) {
      const double f = a[r][col];
      if (f == 0) continue;
      for (int k = col; k < n; ++k) a[r][k] -= f * a[col][k];
      rhs[r] -= f * rhs[col];
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    double v = rhs[r];
    for (int k = r + 1; k < n; ++k) v -= a[r][k] * c[k];
    c[r] = v;
  }
  return true;
}

// Least squares over the given basis functions of x = 1..m against the targets t.
template <class Basis>
bool fit_terms(int terms, Basis basis, const double* t, uint32_t m, double* c) {
  double a[kMaxTerms][kMaxTerms] = {};
  double rhs[kMaxTerms] = {};
  double f[kMaxTerms];
  for (uint32_t k = 0; k < m; ++k) {
    basis(static_cast<double>(k) + 1, f);
    for (int i = 0; i < terms; ++i) {
      rhs[i] += f[i] * t[k];
      for (int j = 0; j < terms; ++j) a[i][j] += f[i] * f[j];
    }
  }
  return solve(a, rhs, terms, c);
}

}  // namespace

bool poly_fit(int degree, double* y, uint32_t m) {
  if (degree < 0 || degree + 1 > kMaxTerms || m == 0) return false;
  const int terms = degree + 1;
  // Columns x^d, x^(d-1), ..., x, 1.
  const auto basis = [&](double x, double* f) {
    for (int i = terms - 1; i >= 0; --i) f[i] = i == terms - 1 ? 1.0 : f[i + 1] * x;
  };
  double c[kMaxTerms];
  if (!fit_terms(terms, basis, y, m, c)) return false;
  for (uint32_t k = 0; k < m; ++k) {
    double f[kMaxTerms];
    basis(static_cast<double>(k) + 1, f);
    double v = 0;
    for (int i = 0; i < terms; ++i) v += c[i] * f[i];
    y[k] = v;
  }
  return true;
}

bool poly_fit_through(double* y, uint32_t m, double x0, double y0, int degree) {
  if (degree < 1 || degree > kMaxTerms || m == 0) return false;
  // y0 + sum c_j (x^j - x0^j), j = 1..degree.
  const auto basis = [&](double x, double* f) {
    double xp = 1, x0p = 1;
    for (int j = 0; j < degree; ++j) {
      xp *= x;
      x0p *= x0;
      f[j] = xp - x0p;
    }
  };
  std::vector<double> centred(y, y + m);
  for (double& v : centred) v -= y0;
  double c[kMaxTerms];
  if (!fit_terms(degree, basis, centred.data(), m, c)) return false;
  for (uint32_t k = 0; k < m; ++k) {
    double f[kMaxTerms];
    basis(static_cast<double>(k) + 1, f);
    double v = y0;
    for (int j = 0; j < degree; ++j) v += c[j] * f[j];
    y[k] = v;
  }
  return true;
}

namespace {

double squared_difference(const double* a, const double* b, uint32_t count) {
  double sum = 0;
  for (uint32_t i = 0; i < count; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return sum;
}

}  // namespace

void smooth_piecewise(int32_t window, double* y, uint32_t m, int degree) {
  if (window < 10 || m == 0) return;
  const uint32_t length = 3 * (static_cast<uint32_t>(window) / 3);
  const uint32_t step = length / 3;
  std::reverse(y, y + m);  // the first window holds the newest bars

  // The degree that fits the newest bars better, from the values that exist.
  const uint32_t head = std::min(m, length);
  std::vector<double> lower(y, y + head), higher(y, y + head);
  poly_fit(degree, lower.data(), head);
  poly_fit(degree + 1, higher.data(), head);
  const uint32_t compared = std::min({step, 10u, m});
  if (squared_difference(y, lower.data(), compared) > squared_difference(y, higher.data(), compared)) degree += 1;

  if (m < length + 2 * step) {
    poly_fit(degree, y, m);
  } else {
    const std::vector<double> input(y, y + m);
    std::vector<double> fit;
    // Fits the input from `start` (count values) through the value at start + step - 1 as
    // written so far, and writes its values from local index `step` on, up to `write_end`.
    const auto chained = [&](uint64_t start, uint64_t count, uint64_t write_end) {
      fit.assign(input.begin() + start, input.begin() + start + count);
      poly_fit_through(fit.data(), static_cast<uint32_t>(count), step, y[start + step - 1], degree);
      for (uint64_t j = step; j < write_end; ++j) y[start + j] = fit[j];
    };
    fit.assign(input.begin(), input.begin() + length);
    poly_fit(degree, fit.data(), length);
    std::copy_n(fit.begin(), 2 * step, y);
    uint64_t k = 1;
    for (; static_cast<uint64_t>(m) >= (k + 5) * step; ++k) chained(k * step, length, 2 * step);
    const uint64_t last = k - 1;
    chained((last + 1) * step, length, 2 * step);
    chained((last + 2) * step, length, 2 * step);
    const uint64_t rest_start = (last + 3) * step;
    chained(rest_start, m - rest_start, m - rest_start);
  }
  std::reverse(y, y + m);
}

}  // namespace ch::channel_fit
