// Glyph coverage taken from Qt's own drawing, and blended as Qt blends a glyph's coverage.
#include "platform/winui/text_coverage.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace qen::winui {
namespace {
// The only target kind taken this way: the window backings and the compatible bitmaps.
constexpr QImage::Format kFormat = QImage::Format_RGB32;

// x's four channels times a / 255, rounded as Qt's raster drawing rounds them.
inline uint32_t byte_mul(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// An opaque colour over a pixel at a coverage, as Qt blends one glyph pixel.
inline void blend_pixel(uint32_t& dst, uint32_t color, uint32_t coverage) {
    if (coverage == 255) dst = color;
    else if (coverage != 0) dst = byte_mul(color, coverage) + byte_mul(dst, 255 - coverage);
}

void blend_layers(QImage& image, QPoint origin, const std::vector<CoverageLayer>& layers, QRgb color, const QRect& clip) {
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const uint32_t c = color | 0xff000000u;
    for (const CoverageLayer& layer : layers) {
        const QRect box = layer.box.translated(origin);
        const QRect part = box & clip;
        if (part.isEmpty()) continue;
        const int width = box.width();
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const uint8_t* cov = layer.alpha.data() + static_cast<size_t>(y - box.top()) * width + (part.left() - box.left());
            auto* row = reinterpret_cast<uint32_t*>(bits + y * stride) + part.left();
            for (int i = 0; i < part.width(); ++i) blend_pixel(row[i], c, cov[i]);
        }
    }
}

// The text's glyphs, each drawn alone in white on black: its coverage is then each pixel's blue.
// Returns false where a glyph is not one grey coverage (coloured or sub-pixel glyphs).
bool take_coverage(const ShapedText& text, std::vector<CoverageLayer>& out) {
    out.clear();
    const QRect ink = text.ink;
    if (ink.isEmpty()) return true;
    const int w = ink.width(), h = ink.height();
    QImage sheet(ink.size(), kFormat);
    sheet.fill(0xff000000u);
    // Layers at the size of the ink box while they are filled, cut to what they hold after.
    std::vector<std::vector<uint8_t>> layers;
    QPainter p(&sheet);
    p.setPen(QColor(255, 255, 255));
    const QPoint origin = -ink.topLeft();
    for (const QGlyphRun& run : text.runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype g = 0; g < glyphs.size() && g < places.size(); ++g) {
            QGlyphRun one = run;
            one.setGlyphIndexes({glyphs[g]});
            one.setPositions({places[g]});
            p.drawGlyphRun(origin, one);
            // Read and wipe the glyph's pixels; it goes to the layer after the last it overlaps.
            std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
            bool inked = false;
            for (int y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(sheet.scanLine(y));
                for (int x = 0; x < w; ++x) {
                    const uint32_t px = row[x];
                    const uint32_t b = px & 0xff;
                    if (((px >> 8) & 0xff) != b || ((px >> 16) & 0xff) != b) return false;
                    cov[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(b);
                    inked |= b != 0;
                    row[x] = 0xff000000u;
                }
            }
            if (!inked) continue;
            size_t layer = 0;
            for (size_t l = layers.size(); l-- > 0;) {
                bool overlaps = false;
                for (size_t i = 0; i < cov.size() && !overlaps; ++i) overlaps = cov[i] && layers[l][i];
                if (overlaps) {
                    layer = l + 1;
                    break;
                }
            }
            if (layer == layers.size()) layers.emplace_back(cov.size(), 0);
            for (size_t i = 0; i < cov.size(); ++i)
                if (cov[i]) layers[layer][i] = cov[i];
        }
    }
    for (const std::vector<uint8_t>& full : layers) {
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (full[static_cast<size_t>(y) * w + x])
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        CoverageLayer layer;
        layer.box = QRect(QPoint(left, top), QPoint(right, bottom));
        layer.alpha.resize(static_cast<size_t>(layer.box.width()) * layer.box.height());
        for (int y = top; y <= bottom; ++y)
            std::memcpy(layer.alpha.data() + static_cast<size_t>(y - top) * layer.box.width(),
                        full.data() + static_cast<size_t>(y) * w + left, static_cast<size_t>(layer.box.width()));
        layer.box.translate(ink.topLeft());
        out.push_back(std::move(layer));
    }
    return true;
}

// Whether blending the kept coverage gives Qt's pixels, tried on the font's first kept text:
// drawn both ways in a colour over a paper of many colours.
bool blends_as_qt_draws(const ShapedText& text) {
    const QRect ink = text.ink;
    if (ink.isEmpty()) return true;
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
    blend_layers(paper, origin, text.coverage, ink_color, paper.rect());
    return paper == qt;
}
}  // namespace

bool kept_coverage(const FontData& font, const ShapedText& text, QImage::Format format) {
    if (format != kFormat || text.coverage_state < 0) return false;
    if (text.coverage_state > 0) return true;
    if (++text.draws < 2) return false;
    int8_t* verdict = coverage_verdict(font);
    if (!verdict || *verdict < 0) return false;
    if (!take_coverage(text, text.coverage)) {
        text.coverage_state = -1;
        text.coverage.clear();
        return false;
    }
    if (*verdict == 0 && !text.ink.isEmpty()) *verdict = blends_as_qt_draws(text) ? 1 : -1;
    text.coverage_state = *verdict >= 0 ? 1 : -1;
    if (text.coverage_state < 0) text.coverage.clear();
    return text.coverage_state > 0;
}

void blend_coverage(QImage& image, QPoint origin, const ShapedText& text, QRgb color, const QRect& clip) {
    blend_layers(image, origin, text.coverage, color, clip);
}

}  // namespace qen::winui
