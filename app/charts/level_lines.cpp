#include "app/charts/level_lines.h"

#include "app/charts/draw_geometry.h"
#include "app/charts/shape_text.h"

#include <algorithm>

namespace {
constexpr int kLabelIndent = 10;
constexpr int kLabelHeight = 20;
constexpr int kDotSpacing = 2;
}  // namespace

int LevelY(int base, int span, float ratio) {
    return static_cast<int>(static_cast<float>(span) * ratio + static_cast<float>(base));
}

void DrawDottedLevel(CDC* dc, int left, int right, int y, COLORREF color) {
    if (!dc) return;
    // Levels often reach far beyond the chart (a golden section's 261.8 %): dots the clip would
    // drop are not set at all. The dots that remain keep their places (every second pixel from
    // the left end), the right end stays out.
    CRect clip;
    if (left <= right && dc->GetClipBox(&clip) != ERROR) {
        if (y < clip.top || y >= clip.bottom) return;
        if (left < clip.left) left += (clip.left - left + kDotSpacing - 1) / kDotSpacing * kDotSpacing;
        right = std::min(right, static_cast<int>(clip.right));
        if (left >= right) return;
    }
    DrawDottedLine(dc, POINT{left, y}, POINT{right, y}, color, kDotSpacing);
}

void DrawLevelLabel(CDC* dc, int left, int right, int y, const CString& text) {
    DrawShapeLabel(dc, text, RECT{left + kLabelIndent, y - kLabelHeight, right, y}, DT_BOTTOM);
}
