// A triangle through three points with the angle at each vertex written beside it. While the
// third vertex is not placed yet, only the first side is drawn.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawTriangle : public XDraw {
public:
    int GetType() const override { return 10; }
    void Reset() override;
    // On a vertex, else on a side, else a miss.
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    XDrawPen pen;
    bool showAngles = false;
    CFont* font = nullptr;  // chart font 12 when none is given
    POINT vertex1{}, vertex2{}, vertex3{};
    bool hasThird = false;

private:
    void DrawAngles(CDC* dc);
};
