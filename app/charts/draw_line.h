// A straight line between two points, with two handles that move its ends.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawLine : public XDraw {
public:
    int GetType() const override { return 5; }
    void Reset() override;
    // On a handle, else on the line, else a miss.
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    XDrawPen pen;
    POINT start{}, end{};            // the segment drawn
    POINT handle1{}, handle2{};
};
