// Round shapes between two points: the half ellipse that starts at the first point, has the
// second as its apex and ends at the first point's mirror; and the circle centred on the first
// point through the second.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawArc : public XDraw {
public:
    int GetType() const override { return 11; }
    // The colour and both points; the pen's width and style stay.
    void Reset() override;
    // On a point, else a miss: the curve itself is not hit.
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    XDrawPen pen;
    POINT point1{}, point2{};
};

class XDrawCircular : public XDraw {
public:
    int GetType() const override { return 12; }
    void Reset() override;
    // On the centre or the point, else on the outline (within 10 pixels of the radius), else a
    // miss.
    int HitTest(POINT point) const override;
    // A pixel at the centre and the outline, not filled.
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    XDrawPen pen;
    POINT centre{}, point{};

private:
    int Radius() const;
};
