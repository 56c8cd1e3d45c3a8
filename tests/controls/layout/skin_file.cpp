/*
 * Builds uncompressed 24-bit bitmaps in memory from a function that gives each pixel's colour,
 * then writes them out in one go. WriteSkin feeds that writer with SkinColour, which turns column,
 * row and line into a colour of their own, so a test can tell from one pixel what was drawn.
 */
#include "skin_file.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace layout_test {
namespace {
// Bitmap fields are stored low byte first, whatever the machine's own order.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v)), out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF), put16(out, v >> 16);
}
}  // namespace

COLORREF SkinColour(int column, int row, int line) {
    // The largest values are 210, 210 and 235, so no channel overflows and none equals the
    // transparent white.
    return RGB(30 + 45 * column, 30 + 60 * row, 10 + 15 * line);
}

bool IsGripEdge(int x, int y, int cell) {
    const int edge = cell / 4;
    return x < edge || y < edge || x >= cell - edge || y >= cell - edge;
}

bool WriteSkin(const std::string& path, int cell, bool lines_along_y) {
    return WriteBitmapFile(path, cell * 5, cell * 4, [&](int x, int y) {
        const int column = x / cell, row = y / cell, cx = x % cell, cy = y % cell;
        if (column == 4 && IsGripEdge(cx, cy, cell)) return RGB(255, 255, 255);
        return SkinColour(column, row, lines_along_y ? cy : cx);
    });
}

bool WriteBitmapFile(const std::string& path, int width, int height, const std::function<COLORREF(int, int)>& pixel) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t size = stride * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.push_back('B'), out.push_back('M');
    // The pixels start after the file header of 14 bytes and the info header of 40.
    put32(out, 54 + size), put32(out, 0), put32(out, 54);
    put32(out, 40), put32(out, static_cast<uint32_t>(width)), put32(out, static_cast<uint32_t>(height));
    put16(out, 1), put16(out, 24), put32(out, 0), put32(out, size), put32(out, 2835), put32(out, 2835);
    put32(out, 0), put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        const size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixel(x, y);
            out.push_back(GetBValue(c)), out.push_back(GetGValue(c)), out.push_back(GetRValue(c));
        }
        out.resize(start + stride, 0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace layout_test
