// A formula output as a poly line (XChartCurve), or kept for read-outs only (XChartNodraw).
#pragma once

#include "app/charts/chart_series.h"

#include <memory>
#include <vector>

class XDrawCurve;

class XChartCurve : public XChartSeries {
public:
    explicit XChartCurve(XLabelLayout* layout);
    ~XChartCurve() override;

    int GetType() const override { return kCurve; }
    // 3 on the line, else 1 inside.
    int HitTest(const POINT* point) override;
    void Draw(CDC* dc) override;
    bool GetMinMax(double* min, double* max) override;
    // A value of exactly DBL_MAX repeats the value before it (leading ones stay), so that gaps
    // inside a curve are bridged at the last known value.
    void SetValues(const double* values, int count) override;
    void SetValuesFrom(int from, const double* values, int count) override;

    void SetColor(COLORREF color) { m_color = color; }
    void SetWidth(int width) { m_width = width; }
    void SetPenStyle(int style) { m_penStyle = style; }
    // Above 0: a new piece starts at every data index that is a multiple of it (one piece per
    // day of a several-day intraday chart).
    void SetSegment(int length) { m_segment = length; }
    // When valid, every piece begins at the left edge at this value.
    void SetStartValue(double value) { m_startValue = value; }
    // The points the next paint would draw, in order, without painting.
    void GetPoints(std::vector<POINT>& out);
    const std::vector<std::shared_ptr<XDrawCurve>>& GetPieces() const { return m_pieces; }

protected:
    void BuildPieces();

    COLORREF m_color;
    int m_width = 0;
    int m_penStyle = PS_SOLID;
    int m_segment = 0;
    double m_startValue;
    std::vector<std::shared_ptr<XDrawCurve>> m_pieces;
};

// A series that is never drawn and never widens the pane's range, but answers GetValue.
class XChartNodraw : public XChartCurve {
public:
    using XChartCurve::XChartCurve;

    int GetType() const override { return kObject; }
    int HitTest(const POINT*) override { return kMiss; }
    void Draw(CDC*) override {}
    bool GetMinMax(double* min, double* max) override { return XChartObject::GetMinMax(min, max); }
    void SetValues(const double* values, int count) override { XChartSeries::SetValues(values, count); }
};
