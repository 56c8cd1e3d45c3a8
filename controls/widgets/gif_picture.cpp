/*
 * Unloads the picture after a failed load and plays only when there are frames.
 */
#include "controls/widgets/gif_picture.h"

IMPLEMENT_DYNAMIC(CSGifPicture, CAnimatedPicture)

bool CSGifPicture::Load(const CString& path)
{
    if (CAnimatedPicture::Load(path.GetString())) return true;
    UnLoad();
    return false;
}

void CSGifPicture::Draw()
{
    if (GetFrameCount() > 0) Play();
}
