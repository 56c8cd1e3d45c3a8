// Bitmaps drawn through monochrome masks: a mask made from a bitmap's colour key, the three-blit
// drawing through it, and a bitmap drawn with its top-left pixel's colour left out.
#pragma once

#include "platform/winui/winui.h"

// The colour of the bitmap's top-left pixel (CLR_INVALID for an empty bitmap).
COLORREF TopLeftColor(CBitmap& bitmap);

// Makes `mask` a monochrome bitmap of the bitmap's size: 1 (transparent) where the bitmap's
// pixel has the colour `key`, 0 (opaque) elsewhere; all opaque when `key` is CLR_INVALID. FALSE,
// and no mask, for a bitmap without a handle or size.
BOOL CreateColorMask(CBitmap& bitmap, COLORREF key, CBitmap& mask);

// Stretches the source rectangle of `src` to the destination rectangle where the mask (read at
// the source rectangle) is 0 and leaves the destination unchanged where it is 1. The source's
// transparent pixels need not be black.
void DrawThroughMask(CDC* dest, const CRect& dest_rect, CDC* src, const CRect& src_rect, CBitmap& mask);

// Draws the bitmap at its own size at (x, y), leaving out the pixels of its top-left pixel's colour.
void DrawTransparentBitmap(CDC* dc, CBitmap& bitmap, int x, int y);
