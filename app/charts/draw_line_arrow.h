// A segment with an arrow head at its end: two 10-pixel strokes at 45 degrees on each side,
// pointing back towards the start.
#pragma once

#include "app/charts/draw_line.h"

class XDrawLineArrow : public XDrawLine {
public:
    // The segment and, when its two ends differ (else it has no direction), the head.
    void Draw(CDC* dc) override;
};
