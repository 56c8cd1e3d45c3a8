// Kept out of the unity batches: Xlib's macros (None, Bool, Status) would reach the tests.
#include "tests/app/journeys/desktop/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desktop {

// Opens a connection of its own for each grab, copies the root window's image into the picture row
// by row, and closes the connection again, so calls share no state.
screen_picture grab_screen(const std::string& display)
{
    screen_picture p;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return p;
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a{};
    XGetWindowAttributes(d, root, &a);
    // The size is set only once there is an image, so a null one leaves the picture 0 by 0.
    if (XImage* image = XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap)) {
        p.width = a.width;
        p.height = a.height;
        p.pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
        // XGetPixel copes with the image's byte order; the mask drops what lies above 24 bits, so
        // 0xFF102030 is kept as 0x102030.
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                p.pixels[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)] =
                    static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return p;
}

}  // namespace desktop
