// The pen of a shape the drawing layer builds: colour, width and style of the drawing's style.
#pragma once

#include "app/charts/draw_record.h"
#include "app/charts/draw_shape.h"

inline XDrawPen PenOf(const XDrawStyle& style) {
    return XDrawPen{static_cast<COLORREF>(style.Clr), style.Wid, style.Sty};
}
