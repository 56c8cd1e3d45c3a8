/*
 * Finds pictures by name and places them around a point.
 */
#include "app/charts/study_pictures.h"

#include "app/charts/chart_image.h"
#include "base/common/xpath.h"
#include "platform/image/ximage.h"
#include "platform/winui/dc.h"

CxImage* XStudyPicture(const std::string& name) { return XGetImage(XPath::GetResPath() + "/study/" + name); }

bool XDrawPictureCentred(CDC* dc, CxImage* picture, POINT centre, RECT* box) {
    if (!picture || !picture->IsValid()) return false;
    const int w = static_cast<int>(picture->GetWidth()), h = static_cast<int>(picture->GetHeight());
    // Adding the full width after halving keeps odd sizes whole: 15 wide at 100 spans 93 to 108.
    const RECT r{centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w, centre.y - h / 2 + h};
    // Without a dc the box is still worked out.
    if (dc) picture->Draw(dc->GetSafeHdc(), r.left, r.top);
    if (box) *box = r;
    return true;
}
