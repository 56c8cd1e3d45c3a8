// Pens, brushes, fonts, bitmaps and regions behind their handles.
#include "platform/winui/dc_impl.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace qen::winui {
namespace {
// Guards live() and the filling and emptying of recent(). A function-local static is built on the
// first call, so an object created by a static constructor in another file still finds its mutex
// ready.
std::mutex& live_mutex() {
    static std::mutex m;
    return m;
}
// A handle is the object's own address, and membership in this set is what makes it valid. The
// pointers here own nothing; destroy() takes one out before freeing it.
std::unordered_set<GdiData*>& live() {
    static std::unordered_set<GdiData*> s;
    return s;
}

// The objects found last, each in a slot given by its address: a chart's paint selects the same
// few pens and brushes thousands of times, and these are found again without the lock. A slot
// is filled and emptied only under the lock, so it never holds an object that is gone.
constexpr size_t kRecentSlots = 16;
std::array<std::atomic<GdiData*>, kRecentSlots>& recent() {
    static std::array<std::atomic<GdiData*>, kRecentSlots> found{};
    return found;
}
// Heap addresses are multiples of the maximum alignment, so their low bits are the same and are
// divided away before the slot is chosen. With an alignment of 16, address 0x1230 becomes 0x123,
// and 0x123 % 16 picks slot 3.
std::atomic<GdiData*>& recent_slot(const GdiData* d) {
    return recent()[(reinterpret_cast<uintptr_t>(d) / alignof(std::max_align_t)) % kRecentSlots];
}

// The last step of the creating functions: until the object is in the set, gdi_of() does not
// recognise its handle. The returned pointer is the handle.
HGDIOBJ add(GdiData* d) {
    std::lock_guard lock(live_mutex());
    live().insert(d);
    return d;
}

// The lock is released before the delete on purpose. Deleting the object also deletes its
// temporary wrapper, whose destructor calls gdi_of() and takes the same non-recursive mutex;
// holding it here would deadlock. By then the object is out of the set, so that wrapper finds no
// handle to delete.
void destroy(GdiData* d) {
    {
        std::lock_guard lock(live_mutex());
        live().erase(d);
        GdiData* expected = d;
        // Several addresses share one slot, so it is emptied only if it still holds this object;
        // another object's entry stays.
        recent_slot(d).compare_exchange_strong(expected, nullptr);
    }
    delete d;
}
}  // namespace

// Images are kept in one of two 32-bit formats, so an alpha channel survives in premultiplied form
// and everything else becomes opaque RGB32.
HBITMAP bitmap_from_image(const QImage& image) {
    auto* b = new BitmapData;
    b->image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return static_cast<HBITMAP>(add(b));
}

// Resolves a handle to its object, or to null when it is null, already destroyed or not a GDI
// object. The pointer is only compared and hashed here, not followed, so a stale value can be
// asked about.
GdiData* gdi_of(HGDIOBJ h) {
    auto* d = static_cast<GdiData*>(h);
    if (!d) return nullptr;
    std::atomic<GdiData*>& slot = recent_slot(d);
    // The acquire pairs with the release store below, so a thread that finds the object here also
    // sees what was written before it was stored.
    if (slot.load(std::memory_order_acquire) == d) return d;
    std::lock_guard lock(live_mutex());
    if (!live().count(d)) return nullptr;
    // Stored while the lock is still held: otherwise destroy() could run between the check and the
    // store and leave a dead pointer in the slot. An object pushed out of the slot loses nothing
    // but the short way; its next lookup goes through the set.
    slot.store(d, std::memory_order_release);
    return d;
}

// The kind is checked before the cast, so a live handle of another kind gives null just as a dead
// one does. The four lookups that follow work the same way.
PenData* pen_of(HGDIOBJ h) {
    GdiData* d = gdi_of(h);
    return d && d->kind == GdiKind::Pen ? static_cast<PenData*>(d) : nullptr;
}
BrushData* brush_of(HGDIOBJ h) {
    GdiData* d = gdi_of(h);
    return d && d->kind == GdiKind::Brush ? static_cast<BrushData*>(d) : nullptr;
}
FontData* font_of(HGDIOBJ h) {
    GdiData* d = gdi_of(h);
    return d && d->kind == GdiKind::Font ? static_cast<FontData*>(d) : nullptr;
}
BitmapData* bitmap_of(HGDIOBJ h) {
    GdiData* d = gdi_of(h);
    return d && d->kind == GdiKind::Bitmap ? static_cast<BitmapData*>(d) : nullptr;
}
RegionData* region_of(HGDIOBJ h) {
    GdiData* d = gdi_of(h);
    return d && d->kind == GdiKind::Region ? static_cast<RegionData*>(d) : nullptr;
}

// Counts how many times the object is currently selected. While the count is above zero
// DeleteObject() puts off the destruction, so each call needs its matching gdi_deselect().
void gdi_select(GdiData* d) {
    if (d) ++d->selected;
}

// The last deselect carries out a deletion that DeleteObject() had put off, so the caller must not
// use d afterwards.
void gdi_deselect(GdiData* d) {
    if (!d) return;
    --d->selected;
    if (d->selected <= 0 && d->delete_pending) destroy(d);
}

// Right and bottom are exclusive here but inclusive in a QRect built from two points, hence the
// minus one: (0, 0, 10, 5) becomes corners (0, 0) and (9, 4), 10 by 5 pixels. An empty or reversed
// rectangle gives an empty region and is not normalised.
QRegion region_from_rect(int l, int t, int r, int b) {
    if (r <= l || b <= t) return QRegion();
    return QRegion(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
}

QFont make_qfont(const LOGFONT& lf) {
    QFont f(to_qstring(lf.lfFaceName));
    if (lf.lfFaceName[0] == 0) f = QFont(QStringLiteral("宋体"));
    // The sign is kept for the test below: a negative height is the em size in pixels, a positive
    // one the cell height. Zero asks for a default and becomes an em of 12 pixels.
    int h = lf.lfHeight == 0 ? -12 : static_cast<int>(lf.lfHeight);
    f.setPixelSize(std::max(1, std::abs(h)));
    // Zero means "don't care" and is taken as normal; other weights are clamped to 100 to 900, the
    // range of the named QFont weights.
    f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfQuality == NONANTIALIASED_QUALITY) f.setStyleStrategy(QFont::NoAntialias);
    if (h > 0) {
        // A positive height is the cell height (ascent + descent), not the em size.
        const QFontMetrics fm(f);
        // The font was first set with h as its em, so its measured height tells the ratio of cell
        // to em. For h = 20 and a measured height of 25, the em becomes 20 * 20 / 25 = 16, whose
        // cell is about 20. The division rounds down, and the result is held at one pixel or more.
        if (fm.height() > 0 && fm.height() != h) f.setPixelSize(std::max(1, h * h / fm.height()));
    }
    return f;
}

// Builds the image that a pattern or hatch brush repeats. The text and background colours are
// passed in because monochrome patterns and hatch gaps take them at the time of painting, so a
// tile is right only for the colours it was made with.
QImage brush_tile(const BrushData* b, COLORREF text, COLORREF bk) {
    if (b->style == BS_PATTERN) {
        if (!b->mono_pattern) return b->pattern;
        // A copy is recoloured, because the brush's own pattern must stay black and white for the
        // next call with other colours.
        QImage t = b->pattern.copy();
        const QRgb fg = 0xFF000000u | to_qcolor(text).rgb(), bg = 0xFF000000u | to_qcolor(bk).rgb();
        for (int y = 0; y < t.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(t.scanLine(y));
            // The mask drops the alpha byte, which is set even in black pixels. A black pixel
            // takes the text colour and any other the background colour.
            for (int x = 0; x < t.width(); ++x) row[x] = (row[x] & 0xFFFFFF) ? bg : fg;
        }
        return t;
    }
    QImage t(8, 8, QImage::Format_RGB32);
    const QRgb line = 0xFF000000u | to_qcolor(b->color).rgb(), gap = 0xFF000000u | to_qcolor(bk).rgb();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = true;
            // A style other than hatched leaves every pixel on, so the tile is filled with the
            // brush colour.
            if (b->style == BS_HATCHED) {
                switch (b->hatch) {
                    case HS_HORIZONTAL: on = y == 4; break;
                    case HS_VERTICAL: on = x == 4; break;
                    // The two diagonals mirror each other: in row 0 this one lights x = 0 and the
                    // next one x = 7. Both join up across the edges when the 8 by 8 tile is
                    // repeated.
                    case HS_FDIAGONAL: on = x == y; break;
                    case HS_BDIAGONAL: on = x == 7 - y; break;
                    case HS_CROSS: on = x == 4 || y == 4; break;
                    // The diagonal cross, and also the fallback for a hatch number that is not
                    // listed.
                    default: on = x == y || x == 7 - y; break;
                }
            }
            t.setPixel(x, y, on ? line : gap);
        }
    return t;
}

}  // namespace qen::winui

using namespace qen::winui;

// ---- creation ----

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count, const DWORD* styles) {
    auto* p = new PenData;
    p->style = static_cast<int>(style);
    p->width = static_cast<int>(width);
    // A pen without a brush is black.
    p->color = brush ? brush->lbColor : 0;
    // Only the style bits are replaced, so the other flags packed into the same number are kept.
    if (brush && brush->lbStyle == BS_NULL) p->style = (p->style & ~PS_STYLE_MASK) | PS_NULL;
    // The dash lengths are copied, so the caller's array is not needed after the call. For other
    // styles the array is ignored.
    if ((style & PS_STYLE_MASK) == PS_USERSTYLE && styles) p->user_style.assign(styles, styles + count);
    return static_cast<HPEN>(add(p));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    auto* p = new PenData;
    p->style = style;
    // A negative width is raised to 0.
    p->width = std::max(0, width);
    p->color = color;
    return static_cast<HPEN>(add(p));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    // Only the x part of the width counts; y is not read.
    return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto* b = new BrushData;
    b->color = color;
    return static_cast<HBRUSH>(add(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    auto* b = new BrushData;
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color;
    return static_cast<HBRUSH>(add(b));
}

// The brush gets its own image, so the bitmap may be deleted or drawn on later without changing
// the brush. The mono flag goes along because brush_tile() has to know whether to replace the
// colours.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BitmapData* bm = bitmap_of(bitmap);
    if (!bm) return nullptr;
    auto* b = new BrushData;
    b->style = BS_PATTERN;
    b->pattern = bm->image.convertToFormat(QImage::Format_RGB32);
    b->mono_pattern = bm->mono;
    return static_cast<HBRUSH>(add(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
        case BS_NULL: {
            auto* b = new BrushData;
            b->style = BS_NULL;
            return static_cast<HBRUSH>(add(b));
        }
        case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
        // For this style lbHatch carries a bitmap handle instead of a hatch number; a handle that
        // is not a live bitmap makes the whole call return null.
        case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
        // Any style not handled above becomes a solid brush.
        default: return CreateSolidBrush(lb->lbColor);
    }
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    auto* f = new FontData;
    f->lf = *lf;
    // The caller's face name may fill the array without a terminator, and make_qfont() reads it as
    // a string, so the last character is forced to zero in the copy.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    f->font = make_qfont(f->lf);
    // Measured from the finished font, after make_qfont() has adjusted the size of a positive
    // height.
    f->metrics = QFontMetrics(f->font);
    return static_cast<HFONT>(add(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                 DWORD pitch_and_family, LPCTSTR face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strike_out);
    lf.lfCharSet = static_cast<BYTE>(charset);
    lf.lfOutPrecision = static_cast<BYTE>(out_precision);
    lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long
    // name is cut and still terminated. A null face leaves the name empty, and make_qfont() then
    // picks its default family.
    if (face) std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bits_per_pixel, const void* bits) {
    // The product is computed in 64 bits, so large sizes cannot wrap around. The limit is 2^28
    // pixels, 1 GiB at four bytes each: 16384 by 16384 just passes, 20000 by 20000 is refused.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > (1LL << 28)) return nullptr;
    auto* b = new BitmapData;
    // A one-bit bitmap is also stored with 32 bits per pixel; only the mono flag remembers its
    // depth, for brush_tile(), GetObject() and CreateCompatibleBitmap().
    b->image = QImage(width, height, QImage::Format_RGB32);
    b->mono = bits_per_pixel == 1;
    // A new QImage has undefined contents. The one-bit loop below writes just the set bits and
    // relies on the rest being black already.
    b->image.fill(b->mono ? 0xFF000000u : 0xFF000000u);
    if (bits) {
        if (b->mono) {
            // Rows of 1-bit pixels padded to 16 bits, a set bit white.
            const auto* src = static_cast<const uint8_t*>(bits);
            // For a width of 20 this is (35 / 16) * 2 = 4 bytes a row. The leftmost pixel is the
            // highest bit, so pixel 10 is in byte 1 under the mask 0x80 >> 2 = 0x20.
            const int stride = ((width + 15) / 16) * 2;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (src[y * stride + x / 8] & (0x80 >> (x % 8))) b->image.setPixel(x, y, 0xFFFFFFFF);
        } else if (bits_per_pixel == 32) {
            const auto* src = static_cast<const uint32_t*>(bits);
            for (int y = 0; y < height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(b->image.scanLine(y));
                // Source rows are width pixels long with no padding. The top byte is forced to
                // 0xFF, as RGB32 expects, whatever the source has there.
                for (int x = 0; x < width; ++x) row[x] = src[static_cast<size_t>(y) * width + x] | 0xFF000000u;
            }
        }
    }
    return static_cast<HBITMAP>(add(b));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DcState* dc = dc_of(hdc);
    // A memory DC that still holds its default bitmap is monochrome, as on the platform.
    const bool mono = dc && dc->kind == DcState::Kind::Memory && (!dc->a.bitmap || dc->a.bitmap->mono);
    // Zero and negative sizes are raised to 1 and so still give a bitmap, while CreateBitmap()
    // itself refuses them. A null or unknown DC gives 32 bits.
    return CreateBitmap(std::max(1, width), std::max(1, height), 1, mono ? 1 : 32, nullptr);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT, void** bits, HANDLE, DWORD) {
    // Cleared before the checks, so a caller that looks only at the pointer also sees the failure.
    if (bits) *bits = nullptr;
    if (!bmi || bmi->bmiHeader.biBitCount != 32 || bmi->bmiHeader.biWidth <= 0 || bmi->bmiHeader.biHeight == 0)
        return nullptr;
    const long long w = bmi->bmiHeader.biWidth;
    // Widened before taking the absolute value, because the smallest 32-bit height has no positive
    // counterpart in 32 bits.
    const long long h = std::llabs(static_cast<long long>(bmi->bmiHeader.biHeight));
    if (w * h > (1LL << 28)) return nullptr;
    auto* b = new BitmapData;
    const size_t bytes = static_cast<size_t>(w * h * 4);
    // The bitmap owns this zeroed buffer, while the image and the caller's pointer both look into
    // it. Pixels written through the pointer therefore show up in the image without a copy, and
    // the pointer is good only as long as the bitmap lives.
    b->dib_bits.reset(new uint8_t[bytes]());
    // The image sees the rows in memory order: right for a negative (top-down) height; a
    // positive (bottom-up) height shows upside down.
    b->image = QImage(b->dib_bits.get(), static_cast<int>(w), static_cast<int>(h), static_cast<qsizetype>(w * 4),
                      QImage::Format_ARGB32_Premultiplied);
    if (bits) *bits = b->dib_bits.get();
    return static_cast<HBITMAP>(add(b));
}

HANDLE LoadImage(HINSTANCE, LPCTSTR name, UINT type, int, int, UINT flags) {
    // Only bitmaps from files are loaded. The resource test comes before the name is read, since a
    // resource number packed into the pointer is not the address of a string.
    if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || !name || IS_INTRESOURCE(name)) return nullptr;
    QImage img(to_qstring(name));
    if (img.isNull()) return nullptr;
    auto* b = new BitmapData;
    b->image = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return add(b);
}

// An empty rectangle still gives a valid handle to an empty region, which can then serve as the
// destination of CombineRgn().
HRGN CreateRectRgn(int l, int t, int r, int b) {
    auto* d = new RegionData;
    d->region = region_from_rect(l, t, r, b);
    return static_cast<HRGN>(add(d));
}

HRGN CreateRectRgnIndirect(LPCRECT r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
    auto* d = new RegionData;
    if (r > l && b > t) d->region = QRegion(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), QRegion::Ellipse);
    return static_cast<HRGN>(add(d));
}

HRGN CreateEllipticRgnIndirect(LPCRECT r) { return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    auto* d = new RegionData;
    if (r > l && b > t) {
        QPainterPath path;
        // The corner sizes w and h are full ellipse diameters, while Qt takes radii: 10 becomes 5.
        // The outline is then flattened to a polygon with whole-number points, as a region has no
        // fractions.
        path.addRoundedRect(QRectF(l, t, r - l, b - t), w / 2.0, h / 2.0);
        d->region = QRegion(path.toFillPolygon().toPolygon());
    }
    return static_cast<HRGN>(add(d));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fill_mode) {
    auto* d = new RegionData;
    QPolygon poly;
    // Null points or a count of zero leave the polygon empty, and the result is a handle to an
    // empty region, not null.
    for (int i = 0; points && i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    d->region = QRegion(poly, fill_mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return static_cast<HRGN>(add(d));
}

namespace {
int region_type(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

// Replaces the region of dest with the combination and returns its type. Dest has to be an
// existing region already, and it may also be one of the sources, because the result is built in a
// separate value first.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    RegionData* d = region_of(dest);
    RegionData* ra = region_of(a);
    RegionData* rb = region_of(b);
    // A copy reads only the first source, so b may be null in that mode alone.
    if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
    QRegion out;
    switch (mode) {
        case RGN_AND: out = ra->region.intersected(rb->region); break;
        case RGN_OR: out = ra->region.united(rb->region); break;
        case RGN_XOR: out = ra->region.xored(rb->region); break;
        case RGN_DIFF: out = ra->region.subtracted(rb->region); break;
        case RGN_COPY: out = ra->region; break;
        default: return ERROR;
    }
    d->region = out;
    return region_type(out);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    RegionData* d = region_of(rgn);
    return d && d->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN rgn, LPRECT rect) {
    RegionData* d = region_of(rgn);
    if (!d || !rect) return ERROR;
    // The edges of a QRect are inclusive, so one is added on the way out: a region 10 pixels wide
    // from 0 has right() = 9 and is reported as 0 to 10. An empty region is reported as all zeros.
    const QRect b = d->region.boundingRect();
    *rect = d->region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return region_type(d->region);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    RegionData* d = region_of(rgn);
    if (!d) return ERROR;
    d->region.translate(dx, dy);
    return region_type(d->region);
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
    RegionData* d = region_of(rgn);
    if (!d) return FALSE;
    d->region = region_from_rect(l, t, r, b);
    return TRUE;
}

// Makes each stock object on its first request and returns the same handle from then on.
HGDIOBJ GetStockObject(int index) {
    static HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    if (!stock[index]) {
        HGDIOBJ h = nullptr;
        switch (index) {
            case WHITE_BRUSH: h = CreateSolidBrush(RGB(255, 255, 255)); break;
            case LTGRAY_BRUSH: h = CreateSolidBrush(RGB(192, 192, 192)); break;
            case GRAY_BRUSH: h = CreateSolidBrush(RGB(128, 128, 128)); break;
            case DKGRAY_BRUSH: h = CreateSolidBrush(RGB(64, 64, 64)); break;
            case BLACK_BRUSH: h = CreateSolidBrush(RGB(0, 0, 0)); break;
            case NULL_BRUSH: {
                LOGBRUSH lb{BS_NULL, 0, 0};
                h = CreateBrushIndirect(&lb);
                break;
            }
            case WHITE_PEN: h = CreatePen(PS_SOLID, 0, RGB(255, 255, 255)); break;
            case BLACK_PEN: h = CreatePen(PS_SOLID, 0, RGB(0, 0, 0)); break;
            case NULL_PEN: h = CreatePen(PS_NULL, 0, 0); break;
            case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case SYSTEM_FIXED_FONT:
                // The negative height asks for an em of 12 pixels, so make_qfont() skips its cell
                // height correction.
                h = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN, L"Courier New");
                break;
            case ANSI_VAR_FONT: case SYSTEM_FONT: case DEVICE_DEFAULT_FONT: case DEFAULT_GUI_FONT:
                h = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
                break;
            // Numbers within the range that name no supported object give null, and nothing is
            // stored for them.
            default: return nullptr;
        }
        // The mark makes DeleteObject() refuse the handle and keeps CGdiObject::Attach() from
        // becoming its owner, so the cached handle stays valid.
        static_cast<GdiData*>(h)->stock = true;
        stock[index] = h;
    }
    return stock[index];
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiData* d = gdi_of(object);
    if (!d || d->stock) return FALSE;
    // The owning wrapper is emptied at once, even if the destruction is put off, so it cannot
    // delete the handle a second time.
    if (d->attached) d->attached->m_hObject = nullptr;
    d->attached = nullptr;
    if (d->selected > 0) {
        // A selected object must outlive its use, so it is only marked and gdi_deselect() destroys
        // it later. Until then gdi_of() still resolves the handle. The caller is told TRUE in both
        // cases.
        d->delete_pending = true;
        return TRUE;
    }
    destroy(d);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) {
    // The number of the kind is returned as it is, so callers that compare it with the OBJ_
    // constants depend on the values in GdiKind.
    if (GdiData* d = gdi_of(object)) return static_cast<DWORD>(d->kind);
    if (dc_of(static_cast<HDC>(object))) return OBJ_DC;
    return 0;
}

// A null buffer asks for the size needed. Otherwise the structure is filled and its size returned,
// or 0 if the buffer is too small; only fonts are copied in part.
int GetObject(HGDIOBJ object, int size, LPVOID out) {
    GdiData* d = gdi_of(object);
    if (!d) return 0;
    switch (d->kind) {
        case GdiKind::Pen: {
            if (!out) return sizeof(LOGPEN);
            if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
            auto* p = static_cast<PenData*>(d);
            *static_cast<LOGPEN*>(out) = LOGPEN{static_cast<UINT>(p->style), {p->width, 0}, p->color};
            return sizeof(LOGPEN);
        }
        case GdiKind::Brush: {
            if (!out) return sizeof(LOGBRUSH);
            if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
            auto* b = static_cast<BrushData*>(d);
            *static_cast<LOGBRUSH*>(out) = LOGBRUSH{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
            return sizeof(LOGBRUSH);
        }
        case GdiKind::Font: {
            if (!out) return sizeof(LOGFONT);
            // A shorter buffer gets the leading part of the LOGFONT, and the return value tells
            // how many bytes were written.
            const int n = std::min<int>(size, sizeof(LOGFONT));
            std::memcpy(out, &static_cast<FontData*>(d)->lf, static_cast<size_t>(n));
            return n;
        }
        case GdiKind::Bitmap: {
            if (!out) return sizeof(BITMAP);
            if (size < static_cast<int>(sizeof(BITMAP))) return 0;
            // A monochrome bitmap is described as one-bit even though its image is stored with 32
            // bits: for a width of 20 the row size is 4 bytes, not 80. The bits pointer is null
            // unless the bitmap came from CreateDIBSection().
            auto* b = static_cast<BitmapData*>(d);
            *static_cast<BITMAP*>(out) = BITMAP{0, b->image.width(), b->image.height(),
                                                 b->mono ? ((b->image.width() + 15) / 16) * 2 : b->image.width() * 4, 1,
                                                 static_cast<WORD>(b->mono ? 1 : 32),
                                                 b->dib_bits ? b->dib_bits.get() : nullptr};
            return sizeof(BITMAP);
        }
        case GdiKind::Region: return 0;
    }
    return 0;
}
