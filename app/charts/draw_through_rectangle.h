// The perspective window: a rectangle whose left edge is the start of the first anchor's period,
// so that a window drawn on a long period spans its whole bars on a finer chart.
#pragma once

#include "app/charts/draw_rectangle.h"

class XDrawThroughRectangle : public XDrawRectangle {
public:
    int GetType() const override { return 30; }
};
