// The stick-line output of a formula: at each bar whose condition holds, a vertical bar between
// two prices, as wide as asked, filled, outlined or dotted.
#pragma once

#include "app/charts/chart_object.h"
#include "app/charts/draw_stick_line.h"

class XChartStickLine : public XChartObject {
public:
    explicit XChartStickLine(XLabelLayout* layout);

    int GetType() const override { return kStickLine; }
    // 3 on a stick, else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_first.Size(); }
    double GetValue(int index) const override { return SeriesValue(m_first, index); }
    // Both prices of the visible bars whose condition holds and whose prices are valid; false
    // without prices.
    bool GetMinMax(double* min, double* max) override;

    void SetColor(COLORREF color) { m_color = color; }
    // Widths: -1 a candle body, else quarters of the bar (4 fills it). Empties: 0 filled, -1
    // dotted, anything else outlined. Five series of one length; anything missing empties all.
    void SetData(const double* conditions, const double* first, const double* second, const double* widths,
                 const double* empties, int count);
    const XDrawStickLine& GetShape() const { return m_shape; }

private:
    void Build();

    COLORREF m_color;
    XDoubleArray m_conditions, m_first, m_second, m_widths, m_empties;
    XDrawStickLine m_shape;
};
