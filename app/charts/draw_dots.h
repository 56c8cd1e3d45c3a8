// Marks at points: crosses, single pixels, a circle picture, or up and down pictures chosen by
// each point's value (scatters).
#pragma once

#include "app/charts/draw_shape.h"

#include <cstdint>
#include <string>

// The base of the four kinds; it draws nothing itself.
class XDrawDot : public XDraw {
public:
    int GetType() const override { return 0; }
    void Reset() override;
    // Near any of the points.
    int HitTest(POINT point) const override;
    void DrawSelection(CDC* dc, POINT origin) override;

    std::vector<POINT> points;
    std::vector<int32_t> values;
    std::vector<RECT> pictureBoxes;  // the pictures of the last paint
    COLORREF color = kNoColor;
};

class XDrawCrossDot : public XDrawDot {
public:
    int GetType() const override { return 14; }
    // A 7 x 7 diagonal cross at each point.
    void Draw(CDC* dc) override;
};

class XDrawCricleDot : public XDrawDot {
public:
    int GetType() const override { return 15; }
    // The circle picture centred on each point.
    void Draw(CDC* dc) override;
};

class XDrawPointDot : public XDrawDot {
public:
    int GetType() const override { return 16; }
    // One pixel at each point.
    void Draw(CDC* dc) override;
};

class XDrawStarDot : public XDrawDot {
public:
    static constexpr int32_t kUp = 255;       // red: the up picture
    static constexpr int32_t kDown = 65280;   // green: the down picture

    int GetType() const override { return 26; }
    void Reset() override;
    // The up or down picture centred on each point whose value names one; other points are left
    // out. The boxes drawn are kept.
    void Draw(CDC* dc) override;

    // The scatter's symbols behind the points, in the same order.
    std::vector<int> ids;
    std::vector<std::string> names;
};
