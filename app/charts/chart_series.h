// A chart object over one series of values, read out with clamped indexes.
#pragma once

#include "app/charts/chart_object.h"

class XChartSeries : public XChartObject {
public:
    using XChartObject::XChartObject;

    void Clear() override;
    int GetCount() const override { return m_values.Size(); }
    double GetValue(int index) const override { return SeriesValue(m_values, index); }
    // A plain copy; null values or a count of 0 empty the series.
    virtual void SetValues(const double* values, int count);
    // The same when only the values from `from` on changed (`values` indexed as the whole
    // series): the series keeps those before.
    virtual void SetValuesFrom(int from, const double* values, int count);

protected:
    XDoubleArray m_values;
};
