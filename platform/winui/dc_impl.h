// Internal to the GUI layer: the state behind a device context handle.
#pragma once

#include "platform/winui/gdi_impl.h"
#include "platform/winui/window_impl.h"

#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

namespace qen::winui {

struct PrimitiveLog;

// What SaveDC keeps.
struct DcAttributes {
    PenData* pen = nullptr;
    BrushData* brush = nullptr;
    FontData* font = nullptr;
    BitmapData* bitmap = nullptr;
    COLORREF text_color = 0x000000;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretch_mode = BLACKONWHITE;
    int fill_mode = ALTERNATE;
    UINT text_align = TA_LEFT | TA_TOP;
    QPoint brush_org;
    QPoint pos;
    QPoint viewport_org;
    QPoint window_org;
    bool has_clip = false;
    QRegion clip;  // device coordinates
};

struct DcState {
    enum class Kind { Memory, Window, Client, Paint, Screen };
    explicit DcState(Kind k);
    ~DcState();

    Kind kind;
    HWND hwnd = nullptr;
    CDC* owner = nullptr;
    std::unique_ptr<CDC> wrapper;
    QPoint device_origin;  // image position of the device origin
    QRegion system_clip;   // device coordinates: the visible part
    DcAttributes a;
    std::vector<DcAttributes> saved;
    bool in_path = false;
    QPainterPath path;
    QImage screen_image;  // target of screen DCs and of memory DCs without a bitmap
    std::shared_ptr<PrimitiveLog> primitive_log;  // a test's record of the primitives (primitive_log.h)

    QImage* target();
    QPoint logical_to_image() const { return device_origin + a.viewport_org - a.window_org; }
    QPoint to_image(int x, int y) const { return QPoint(x, y) + logical_to_image(); }
    QRect to_image(const QRect& r) const { return r.translated(logical_to_image()); }
    // Visible part of the target, in image coordinates.
    const QRegion& clip_in_image();
    void clip_changed() { clip_cache_valid = false, painter_dirty = true; }
    void origin_changed() { painter_dirty = true; }
    // The painter on the target, set up with the clip and the logical origin.
    QPainter& painter();
    void end_painting();
    bool painter_dirty = true;

private:
    QPainter painter_;
    QImage* painter_image_ = nullptr;
    QRegion clip_cache_;
    bool clip_cache_valid = false;
};

DcState* dc_of(HDC hdc);
// The target's pixels, ready to be written directly.
QImage* writable_target(DcState* d);
// The result of a binary raster operation of the pen colour on a pixel.
uint32_t apply_rop2(int rop2, uint32_t pen, uint32_t dst);

// Calls fn(x, y) for every point of the line from (x1, y1) to (x2, y2) but the last, as a pen of
// one pixel draws it, from its step `first` on (the steps before it skipped, not walked: a line
// from far outside the clip). An fn that returns bool ends the walk by returning false.
template <class Fn>
void walk_line(int x1, int y1, int x2, int y2, Fn&& fn, int64_t first = 0) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx - dy, x = x1, y = y1;
    if (first > 0) {
        // Along the longer axis the walk moves every step; after t steps it has moved along the
        // shorter one ceil((2 short t - long) / (2 long)) times.
        const auto moves = [](int64_t t, int64_t shorter, int64_t longer) {
            const int64_t a = 2 * shorter * t - longer, b = 2 * longer;
            return a >= 0 ? (a + b - 1) / b : -(-a / b);
        };
        const int64_t i = dx >= dy ? first : moves(first, dx, dy), j = dx >= dy ? moves(first, dy, dx) : first;
        x = static_cast<int>(x1 + sx * i), y = static_cast<int>(y1 + sy * j);
        err = static_cast<int>(int64_t{dx} * (1 + j) - int64_t{dy} * (1 + i));
    }
    while (x != x2 || y != y2) {
        if constexpr (std::is_same_v<decltype(fn(x, y)), bool>) {
            if (!fn(x, y)) return;
        } else {
            fn(x, y);
        }
        const int e2 = 2 * err;
        if (e2 > -dy) err -= dy, x += sx;
        if (e2 < dx) err += dx, y += sy;
    }
}
HDC handle_of(DcState* dc);
// Symbol fonts ("Marlett") are drawn as shapes (glyph_fonts.cpp): each character in a square
// cell of the font's em, its top-left corner at (x, y).
bool is_glyph_font(const LOGFONT& lf);
int glyph_em(const FontData& font);
void draw_glyph_run(QPainter& p, int x, int y, int em, const QString& text, const QColor& color);
// Ends any painter on the image (before it is resized or replaced).
void release_image(const QImage* image);
QPen make_pen(const PenData* pen);
QPainter::CompositionMode rop2_mode(int rop2);

}  // namespace qen::winui
