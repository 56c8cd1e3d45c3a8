/*
 * Draws the line through the base class, then writes the label into its own box, so an empty box
 * leaves a bare line.
 */
#include "app/charts/draw_hor_line_text.h"

#include "app/charts/shape_text.h"

namespace {
constexpr int kFallbackFont = 12;
}  // namespace

void XDrawHorLineText::Reset() {
    XDrawLine::Reset();
    font = nullptr;
    labelBox = RECT{};
    label.Empty();
}

void XDrawHorLineText::Draw(CDC* dc) {
    XDrawLine::Draw(dc);
    if (!dc || CRect(labelBox).IsRectEmpty()) return;
    XShapeText text(dc, ShapeFont(font, kFallbackFont), pen.color);
    DrawShapeLabel(dc, label, labelBox, DT_VCENTER);
}
