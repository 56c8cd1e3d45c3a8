#include "app/charts/level_lines.h"

#include "app/charts/draw_geometry.h"
#include "app/charts/shape_text.h"

namespace {
constexpr int kLabelIndent = 10;
constexpr int kLabelHeight = 20;
constexpr int kDotSpacing = 2;
}  // namespace

int LevelY(int base, int span, float ratio) {
    return static_cast<int>(static_cast<float>(span) * ratio + static_cast<float>(base));
}

void DrawDottedLevel(CDC* dc, int left, int right, int y, COLORREF color) {
    DrawDottedLine(dc, POINT{left, y}, POINT{right, y}, color, kDotSpacing);
}

void DrawLevelLabel(CDC* dc, int left, int right, int y, const CString& text) {
    DrawShapeLabel(dc, text, RECT{left + kLabelIndent, y - kLabelHeight, right, y}, DT_BOTTOM);
}
