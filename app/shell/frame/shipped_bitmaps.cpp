/*
 * Ties four bitmap resource ids to picture files under the resource path: 137, for example, is
 * read from Bitmap/137.png.
 */
#include "app/shell/frame/shipped_bitmaps.h"

#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "platform/winui/resource.h"

#include <string>

namespace velmor {

void RegisterShippedBitmaps()
{
    for (const UINT id : {137u, 152u, 175u, 222u})
        RegisterBitmapResource(id, XStr::ASC2UNC(XPath::GetResPath() + "/Bitmap/" + std::to_string(id) + ".png").GetString());
}

}  // namespace velmor
