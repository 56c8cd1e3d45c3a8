// Parallel lines: line A through the first two anchors and line B through the third; the price
// channel adds line C, the mirror of B on the other side of A. While the third anchor is not
// placed yet, only line A and two handles exist.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawParallelLine : public XDraw {
public:
    int GetType() const override { return 8; }
    void Reset() override;
    // On a handle, else on line A or B, else a miss.
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    XDrawPen pen;
    POINT lineAStart{}, lineAEnd{};
    POINT lineBStart{}, lineBEnd{};
    POINT handle1{}, handle2{}, handle3{};
    bool hasThird = false;  // line B and handle 3

protected:
    void DrawSegment(CDC* dc, POINT a, POINT b) const;
};

class XDrawParallelLine3 : public XDrawParallelLine {
public:
    int GetType() const override { return 9; }
    void Reset() override;
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;

    POINT lineCStart{}, lineCEnd{};
};
