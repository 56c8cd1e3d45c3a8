// CSGifPicture: an animated GIF in a dialog's picture control (a control of the animated
// picture class, taken over with SubclassDlgItem). Loading shows the first frame; drawing starts
// the animation, which runs until it is stopped.
#pragma once

#include "platform/winui/commonctrls.h"

class CSGifPicture : public CAnimatedPicture {
    DECLARE_DYNAMIC(CSGifPicture)

public:
    // Reads the picture from a file; false when it cannot be read, leaving the control empty.
    bool Load(const CString& path);
    // Starts the animation; nothing without a picture.
    void Draw();
    void Stop() { CAnimatedPicture::Stop(); }
    bool IsRunning() const { return IsPlaying() != FALSE; }
};
