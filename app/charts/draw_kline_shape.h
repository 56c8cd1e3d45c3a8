// The candles or bars of a K-line: per bar the high and low pixels, the body box, the direction
// and an optional colour that overrides the one of the direction.
#pragma once

#include "app/charts/draw_shape.h"

#include <cstdint>

class XDrawKLine : public XDraw {
public:
    enum Mode { kHollowCandles = 0, kSolidCandles = 1, kBars = 2, kHidden = 3 };
    struct Shadow {
        int high;  // y of the high
        int low;   // y of the low
    };

    int GetType() const override { return 3; }
    // Empties the bars; colours and mode stay.
    void Reset() override;
    // The last bar whose body starts at or left of the point, within 10 pixels above its high or
    // below its low.
    int HitTest(POINT point) const override;
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    void Add(Shadow shadow, const RECT& body, int direction, COLORREF color);
    bool Empty() const { return bodies.empty(); }

    int mode = kHollowCandles;
    COLORREF riseColor = kNoColor, fallColor = kNoColor, flatColor = kNoColor;
    std::vector<Shadow> shadows;
    std::vector<RECT> bodies;
    std::vector<int8_t> directions;  // > 0 rise, < 0 fall, 0 flat
    std::vector<COLORREF> colors;    // kNoColor: by direction
};
