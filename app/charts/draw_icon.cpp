/*
 * Paints a borrowed picture about the centre of its box and hit-tests the whole box, so clicks
 * count even where the picture does not reach.
 */
#include "app/charts/draw_icon.h"

#include "app/charts/draw_geometry.h"
#include "app/charts/study_pictures.h"

void XDrawIcon::Reset() {
    box = RECT{};
    picture = nullptr;
}

int XDrawIcon::HitTest(POINT point) const { return CRect(box).PtInRect(point) ? kInside : kMiss; }

void XDrawIcon::Draw(CDC* dc) {
    if (dc) XDrawPictureCentred(dc, picture, RectCentre(box), nullptr);
}

void XDrawIcon::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, {RectCentre(box)});
}
