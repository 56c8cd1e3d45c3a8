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

class QTextLayout;
class QTextLine;

namespace qen::winui {

struct CoverageSpan;  // text_coverage.cpp

struct ShapedText {
    // The glyphs of a text of one font, held here without allocating (a text laid out by Qt, or
    // one with more glyphs, has only `runs`).
    static constexpr int kHeldGlyphs = 12;
    int advance = 0;          // the same as QFontMetrics::horizontalAdvance of the text
    // One per font used; places relative to the start of the baseline. For held glyphs, made
    // only where Qt must draw them (runs_of).
    mutable QList<QGlyphRun> runs;
    // Held glyphs: their font's run as Qt's layout gives it (kept by the text's shaper), and
    // each glyph's index and place on the baseline.
    const QGlyphRun* held_font = nullptr;
    int held_count = 0;
    quint32 held_indexes[kHeldGlyphs] = {};
    qreal held_places[kHeldGlyphs] = {};
    QRect ink;                // holds every pixel the glyphs may touch, relative to that point
    // Whether Qt's own text drawing gives the same pixels as the kept glyphs. It does not always
    // for a text that takes glyphs from several fonts: it places the later fonts' glyphs by
    // adding up advances in its own rounding.
    bool drawable = false;
    // Its glyphs' kept coverage (text_coverage.h), found at its first drawing: valid while
    // `coverage_serial` is that of the kept glyphs; `blends` false where Qt draws the text. The
    // stretches of inked pixels, relative to the start of the baseline and blended in their order,
    // are held by the store of kept glyphs; `coverage_box` holds them all.
    mutable unsigned coverage_serial = 0;
    mutable bool blends = false;
    mutable uint32_t span_count = 0;
    mutable const CoverageSpan* spans = nullptr;
    mutable QRect coverage_box;
};

// The text shaped in the font, or null where texts are not kept: away from the GUI thread (the
// font machinery is per thread). The pointer serves until the next call.
const ShapedText* shaped_text(const FontData& font, const QString& text);

// Whether the font's texts may be drawn from their kept glyphs: underlines and strike-outs come
// only with Qt's own text drawing.
bool draws_from_glyphs(const FontData& font);

// The text's glyph runs, made from its held glyphs at the first call where it has them.
const QList<QGlyphRun>& runs_of(const ShapedText& text);

// Draws the kept glyphs with the baseline starting at `origin`, in the painter's pen colour.
void draw_shaped(QPainter& p, QPoint origin, const ShapedText& text);

// Lays the layout's text out as one line, in the direction the text itself gives, as the DCs'
// painters draw it; the line is invalid when there is none.
QTextLine lay_out_one_line(QTextLayout& layout);

}  // namespace qen::winui
