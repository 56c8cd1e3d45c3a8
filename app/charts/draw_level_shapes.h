// Level lines between a base line and a 100 % line: the golden section (with prices) and the
// percent lines. Both reach from the left end to the right end the builder chose.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawLevelLines : public XDraw {
public:
    void Reset() override;
    // On a handle, else on the base or the 100 % line, else a miss.
    int HitTest(POINT point) const override;
    void DrawSelection(CDC* dc, POINT origin) override;

    CFont* font = nullptr;  // chart font 12 when none is given
    XDrawPen pen;
    POINT baseStart{}, baseEnd{};
    POINT topStart{}, topEnd{};  // the 100 % line
    POINT handle1{}, handle2{};

protected:
    // The base and 100 % lines with the pen.
    void DrawEdges(CDC* dc) const;
    // The dotted level at the ratio of the way from the base line to the 100 % line, and its
    // label; the font and colour are set by the caller.
    void DrawLevel(CDC* dc, float ratio, const CString& label) const;
};

class XDrawGoldenSection : public XDrawLevelLines {
public:
    int GetType() const override { return 18; }
    // Also the two prices; the digits stay.
    void Reset() override;
    // Both lines with their prices, then the levels 23.6 % to 261.8 % with theirs.
    void Draw(CDC* dc) override;

    float basePrice = 0;
    float topPrice = 0;
    int digits = 2;
};

class XDrawPercent : public XDrawLevelLines {
public:
    int GetType() const override { return 20; }
    // Both lines unlabelled, then the 25 %, 33 % and 50 % levels.
    void Draw(CDC* dc) override;
};
