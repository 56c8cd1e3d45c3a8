// A poly line through points, drawn with its own pen.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawCurve : public XDraw {
public:
    int GetType() const override { return 1; }
    // Empties the points; colour, width and style back to none, 0 and solid.
    void Reset() override;
    // On the line near the point (by the segment under its x); 0 with fewer than 2 points.
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;

    COLORREF color = kNoColor;
    int width = 0;
    int style = PS_SOLID;
    std::vector<POINT> points;
};
