// Texts put together from their characters' glyphs, each character and pair checked once
// against Qt's layout.
#include "platform/winui/simple_shaping.h"

#include <QTextLayout>

namespace qen::winui {
namespace {
// Pairs known of one font before they are forgotten and found again (names of a whole market
// hold some tens of thousands).
constexpr size_t kMostPairs = size_t{1} << 18;

// Digits, the ASCII signs and the Chinese characters: set one after the other by the fonts in use.
// Letters (ligatures and contextual forms over longer runs) and spaces (a line's trailing
// spaces) stay with the layout.
bool may_be_simple(char16_t c) {
    if (c >= u'0' && c <= u'9') return true;
    if (c > u' ' && c < 0x7F) return !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
    return c >= 0x4E00 && c <= 0x9FFF;
}

// Qt's layout of a text as one line: its runs with places relative to the start of the
// baseline, and its advance.
struct Laid {
    QList<QGlyphRun> runs;
    qreal advance = 0;
    bool valid = false;
};

Laid lay_out(const QFont& font, const QString& text) {
    Laid out;
    QTextLayout layout(text, font);
    const QTextLine line = lay_out_one_line(layout);
    if (!line.isValid()) return out;
    out.valid = true;
    out.advance = line.horizontalAdvance();
    const QPointF baseline(line.x(), line.y() + line.ascent());
    out.runs = layout.glyphRuns();
    for (QGlyphRun& run : out.runs) {
        QList<QPointF> places = run.positions();
        for (QPointF& p : places) p -= baseline;
        run.setPositions(places);
    }
    return out;
}
}  // namespace

const SimpleShaper::Glyph& SimpleShaper::glyph(char16_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (may_be_simple(c)) {
        const Laid laid = lay_out(font_, QString(QChar(c)));
        if (laid.valid && laid.runs.size() == 1 && laid.runs[0].glyphIndexes().size() == 1 &&
            laid.runs[0].positions().size() == 1 && laid.runs[0].positions()[0] == QPointF(0, 0)) {
            const QGlyphRun& run = laid.runs[0];
            const QRawFont raw = run.rawFont();
            size_t f = 0;
            while (f < fonts_.size() && !(fonts_[f] == raw)) ++f;
            if (f == fonts_.size()) {
                fonts_.push_back(raw);
                templates_.push_back(run);
            }
            g.simple = true;
            g.font = static_cast<int>(f);
            g.index = run.glyphIndexes()[0];
            g.advance = laid.advance;
            g.bounds = raw.boundingRect(g.index);
        }
    }
    return glyphs_.emplace(c, g).first->second;
}

bool SimpleShaper::pair_sits_apart(char16_t a, char16_t b) {
    const uint32_t key = (static_cast<uint32_t>(a) << 16) | b;
    auto it = pairs_.find(key);
    if (it != pairs_.end()) return it->second;
    const Glyph ga = glyph(a), gb = glyph(b);
    bool apart = false;
    if (ga.simple && gb.simple && ga.font == gb.font) {
        const QChar both[] = {QChar(a), QChar(b)};
        const Laid laid = lay_out(font_, QString(both, 2));
        if (laid.valid && laid.runs.size() == 1) {
            const QGlyphRun& run = laid.runs[0];
            apart = run.rawFont() == fonts_[static_cast<size_t>(ga.font)] &&
                    run.glyphIndexes() == QList<quint32>{ga.index, gb.index} &&
                    run.positions() == QList<QPointF>{QPointF(0, 0), QPointF(ga.advance, 0)} &&
                    laid.advance == ga.advance + gb.advance;
        }
    }
    if (pairs_.size() >= kMostPairs) pairs_.clear();
    pairs_.emplace(key, apart);
    return apart;
}

bool SimpleShaper::shape(const QString& text, int ink_margin, ShapedText& out) {
    if (text.isEmpty()) return false;
    const bool held = text.size() <= ShapedText::kHeldGlyphs;
    QList<quint32> indexes;
    QList<QPointF> places;
    if (!held) {
        indexes.reserve(text.size());
        places.reserve(text.size());
    }
    QRectF ink;
    qreal x = 0;
    int font = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const Glyph& g = glyph(c);
        // A pair sits apart only in one font: the whole text is in the first one's.
        if (!g.simple || (i > 0 && !pair_sits_apart(text[i - 1].unicode(), c))) return false;
        font = g.font;
        if (held) {
            out.held_indexes[i] = g.index;
            out.held_places[i] = x;
        } else {
            indexes.push_back(g.index);
            places.push_back(QPointF(x, 0));
        }
        ink |= g.bounds.translated(x, 0);
        x += g.advance;
    }
    const QGlyphRun& font_run = templates_[static_cast<size_t>(font)];
    if (held) {
        out.held_font = &font_run;
        out.held_count = static_cast<int>(text.size());
    } else {
        QGlyphRun run = font_run;
        run.setGlyphIndexes(indexes);
        run.setPositions(places);
        out.runs = {run};
    }
    out.advance = qRound(x);
    out.drawable = true;
    if (!ink.isEmpty()) out.ink = ink.toAlignedRect().adjusted(-ink_margin, -ink_margin, ink_margin, ink_margin);
    return true;
}

}  // namespace qen::winui
