// The pixels of an X display's screen, read as the user sees them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct screen_picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// The whole screen of the display; empty when it cannot be read.
screen_picture grab_screen(const std::string& display);

}  // namespace desktop
