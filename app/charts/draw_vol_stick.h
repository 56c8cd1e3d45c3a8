// Sticks that rise from a base line, coloured by direction, with an optional dotted frame.
#pragma once

#include "app/charts/draw_shape.h"

#include <cstdint>

class XDrawVolStick : public XDraw {
public:
    int GetType() const override { return 2; }
    // Empties the sticks and the frame; the colours stay.
    void Reset() override;
    // In the stick box of the bar under the point.
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    void Add(const RECT& stick, int direction);

    COLORREF riseColor = kNoColor, fallColor = kNoColor;
    std::vector<RECT> sticks;
    std::vector<int8_t> directions;  // below 1: falling
    RECT frame{};                    // drawn when it has a height
};
