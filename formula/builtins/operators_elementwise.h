#pragma once
// Bar-by-bar loops shared by the operator and maths built-ins: each result at bar i comes from the
// arguments at bar i only. A missing argument register leaves the output as it is.

#include "formula/calc/calc_values.h"

namespace taf {

// f(x), or invalid where x is invalid.
template <class F>
bool EachValid(unsigned count, double* out, const double* x, F f) {
  if (!x) return false;
  for (unsigned i = 0; i < count; ++i) out[i] = IsInvalid(x[i]) ? kInvalid : f(x[i]);
  return true;
}

// f(a, b), or invalid where either is invalid.
template <class F>
bool EachValid(unsigned count, double* out, const double* a, const double* b, F f) {
  if (!a || !b) return false;
  for (unsigned i = 0; i < count; ++i) out[i] = IsInvalid(a[i]) || IsInvalid(b[i]) ? kInvalid : f(a[i], b[i]);
  return true;
}

// f(a, b) on the raw values, invalid ones included.
template <class F>
bool EachRaw(unsigned count, double* out, const double* a, const double* b, F f) {
  if (!a || !b) return false;
  for (unsigned i = 0; i < count; ++i) out[i] = f(a[i], b[i]);
  return true;
}

inline double Truth(bool b) { return b ? 1.0 : 0.0; }

}  // namespace taf
