// Vertical sticks from zero to each value, coloured by sign, over a dotted zero line (MACD).
#pragma once

#include "app/charts/chart_series.h"
#include "app/charts/draw_vol_stick.h"

class XChartColorStick : public XChartSeries {
public:
    using XChartSeries::XChartSeries;

    int GetType() const override { return kColorStick; }
    // 3 on a stick, else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;
    // The valid visible values (zero is not added); true whenever there are values.
    bool GetMinMax(double* min, double* max) override;

    const XDrawVolStick& GetSticks() const { return m_sticks; }
    // The colours of rising and falling sticks; the K-line's rise and fall colours until set.
    void SetColors(COLORREF rise, COLORREF fall) { m_riseColor = rise, m_fallColor = fall; }

private:
    XDrawVolStick m_sticks;
    COLORREF m_riseColor = kNoColor;
    COLORREF m_fallColor = kNoColor;
};
