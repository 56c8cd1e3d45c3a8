// Glyph coverage taken from Qt's own drawing, and blended as Qt blends a glyph's coverage.
#include "platform/winui/text_coverage.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qen::winui {

// A stretch of inked pixels on one row of a text, relative to the start of its baseline; the
// pixels between stretches are left alone.
struct CoverageSpan {
    int y, x, count;
    const uint8_t* alpha;  // its coverage values
};

namespace {
// The only target kind drawn this way: the window backings and the compatible bitmaps.
constexpr QImage::Format kFormat = QImage::Format_RGB32;
// Antialiasing and hinting reach a pixel past a glyph's outline box; two keep a safe distance.
constexpr int kGlyphMargin = 2;
// Glyph places are kept in Qt's own unit, 1/64 pixel.
constexpr int kPlaceUnits = 64;
// Past this many kept glyph coverages the store starts again (a screen of text holds a few
// hundred).
constexpr size_t kMostGlyphs = 16384;

// A stretch of inked pixels on one row of a glyph, relative to the glyph's pixel place.
struct GlyphSpan {
    int y, x, count;
    size_t at;  // its first coverage value in the glyph's `alpha`
};

// A glyph's coverage at one sub-pixel place, relative to its pixel place.
struct GlyphCoverage {
    QRect box;                       // holds every span
    std::vector<GlyphSpan> spans;
    std::vector<uint8_t> alpha;      // the spans' coverage, one after the other; none is 0
    bool usable = true;              // false: not one grey coverage (a coloured or sub-pixel glyph)
};

// A glyph's kept coverage and its pixel offset from the start of the text's baseline.
struct PlacedGlyph {
    const GlyphCoverage* coverage = nullptr;
    QPoint at;
};

// Memory given out piece after piece and taken back all at once, its blocks kept for the next
// round: the kept texts' stretches cost no allocation of their own, and no freeing.
class Arena {
public:
    // Room for n values of T, or null where the arena is full (or n of them fill more than a block).
    template <typename T>
    T* take(size_t n) {
        static_assert(std::is_trivially_destructible_v<T>);
        return static_cast<T*>(take_bytes(n * sizeof(T), alignof(T)));
    }
    void clear() { in_use_ = 0, used_ = 0; }

private:
    static constexpr size_t kBlock = size_t{1} << 18;
    // A block holds the stretches of about 500 of a quote list's texts: the arena those of more
    // texts than the two generations of kept shapes, so it is seldom taken back.
    static constexpr size_t kMostBlocks = 32;
    void* take_bytes(size_t bytes, size_t align) {
        size_t at = (used_ + align - 1) & ~(align - 1);
        if (in_use_ == 0 || at + bytes > kBlock) {
            if (bytes > kBlock || in_use_ == kMostBlocks) return nullptr;
            if (in_use_ == blocks_.size()) blocks_.emplace_back(new std::byte[kBlock]);
            ++in_use_, at = 0;
        }
        used_ = at + bytes;
        return blocks_[in_use_ - 1].get() + at;
    }
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    size_t in_use_ = 0;  // blocks given out from
    size_t used_ = 0;    // bytes of the last of them
};

struct GlyphKey {
    int font;
    quint32 glyph;
    int fx, fy;  // sub-pixel place
    bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const noexcept {
        return qHashMulti(0, k.font, k.glyph, k.fx, k.fy);
    }
};

struct Store {
    std::unordered_map<GlyphKey, GlyphCoverage, GlyphKeyHash> glyphs;
    QHash<QRawFont, int> fonts;
    // By font: whether blending its glyphs gives Qt's pixels (0 not tried yet, 1 yes, -1 no).
    std::vector<int8_t> verdicts;
    // Changes whenever the texts' stretches are given up: the arena taken back or the glyphs dropped.
    unsigned serial = 0;
    QImage sheet;  // black, the glyphs drawn on it wiped after they are read
    Arena spans;   // the kept texts' stretches
    // The text being resolved: its glyphs, and its rows joined (the stretches' values in `grid`).
    std::vector<PlacedGlyph> placed;
    std::vector<uint8_t> grid;
    std::vector<GlyphSpan> joined;
};

Store* g_store = nullptr;
// Serials go on across stores, so that a text resolved in a store gone is never taken as current.
unsigned g_serial = 0;

// The store holds Qt's font engines, which must go before the application object does.
void drop_store() {
    delete g_store;
    g_store = nullptr;
}

Store* gui_thread_store() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    if (!g_store) {
        g_store = new Store;
        g_store->serial = ++g_serial;
        qAddPostRoutine(drop_store);
    }
    return g_store;
}

// x's four channels times a / 255, rounded as Qt's raster drawing rounds them.
inline uint32_t byte_mul(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// An opaque colour over a pixel at a coverage, as Qt blends one glyph pixel. Qt leaves a pixel of
// coverage 0 and puts the colour at 255; the one formula gives both too, without a branch.
inline void blend_pixel(uint32_t& dst, uint32_t color, uint32_t coverage) {
    dst = byte_mul(color, coverage) + byte_mul(dst, 255 - coverage);
}

#if defined(__SSE2__)
// x times a / 255 in each 16-bit lane, rounded as byte_mul rounds each channel (x * a fits a lane).
inline __m128i lanes_mul(__m128i x, __m128i a) {
    __m128i t = _mm_mullo_epi16(x, a);
    t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(t, 8);
}
#endif

// blend_pixel over n pixels, four and then two at a time where the processor has 16-bit lanes:
// each channel is worked out as blend_pixel works it out (a channel's two products add up to 255
// at most, so nothing carries into the next channel there either).
inline void blend_span(uint32_t* px, int n, uint32_t color, const uint8_t* cov) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
    const __m128i full = _mm_set1_epi16(255);
    for (; n >= 4; n -= 4, px += 4, cov += 4) {
        // The four coverages, each spread over its pixel's four channels.
        uint32_t four;
        std::memcpy(&four, cov, sizeof four);
        __m128i spread = _mm_cvtsi32_si128(static_cast<int>(four));
        spread = _mm_unpacklo_epi8(spread, spread);
        spread = _mm_unpacklo_epi16(spread, spread);
        const __m128i a_lo = _mm_unpacklo_epi8(spread, zero), a_hi = _mm_unpackhi_epi8(spread, zero);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        const __m128i d_lo = _mm_unpacklo_epi8(d, zero), d_hi = _mm_unpackhi_epi8(d, zero);
        const __m128i lo = _mm_add_epi16(lanes_mul(c, a_lo), lanes_mul(d_lo, _mm_sub_epi16(full, a_lo)));
        const __m128i hi = _mm_add_epi16(lanes_mul(c, a_hi), lanes_mul(d_hi, _mm_sub_epi16(full, a_hi)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_packus_epi16(lo, hi));
    }
    for (; n >= 2; n -= 2, px += 2, cov += 2) {
        const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(px)), zero);
        const __m128i a = _mm_set_epi16(cov[1], cov[1], cov[1], cov[1], cov[0], cov[0], cov[0], cov[0]);
        const __m128i sum = _mm_add_epi16(lanes_mul(c, a), lanes_mul(d, _mm_sub_epi16(full, a)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(px), _mm_packus_epi16(sum, sum));
    }
#endif
    for (int i = 0; i < n; ++i) blend_pixel(px[i], color, cov[i]);
}

// The pixels of one cache line.
constexpr int kPixelsALine = 64 / sizeof(uint32_t);

void blend_spans(QImage& image, QPoint origin, const ShapedText& text, QRgb color, const QRect& clip) {
    const QRect box = text.coverage_box.translated(origin);
    if (text.span_count == 0 || !box.intersects(clip)) return;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const uint32_t c = color | 0xff000000u;
    const CoverageSpan* const spans = text.spans;
    const CoverageSpan* const end_of_spans = spans + text.span_count;
    const bool whole = clip.contains(box);
    if (whole) {
        // A text's rows are seldom in the cache (a screen's pixels are more than it holds): asked
        // for all at once, they come in together instead of a row after the other.
        for (const CoverageSpan* span = spans; span != end_of_spans; ++span) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(bits + (origin.y() + span->y) * stride);
            const int first = origin.x() + span->x, last = first + span->count - 1;
            for (int x = first; x < last; x += kPixelsALine) __builtin_prefetch(row + x, 1);
            __builtin_prefetch(row + last, 1);
        }
    }
    for (const CoverageSpan* span = spans; span != end_of_spans; ++span) {
        const int y = origin.y() + span->y;
        int first = origin.x() + span->x, end = first + span->count;
        const uint8_t* cov = span->alpha;
        if (!whole) {
            if (y < clip.top() || y > clip.bottom()) continue;
            const int from = std::max(first, clip.left());
            end = std::min(end, clip.right() + 1);
            cov += from - first;
            first = from;
        }
        auto* row = reinterpret_cast<uint32_t*>(bits + y * stride);
        blend_span(row + first, end - first, c, cov);
    }
}

// The glyph drawn alone in white on black at the sub-pixel place: its coverage is each pixel's
// blue. Its box is drawn inside a ring of pixels that must stay black (nothing is drawn past it).
GlyphCoverage take_coverage(Store& store, const QGlyphRun& run, const QRawFont& raw, quint32 glyph, QPointF place) {
    GlyphCoverage out;
    const QRect box = raw.boundingRect(glyph).translated(place).toAlignedRect().adjusted(-kGlyphMargin, -kGlyphMargin,
                                                                                          kGlyphMargin, kGlyphMargin);
    constexpr int kRing = 4;
    const QRect area(0, 0, box.width() + 2 * kRing, box.height() + 2 * kRing);
    if (store.sheet.width() < area.width() || store.sheet.height() < area.height()) {
        store.sheet = QImage(store.sheet.size().expandedTo(area.size()), kFormat);
        store.sheet.fill(0xff000000u);
    }
    const QPoint origin = QPoint(kRing, kRing) - box.topLeft();
    {
        QPainter p(&store.sheet);
        p.setClipRect(area);
        p.setPen(QColor(255, 255, 255));
        QGlyphRun one = run;
        one.setGlyphIndexes({glyph});
        one.setPositions({place});
        p.drawGlyphRun(origin, one);
    }
    const QRect inside = box.translated(origin);
    int left = area.right() + 1, right = -1, top = area.bottom() + 1, bottom = -1;
    for (int y = 0; y < area.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(store.sheet.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const uint32_t px = row[x], b = px & 0xff;
            if (px == 0xff000000u) continue;
            if (!inside.contains(x, y) || ((px >> 8) & 0xff) != b || ((px >> 16) & 0xff) != b) out.usable = false;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right >= 0) out.box = QRect(QPoint(left, top), QPoint(right, bottom)).translated(-origin);
    for (int y = top; y <= bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(store.sheet.scanLine(y));
        for (int x = left; x <= right;) {
            if ((row[x] & 0xff) == 0) {
                row[x++] = 0xff000000u;
                continue;
            }
            GlyphSpan span{y - origin.y(), x - origin.x(), 0, out.alpha.size()};
            for (; x <= right && (row[x] & 0xff) != 0; ++x, ++span.count) {
                out.alpha.push_back(static_cast<uint8_t>(row[x] & 0xff));
                row[x] = 0xff000000u;
            }
            out.spans.push_back(span);
        }
    }
    return out;
}

// A stretch of a row is carried over a gap of no coverage up to this wide: such a pixel blends to
// itself, and costs less than starting a stretch.
constexpr int kJoinedGap = 8;

// The placed glyphs' coverage as one, relative to the text's origin, into `store.joined` with the
// values in `store.grid`: each row's inked pixels in stretches from left to right. Blending it
// gives the pixels of blending the glyphs one after the other only where no pixel is inked by two
// glyphs: false where one is. No kept coverage value is 0, so a pixel of the grid is inked where
// its value is not.
bool join_glyphs(Store& store, const QRect& box) {
    const auto width = static_cast<size_t>(box.width());
    store.grid.assign(width * static_cast<size_t>(box.height()), 0);
    uint8_t* const grid = store.grid.data();
    for (const PlacedGlyph& g : store.placed)
        for (const GlyphSpan& span : g.coverage->spans) {
            const size_t row = static_cast<size_t>(g.at.y() + span.y - box.top()) * width;
            uint8_t* const to = grid + row + static_cast<size_t>(g.at.x() + span.x - box.left());
            const uint8_t* const from = g.coverage->alpha.data() + span.at;
            for (size_t i = 0; i < static_cast<size_t>(span.count); ++i) {
                if (to[i]) return false;
                to[i] = from[i];
            }
        }
    store.joined.clear();
    for (int y = 0; y < box.height(); ++y) {
        const uint8_t* const row = grid + static_cast<size_t>(y) * width;
        for (int x = 0; x < box.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            // The stretch ends at the last inked pixel before a gap wider than kJoinedGap.
            int end = x + 1;
            for (int gap = 0, at = end; at < box.width() && gap <= kJoinedGap; ++at) {
                if (row[at]) end = at + 1, gap = 0;
                else ++gap;
            }
            store.joined.push_back({box.top() + y, box.left() + x, end - x, static_cast<size_t>(y) * width + x});
            x = end;
        }
    }
    return true;
}

// Writes the placed glyphs' stretches into the arena for the text: joined into the text's own rows
// where they can be, else the glyphs' own one glyph after the other. False where the arena is full.
bool keep_spans(Store& store, const ShapedText& text) {
    QRect box;
    for (const PlacedGlyph& g : store.placed) box |= g.coverage->box.translated(g.at);
    text.coverage_box = box;
    text.spans = nullptr;
    text.span_count = 0;
    if (store.placed.empty()) return true;
    if (store.placed.size() > 1 && join_glyphs(store, box)) {
        size_t values = 0;
        for (const GlyphSpan& span : store.joined) values += static_cast<size_t>(span.count);
        CoverageSpan* const spans = store.spans.take<CoverageSpan>(store.joined.size());
        uint8_t* alpha = store.spans.take<uint8_t>(values);
        if (!spans || !alpha) return false;
        CoverageSpan* to = spans;
        for (const GlyphSpan& span : store.joined) {
            std::memcpy(alpha, store.grid.data() + span.at, static_cast<size_t>(span.count));
            *to++ = {span.y, span.x, span.count, alpha};
            alpha += span.count;
        }
        text.spans = spans;
        text.span_count = static_cast<uint32_t>(store.joined.size());
        return true;
    }
    size_t count = 0;
    for (const PlacedGlyph& g : store.placed) count += g.coverage->spans.size();
    CoverageSpan* const spans = store.spans.take<CoverageSpan>(count);
    if (!spans) return false;
    CoverageSpan* to = spans;
    for (const PlacedGlyph& g : store.placed)
        for (const GlyphSpan& span : g.coverage->spans)
            *to++ = {g.at.y() + span.y, g.at.x() + span.x, span.count, g.coverage->alpha.data() + span.at};
    text.spans = spans;
    text.span_count = static_cast<uint32_t>(count);
    return true;
}

// A place relative to the text's start, split into whole pixels and Qt's sub-pixel units.
void split_place(qreal v, int& pixels, int& units) {
    pixels = static_cast<int>(std::floor(v));
    units = static_cast<int>(std::lround((v - pixels) * kPlaceUnits));
    if (units == kPlaceUnits) ++pixels, units = 0;
}

// Finds (taking those not kept yet) the coverage of `count` glyphs in the run's font, glyph g
// being index_at(g) at place_at(g), into `store.placed`; false where one of them cannot be
// blended. `untried` is set to the font where it was not tried yet (blends_as_qt_draws).
template <typename IndexAt, typename PlaceAt>
bool place_glyphs(Store& store, const QGlyphRun& run, qsizetype count, IndexAt index_at, PlaceAt place_at,
                  int* untried) {
    const QRawFont raw = run.rawFont();
    auto font = store.fonts.constFind(raw);
    if (font == store.fonts.constEnd()) {
        font = store.fonts.insert(raw, static_cast<int>(store.fonts.size()));
        store.verdicts.push_back(0);
    }
    const int8_t verdict = store.verdicts[static_cast<size_t>(font.value())];
    if (verdict < 0) return false;
    if (verdict == 0) *untried = font.value();
    for (qsizetype g = 0; g < count; ++g) {
        const quint32 glyph = index_at(g);
        const QPointF place = place_at(g);
        PlacedGlyph placed;
        GlyphKey key{font.value(), glyph, 0, 0};
        split_place(place.x(), placed.at.rx(), key.fx);
        split_place(place.y(), placed.at.ry(), key.fy);
        auto it = store.glyphs.find(key);
        if (it == store.glyphs.end()) {
            const QPointF sub(static_cast<qreal>(key.fx) / kPlaceUnits, static_cast<qreal>(key.fy) / kPlaceUnits);
            it = store.glyphs.emplace(key, take_coverage(store, run, raw, glyph, sub)).first;
        }
        if (!it->second.usable) return false;
        if (it->second.alpha.empty()) continue;
        placed.coverage = &it->second;
        store.placed.push_back(placed);
    }
    return true;
}

// The coverage of all the text's glyphs, as place_glyphs finds it.
bool resolve(Store& store, const ShapedText& text, int* untried) {
    store.placed.clear();
    *untried = -1;
    if (text.held_font) {
        return place_glyphs(
            store, *text.held_font, text.held_count, [&](qsizetype g) { return text.held_indexes[g]; },
            [&](qsizetype g) { return QPointF(text.held_places[g], 0); }, untried);
    }
    for (const QGlyphRun& run : text.runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        if (!place_glyphs(
                store, run, std::min(glyphs.size(), places.size()), [&](qsizetype g) { return glyphs[g]; },
                [&](qsizetype g) { return places[g]; }, untried))
            return false;
    }
    return true;
}

// Whether blending the text's kept coverage gives Qt's pixels: drawn both ways in a colour over a
// paper of many colours. Tried on a font's first text with ink.
bool blends_as_qt_draws(const ShapedText& text) {
    const QRect ink = text.ink;
    QImage paper(ink.size(), kFormat);
    for (int y = 0; y < paper.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(paper.scanLine(y));
        for (int x = 0; x < paper.width(); ++x)
            row[x] = qRgb((x * 53 + y * 7) & 0xff, (y * 41 + x * 3) & 0xff, (x * y * 13 + 90) & 0xff);
    }
    const QRgb ink_color = qRgb(200, 30, 90);
    const QPoint origin = -ink.topLeft();
    QImage qt = paper.copy();
    {
        QPainter p(&qt);
        p.setPen(QColor(ink_color));
        draw_shaped(p, origin, text);
    }
    blend_spans(paper, origin, text, ink_color, paper.rect());
    return paper == qt;
}

// The texts' stretches given up: each text finds its own again at its next drawing.
void give_up_spans(Store& store) {
    store.spans.clear();
    store.serial = ++g_serial;
}
}  // namespace

bool kept_coverage(const ShapedText& text, QImage::Format format) {
    if (format != kFormat) return false;
    Store* store = gui_thread_store();
    if (!store) return false;
    if (text.coverage_serial == store->serial) return text.blends;
    if (store->glyphs.size() >= kMostGlyphs) {
        store->glyphs.clear();
        give_up_spans(*store);
    }
    int untried = -1;
    text.blends = resolve(*store, text, &untried);
    if (text.blends && !keep_spans(*store, text)) {
        give_up_spans(*store);
        text.blends = keep_spans(*store, text);  // false only for a text whose stretches fill more than a block
    }
    text.coverage_serial = store->serial;
    if (text.blends && untried >= 0 && !text.ink.isEmpty() && text.span_count > 0) {
        int8_t& verdict = store->verdicts[static_cast<size_t>(untried)];
        verdict = blends_as_qt_draws(text) ? 1 : -1;
        text.blends = verdict > 0;
    }
    if (!text.blends) text.spans = nullptr, text.span_count = 0;
    return text.blends;
}

void blend_coverage(QImage& image, QPoint origin, const ShapedText& text, QRgb color, const QRect& clip) {
    blend_spans(image, origin, text, color, clip);
}

}  // namespace qen::winui
