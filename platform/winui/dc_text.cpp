// Text: measuring, single-line output and laid-out text in a rectangle.
#include "platform/winui/dc_impl.h"
#include "platform/winui/primitive_log_impl.h"
#include "platform/winui/text_coverage.h"
#include "platform/winui/text_shaping.h"

#include <QTextLayout>

#include <algorithm>

using namespace qen::winui;
using qen::winui::testing::PrimitiveKind;

namespace {
// Looks the state up on every call. It can be null, which the public methods check before using
// it.
DcState* state(const CDC* dc) { return dc_of(dc->m_hDC); }

// Needs a font selected in the DC: the pointer is followed without a test. The reference belongs
// to that font, so it must not be kept across a font change.
const QFontMetrics& metrics(DcState* d) { return d->a.font->metrics; }

// A negative count is passed on as -1, and null text gives an empty string, so callers need no
// separate case for either.
QString text_of(LPCTSTR text, int count) {
    if (!text) return QString();
    return to_qstring(text, count < 0 ? -1 : count);
}

// The width of a text in the DC's font, from its kept glyphs when it has them.
int advance(DcState* d, const QString& s) {
    if (s.isEmpty()) return 0;
    if (const ShapedText* shaped = shaped_text(*d->a.font, s)) return shaped->advance;
    return metrics(d).horizontalAdvance(s);
}

// Draws a run from its kept coverage straight into the pixels, with its opaque background; false
// leaves it to the painter. `back` and `origin` are in image coordinates, as is `cut`.
bool blend_kept_run(DcState* d, QPoint origin, const QRect& back, bool opaque, const ShapedText& shaped, const QRect* cut) {
    // The format is tested before writable_target is called, so a run left to the painter returns
    // with no pixel touched.
    QImage* img = d->target();
    if (!kept_coverage(shaped, img->format())) return false;
    img = writable_target(d);
    const QRgb ink = to_qcolor(d->a.text_color).rgb();
    // The background is stored as whole pixels, not blended, so its alpha byte has to be set to
    // opaque here.
    const uint32_t paper = to_qcolor(d->a.bk_color).rgb() | 0xff000000u;
    uchar* const bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    // The rectangles of a QRegion never overlap. Each pixel is therefore blended at most once, and
    // the background fill of a later rectangle cannot wipe out ink drawn in an earlier one.
    for (const QRect& r : d->clip_in_image()) {
        const QRect part = cut ? r & *cut : r;
        if (part.isEmpty()) continue;
        if (opaque) {
            const QRect fill = back & part;
            // QRect::bottom() is the last row inside the rectangle, hence <=. Where the background
            // misses this part, the intersection is empty and the loop does not run.
            for (int y = fill.top(); y <= fill.bottom(); ++y)
                std::fill_n(reinterpret_cast<uint32_t*>(bits + y * stride) + fill.left(), fill.width(), paper);
        }
        blend_coverage(*img, origin, shaped, ink, part);
    }
    // Also reached when the clip leaves nothing to draw: the run counts as done, and the painter
    // must not try it again.
    return true;
}

// Draws a run from its kept glyphs. The clip rectangle is set only when the glyphs or the
// opaque background reach past it: setting and dropping a clip costs more than the glyphs.
void draw_kept_run(DcState* d, int x, int y, const ShapedText& shaped, const QRect* clip) {
    const QFontMetrics& fm = metrics(d);
    // y is the top of the cell while glyphs are placed on the baseline: with y = 10 and an ascent
    // of 12 the origin is at 22.
    const QPoint origin(x, y + fm.ascent());
    const QRect back(x, y, shaped.advance, fm.height());
    const bool opaque = d->a.bk_mode == OPAQUE && !back.isEmpty();
    // The ink box is tested apart from the background because glyphs can overhang their advance
    // width. A transparent run needs only its ink inside the clip.
    const bool cut = clip && ((!shaped.ink.isEmpty() && !clip->contains(shaped.ink.translated(origin))) ||
                              (opaque && !clip->contains(back)));
    const QPoint to_image = d->logical_to_image();
    const QRect cut_in_image = cut ? clip->translated(to_image) : QRect();
    // Direct blending works in image coordinates, so everything is shifted first. The painter code
    // below carries the logical origin itself and takes the unshifted values.
    if (blend_kept_run(d, origin + to_image, back.translated(to_image), opaque, shaped, cut ? &cut_in_image : nullptr))
        return;
    QPainter& p = d->painter();
    // Lines and shapes set their own pen and raster operation; the text colour stays the pen, so
    // that the next text of the same colour changes nothing.
    const QPainter::CompositionMode mode = p.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver) p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Intersecting keeps the DC's own clip in force; replacing it would let text out of the
    // visible part.
    if (cut) p.setClipRect(*clip, Qt::IntersectClip);
    if (opaque) p.fillRect(back, to_qcolor(d->a.bk_color));
    p.setPen(to_qcolor(d->a.text_color));
    draw_shaped(p, origin, shaped);
    if (mode != QPainter::CompositionMode_SourceOver) p.setCompositionMode(mode);
    if (cut) d->painter_dirty = true;  // the next drawing puts the DC's own clip back
}

// Draws one run of text with its cell's top-left at (x, y) in logical coordinates.
void draw_run(DcState* d, int x, int y, const QString& s, const QRect* clip = nullptr) {
    if (s.isEmpty()) return;
    const FontData& font = *d->a.font;
    // Kept glyphs serve only unrotated text in ordinary fonts. If shaping yields nothing drawable,
    // control falls through to the painter code below.
    if (font.lf.lfEscapement == 0 && !is_glyph_font(font.lf) && draws_from_glyphs(font)) {
        const ShapedText* shaped = shaped_text(font, s);
        if (shaped && shaped->drawable) return draw_kept_run(d, x, y, *shaped, clip);
    }
    QPainter& p = d->painter();
    const QFontMetrics& fm = metrics(d);
    // Font, pen, clip, mode and rotation all change below, so each way out needs its own
    // restore().
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Set before the rotation, so that the clip stays upright in logical coordinates while the
    // text turns.
    if (clip) p.setClipRect(*clip, Qt::IntersectClip);
    p.setFont(d->a.font->font);
    const int esc = d->a.font->lf.lfEscapement;
    // Escapement is in tenths of a degree counterclockwise and QPainter turns clockwise, so 900
    // becomes rotate(-90). The two translations make (x, y) the pivot instead of the origin.
    if (esc != 0) {
        p.translate(x, y);
        p.rotate(-esc / 10.0);
        p.translate(-x, -y);
    }
    if (is_glyph_font(d->a.font->lf)) {
        const int em = glyph_em(*d->a.font);
        // Every character takes one square cell: three characters at an em of 16 fill 48 by 16.
        if (d->a.bk_mode == OPAQUE) p.fillRect(QRect(x, y, em * static_cast<int>(s.size()), em), to_qcolor(d->a.bk_color));
        draw_glyph_run(p, x, y, em, s, to_qcolor(d->a.text_color));
        p.restore();
        return;
    }
    if (d->a.bk_mode == OPAQUE) p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), to_qcolor(d->a.bk_color));
    p.setPen(to_qcolor(d->a.text_color));
    p.drawText(QPoint(x, y + fm.ascent()), s);
    p.restore();
}

// Strips '&' prefixes: "&&" is a literal ampersand.
QString strip_prefix(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            // The extra step skips the second ampersand, so "A && &B" becomes "A & B". A lone one
            // at the end is dropped.
            if (i + 1 < s.size() && s[i + 1] == u'&') out += u'&', ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

// Shortens one character at a time until text and dots fit. When even the dots are too wide they
// are returned alone, so the result can exceed width.
QString elide_end(const QFontMetrics& fm, const QString& s, int width) {
    if (fm.horizontalAdvance(s) <= width) return s;
    const QString dots = QStringLiteral("...");
    QString cut = s;
    while (!cut.isEmpty() && fm.horizontalAdvance(cut + dots) > width) cut.chop(1);
    return cut + dots;
}

// The width is kept with the text for alignment and measuring; whoever changes the text must
// update both.
struct Line {
    QString text;
    int width;
};

// Returns at least one line, even for empty text. The width matters only for word wrapping.
std::vector<Line> layout_lines(DcState* d, const QString& text, UINT format, int width) {
    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        QString s = text;
        s.remove(u'\r');
        s.replace(u'\n', u' ');
        // Measured before the string is moved into the line.
        const int w = advance(d, s);
        lines.push_back({std::move(s), w});
        return lines;
    }
    const QStringList paragraphs = QString(text).remove(u'\r').split(u'\n');
    for (const QString& para : paragraphs) {
        // An empty paragraph stays as a line of its own, so "a\n\nb" takes three line heights.
        if (!(format & DT_WORDBREAK) || para.isEmpty()) {
            lines.push_back({para, advance(d, para)});
            continue;
        }
        QTextLayout layout(para, d->a.font->font);
        QTextOption opt;
        // Breaks inside a word when it is wider than the line by itself.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine tl = layout.createLine(); tl.isValid(); tl = layout.createLine()) {
            // The line's text range is known only once its width is set. A zero or negative width
            // is raised to 1.
            tl.setLineWidth(std::max(1, width));
            QString part = para.mid(tl.textStart(), tl.textLength());
            while (part.endsWith(u' ')) part.chop(1);
            // Measured after the trailing spaces are gone, so they don't shift centred or
            // right-aligned lines.
            lines.push_back({part, advance(d, part)});
        }
        layout.endLayout();
    }
    return lines;
}
}  // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
    DcState* d = state(this);
    if (!d || !text) return FALSE;
    const POINT at{x, y};
    log_primitive(d, PrimitiveKind::TextOut, {.points = &at, .count = 1, .text = text, .text_count = count});
    const QString s = text_of(text, count);
    const QFontMetrics& fm = metrics(d);
    const int w = advance(d, s);
    const UINT align = d->a.text_align;
    // The current position replaces the arguments here, after the log has recorded the caller's
    // own.
    if (align & TA_UPDATECP) x = d->a.pos.x(), y = d->a.pos.y();
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, so it is compared whole and tested first. With x = 100
    // and w = 40, centring starts at 80 and right alignment at 60.
    if ((align & TA_CENTER) == TA_CENTER) left = x - w / 2;
    else if (align & TA_RIGHT) left = x - w;
    int top = y;
    // TA_BASELINE likewise contains the TA_BOTTOM bit.
    if ((align & TA_BASELINE) == TA_BASELINE) top = y - fm.ascent();
    else if (align & TA_BOTTOM) top = y - fm.height();
    draw_run(d, left, top, s);
    if (align & TA_UPDATECP) d->a.pos.setX((align & TA_RIGHT) ? x - w : x + w);
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, LPINT) {
    DcState* d = state(this);
    if (!d) return FALSE;
    const POINT at{x, y};
    log_primitive(d, PrimitiveKind::ExtTextOut, {.points = &at, .count = 1, .rect = rect ? *rect : RECT{}, .text = text,
                                                 .text_count = static_cast<int>(count), .format = options});
    QRect clip;
    // RECT excludes its right and bottom edges while QRect's corners are inside: 10 to 50 becomes
    // 10 to 49, still 40 wide.
    if (rect) clip = QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)).normalized();
    if ((options & ETO_OPAQUE) && rect) {
        const COLORREF bk = d->a.bk_color;
        const RECT r = *rect;
        FillSolidRect(&r, bk);
    }
    // Tested after the fill, so a call without text can still paint the rectangle.
    if (!text || count == 0) return TRUE;
    const int mode = d->a.bk_mode;
    // Keeps the run from painting a background of its own; the DC's mode is put back after
    // drawing.
    if (options & ETO_OPAQUE) d->a.bk_mode = TRANSPARENT;
    const QString s = text_of(text, static_cast<int>(count));
    const QFontMetrics& fm = metrics(d);
    const UINT align = d->a.text_align;
    int left = x;
    if ((align & TA_CENTER) == TA_CENTER) left = x - advance(d, s) / 2;
    else if (align & TA_RIGHT) left = x - advance(d, s);
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE) top = y - fm.ascent();
    else if (align & TA_BOTTOM) top = y - fm.height();
    draw_run(d, left, top, s, (options & ETO_CLIPPED) && rect ? &clip : nullptr);
    d->a.bk_mode = mode;
    return TRUE;
}

int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
    DcState* d = state(this);
    if (!d || !text || !rect) return 0;
    if (!(format & DT_CALCRECT))
        log_primitive(d, PrimitiveKind::DrawText, {.rect = *rect, .text = text, .text_count = count, .format = format});
    QString s = text_of(text, count);
    // Done before layout, so that removed prefixes add nothing to the widths.
    if (!(format & DT_NOPREFIX)) s = strip_prefix(s);
    const QFontMetrics& fm = metrics(d);
    const int line_h = fm.height() + ((format & DT_EXTERNALLEADING) ? fm.leading() : 0);
    const int width = rect->right - rect->left;
    std::vector<Line> lines = layout_lines(d, s, format, width);
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (Line& l : lines)
            if (l.width > width) l.text = elide_end(fm, l.text, width), l.width = fm.horizontalAdvance(l.text);
    const int total_h = line_h * static_cast<int>(lines.size());
    // Measuring moves only the right and bottom edges and draws nothing. From (10, 10), a widest
    // line of 80 and two lines of 16 give right 90 and bottom 42.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total_h;
        return total_h;
    }
    int y = rect->top;
    // Vertical placement applies to single lines only: a line of 16 centred in a height of 40
    // starts 12 below the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - total_h) / 2;
        else if (format & DT_BOTTOM) y = rect->bottom - total_h;
    }
    const QRect clip(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    for (const Line& l : lines) {
        int x = rect->left;
        if (format & DT_CENTER) x = rect->left + (width - l.width) / 2;
        else if (format & DT_RIGHT) x = rect->right - l.width;
        draw_run(d, x, y, l.text, (format & DT_NOCLIP) ? nullptr : &clip);
        y += line_h;
    }
    // y is already past the line, so this is the distance from the rectangle's top to the text's
    // bottom: 12 + 16 = 28 in the centred case.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return y - rect->top;
    return total_h;
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    DcState* d = state(this);
    if (!d) return CSize();
    // The height is that of one line whatever the text, so an empty string measures 0 wide but
    // full height.
    return CSize(advance(d, text_of(text, count)), metrics(d).height());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
    DcState* d = state(this);
    if (!d || !tm) return FALSE;
    const QFontMetrics& fm = metrics(d);
    *tm = TEXTMETRIC{};
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    // The part of the line height beyond the font's pixel size: 19 against 16 gives 3. It is held
    // at zero when the font is the larger.
    tm->tmInternalLeading = std::max(0, fm.height() - d->a.font->font.pixelSize());
    tm->tmExternalLeading = fm.leading();
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    // A weight of 0 means none was asked for, and is reported as normal.
    tm->tmWeight = d->a.font->lf.lfWeight ? d->a.font->lf.lfWeight : FW_NORMAL;
    tm->tmCharSet = d->a.font->lf.lfCharSet;
    tm->tmPitchAndFamily = d->a.font->lf.lfPitchAndFamily;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFF;
    tm->tmDefaultChar = L'?';
    tm->tmBreakChar = L' ';
    return TRUE;
}

// On failure the caller's size is left as it was.
BOOL GetTextExtentPoint32(HDC hdc, LPCTSTR text, int count, SIZE* size) {
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc || !size) return FALSE;
    *size = dc->GetTextExtent(text, count);
    return TRUE;
}
