// A box shaded with a colour at a constant opacity.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawTransparentRect : public XDraw {
public:
    static constexpr int kDefaultAlpha = 125;

    int GetType() const override { return 17; }
    void Reset() override;
    int HitTest(POINT point) const override;
    // Blended over the box; a box with no width or height becomes a line in the colour darkened
    // by the opacity.
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    COLORREF color = kNoColor;
    int alpha = kDefaultAlpha;  // 0 to 255
    RECT box{};
};
