// Boxes of one colour, each filled, outlined with dots, or outlined with the pen.
#pragma once

#include "app/charts/draw_shape.h"

#include <cstdint>

class XDrawStickLine : public XDraw {
public:
    enum Kind { kFilled = 1, kDotted = 2 };  // any other kind: a solid outline

    int GetType() const override { return 6; }
    // Empties the sticks and forgets the colour.
    void Reset() override;
    // In the box, moved 10 pixels down, of the stick whose centre is nearest the point.
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    COLORREF color = kNoColor;
    std::vector<RECT> sticks;
    std::vector<int32_t> kinds;
};
