// Image lists cut from one bitmap for the tool bar and its lite buttons.
#pragma once

#include "platform/winui/imagelist.h"

// Rebuilds `list` from `bitmap` cut into `count` images side by side: masked (the top-left
// pixel's colour is transparent), in the bitmap's colour depth, `count` images to start with
// and growing by `grow`. FALSE, with the list deleted, when the bitmap is missing or unreadable
// or the list cannot be built; `image_size` gets the images' size on success.
BOOL BuildMaskedImageList(CImageList& list, CBitmap* bitmap, int count, int grow, CSize* image_size = nullptr);
