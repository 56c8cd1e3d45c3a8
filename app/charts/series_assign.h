// Several series of one length filled together: every target becomes a copy of its source when
// all sources are given and the count is positive; otherwise, or when memory runs out, every
// target becomes empty.
#pragma once

#include "app/charts/chart_arrays.h"

template <class T>
struct XSeriesSource {
    XArray<T>& target;
    const T* values;
};

template <class T>
XSeriesSource<T> XFrom(XArray<T>& target, const T* values) {
    return {target, values};
}

template <class... T>
bool XAssignAll(int count, XSeriesSource<T>... series) {
    const bool given = count > 0 && (... && (series.values != nullptr));
    if (given && (... && series.target.Assign(series.values, count))) return true;
    (series.target.Resize(0), ...);
    return false;
}

// The same for series whose values before `from` are as they were: only the rest is copied.
template <class... T>
bool XAssignAllFrom(int from, int count, XSeriesSource<T>... series) {
    const bool given = count > 0 && (... && (series.values != nullptr));
    if (given && (... && series.target.AssignFrom(from, series.values, count))) return true;
    (series.target.Resize(0), ...);
    return false;
}
