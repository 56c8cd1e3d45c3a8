// Scroll bar skins made by the tests: 5 x 4 cells whose every pixel line tells which cell and
// which line of it was drawn, written as a 24-bit bitmap file.
#pragma once

#include "platform/win/win.h"

#include <functional>
#include <string>

namespace layout_test {

// The colour of line `line` of the cell in skin column `column` and state row `row`. The grip
// column is white (transparent) round a coloured middle.
COLORREF SkinColour(int column, int row, int line);
bool IsGripEdge(int x, int y, int cell);

// Writes a skin of cells `cell` pixels square, lines running along y (vertical bars) or x.
bool WriteSkin(const std::string& path, int cell, bool lines_along_y = true);
// Writes any 24-bit picture of the given size.
bool WriteBitmapFile(const std::string& path, int width, int height, const std::function<COLORREF(int x, int y)>& pixel);

}  // namespace layout_test
