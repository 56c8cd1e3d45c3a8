// Volume sticks from the zero line up to each bar's volume, in the rise colour when the bar
// closed at or above its open and in the fall colour otherwise. Bars of one pixel or less are
// merged into one column per pixel and direction at their largest volume.
#pragma once

#include "app/charts/chart_object.h"
#include "app/charts/draw_vol_stick.h"

class XChartVolStick : public XChartObject {
public:
    using XChartObject::XChartObject;

    int GetType() const override { return kVolStick; }
    // 3 on a stick, else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_volumes.Size(); }
    double GetValue(int index) const override { return SeriesValue(m_volumes, index); }
    // 0 up to the largest valid, not negative visible volume; false without volumes.
    bool GetMinMax(double* min, double* max) override;

    // Three series of one length; anything missing empties all.
    // With `from`, only the bars from `from` on are taken, those before being as they were.
    void SetData(const double* opens, const double* closes, const double* volumes, int count, int from = 0);
    const XDrawVolStick& GetShape() const { return m_shape; }

private:
    void Build();

    XDoubleArray m_opens, m_closes, m_volumes;
    XDrawVolStick m_shape;
};
