// Symbol fonts drawn as shapes: the desktop has no "Marlett", so the glyphs that the controls
// write in it (the cross of a close button) are drawn here, each in a square cell as wide as
// the font's em.
#include "platform/winui/dc_impl.h"

#include <algorithm>
#include <cwctype>

namespace qen::winui {
namespace {
// The close cross: two diagonals of a square inset by a fifth of the em, two pixels thick at
// the usual 10-pixel em.
void draw_cross(QPainter& p, int left, int top, int em, const QColor& color) {
    const int inset = std::max(1, em / 5);
    const int n = std::max(1, em - 2 * inset);
    const int stroke = std::max(1, (em + 4) / 7);
    const int l = left + inset, t = top + inset;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < stroke; ++k) {
            p.fillRect(l + std::min(i + k, n - 1), t + i, 1, 1, color);
            p.fillRect(l + std::max(n - 1 - i - k, 0), t + i, 1, 1, color);
        }
}
}  // namespace

bool is_glyph_font(const LOGFONT& lf) {
    static constexpr wchar_t kMarlett[] = L"marlett";
    for (size_t i = 0; i < sizeof(kMarlett) / sizeof(wchar_t); ++i)
        if (static_cast<wchar_t>(std::towlower(static_cast<wint_t>(lf.lfFaceName[i]))) != kMarlett[i]) return false;
    return true;
}

int glyph_em(const FontData& font) { return std::max(1, font.font.pixelSize()); }

void draw_glyph_run(QPainter& p, int x, int y, int em, const QString& text, const QColor& color) {
    p.setRenderHint(QPainter::Antialiasing, false);
    for (qsizetype i = 0; i < text.size(); ++i, x += em) {
        switch (text[i].unicode()) {
            case u'r': draw_cross(p, x, y, em, color); break;
            default: break;  // a glyph no control uses is left blank
        }
    }
}

}  // namespace qen::winui
