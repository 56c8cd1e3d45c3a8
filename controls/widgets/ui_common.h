// What the controls share: the library's default font, and the premultiplication and centred
// drawing of images loaded from files.
#pragma once

#include "platform/winui/winui.h"

class CImage;

// Registers a window class of the library's controls unless it is registered already (arrow
// cursor, the default window procedure); throws the framework's resource exception when it
// cannot be registered.
void RegisterControlClass(LPCTSTR name, UINT style, HBRUSH background);

// The library's shared font: "宋体", character set 134, 12 pixels high and 6 wide. It lives as
// long as the process; callers select it and never delete it.
CFont* GetUiDefaultFont();

// Multiplies every colour byte of a 32-bit image by its pixel's alpha, as drawing with per-pixel
// alpha expects of pixels loaded straight from a file. Images of other depths are left alone.
void PremultiplyImageAlpha(CImage& image);

// Draws one frame of an image (the columns from `frame_left`, `frame_width` wide, over the
// image's height) at its own size, centred in `rect`.
void DrawImageCentered(CDC* dc, const CImage& image, const CRect& rect, int frame_left, int frame_width);
