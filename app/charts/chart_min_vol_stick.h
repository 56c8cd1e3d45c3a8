// The volume of each intraday minute as a stick from the bottom, coloured by the minute's price
// change (rise, fall, flat). The whole trading day is laid out from data index 0; minutes that
// share a pixel column are drawn as one stick at their largest volume. A volume of 0 is no value.
#pragma once

#include "app/charts/chart_object.h"

class XChartMinVolStick : public XChartObject {
public:
    explicit XChartMinVolStick(XLabelLayout* layout);

    int GetType() const override { return kMinVolStick; }
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_volumes.Size(); }
    double GetValue(int index) const override { return SeriesValue(m_volumes, index); }

    void SetVolumes(const double* volumes, int count);
    void SetPrices(const double* prices, int count);
    // The price the first minute is compared with (the previous close).
    void SetReferencePrice(double price) { m_reference = price; }
    // The pen of minutes without a price.
    void SetColor(COLORREF color) { m_color = color; }

private:
    void DrawSticks(CDC* dc);

    COLORREF m_color;
    XDoubleArray m_volumes;
    XDoubleArray m_prices;
    double m_reference = 0;
};
