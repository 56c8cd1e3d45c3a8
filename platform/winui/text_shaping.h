// Internal to the GUI layer: texts shaped once and kept. Measuring and drawing a text both need
// Qt to shape it (find its glyphs and their places), and the program measures and draws the same
// short texts over and over (a quote list repaints the same cells at every scroll). The glyphs
// of a text in a font are kept here, so that a text is shaped once while it is in use.
#pragma once

#include "platform/winui/gdi_impl.h"

#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace qen::winui {

// A text's glyph coverage (0-255 a pixel) over a box placed relative to the start of its
// baseline. Glyphs whose inked pixels overlap sit in different layers, drawn one after the other
// in the order of the text, as Qt blends them glyph by glyph.
struct CoverageLayer {
    QRect box;
    std::vector<uint8_t> alpha;  // box.width() a row
};

struct ShapedText {
    int advance = 0;          // the same as QFontMetrics::horizontalAdvance of the text
    QList<QGlyphRun> runs;    // one per font used; places relative to the start of the baseline
    QRect ink;                // holds every pixel the glyphs may touch, relative to that point
    // Whether Qt's own text drawing gives the same pixels as the kept glyphs. It does not always
    // for a text that takes glyphs from several fonts: it places the later fonts' glyphs by
    // adding up advances in its own rounding.
    bool drawable = false;
    // Kept from the text's second drawing on (one drawn once is not worth keeping):
    // text_coverage.h.
    mutable int draws = 0;
    mutable int8_t coverage_state = 0;  // 0 not kept yet, 1 kept, -1 the text is drawn by Qt only
    mutable std::vector<CoverageLayer> coverage;
};

// The text shaped in the font, or null where texts are not kept: away from the GUI thread (the
// font machinery is per thread). The pointer serves until the next call.
const ShapedText* shaped_text(const FontData& font, const QString& text);

// Whether the font's texts may be drawn from their kept glyphs: underlines and strike-outs come
// only with Qt's own text drawing.
bool draws_from_glyphs(const FontData& font);

// Whether texts of the font blend from their kept coverage into the same pixels as Qt draws
// them: 0 not known yet, 1 they do, -1 they do not (Qt's drawing then stays in use). Null away
// from the GUI thread.
int8_t* coverage_verdict(const FontData& font);

// Draws the kept glyphs with the baseline starting at `origin`, in the painter's pen colour.
void draw_shaped(QPainter& p, QPoint origin, const ShapedText& text);

}  // namespace qen::winui
