// A bar or snapshot value that is not there: DBL_MAX, DBL_MIN and NaN all mean "no value".
#pragma once

#include <cfloat>
#include <cmath>

inline bool is_no_value(double v) { return v == DBL_MAX || v == DBL_MIN || std::isnan(v); }
