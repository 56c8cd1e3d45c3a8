// Vertical lines at bar positions: period lines repeat the bar distance between two anchors
// (with the period written beside the base line); Fibonacci lines stand at Fibonacci bar
// offsets from an anchor, each labelled with its offset. Their handles show whether selected or
// not.
#pragma once

#include "app/charts/draw_shape.h"

#include <vector>

class XDrawPeriod : public XDraw {
public:
    int GetType() const override { return 19; }
    void Reset() override;
    // On a handle, else a miss.
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    CFont* font = nullptr;  // chart font 12 when none is given
    XDrawPen pen;
    int top = 0, bottom = 0;
    std::vector<int> lineXs;
    int period = 0;
    POINT baseStart{}, baseEnd{};
    POINT handle1{}, handle2{};
};

class XDrawFibonacci : public XDraw {
public:
    int GetType() const override { return 21; }
    void Reset() override;
    // On the handle, else on a line, else a miss.
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    CFont* font = nullptr;  // chart font 12 when none is given
    XDrawPen pen{kNoColor, 1, PS_SOLID};
    int top = 0, bottom = 0;
    std::vector<int> lineXs;
    std::vector<int> labels;  // the bar offset of each line
    POINT handle1{};
};
