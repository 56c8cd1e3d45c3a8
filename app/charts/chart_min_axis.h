// The value axis of intraday panes: the plot may carry a band at its left and one at its right
// (the opening and closing call auctions), each with its own background; the grid is mapped into
// the part between them.
#pragma once

#include "app/charts/chart_axis.h"

class XChartMinAxis : public XChartAxis {
public:
    using XChartAxis::XChartAxis;

    int GetType() const override { return kMinAxis; }
    // 2 in the part between the bands.
    int HitTest(const POINT* point) override;
    void OnLayout() override;
    // False, writing nothing, outside the part between the bands.
    bool ValueFromPoint(const POINT* point, double* value) override;
    void DrawGrid(CDC* dc) override;

    void SetLeftBandWidth(int width) { m_leftBandWidth = width; }
    void SetRightBandWidth(int width) { m_rightBandWidth = width; }
    void SetLeftBandColor(COLORREF color) { m_leftBandColor = color; }
    void SetRightBandColor(COLORREF color) { m_rightBandColor = color; }
    RECT* GetLeftBand() { return &m_leftBand; }
    RECT* GetInnerRect() { return &m_inner; }
    RECT* GetRightBand() { return &m_rightBand; }

protected:
    double TimeLineX(double position, const CRect& area) const override;

private:
    int m_leftBandWidth = 0;
    int m_rightBandWidth = 0;
    COLORREF m_leftBandColor = kNoColor;
    COLORREF m_rightBandColor = kNoColor;
    CRect m_leftBand, m_inner, m_rightBand;
};
