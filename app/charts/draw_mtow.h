// Two boxes per bar, each in its colour: the rising and the falling part of a tower K-line. A box
// with a negative top or bottom is absent.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawMTOW : public XDraw {
public:
    int GetType() const override { return 4; }
    void Reset() override;
    // In the first or second box of the bar under the point.
    int HitTest(POINT point) const override;
    // Nothing unless both lists hold the same number of boxes.
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;
    virtual void DrawBox(CDC* dc, const RECT& box);

    bool Consistent() const { return !first.empty() && first.size() == second.size(); }

    COLORREF firstColor = kNoColor, secondColor = kNoColor;
    std::vector<RECT> first, second;
};
