// A poly line through points that exist only at some positions, possibly several a bar (the
// poly-line outputs of formulas). Absent and invalid positions are skipped so that the line
// joins the points around them; the nearest points outside the visible range are kept so that
// the line runs on to the edges.
#pragma once

#include "app/charts/chart_object.h"
#include "app/charts/draw_curve.h"

class XChartPloyLine : public XChartObject {
public:
    explicit XChartPloyLine(XLabelLayout* layout);

    int GetType() const override { return kPolyLine; }
    // 3 on the line, else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;
    void Clear() override;
    int GetCount() const override { return m_values.Size(); }
    double GetValue(int position) const override { return SeriesValue(m_values, position); }
    // The valid values of the visible positions, present or not; false without values.
    bool GetMinMax(double* min, double* max) override;

    void SetColor(COLORREF color) { m_color = color; }
    void SetPenWidth(int width) { m_penWidth = width; }
    void SetPenStyle(int style) { m_penStyle = style; }
    // Position k belongs to bar k / points; below 1 counts as 1.
    void SetPointsPerBar(int points) { m_pointsPerBar = points; }
    // Both series get n positions; new ones are 0, the others stay.
    void Resize(int n);
    // Nothing for a position outside the series.
    void SetPoint(double presence, double value, int position);
    void SetData(const double* presences, const double* values, int count);
    const XDrawCurve& GetCurve() const { return m_curve; }

private:
    void BuildCurve();

    COLORREF m_color;
    int m_penWidth = 0;
    int m_penStyle = PS_SOLID;
    int m_pointsPerBar = 1;
    XDoubleArray m_presence;
    XDoubleArray m_values;
    XDrawCurve m_curve;
};
