// A horizontal line to the right edge with its price written above its start.
#pragma once

#include "app/charts/draw_line.h"

class XDrawHorLineText : public XDrawLine {
public:
    int GetType() const override { return 7; }
    void Reset() override;
    // The line, then the label in its box (left aligned, vertically centred) unless the box is
    // empty.
    void Draw(CDC* dc) override;

    CFont* font = nullptr;  // chart font 12 when none is given
    RECT labelBox{};
    CString label;
};
