// The program's bitmap resources are pictures of the installation (Sys/Res/Bitmap/<id>.png):
// 137 the diary tree's images (16 pixels each), 222 the check-box states of check-box trees
// (13 pixels each: none, unchecked, checked, partly checked); white is their transparent colour.
#pragma once

namespace velmor {

// Makes LoadBitmap of each id read its picture from the current installation folder.
void RegisterShippedBitmaps();

}  // namespace velmor
