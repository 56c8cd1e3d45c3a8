// A text note: the user's text (possibly several lines) with its top-left corner at the anchor,
// in its own colour and font height.
#pragma once

#include "app/charts/draw_shape.h"

class XDrawText : public XDraw {
public:
    static constexpr int kMaxLength = 1024;

    int GetType() const override { return 23; }
    void Reset() override { handle = POINT{}; }
    // Inside the box, else a miss.
    int HitTest(POINT point) const override;
    // The box is fitted to the text (one line of font height per line of text) and the text
    // drawn into it.
    void Draw(CDC* dc) override;
    void DrawSelection(CDC* dc, POINT origin) override;

    COLORREF color = kNoColor;
    int fontHeight = 12;
    CString text;
    POINT topLeft{};
    POINT handle{};
    RECT box{};
};

// The font of a note: "宋体" of that height, normal weight, made for one draw.
void MakeNoteFont(CFont& font, int height);
