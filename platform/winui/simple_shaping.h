// Internal to the GUI layer: texts shaped without a layout. Laying a text out with Qt costs
// several microseconds, and a page of a quote list shows hundreds of texts not drawn before:
// codes, prices, volumes and names, of digits, signs and Chinese characters that a font sets one
// after the other at their own advances. For such characters the font's glyph and advance are
// found once from Qt's layout of the character alone, and each pair of them once from Qt's
// layout of the two (a pair that kerns or joins is left to the layout). A text whose characters
// and neighbouring pairs all passed is put together from them, as Qt's layout places it.
#pragma once

#include "platform/winui/text_shaping.h"

#include <QFont>
#include <QRawFont>
#include <QString>

#include <deque>
#include <unordered_map>
#include <vector>

namespace qen::winui {

class SimpleShaper {
public:
    explicit SimpleShaper(const QFont& font) : font_(font) {}
    // Shapes the text into `out` (its glyphs, advance, ink, drawable), or returns false where the text
    // must be laid out by Qt. `ink_margin` widens the ink box as the layout's shaping does.
    bool shape(const QString& text, int ink_margin, ShapedText& out);

private:
    struct Glyph {
        bool simple = false;
        int font = -1;  // in fonts_
        quint32 index = 0;
        qreal advance = 0;
        QRectF bounds;  // the outline box, relative to the glyph's place
    };
    const Glyph& glyph(char16_t c);
    bool pair_sits_apart(char16_t a, char16_t b);

    QFont font_;
    std::vector<QRawFont> fonts_;
    std::deque<QGlyphRun> templates_;  // a run of each font, as Qt's layout gives it; they stay in place
    std::unordered_map<char16_t, Glyph> glyphs_;
    std::unordered_map<uint32_t, bool> pairs_;
};

}  // namespace qen::winui
