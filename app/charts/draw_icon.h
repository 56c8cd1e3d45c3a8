// A picture centred in a box.
#pragma once

#include "app/charts/draw_shape.h"

class CxImage;

class XDrawIcon : public XDraw {
public:
    int GetType() const override { return 13; }
    // Empties the box and forgets the picture.
    void Reset() override;
    // Inside the box.
    int HitTest(POINT point) const override;
    // The picture at its own size, centred in the box; nothing when it is not valid.
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    RECT box{};
    CxImage* picture = nullptr;  // from the picture cache, not owned
};
