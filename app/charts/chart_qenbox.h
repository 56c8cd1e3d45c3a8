// One outlined box per run of visible bars whose two values stay the same: from the left edge
// of the run's first bar to that of the bar after it, between the first value and the lower of
// the two.
#pragma once

#include "app/charts/chart_object.h"

class XChartQenbox : public XChartObject {
public:
    explicit XChartQenbox(XLabelLayout* layout);

    int GetType() const override { return kQenbox; }
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_first.Size(); }
    double GetValue(int index) const override { return SeriesValue(m_first, index); }
    // Over the visible bars where either value is not 0, each valid value; false without data.
    bool GetMinMax(double* min, double* max) override;

    // The boxes are always one pixel wide: the width is not used.
    void SetPen(int style, int width, COLORREF color);
    void SetData(const double* first, const double* second, int count);

private:
    void DrawBoxes(CDC* dc);
    // The box of the run from bar a to bar b (exclusive) at the run's values.
    void DrawBox(CDC* dc, int a, int b, double first, double second);

    XDoubleArray m_first, m_second;
    COLORREF m_color;
    int m_penStyle = PS_SOLID;
};
