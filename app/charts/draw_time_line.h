// A time line: a vertical line across the chart at a bar, with the date and time written near
// the bottom; neighbouring lines stack their labels by their stagger level.
#pragma once

#include "app/charts/draw_shape.h"
#include "base/xdate.h"

#include <vector>

class XDrawTimeLine : public XDraw {
public:
    int GetType() const override { return 29; }
    void Reset() override;
    // On a handle, else on the line, else a miss.
    int HitTest(POINT point) const override;
    // Nothing while the line lies outside the rectangle; else the line and, when the first label
    // date-time is valid, its label: right of the line when it would not fit left of it.
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    CFont* font = nullptr;  // chart font 14 when none is given
    XDrawPen pen;
    RECT rect{};
    POINT start{}, end{};
    POINT handle1{}, handle2{};
    int level = 0;  // label lines above the lowest position
    std::vector<qen::xdatetime> labels;
};
