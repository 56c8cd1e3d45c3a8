// The frame of the scatter pane: a plot with optional label bands inside its left and right
// edges, horizontal value lines by y value and vertical lines by x value over the inner
// rectangle between the bands, and labels of both values. An axis along which the values do not
// spread (all x equal, all y equal, or no points) gets neither lines nor labels.
#pragma once

#include "app/charts/chart_axis.h"
#include "app/charts/drawn_texts.h"

#include <cstdint>

class XChartStarAxis : public XChartAxis {
public:
    explicit XChartStarAxis(XLabelLayout* layout);

    int GetType() const override { return kMinAxis; }
    // 2 in the inner rectangle, 1 elsewhere inside.
    int HitTest(const POINT* point) override;
    void OnLayout() override;
    // The y value of the point's height, clamped; false outside the inner rectangle.
    bool ValueFromPoint(const POINT* point, double* value) override;
    void DrawGrid(CDC* dc) override;
    void DrawLabels(CDC* dc) override;

    void SetLeftBand(int width) { m_leftBandWidth = width; }
    void SetRightBand(int width) { m_rightBandWidth = width; }
    void SetLeftBandColor(COLORREF color) { m_leftBandColor = color; }
    void SetRightBandColor(COLORREF color) { m_rightBandColor = color; }
    void SetXDecimals(uint8_t decimals) { m_xDecimals = decimals; }
    void SetXUnitFlag(uint8_t flag) { m_xUnit = flag; }
    void SetYDecimals(uint8_t decimals) { m_yDecimals = decimals; }
    void SetYUnitFlag(uint8_t flag) { m_yUnit = flag; }
    RECT GetInnerRect() const { return m_inner; }
    RECT GetLeftBandRect() const { return m_leftBand; }
    RECT GetRightBandRect() const { return m_rightBand; }
    const CRect& GetMargins() const { return m_margins; }
    // The value labels of both axes as the last paint drew them (the pane's coordinates).
    const XDrawnTexts& GetDrawnTexts() const { return m_drawnTexts; }

    // Whether the values spread along each axis (a flat axis maps nothing).
    static bool SpreadsX(const XValueRect& v) { return v.right > v.left; }
    static bool SpreadsY(const XValueRect& v) { return v.top > v.bottom; }

private:
    // The value's text with the decimals and unit flag of its axis.
    static CString Format(double value, uint8_t decimals, uint8_t unit);

    int32_t m_leftBandWidth = 0;
    int32_t m_rightBandWidth = 0;
    COLORREF m_leftBandColor = kNoColor;
    COLORREF m_rightBandColor = kNoColor;
    CRect m_leftBand;
    CRect m_inner;
    CRect m_rightBand;
    uint8_t m_xDecimals = 0;
    uint8_t m_xUnit = 0;
    uint8_t m_yDecimals = 0;
    uint8_t m_yUnit = 0;
    XDrawnTexts m_drawnTexts;
};
