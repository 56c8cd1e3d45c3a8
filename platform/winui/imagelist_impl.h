// Internal to the GUI layer: the pictures behind image list and icon handles.
#pragma once

#include "platform/winui/imagelist.h"

#include <QImage>

namespace qen::winui {

// One image of the list, with its transparency; null for a bad handle or index.
QImage image_list_image(HIMAGELIST list, int index);
QSize image_list_size(HIMAGELIST list);
QImage icon_image(HICON icon);
HICON icon_from_image(const QImage& image);

}  // namespace qen::winui
