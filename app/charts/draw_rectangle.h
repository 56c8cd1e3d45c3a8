// A rectangle outline between two corners, with two handles.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawRectangle : public XDraw {
public:
    int GetType() const override { return 25; }
    void Reset() override;
    // On a handle, else on one of the four edges, else a miss.
    int HitTest(POINT point) const override;
    // The four edges as separate segments, no fill.
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    XDrawPen pen;
    POINT corner1{}, corner2{};
    POINT handle1{}, handle2{};

private:
    struct Edge {
        POINT a, b;
    };
    void Edges(Edge out[4]) const;
};
