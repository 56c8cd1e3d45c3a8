// Shaped texts, kept per font on the GUI thread.
#include "platform/winui/text_shaping.h"

#include "platform/winui/kept_texts.h"
#include "platform/winui/simple_shaping.h"

#include <QCoreApplication>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>

#include <memory>
#include <vector>

namespace qen::winui {
namespace {
// Antialiasing and hinting reach a pixel past a glyph's outline box; two keep a safe distance.
constexpr int kInkMargin = 2;

struct Cache {
    QHash<QFont, int> fonts;  // equal fonts made by different font objects share their texts
    std::vector<std::unique_ptr<SimpleShaper>> simple;  // by font key
    KeptTexts texts;
};

Cache* g_cache = nullptr;
// Counts the caches made, so that a font's remembered key is known to belong to this one.
unsigned g_cache_serial = 0;

// The glyphs hold Qt's font engines, which must go before the application object does.
void drop_cache() {
    delete g_cache;
    g_cache = nullptr;
}

Cache* gui_thread_cache() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    if (!g_cache) {
        g_cache = new Cache;
        ++g_cache_serial;
        qAddPostRoutine(drop_cache);
    }
    return g_cache;
}

int font_key(Cache& cache, const FontData& font) {
    if (font.shaping_cache == g_cache_serial) return font.shaping_key;
    auto it = cache.fonts.constFind(font.font);
    if (it == cache.fonts.constEnd()) it = cache.fonts.insert(font.font, static_cast<int>(cache.fonts.size()));
    font.shaping_cache = g_cache_serial;
    font.shaping_key = it.value();
    return it.value();
}

// Texts that one line of a layout shows whole, as a single run of text is drawn. Line breaks
// and the separator that cuts a measured text short are measured and drawn the plain way.
bool one_line(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x9C || u == 0x2028 || u == 0x2029) return false;
    }
    return true;
}

ShapedText shape(SimpleShaper& simple, const QFont& font, const QString& text) {
    ShapedText out;
    if (simple.shape(text, kInkMargin, out)) return out;
    QTextLayout layout(text, font);
    const QTextLine line = lay_out_one_line(layout);
    if (!line.isValid()) return out;
    out.advance = qRound(line.horizontalAdvance());
    const QPointF baseline(line.x(), line.y() + line.ascent());
    QRectF ink;
    out.runs = layout.glyphRuns();
    for (QGlyphRun& run : out.runs) {
        QList<QPointF> places = run.positions();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QRawFont raw = run.rawFont();
        for (qsizetype i = 0; i < places.size(); ++i) {
            places[i] -= baseline;
            if (i < glyphs.size()) ink |= raw.boundingRect(glyphs[i]).translated(places[i]);
        }
        run.setPositions(places);
    }
    out.drawable = out.runs.size() <= 1;
    if (!ink.isEmpty()) out.ink = ink.toAlignedRect().adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
    return out;
}
}  // namespace

const ShapedText* shaped_text(const FontData& font, const QString& text) {
    Cache* cache = gui_thread_cache();
    if (!cache || !one_line(text)) return nullptr;
    TextKey key(font_key(*cache, font), text);
    if (ShapedText* kept = cache->texts.use(key)) return kept;
    const auto at = static_cast<size_t>(key.font);
    if (cache->simple.size() <= at) cache->simple.resize(at + 1);
    if (!cache->simple[at]) cache->simple[at] = std::make_unique<SimpleShaper>(font.font);
    ShapedText& made = cache->texts.add(std::move(key));
    made = shape(*cache->simple[at], font.font, text);
    return &made;
}

bool draws_from_glyphs(const FontData& font) {
    return !font.font.underline() && !font.font.strikeOut() && !font.font.overline();
}

const QList<QGlyphRun>& runs_of(const ShapedText& text) {
    if (text.held_font && text.runs.isEmpty()) {
        QList<quint32> indexes(text.held_indexes, text.held_indexes + text.held_count);
        QList<QPointF> places;
        places.reserve(text.held_count);
        for (int i = 0; i < text.held_count; ++i) places.push_back(QPointF(text.held_places[i], 0));
        QGlyphRun run = *text.held_font;
        run.setGlyphIndexes(indexes);
        run.setPositions(places);
        text.runs = {run};
    }
    return text.runs;
}

void draw_shaped(QPainter& p, QPoint origin, const ShapedText& text) {
    for (const QGlyphRun& run : runs_of(text)) p.drawGlyphRun(origin, run);
}

QTextLine lay_out_one_line(QTextLayout& layout) {
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

}  // namespace qen::winui
