// Lines, shapes and paths through the DC's painter, with the pen, brush and raster operation.
#include "platform/winui/dc_impl.h"
#include "platform/winui/primitive_log_impl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qen::winui {

QPen make_pen(const PenData* p) {
    if (!p || p->base_style() == PS_NULL) return QPen(Qt::NoPen);
    QPen pen(to_qcolor(p->color));
    const bool geometric = (p->style & PS_TYPE_MASK) == PS_GEOMETRIC;
    const bool thin = p->width <= 1 && !geometric;
    if (thin) {
        // One pixel wide; the last pixel of a line is left out.
        pen.setWidth(0);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setWidth(std::max(1, p->width));
        switch (p->style & PS_ENDCAP_MASK) {
            case PS_ENDCAP_SQUARE: pen.setCapStyle(Qt::SquareCap); break;
            case PS_ENDCAP_FLAT: pen.setCapStyle(Qt::FlatCap); break;
            default: pen.setCapStyle(Qt::RoundCap); break;
        }
        switch (p->style & PS_JOIN_MASK) {
            case PS_JOIN_BEVEL: pen.setJoinStyle(Qt::BevelJoin); break;
            case PS_JOIN_MITER: pen.setJoinStyle(Qt::MiterJoin); break;
            default: pen.setJoinStyle(Qt::RoundJoin); break;
        }
    }
    if (thin || geometric) {
        QList<qreal> dashes;
        switch (p->base_style()) {
            case PS_DASH: dashes = {18, 6}; break;
            case PS_DOT: dashes = {3, 3}; break;
            case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
            case PS_DASHDOTDOT: dashes = {9, 3, 3, 3, 3, 3}; break;
            case PS_ALTERNATE: dashes = {1, 1}; break;
            case PS_USERSTYLE:
                for (DWORD v : p->user_style) dashes << std::max<qreal>(0.01, static_cast<qreal>(v));
                if (dashes.size() % 2) dashes << dashes.back();
                break;
            default: break;
        }
        if (!dashes.isEmpty()) {
            const qreal unit = thin ? 1.0 : static_cast<qreal>(std::max(1, p->width));
            for (qreal& v : dashes) v = std::max<qreal>(0.01, v / unit);
            pen.setDashPattern(dashes);
        }
    }
    return pen;
}

QPainter::CompositionMode rop2_mode(int rop2) {
    switch (rop2) {
        case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
        case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
        case R2_NOT: return QPainter::RasterOp_NotDestination;
        case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
        case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
        case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
        case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
        case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
        case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
        case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
        case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
        case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
        default: return QPainter::CompositionMode_SourceOver;
    }
}

}  // namespace qen::winui

using namespace qen::winui;
using qen::winui::testing::PrimitiveKind;

namespace {
DcState* state(const CDC* dc) { return dc_of(dc->m_hDC); }

QBrush make_brush(DcState* d, const BrushData* b) {
    if (!b || b->style == BS_NULL) return QBrush(Qt::NoBrush);
    if (b->style == BS_SOLID) return QBrush(to_qcolor(b->color));
    QBrush brush;
    if (b->style == BS_HATCHED && d->a.bk_mode == TRANSPARENT) {
        static const Qt::BrushStyle hatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                               Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        brush = QBrush(to_qcolor(b->color), hatch[std::clamp(b->hatch, 0, 5)]);
    } else {
        brush = QBrush(brush_tile(b, d->a.text_color, d->a.bk_color));
    }
    return brush;
}

// The painter set up for a shape with the DC's pen, brush and raster operation; null when the
// raster operation draws nothing.
QPainter* shape_painter(DcState* d, bool with_pen, bool with_brush) {
    if (d->a.rop2 == R2_NOP) return nullptr;
    QPainter& p = d->painter();
    QPen pen = with_pen ? make_pen(d->a.pen) : QPen(Qt::NoPen);
    QBrush brush = with_brush ? make_brush(d, d->a.brush) : QBrush(Qt::NoBrush);
    if (d->a.rop2 == R2_BLACK || d->a.rop2 == R2_WHITE) {
        const QColor c = d->a.rop2 == R2_BLACK ? Qt::black : Qt::white;
        if (pen.style() != Qt::NoPen) pen.setColor(c);
        if (brush.style() != Qt::NoBrush) brush = QBrush(c);
    }
    p.setPen(pen);
    p.setBrush(brush);
    const QPoint org = d->a.brush_org - (d->a.viewport_org - d->a.window_org);
    p.setBrushOrigin(org);
    p.setCompositionMode(rop2_mode(d->a.rop2));
    return &p;
}

// A solid pen one pixel wide, which the layer draws pixel by pixel as the platform does.
bool thin_solid(const DcState* d) {
    const PenData* p = d->a.pen;
    if (!p || (p->style & PS_TYPE_MASK) == PS_GEOMETRIC || p->width > 1) return false;
    return p->base_style() == PS_SOLID || p->base_style() == PS_INSIDEFRAME;
}

// The dashes of a one-pixel pen, in pixels of the line's walk: dash, gap, dash ... from the
// line's first pixel, repeated. A solid pen has none.
struct PixelDashes {
    static constexpr int kMost = 16;
    std::array<int, kMost> runs{};
    int count = 0, period = 0;

    // Calls fn(first, end) for each stretch [first, end) of walk steps within [from, to) that a
    // dash covers (from >= 0).
    template <class Fn>
    void for_each_dash(int from, int to, Fn&& fn) const {
        if (count == 0) {
            if (from < to) fn(from, to);
            return;
        }
        for (int base = from - from % period; base < to; base += period) {
            for (int k = 0, at = base; k < count && at < to; at += runs[static_cast<size_t>(k)], ++k) {
                const int first = std::max(at, from), end = std::min(at + runs[static_cast<size_t>(k)], to);
                if (k % 2 == 0 && first < end) fn(first, end);
            }
        }
    }
    bool covers(int step) const {
        if (count == 0) return true;
        step %= period;
        for (int k = 0; k < count; ++k) {
            step -= runs[static_cast<size_t>(k)];
            if (step < 0) return k % 2 == 0;
        }
        return false;
    }
};

// A one-pixel pen the layer draws pixel by pixel: solid, or a cosmetic user style (a dotted
// level line's pen is a dot and a gap) whose dashes count the pixels of the line's walk. False
// leaves the pen to the painter.
bool thin_pixel_pen(const DcState* d, PixelDashes* dashes) {
    *dashes = PixelDashes{};
    if (thin_solid(d)) return true;
    const PenData* p = d->a.pen;
    if (!p || (p->style & PS_TYPE_MASK) == PS_GEOMETRIC || p->width > 1 || p->base_style() != PS_USERSTYLE)
        return false;
    const std::vector<DWORD>& style = p->user_style;
    // An odd style repeats its last entry, so that dashes and gaps alternate.
    const size_t count = style.size() + style.size() % 2;
    if (style.empty() || count > PixelDashes::kMost) return false;
    for (size_t k = 0; k < count; ++k) {
        const DWORD v = style[std::min(k, style.size() - 1)];
        if (v > 4096) return false;  // dashes of a screen and more: left to the painter, the sums stay small
        dashes->runs[k] = static_cast<int>(v);
        dashes->period += dashes->runs[k];
    }
    dashes->count = static_cast<int>(count);
    return dashes->period > 0;
}

uint32_t opaque_pixel(COLORREF color) {
    const QColor c = to_qcolor(color);
    return 0xFF000000u | (static_cast<uint32_t>(c.red()) << 16) | (static_cast<uint32_t>(c.green()) << 8) |
           static_cast<uint32_t>(c.blue());
}

// The steps a line's walk (walk_line) takes before it can reach the bound: none of them is
// inside it. A line drawn from far off the picture (a drawing's line extended to the chart's
// edges) starts its walk there.
int64_t steps_outside(QPoint from, QPoint to, const QRect& bound) {
    const int64_t dx = std::abs(to.x() - from.x()), dy = std::abs(to.y() - from.y());
    const int64_t longer = std::max(dx, dy);
    // The first step at which the walk has moved `moves` pixels along an axis that moves
    // `length` pixels in all: along the longer axis it moves every step, along the shorter one
    // ceil((2 short t - long) / (2 long)) times in t steps.
    const auto steps_for = [&](int64_t moves, int64_t length) -> int64_t {
        if (moves <= 0) return 0;
        if (moves > length) return longer;
        if (length == longer) return moves;
        return (2 * longer * (moves - 1) + longer) / (2 * length) + 1;
    };
    const int64_t sx = to.x() >= from.x() ? 1 : -1, sy = to.y() >= from.y() ? 1 : -1;
    const int64_t mx = sx > 0 ? bound.left() - from.x() : from.x() - bound.right();
    const int64_t my = sy > 0 ? bound.top() - from.y() : from.y() - bound.bottom();
    return std::max(steps_for(mx, dx), steps_for(my, dy));
}

// Dash patterns up to this long are walked a pixel at a time on straight lines.
constexpr int kShortPattern = 32;

// The line from a to b, its end left out, in the pen's dashes; `phase` is the number of steps
// of the pen's style already walked (a polyline's earlier segments). Returns the line's steps.
int plot_thin_line(DcState* d, QPoint a, QPoint b, const PixelDashes& dashes, int phase) {
    const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    if (d->a.rop2 == R2_NOP || steps == 0) return steps;
    QImage* img = writable_target(d);
    uchar* const bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    const QPoint o = d->logical_to_image();
    const QRegion clip = d->clip_in_image();
    const uint32_t pen = opaque_pixel(d->a.pen->color);
    const int rop2 = d->a.rop2;
    auto plot = [&](int x, int y) {
        auto* px = reinterpret_cast<uint32_t*>(bits + y * stride) + x;
        *px = rop2 == R2_COPYPEN ? pen : apply_rop2(rop2, pen, *px);
    };
    const QPoint from = a + o, to = b + o;
    if (from.x() == to.x() || from.y() == to.y()) {
        // A straight line covers a strip one pixel thick from its start up to, not including, its
        // end: drawn a clip rectangle at a time, a dash at a time, instead of testing every pixel.
        const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
        const QPoint last = to - step;
        const QRect strip(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                          QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y())));
        // The walk step of a pixel of the strip.
        const auto step_of = [&](QPoint p) { return (p.x() - from.x()) * step.x() + (p.y() - from.y()) * step.y(); };
        for (const QRect& r : clip) {
            const QRect part = r & strip;
            if (part.isEmpty()) continue;
            const int s1 = step_of(part.topLeft()), s2 = step_of(part.bottomRight());
            const int lo = std::min(s1, s2), hi = std::max(s1, s2);
            if (dashes.count > 0 && dashes.period <= kShortPattern) {
                // A short pattern (a dotted level line's dot and gap) goes from one covered step
                // to the next, a period at a time, rather than testing every step or being called
                // a dash at a time.
                std::array<int, kShortPattern> covered{};  // the steps of a period that a dash covers
                int count = 0;
                for (int k = 0; k < dashes.period; ++k)
                    if (dashes.covers(k)) covered[static_cast<size_t>(count++)] = k;
                const QPoint at = from + step * lo;
                uint32_t* const first = reinterpret_cast<uint32_t*>(bits + at.y() * stride) + at.x();
                const qsizetype delta = step.y() * (stride / 4) + step.x();
                const int period = dashes.period, n = hi - lo + 1;
                // Steps counted from lo: the period that holds lo starts before it.
                for (int base = -((phase + lo) % period); base < n; base += period) {
                    for (int j = 0; j < count; ++j) {
                        const int i = base + covered[static_cast<size_t>(j)];
                        if (i < 0) continue;
                        if (i >= n) break;
                        uint32_t* const px = first + static_cast<qsizetype>(i) * delta;
                        *px = rop2 == R2_COPYPEN ? pen : apply_rop2(rop2, pen, *px);
                    }
                }
                continue;
            }
            dashes.for_each_dash(phase + lo, phase + hi + 1, [&](int first, int end) {
                // A pointer stepping by a pixel or a row: a vertical line goes down its column
                // without working out each pixel's place again.
                const int i = first - phase, n = end - first;
                const QPoint at = from + step * i;
                auto* px = reinterpret_cast<uint32_t*>(bits + at.y() * stride) + at.x();
                const qsizetype delta = step.y() * (stride / 4) + step.x();
                if (rop2 == R2_COPYPEN && delta == 1) return void(std::fill_n(px, n, pen));
                if (rop2 == R2_COPYPEN && delta == -1) return void(std::fill_n(px - (n - 1), n, pen));
                if (rop2 == R2_COPYPEN)
                    for (int k = 0; k < n; ++k, px += delta) *px = pen;
                else
                    for (int k = 0; k < n; ++k, px += delta) *px = apply_rop2(rop2, pen, *px);
            });
        }
        return steps;
    }
    const QRect bound = clip.boundingRect();
    if (bound.isEmpty()) return steps;
    const int left = bound.left(), right = bound.right(), top = bound.top(), bottom = bound.bottom();
    const auto inside = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
    const int64_t first = steps_outside(from, to, bound);
    if (first >= steps) return steps;
    int i = phase + static_cast<int>(first);
    if (clip.rectCount() > 1) {
        walk_line(from.x(), from.y(), to.x(), to.y(), [&](int x, int y) {
            if (dashes.covers(i++) && inside(x, y) && clip.contains(QPoint(x, y))) plot(x, y);
        }, first);
        return steps;
    }
    // The walk moves monotonically in x and in y: once past the clip's far edge in either it
    // never comes back, so a line running far beyond the image ends there.
    const int farX = to.x() >= from.x() ? right : left, farY = to.y() >= from.y() ? bottom : top;
    const int sx = to.x() >= from.x() ? 1 : -1, sy = to.y() >= from.y() ? 1 : -1;
    walk_line(from.x(), from.y(), to.x(), to.y(), [&](int x, int y) {
        if ((x - farX) * sx > 0 || (y - farY) * sy > 0) return false;
        if (dashes.covers(i++) && inside(x, y)) plot(x, y);
        return true;
    }, first);
    return steps;
}

// Fills the part of r (image coordinates) inside bound with one pixel value.
void fill_pixels(QImage* img, const QRect& bound, const QRect& r, uint32_t pixel) {
    const QRect part = r & bound;
    if (part.isEmpty()) return;
    uchar* const bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(bits + y * stride) + part.left(), part.width(), pixel);
}

// A rectangle of a one-pixel solid pen over a solid or no brush, copied in, wholly inside one
// clip rectangle (a chart's candle bodies): its frame and inside written straight into the
// pixels, as the painter would draw them, without setting the painter up for each of them.
// False leaves the rectangle to the painter.
bool fill_thin_rectangle(DcState* d, int l, int t, int r, int b) {
    if (d->a.rop2 != R2_COPYPEN || !thin_solid(d)) return false;
    const BrushData* brush = d->a.brush;
    const bool hollow = !brush || brush->style == BS_NULL;
    if (!hollow && brush->style != BS_SOLID) return false;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (r - l < 1 || b - t < 1) return false;
    const QRegion& clip = d->clip_in_image();
    if (clip.rectCount() != 1) return false;
    const QRect frame = QRect(QPoint(l, t), QPoint(r - 1, b - 1)).translated(d->logical_to_image());
    // The painter's stroke of a frame cut by the clip can leave out a corner: those stay with it.
    const QRect bound = clip.boundingRect();
    if (!bound.contains(frame)) return false;
    QImage* img = writable_target(d);
    if (!hollow) fill_pixels(img, bound, frame.adjusted(1, 1, -1, -1), opaque_pixel(brush->color));
    const uint32_t pen = opaque_pixel(d->a.pen->color);
    fill_pixels(img, bound, QRect(frame.topLeft(), QSize(frame.width(), 1)), pen);
    fill_pixels(img, bound, QRect(frame.bottomLeft(), QSize(frame.width(), 1)), pen);
    fill_pixels(img, bound, QRect(frame.topLeft(), QSize(1, frame.height())), pen);
    fill_pixels(img, bound, QRect(frame.topRight(), QSize(1, frame.height())), pen);
    return true;
}

QRect inner(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, std::max(0, r - l - 1), std::max(0, b - t - 1));
}

double angle_of(QPointF c, int x, int y) { return std::atan2(-(y - c.y()), x - c.x()) * 180.0 / M_PI; }
}  // namespace

CPoint CDC::MoveTo(int x, int y) {
    DcState* d = state(this);
    if (!d) return CPoint();
    const QPoint old = d->a.pos;
    d->a.pos = QPoint(x, y);
    if (d->in_path) d->path.moveTo(x, y);
    return CPoint(old.x(), old.y());
}

BOOL CDC::LineTo(int x, int y) {
    DcState* d = state(this);
    if (!d) return FALSE;
    log_line_to(d, x, y);
    const QPoint from = d->a.pos;
    d->a.pos = QPoint(x, y);
    if (d->in_path) {
        d->path.lineTo(x, y);
        return TRUE;
    }
    if (PixelDashes dashes; thin_pixel_pen(d, &dashes)) {
        plot_thin_line(d, from, QPoint(x, y), dashes, 0);
    } else if (QPainter* p = shape_painter(d, true, false)) {
        p->drawLine(from, QPoint(x, y));
    }
    return TRUE;
}

CPoint CDC::GetCurrentPosition() const {
    DcState* d = state(this);
    return d ? CPoint(d->a.pos.x(), d->a.pos.y()) : CPoint();
}

BOOL CDC::Polyline(const POINT* points, int count) {
    DcState* d = state(this);
    if (!d || !points || count < 2) return FALSE;
    log_primitive(d, PrimitiveKind::Polyline, {.points = points, .count = count});
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    if (d->in_path) {
        d->path.moveTo(poly.first());
        for (int i = 1; i < count; ++i) d->path.lineTo(poly[i]);
        return TRUE;
    }
    if (PixelDashes dashes; thin_pixel_pen(d, &dashes)) {
        // The pen's style runs on from one segment into the next.
        for (int i = 1, phase = 0; i < count; ++i) phase += plot_thin_line(d, poly[i - 1], poly[i], dashes, phase);
    } else if (QPainter* p = shape_painter(d, true, false)) {
        p->drawPolyline(poly);
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    DcState* d = state(this);
    if (!d || !points || count < 2) return FALSE;
    log_primitive(d, PrimitiveKind::Polygon, {.points = points, .count = count});
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    if (d->in_path) {
        d->path.addPolygon(poly);
        d->path.closeSubpath();
        return TRUE;
    }
    if (QPainter* p = shape_painter(d, true, true))
        p->drawPolygon(poly, d->a.fill_mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* points, const INT* counts, int polygon_count) {
    if (!points || !counts) return FALSE;
    for (int i = 0; i < polygon_count; points += counts[i], ++i)
        if (!Polygon(points, counts[i])) return FALSE;
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    DcState* d = state(this);
    if (!d) return FALSE;
    log_primitive(d, PrimitiveKind::Rectangle, {.rect = {l, t, r, b}});
    if (d->in_path) {
        d->path.addRect(QRectF(l, t, r - l, b - t));
        return TRUE;
    }
    if (fill_thin_rectangle(d, l, t, r, b)) return TRUE;
    const bool has_pen = d->a.pen && d->a.pen->base_style() != PS_NULL;
    QPainter* p = shape_painter(d, true, true);
    if (!p) return TRUE;
    if (has_pen) {
        p->drawRect(inner(l, t, r, b));
    } else if (p->brush().style() != Qt::NoBrush) {
        // Without a pen the fill stops one pixel short of the right and bottom edges.
        p->fillRect(inner(l, t, r, b), p->brush());
    }
    return TRUE;
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) {
    DcState* d = state(this);
    if (!d) return FALSE;
    log_primitive(d, PrimitiveKind::RoundRect, {.rect = {l, t, r, b}});
    if (d->in_path) {
        d->path.addRoundedRect(QRectF(l, t, r - l, b - t), w / 2.0, h / 2.0);
        return TRUE;
    }
    if (QPainter* p = shape_painter(d, true, true)) p->drawRoundedRect(inner(l, t, r, b), w / 2.0, h / 2.0);
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
    DcState* d = state(this);
    if (!d) return FALSE;
    log_primitive(d, PrimitiveKind::Ellipse, {.rect = {l, t, r, b}});
    if (d->in_path) {
        d->path.addEllipse(QRectF(l, t, r - l, b - t));
        return TRUE;
    }
    if (QPainter* p = shape_painter(d, true, true)) p->drawEllipse(inner(l, t, r, b));
    return TRUE;
}

namespace {
// The ellipse box and the counter-clockwise sweep, in degrees, from the start radial to the end one.
struct Sweep {
    QRect box;
    double start, span;
    int start16() const { return static_cast<int>(std::lround(start * 16)); }
    int span16() const { return static_cast<int>(std::lround(span * 16)); }
};

Sweep sweep_of(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    Sweep s{inner(l, t, r, b), 0, 0};
    const QPointF c = QRectF(s.box).center();
    s.start = angle_of(c, xs, ys);
    s.span = angle_of(c, xe, ye) - s.start;
    if (s.span <= 0) s.span += 360;
    return s;
}
}  // namespace

BOOL CDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    DcState* d = state(this);
    if (!d) return FALSE;
    const POINT radials[2] = {{xs, ys}, {xe, ye}};
    log_primitive(d, PrimitiveKind::Arc, {.points = radials, .count = 2, .rect = {l, t, r, b}});
    const Sweep s = sweep_of(l, t, r, b, xs, ys, xe, ye);
    if (d->in_path) {
        d->path.arcMoveTo(s.box, s.start);
        d->path.arcTo(s.box, s.start, s.span);
    } else if (QPainter* p = shape_painter(d, true, false)) {
        p->drawArc(s.box, s.start16(), s.span16());
    }
    return TRUE;
}

BOOL CDC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    DcState* d = state(this);
    if (!d) return FALSE;
    const POINT radials[2] = {{xs, ys}, {xe, ye}};
    log_primitive(d, PrimitiveKind::Pie, {.points = radials, .count = 2, .rect = {l, t, r, b}});
    const Sweep s = sweep_of(l, t, r, b, xs, ys, xe, ye);
    if (QPainter* p = shape_painter(d, true, true)) p->drawPie(s.box, s.start16(), s.span16());
    return TRUE;
}

// ---- paths ----

BOOL CDC::BeginPath() {
    DcState* d = state(this);
    if (!d) return FALSE;
    d->in_path = true;
    d->path = QPainterPath();
    d->path.moveTo(d->a.pos);
    return TRUE;
}

BOOL CDC::EndPath() {
    DcState* d = state(this);
    if (!d || !d->in_path) return FALSE;
    d->in_path = false;
    d->path.setFillRule(d->a.fill_mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

BOOL CDC::AbortPath() {
    DcState* d = state(this);
    if (!d) return FALSE;
    d->in_path = false;
    d->path = QPainterPath();
    return TRUE;
}

BOOL CDC::CloseFigure() {
    DcState* d = state(this);
    if (!d || !d->in_path) return FALSE;
    d->path.closeSubpath();
    return TRUE;
}

namespace {
BOOL render_path(DcState* d, bool stroke, bool fill) {
    if (!d || d->in_path || d->path.isEmpty()) return FALSE;
    if (QPainter* p = shape_painter(d, stroke, fill)) p->drawPath(d->path);
    d->path = QPainterPath();
    return TRUE;
}
}  // namespace

BOOL CDC::StrokePath() { return render_path(state(this), true, false); }
BOOL CDC::FillPath() { return render_path(state(this), false, true); }
BOOL CDC::StrokeAndFillPath() { return render_path(state(this), true, true); }

BOOL CDC::SelectClipPath(int mode) {
    DcState* d = state(this);
    if (!d || d->in_path || d->path.isEmpty()) return FALSE;
    const QPoint o = d->a.viewport_org - d->a.window_org;
    QRegion r(d->path.toFillPolygon().toPolygon().translated(o),
              d->path.fillRule() == Qt::WindingFill ? Qt::WindingFill : Qt::OddEvenFill);
    d->path = QPainterPath();
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 0, 0);
    region_of(rgn.m_hObject)->region = r;
    return SelectClipRgn(&rgn, mode) != ERROR;
}
