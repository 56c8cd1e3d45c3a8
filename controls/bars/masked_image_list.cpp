/*
 * Loads equal slices of one bitmap into a fresh masked image list and leaves no half-built list
 * behind on failure.
 */
#include "controls/bars/masked_image_list.h"

namespace {
UINT color_flag(int bits_per_pixel) {
    if (bits_per_pixel >= 32) return ILC_COLOR32;
    if (bits_per_pixel >= 24) return ILC_COLOR24;
    if (bits_per_pixel >= 16) return ILC_COLOR16;
    if (bits_per_pixel >= 8) return ILC_COLOR8;
    return ILC_COLOR4;
}
}  // namespace

BOOL BuildMaskedImageList(CImageList& list, CBitmap* bitmap, int count, int grow, CSize* image_size) {
    list.DeleteImageList();
    BITMAP bm{};
    if (!bitmap || !bitmap->m_hObject || !bitmap->GetBitmap(&bm) || count <= 0) return FALSE;
    // Integer division ignores leftover columns: 100 pixels with a count of 3 give 33-pixel
    // images. A bitmap narrower than the count gives width 0, refused below.
    const CSize size(bm.bmWidth / count, bm.bmHeight);
    if (size.cx <= 0 || size.cy <= 0 || !list.Create(size.cx, size.cy, ILC_MASK | color_flag(bm.bmBitsPixel), count, grow) ||
        list.Add(bitmap, CLR_DEFAULT) < 0) {
        list.DeleteImageList();
        return FALSE;
    }
    if (image_size) *image_size = size;
    return TRUE;
}
