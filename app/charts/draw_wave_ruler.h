// The wave ruler: the wave through three points, and the first wave (point 1 to point 2)
// projected from point 3 at twelve ratios, each level labelled with its price.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawWaveRuler : public XDraw {
public:
    int GetType() const override { return 28; }
    void Reset() override;
    // On a point, else on one of the two waves, else a miss.
    int HitTest(POINT point) const override;
    // The waves, and the levels only while the third price is above 0.
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    int horExtend = 0;      // XDrawStyle::HorExtend
    CFont* font = nullptr;  // chart font 12 when none is given
    XDrawPen pen;
    POINT point1{}, point2{}, point3{};
    float price1 = 0, price2 = 0, price3 = 0;
    int digits = 2;
    RECT rect{};            // the chart's pixel rectangle: the levels' reach
    bool hasThird = false;  // point 3 placed

private:
    void DrawLevels(CDC* dc);
};
