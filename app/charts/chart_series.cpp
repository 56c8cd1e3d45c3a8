/*
 * Stores, replaces and empties one series of values; both setters turn null values or a count of 0
 * or less into an empty series.
 */
#include "app/charts/chart_series.h"

void XChartSeries::Clear() {
    XChartObject::Clear();
    m_values.Resize(0);
}

void XChartSeries::SetValuesFrom(int from, const double* values, int count) {
    if (!values || count <= 0) {
        m_values.Resize(0);
        return;
    }
    m_values.AssignFrom(from, values, count);
}

void XChartSeries::SetValues(const double* values, int count) {
    if (!values || count <= 0) {
        m_values.Resize(0);
        return;
    }
    m_values.Assign(values, count);
}
