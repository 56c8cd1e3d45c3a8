// A filled polygon outlined in its own colour.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawPolygon : public XDraw {
public:
    int GetType() const override { return 27; }
    void Reset() override { points.clear(); }
    void Draw(CDC* dc) override;

    std::vector<POINT> points;
    COLORREF color = kNoColor;
};
