/*
 * Stretches one of two study pictures into the box and hit-tests that same box.
 */
#include "app/charts/draw_marker.h"

#include "app/charts/draw_geometry.h"
#include "app/charts/study_pictures.h"
#include "platform/image/ximage.h"

int XDrawRiseFallMaker::HitTest(POINT point) const { return CRect(box).PtInRect(point) ? kInside : kMiss; }

void XDrawRiseFallMaker::Draw(CDC* dc) {
    // The picture is looked up at each paint, so a changed rise flag shows at the next one.
    CxImage* picture = XStudyPicture(rise ? "drawicon_1.png" : "drawicon_2.png");
    if (dc && picture && picture->IsValid()) picture->Draw(dc->GetSafeHdc(), box);
}

void XDrawRiseFallMaker::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, {RectCentre(box)});
}
