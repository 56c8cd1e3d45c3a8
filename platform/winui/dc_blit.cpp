// Pixel operations done directly on the target image: fills, blits with ternary raster
// operations, stretching, blending, transparent copies, gradients and single pixels.
#include "platform/winui/dc_impl.h"
#include "platform/winui/primitive_log_impl.h"

#include <cmath>
#include <cstring>

using namespace qen::winui;
using qen::winui::testing::PrimitiveKind;

namespace {
// Draws by writing 32-bit pixels straight into the DC's target image. BitBlt, StretchBlt and the
// rectangle and region fills reduce their work to a raster code, a Pattern and perhaps a Source,
// which run_rop applies to the clipped pixels. AlphaBlend, TransparentBlt, GradientFill and
// SetPixel have pixel loops of their own. Logical coordinates become image coordinates first,
// because the clip and the pixel rows are in image units. The image is fetched through writable
// before it is changed, and the image behind a Source must outlive the run_rop call that reads it.
DcState* state(const CDC* dc) { return dc_of(dc->m_hDC); }

// COLORREF keeps red in the low byte and the image keeps blue there, so the outer two channels
// swap and the alpha is set to opaque: 0x000000FF (red) becomes 0xFFFF0000.
inline uint32_t to_argb(COLORREF c) {
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF to_colorref(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }

// The result of a ternary raster operation, bit by bit: bit i of the code is the result for
// pattern bit (i >> 2) & 1, source bit (i >> 1) & 1 and destination bit i & 1.
inline uint32_t rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    // The listed codes are shortcuts giving the same result as the general loop below, without its
    // eight steps for each pixel.
    switch (code) {
        case 0xCC: return s;
        case 0x66: return s ^ d;
        case 0x88: return s & d;
        case 0xEE: return s | d;
        case 0xF0: return p;
        case 0x5A: return p ^ d;
        case 0x55: return ~d;
        case 0x33: return ~s;
        case 0x00: return 0;
        case 0xFF: return 0xFFFFFFFFu;
        default: break;
    }
    // Each set bit of the code adds the pixels' bits where pattern, source and destination have
    // just that combination. Code 0x88 has bits 3 and 7 set, which is s & d with the pattern
    // either way.
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (code & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}
// Compares the results for source bit 1 with those for source bit 0; if they agree, the source
// does not matter. For 0xCC that is 0x33 against 0x00, so it is needed; for 0x5A it is 0x12
// against 0x12, so it is not.
inline bool uses_source(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// The high four bits are the results for pattern bit 1, the low four for pattern bit 0. 0x5A
// differs (5 against A) and needs the pattern; 0xCC does not.
inline bool uses_pattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

QImage* writable(DcState* d) { return writable_target(d); }

// Either one colour or a repeating tile; at() reads the tile only when solid is false, so a tiled
// pattern must have a tile that is not empty.
struct Pattern {
    QImage tile;
    QPoint origin;
    bool solid = true;
    uint32_t color = 0xFF000000u;
    uint32_t at(int x, int y) const {
        if (solid) return color;
        const int w = tile.width(), h = tile.height();
        // The remainder is taken twice because % keeps the sign of a negative left side: 3 pixels
        // left of the origin with a tile 8 wide gives -3, then 5, a valid column.
        const int tx = ((x - origin.x()) % w + w) % w, ty = ((y - origin.y()) % h + h) % h;
        return reinterpret_cast<const uint32_t*>(tile.constScanLine(ty))[tx];
    }
};

Pattern pattern_of(DcState* d, const BrushData* b) {
    Pattern p;
    // Anchors the tile to the DC and its brush origin rather than to the filled rectangle, so
    // neighbouring fills with one brush join without a seam.
    p.origin = d->device_origin + d->a.brush_org;
    if (!b || b->style == BS_NULL) return p;
    if (b->style == BS_SOLID) {
        p.color = to_argb(b->color);
        return p;
    }
    p.solid = false;
    // The tile takes the DC's text and background colours as they are now. The conversion to 32
    // bits is what lets at() read it as uint32_t.
    p.tile = brush_tile(b, d->a.text_color, d->a.bk_color).convertToFormat(QImage::Format_RGB32);
    return p;
}

// Source pixels for a blit, already converted to the destination's kind of bitmap.
struct Source {
    // Borrowed, not owned: the caller keeps the image alive until the blit is done.
    const QImage* image = nullptr;
    QPoint offset;  // source position = destination image position + offset
    bool mono_to_color = false, color_to_mono = false;
    uint32_t fg = 0, bg = 0, src_bk = 0;
    // Returns false, leaving out untouched, for a position outside the source image; run_rop then
    // keeps the destination pixel as it was.
    bool fetch(int x, int y, uint32_t& out) const {
        const int sx = x + offset.x(), sy = y + offset.y();
        if (sx < 0 || sy < 0 || sx >= image->width() || sy >= image->height()) return false;
        uint32_t s = reinterpret_cast<const uint32_t*>(image->constScanLine(sy))[sx];
        // From monochrome to colour, black takes the destination's text colour and anything else
        // its background colour.
        if (mono_to_color) s = (s & 0xFFFFFF) ? bg : fg;
        // From colour to monochrome, pixels equal to the source DC's background colour turn white
        // and all others black. Alpha is masked off so that it can't spoil the match.
        if (color_to_mono) s = ((s & 0xFFFFFF) == (src_bk & 0xFFFFFF)) ? 0xFFFFFFFFu : 0xFF000000u;
        out = s;
        return true;
    }
};

bool dest_is_mono(DcState* d) { return d->kind == DcState::Kind::Memory && d->a.bitmap && d->a.bitmap->mono; }

// Applies the code to the part of the rectangle inside the clip, in image coordinates. A null src
// means the code takes no source; pat matters only if uses_pattern(code) holds.
void run_rop(DcState* d, const QRect& dest_image_rect, uint8_t code, const Source* src, const Pattern& pat) {
    QImage* img = writable(d);
    // Rows are found from the first one: asking the image for each row checks its sharing again.
    uchar* const bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    auto row_at = [bits, stride](int y) { return reinterpret_cast<uint32_t*>(bits + y * stride); };
    // RGB32 expects its unused top byte to be 0xFF, so writes to that format force it; other
    // formats may carry real alpha.
    const bool opaque_format = img->format() == QImage::Format_RGB32;
    const QRegion area = d->clip_in_image().intersected(dest_image_rect);
    // The common cases, a plain copy and a solid fill, go a row at a time.
    const bool plain_copy = code == 0xCC && src && !src->mono_to_color && !src->color_to_mono;
    const bool solid_fill = code == 0xF0 && !src && pat.solid;
    for (const QRect& r : area) {
        if (plain_copy) {
            // Cuts the rectangle to the source image and shifts it back, so pixels without a
            // source stay unchanged, as with fetch. With offset 10, a source 15 wide and r
            // covering x 0 to 19, from is 10 to 14 and to is 0 to 4. With no overlap the rectangle
            // is empty and the loop runs no rows.
            const QRect from = r.translated(src->offset) & src->image->rect();
            const QRect to = from.translated(-src->offset);
            for (int y = to.top(); y <= to.bottom(); ++y) {
                auto* row = row_at(y) + to.left();
                const auto* srow = reinterpret_cast<const uint32_t*>(src->image->constScanLine(y + src->offset.y())) + from.left();
                if (opaque_format) {
                    for (int i = 0; i < to.width(); ++i) row[i] = srow[i] | 0xFF000000u;
                } else {
                    std::memcpy(row, srow, static_cast<size_t>(to.width()) * 4);
                }
            }
            continue;
        }
        if (solid_fill) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* row = row_at(y);
                // QRect::right() is the last column inside the rectangle, so the end pointer is
                // one past it.
                std::fill(row + r.left(), row + r.right() + 1, pat.color);
            }
            continue;
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = row_at(y);
            for (int x = r.left(); x <= r.right(); ++x) {
                uint32_t s = 0;
                if (src && !src->fetch(x, y, s)) continue;
                const uint32_t p = uses_pattern(code) ? pat.at(x, y) : 0;
                uint32_t out = rop3(code, p, s, row[x]);
                // Operations work on the alpha byte too: inverting 0xFF102030 gives 0x00EFDFCF,
                // which would be transparent without this. Only a plain copy into a format with
                // alpha keeps the source's own alpha.
                if (opaque_format || code != 0xCC) out |= 0xFF000000u;
                row[x] = out;
            }
        }
    }
}

// A negative size extends left or up from the start point: x 10 with w -4 covers image columns 6
// to 9 when the DC has no offset.
QRect dest_rect(DcState* d, int x, int y, int w, int h) {
    QRect r(d->to_image(x, y), QSize(std::abs(w), std::abs(h)));
    if (w < 0) r.moveLeft(r.left() + w);
    if (h < 0) r.moveTop(r.top() + h);
    return r;
}

// The rectangles of a QRegion don't overlap, so inverting and XOR codes change each pixel once.
// Clipping is left to run_rop.
void fill_with(DcState* d, const QRegion& image_region, uint8_t code, const Pattern& pat) {
    for (const QRect& r : image_region) run_rop(d, r, code, nullptr, pat);
}

// Edges given in reverse order are swapped, which Draw3dRect relies on for its sizes of -1.
QRegion logical_rect_in_image(DcState* d, LPCRECT r) {
    int l = r->left, t = r->top, rr = r->right, b = r->bottom;
    if (l > rr) std::swap(l, rr);
    if (t > b) std::swap(t, b);
    return region_from_rect(l, t, rr, b).translated(d->logical_to_image());
}

// The part of the source DC's image named by a logical rectangle, flipped for negative sizes
// and scaled to the destination size.
QImage stretched_source(DcState* src, int xs, int ys, int ws, int hs, int wd, int hd, bool smooth) {
    QRect sr(src->to_image(xs, ys), QSize(std::abs(ws), std::abs(hs)));
    if (ws < 0) sr.moveLeft(sr.left() + ws);
    if (hs < 0) sr.moveTop(sr.top() + hs);
    QImage part = src->target()->copy(sr);
    // Mirrors only when the signs differ; a source and a destination that are both negative cancel
    // out.
    const bool flip_x = (ws < 0) != (wd < 0), flip_y = (hs < 0) != (hd < 0);
    if (flip_x || flip_y) part = part.mirrored(flip_x, flip_y);
    if (part.size() != QSize(std::abs(wd), std::abs(hd)))
        part = part.scaled(std::abs(wd), std::abs(hd), Qt::IgnoreAspectRatio,
                           smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    return part;
}

// Text and background colours for mono to colour come from the destination DC, but the background
// matched for colour to mono comes from the source DC. If both or neither are monochrome, pixels
// pass through unconverted.
Source make_source(DcState* dst, DcState* src, const QImage* image, QPoint offset) {
    Source s;
    s.image = image;
    s.offset = offset;
    const bool src_mono = src->kind == DcState::Kind::Memory && src->a.bitmap && src->a.bitmap->mono;
    const bool dst_mono = dest_is_mono(dst);
    s.mono_to_color = src_mono && !dst_mono;
    s.color_to_mono = dst_mono && !src_mono;
    s.fg = to_argb(dst->a.text_color);
    s.bg = to_argb(dst->a.bk_color);
    s.src_bk = to_argb(src->a.bk_color);
    return s;
}
}  // namespace

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src_dc, int xs, int ys, DWORD rop) {
    DcState* d = state(this);
    if (!d) return FALSE;
    log_primitive(d, PrimitiveKind::BitBlt, {.rect = {x, y, x + w, y + h}, .format = rop});
    // The ternary code sits in bits 16 to 23 of the DWORD: SRCCOPY, 0x00CC0020, gives 0xCC.
    const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    const Pattern pat = uses_pattern(code) ? pattern_of(d, d->a.brush) : Pattern{};
    const QRect dr = dest_rect(d, x, y, w, h);
    // Codes that ignore the source finish here, before the source DC is looked at; PatBlt depends
    // on this because it passes null.
    if (!uses_source(code)) {
        run_rop(d, dr, code, nullptr, pat);
        return TRUE;
    }
    DcState* s = src_dc ? state(src_dc) : nullptr;
    if (!s) return FALSE;
    const QPoint sp = s->to_image(xs, ys);
    // Declared outside the if below so that the snapshot lives until run_rop has read it.
    QImage copy;
    const QImage* image = s->target();
    // Added to a destination position it gives the source position: copying from 50 to 20 gives an
    // offset of 30.
    QPoint offset = sp - dr.topLeft();
    if (image == d->target()) {
        // Overlapping copies within one image read from a snapshot.
        copy = image->copy(QRect(sp, dr.size()));
        image = &copy;
        // The snapshot starts at its own (0, 0), so the source position no longer counts.
        offset = -dr.topLeft();
    }
    const Source source = make_source(d, s, image, offset);
    run_rop(d, dr, code, &source, pat);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
    CDC* d = CDC::FromHandle(dest);
    return d ? d->BitBlt(x, y, w, h, CDC::FromHandle(src), xs, ys, rop) : FALSE;
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src_dc, int xs, int ys, int ws, int hs, DWORD rop) {
    DcState* d = state(this);
    DcState* s = src_dc ? state(src_dc) : nullptr;
    if (!d) return FALSE;
    const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    // Handed over before logging, so the call is logged once, as a BitBlt.
    if (!uses_source(code)) return BitBlt(x, y, w, h, nullptr, 0, 0, rop);
    log_primitive(d, PrimitiveKind::StretchBlt, {.rect = {x, y, x + w, y + h}, .format = rop});
    // A zero size has nothing to scale from or to, so it fails before stretched_source.
    if (!s || w == 0 || h == 0 || ws == 0 || hs == 0) return FALSE;
    const QImage part = stretched_source(s, xs, ys, ws, hs, w, h, d->a.stretch_mode == HALFTONE);
    const QRect dr = dest_rect(d, x, y, w, h);
    const Pattern pat = uses_pattern(code) ? pattern_of(d, d->a.brush) : Pattern{};
    const Source source = make_source(d, s, &part, -dr.topLeft());
    run_rop(d, dr, code, &source, pat);
    return TRUE;
}

// With no source DC, a code that depends on the source returns FALSE.
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return BitBlt(x, y, w, h, nullptr, 0, 0, rop); }

// Blends a stretched copy of the source over the target, weighted by the constant alpha and, with
// AC_SRC_ALPHA, by each pixel's alpha as well. Unlike StretchBlt it refuses negative sizes, so
// nothing is mirrored.
BOOL CDC::AlphaBlend(int x, int y, int w, int h, CDC* src_dc, int xs, int ys, int ws, int hs, BLENDFUNCTION bf) {
    DcState* d = state(this);
    DcState* s = src_dc ? state(src_dc) : nullptr;
    if (!d) return FALSE;
    log_primitive(d, PrimitiveKind::AlphaBlend, {.rect = {x, y, x + w, y + h}, .format = bf.SourceConstantAlpha});
    if (!s || w <= 0 || h <= 0 || ws <= 0 || hs <= 0) return FALSE;
    // Stretching here always samples the nearest pixel.
    QImage part = stretched_source(s, xs, ys, ws, hs, w, h, false);
    // The per-pixel formula adds the source channels without multiplying them by their alpha, so
    // they must be premultiplied.
    if (bf.AlphaFormat & AC_SRC_ALPHA) part = part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect dr = dest_rect(d, x, y, w, h);
    QImage* img = writable(d);
    const uint32_t sca = bf.SourceConstantAlpha;
    const bool per_pixel = (bf.AlphaFormat & AC_SRC_ALPHA) != 0;
    const QRegion area = d->clip_in_image().intersected(dr);
    // Computes v * a / 255 to the nearest integer: 200 at 128 gives 25727 / 255 = 100. An alpha of
    // 255 returns v unchanged and 0 returns 0.
    auto mix = [](uint32_t v, uint32_t a) { return (v * a + 127) / 255; };
    for (const QRect& r : area) {
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            auto* row = reinterpret_cast<uint32_t*>(img->scanLine(yy));
            // The area was cut to dr, so subtracting dr's top left always lands inside part.
            const auto* srow = reinterpret_cast<const uint32_t*>(part.constScanLine(yy - dr.top()));
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                const uint32_t sp = srow[xx - dr.left()], dp = row[xx];
                uint32_t out = 0;
                if (!per_pixel) {
                    // dst = src * a + dst * (1 - a)
                    for (int shift = 0; shift <= 16; shift += 8) {
                        const uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                        // Needs no clamp: the two weights add up to 255, so two channels of 255
                        // give sca + (255 - sca) = 255.
                        out |= (mix(sc, sca) + mix(dc, 255 - sca)) << shift;
                    }
                } else {
                    // Premultiplied source: dst = src * a + dst * (1 - src alpha * a)
                    const uint32_t sa = mix(sp >> 24, sca);
                    for (int shift = 0; shift <= 16; shift += 8) {
                        const uint32_t sc = mix((sp >> shift) & 0xFF, sca), dc = (dp >> shift) & 0xFF;
                        // The clamp is needed because a source channel may exceed its alpha: a
                        // channel of 200 with alpha 0 over 100 sums to 300, which would spill into
                        // the next channel.
                        out |= std::min<uint32_t>(255, sc + mix(dc, 255 - sa)) << shift;
                    }
                }
                row[xx] = out | 0xFF000000u;
            }
        }
    }
    return TRUE;
}

BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* src_dc, int xs, int ys, int ws, int hs, UINT transparent) {
    DcState* d = state(this);
    DcState* s = src_dc ? state(src_dc) : nullptr;
    if (!d) return FALSE;
    log_primitive(d, PrimitiveKind::TransparentBlt, {.rect = {x, y, x + w, y + h}, .color = transparent});
    if (!s || w <= 0 || h <= 0 || ws <= 0 || hs <= 0) return FALSE;
    // Nearest-pixel sampling keeps the key colour exact; smoothing would mix it into its
    // neighbours and leave a fringe that no longer matches.
    const QImage part = stretched_source(s, xs, ys, ws, hs, w, h, false);
    const QRect dr = dest_rect(d, x, y, w, h);
    QImage* img = writable(d);
    // Only the colour bits are compared, so the source's alpha has no say in what is transparent.
    const uint32_t key = to_argb(transparent) & 0xFFFFFF;
    for (const QRect& r : d->clip_in_image().intersected(dr)) {
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            auto* row = reinterpret_cast<uint32_t*>(img->scanLine(yy));
            const auto* srow = reinterpret_cast<const uint32_t*>(part.constScanLine(yy - dr.top()));
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                const uint32_t sp = srow[xx - dr.left()];
                if ((sp & 0xFFFFFF) != key) row[xx] = sp | 0xFF000000u;
            }
        }
    }
    return TRUE;
}

// Fills rectangles only; other modes return FALSE because mesh is read as GRADIENT_RECT entries,
// each naming two vertices by index.
BOOL CDC::GradientFill(TRIVERTEX* v, ULONG nv, void* mesh, ULONG nm, ULONG mode) {
    DcState* d = state(this);
    if (!d || !v || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) return FALSE;
    QImage* img = writable(d);
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < nm; ++i) {
        // A bad index stops the call, but rectangles already filled stay on the image.
        if (rects[i].UpperLeft >= nv || rects[i].LowerRight >= nv) return FALSE;
        // Copies, so that ordering the corners leaves the caller's vertices alone; the colours are
        // read from the originals below.
        TRIVERTEX a = v[rects[i].UpperLeft], b = v[rects[i].LowerRight];
        if (a.x > b.x) std::swap(a.x, b.x);
        if (a.y > b.y) std::swap(a.y, b.y);
        const QRegion area = d->clip_in_image().intersected(
            region_from_rect(a.x, a.y, b.x, b.y).translated(d->logical_to_image()));
        const bool horizontal = mode == GRADIENT_FILL_RECT_H;
        const QPoint o = d->logical_to_image();
        const int span = horizontal ? b.x - a.x : b.y - a.y;
        auto channel = [&](COLOR16 c0, COLOR16 c1, int k) {
            // Channels are 16 bits wide and the high byte is the 8-bit value. From 0xFF00 to 0
            // over a span of 100, step 50 gives 255 - 127 = 128. The last step is span - 1, so the
            // end colour itself is not quite reached.
            const long long v0 = c0 >> 8, v1 = c1 >> 8;
            return static_cast<uint32_t>(span > 0 ? v0 + (v1 - v0) * k / span : v0);
        };
        // The first vertex's colour applies to the upper-left rectangle corner.
        const TRIVERTEX& c0 = v[rects[i].UpperLeft];
        const TRIVERTEX& c1 = v[rects[i].LowerRight];
        for (const QRect& r : area)
            for (int yy = r.top(); yy <= r.bottom(); ++yy) {
                auto* row = reinterpret_cast<uint32_t*>(img->scanLine(yy));
                for (int xx = r.left(); xx <= r.right(); ++xx) {
                    // Takes the image position back to logical units and counts from the
                    // rectangle's own edge, so clipping doesn't shift the gradient.
                    const int k = horizontal ? xx - o.x() - a.x : yy - o.y() - a.y;
                    row[xx] = 0xFF000000u | (channel(c0.Red, c1.Red, k) << 16) | (channel(c0.Green, c1.Green, k) << 8) |
                              channel(c0.Blue, c1.Blue, k);
                }
            }
    }
    return TRUE;
}

// ---- fills ----

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    DcState* d = state(this);
    if (!d || !rect) return;
    log_primitive(d, PrimitiveKind::FillSolidRect, {.rect = *rect, .color = color});
    // Like the framework, this leaves `color` as the background colour.
    d->a.bk_color = color;
    Pattern p;
    p.color = to_argb(color);
    fill_with(d, logical_rect_in_image(d, rect), 0xF0, p);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    // Negative sizes are fine here, as the other overload puts the edges in order.
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    DcState* d = state(this);
    if (!d || !rect || !brush) return;
    BrushData* b = brush_of(brush->m_hObject);
    log_primitive(d, PrimitiveKind::FillRect, {.rect = *rect, .brush = b});
    // Needed before pattern_of, which returns its default solid black when there is no brush to
    // draw with.
    if (!b || b->style == BS_NULL) return;
    fill_with(d, logical_rect_in_image(d, rect), 0xF0, pattern_of(d, b));
}

// Draws the frame one pixel thick, inside the rectangle, as four FillRect calls that are each
// logged. An empty or reversed rectangle draws nothing.
void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    if (!rect) return;
    const RECT r = *rect;
    if (r.right <= r.left || r.bottom <= r.top) return;
    const RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                           {r.left, r.bottom - 1, r.right, r.bottom},
                           {r.left, r.top, r.left + 1, r.bottom},
                           {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& s : sides) FillRect(&s, brush);
}

void CDC::InvertRect(LPCRECT rect) {
    DcState* d = state(this);
    if (!d || !rect) return;
    log_primitive(d, PrimitiveKind::InvertRect, {.rect = *rect});
    // 0x55 inverts the destination and ignores the pattern, so a second call restores the colours.
    fill_with(d, logical_rect_in_image(d, rect), 0x55, Pattern{});
}

// The rectangle is read without a null test, so r must be valid.
void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

// For a 10 by 10 box at (0, 0), tl covers the top and left edges from 0 to 8, and br the whole of
// column 9 and row 9, so br owns the top-right and bottom-left corners. Through FillSolidRect the
// DC's background colour ends up as br.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    // A width of -1 from x + cx means the column x + cx - 1, the last one inside the box.
    FillSolidRect(x + cx, y, -1, cy, br);
    FillSolidRect(x, y + cy, cx, -1, br);
}

void CDC::DrawFocusRect(LPCRECT rect) {
    DcState* d = state(this);
    if (!d || !rect) return;
    const CRect r(rect);
    QRegion edge = logical_rect_in_image(d, rect);
    CRect in = r;
    in.DeflateRect(1, 1);
    edge -= logical_rect_in_image(d, &in);
    // XOR with the halftone pattern: drawing the same rectangle again, with brush origin and
    // colours unchanged, removes it.
    fill_with(d, edge, 0x5A, pattern_of(d, brush_of(GetHalftoneBrush()->m_hObject)));
}

BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
    DcState* d = state(this);
    RegionData* r = rgn ? region_of(rgn->m_hObject) : nullptr;
    BrushData* b = brush ? brush_of(brush->m_hObject) : nullptr;
    if (!d || !r || !b) return FALSE;
    const QRect box = r->region.boundingRect();
    // The region's bounding box has inclusive right and bottom edges while a RECT ends one past
    // them, hence the + 1.
    log_primitive(d, PrimitiveKind::FillRgn, {.rect = {box.left(), box.top(), box.right() + 1, box.bottom() + 1}, .brush = b});
    fill_with(d, r->region.translated(d->logical_to_image()), 0xF0, pattern_of(d, b));
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) {
    DcState* d = state(this);
    RegionData* r = rgn ? region_of(rgn->m_hObject) : nullptr;
    BrushData* b = brush ? brush_of(brush->m_hObject) : nullptr;
    if (!d || !r || !b) return FALSE;
    // Keeps the points that still have the region w to both sides and h above and below; the rest
    // is the frame. For columns 0 to 9 and w 2, inside is 2 to 7 and the frame is 0, 1, 8 and 9.
    const QRegion inside = r->region.intersected(r->region.translated(w, 0)).intersected(r->region.translated(-w, 0))
                               .intersected(r->region.translated(0, h)).intersected(r->region.translated(0, -h));
    fill_with(d, (r->region - inside).translated(d->logical_to_image()), 0xF0, pattern_of(d, b));
    return TRUE;
}

BOOL CDC::InvertRgn(CRgn* rgn) {
    DcState* d = state(this);
    RegionData* r = rgn ? region_of(rgn->m_hObject) : nullptr;
    if (!d || !r) return FALSE;
    fill_with(d, r->region.translated(d->logical_to_image()), 0x55, Pattern{});
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    DcState* d = state(this);
    if (!d) return CLR_INVALID;
    const POINT at{x, y};
    log_primitive(d, PrimitiveKind::SetPixel, {.points = &at, .count = 1, .color = color});
    const QPoint p = d->to_image(x, y);
    // Dotted lines come here a dot at a time: the usual single clip rectangle is tested inline.
    const QRegion& clip = d->clip_in_image();
    const bool visible = clip.rectCount() == 1 ? clip.boundingRect().contains(p) : clip.contains(p);
    if (!visible) return CLR_INVALID;
    QImage* img = writable(d);
    // This write has no bounds check of its own, so it must stay after the visibility test.
    reinterpret_cast<uint32_t*>(img->bits() + p.y() * img->bytesPerLine())[p.x()] = to_argb(color);
    return color & 0xFFFFFF;
}

// SetPixel masks its result to 24 bits on success, so even white can't be mistaken for
// CLR_INVALID.
BOOL CDC::SetPixelV(int x, int y, COLORREF color) { return SetPixel(x, y, color) != CLR_INVALID; }

COLORREF CDC::GetPixel(int x, int y) const {
    DcState* d = state(this);
    if (!d) return CLR_INVALID;
    const QPoint p = d->to_image(x, y);
    const QImage* img = d->target();
    // Reading is limited by the image and not by the clip, so a clipped-out pixel can still be
    // read.
    if (!QRect(QPoint(0, 0), img->size()).contains(p)) return CLR_INVALID;
    return to_colorref(reinterpret_cast<const uint32_t*>(img->constScanLine(p.y()))[p.x()]);
}
