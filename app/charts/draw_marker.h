// The rise and fall markers: a small picture in a 10 x 10 box around the anchor.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawRiseFallMaker : public XDraw {
public:
    int GetType() const override { return 22; }
    void Reset() override { box = RECT{}; }
    // Inside the box, else a miss.
    int HitTest(POINT point) const override;
    // The study picture drawicon_1.png (rise) or drawicon_2.png (fall) stretched into the box;
    // nothing when it cannot be loaded.
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    RECT box{};
    bool rise = true;
    POINT anchor{};
};
