// Text drawn through a DC shows exactly the pixels of Qt's own text drawing at the place the
// platform's rules give (alignment in the rectangle, vertical centring, the rectangle as clip),
// the first time and every time after, also once more texts were drawn than the layer keeps.
// The texts go on a many-coloured paper: a glyph's edge pixels blended a shade differently show
// on some colours only.
#include "gui_fixture.h"

#include "platform/winui/dc_impl.h"
#include "platform/winui/text_coverage.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <string>
#include <vector>

using namespace qen::winui;

namespace {
constexpr int kWidth = 240, kHeight = 40;
constexpr COLORREF kInk = RGB(200, 30, 90), kBack = RGB(210, 235, 250);
COLORREF PaperAt(int x, int y) { return RGB((x * 5) % 256, (y * 37 + x) % 256, (x * x + y) % 256); }

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

struct FontSpec {
    const char* name;
    const wchar_t* face;
    int height, weight;
    bool italic, underline;
};
const FontSpec kFonts[] = {
    {"the sheet's font", L"宋体", 12, FW_NORMAL, false, false},
    {"bold, negative height", L"宋体", -14, FW_BOLD, false, false},
    {"a face without Chinese: those glyphs come from another font", L"DejaVu Sans", -11, FW_NORMAL, false, false},
    {"the same at 13 pixels", L"DejaVu Sans", -13, FW_NORMAL, false, false},
    {"italic", L"Tahoma", -11, FW_NORMAL, true, false},
    {"underlined", L"Arial", -13, FW_NORMAL, false, true},
};
const wchar_t* const kTexts[] = {L"12.34", L"-0.56", L"璞岑银行", L"12.3万", L"K线 Test", L"a  b  ", L"tab\there",
                                 L"עברית abc", L" ", L"WAVE fly AV"};

QImage Pixels(const CDC& dc) { return dc_of(dc.m_hDC)->target()->convertToFormat(QImage::Format_RGB32); }

// A memory DC on a bitmap of the paper, and what it holds.
struct ScreenDC : CDC {
    ScreenDC() { Attach(::GetDC(nullptr)); }
    ~ScreenDC() override { ::ReleaseDC(nullptr, Detach()); }
};

struct Canvas {
    ScreenDC screen;
    MemoryBitmap paper{&screen, kWidth, kHeight}, sheet{&screen, kWidth, kHeight};
    CDC& dc = sheet.dc;
    CFont font;
    Canvas() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) paper.dc.SetPixel(x, y, PaperAt(x, y));
    }
    void Use(const FontSpec& spec) {
        LOGFONT lf{};
        lf.lfHeight = spec.height;
        lf.lfWeight = spec.weight;
        lf.lfItalic = spec.italic;
        lf.lfUnderline = spec.underline;
        lf.lfCharSet = GB2312_CHARSET;
        wcscpy(lf.lfFaceName, spec.face);
        dc.SelectStockObject(SYSTEM_FONT);
        font.DeleteObject();
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
    }
    const QFont& QtFont() const { return font_of(font.m_hObject)->font; }
    void Clear() { dc.BitBlt(0, 0, kWidth, kHeight, &paper.dc, 0, 0, SRCCOPY); }
    QImage Pixels() const { return ::Pixels(dc); }
    QImage Paper() const { return ::Pixels(paper.dc); }
};

// Qt drawing the text on the paper as a single line with its cell's top-left at (x, y), cut to
// `clip`.
QImage QtDrawn(const Canvas& c, const CString& text, int x, int y, const QRect& clip, COLORREF back, bool opaque) {
    const QFont& font = c.QtFont();
    QImage out = c.Paper();
    QPainter p(&out);
    const QString s = QString::fromWCharArray(text.GetString(), text.GetLength());
    const QFontMetrics fm(font);
    p.setClipRect(clip);
    if (opaque) p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), qcolor(back));
    p.setFont(font);
    p.setPen(qcolor(kInk));
    p.drawText(QPoint(x, y + fm.ascent()), s);
    return out;
}

// Where DrawText puts a single line in `r`: aligned as asked, centred vertically.
QPoint CellTopLeft(const QFont& font, const CString& text, const CRect& r, UINT format) {
    const QFontMetrics fm(font);
    const int advance = fm.horizontalAdvance(QString::fromWCharArray(text.GetString(), text.GetLength()));
    int x = r.left;
    if (format & DT_CENTER) x = r.left + (r.Width() - advance) / 2;
    else if (format & DT_RIGHT) x = r.right - advance;
    return QPoint(x, r.top + (r.Height() - fm.height()) / 2);
}

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Draws `text` in `r` twice and checks both against Qt's own drawing.
void ExpectDrawnAsQtDrawsIt(Canvas& c, const CString& text, const CRect& r, UINT format, bool opaque) {
    const QPoint at = CellTopLeft(c.QtFont(), text, r, format);
    const QImage want = QtDrawn(c, text, at.x(), at.y(), ToQRect(r), kBack, opaque);
    for (const char* pass : {"first", "again"}) {
        c.Clear();
        c.dc.SetTextColor(kInk);
        c.dc.SetBkColor(kBack);
        c.dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
        CRect box = r;
        c.dc.DrawText(text, &box, format | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_TRUE(c.Pixels() == want) << pass << " drawing, format " << format << (opaque ? ", opaque" : "");
    }
}

TEST_F(GuiTest, DrawnTextHasQtsOwnPixels) {
    Canvas c;
    for (const FontSpec& f : kFonts) {
        SCOPED_TRACE(f.name);
        c.Use(f);
        const QFontMetrics fm(c.QtFont());
        int shift = 0;
        for (const wchar_t* t : kTexts) {
            // Texts of several fonts overlap their neighbours' edges: the order they are drawn in
            // shows on some pixel positions only, so the cells move by a pixel from text to text.
            const CRect cell(10 + shift % 8, 5, 200 + shift % 8, 35);
            ++shift;
            const CString text(t);
            SCOPED_TRACE(QString::fromWCharArray(t).toStdString());
            EXPECT_EQ(c.dc.GetTextExtent(text).cx, fm.horizontalAdvance(QString::fromWCharArray(t)));
            for (UINT format : {DT_LEFT, DT_RIGHT, DT_CENTER})
                for (bool opaque : {false, true}) ExpectDrawnAsQtDrawsIt(c, text, cell, format, opaque);
        }
    }
}

TEST_F(GuiTest, TextWiderThanItsRectangleIsCutAtTheRectangle) {
    Canvas c;
    c.Use(kFonts[0]);
    const CString text = L"one two three four 璞岑";
    const struct {
        const char* name;
        CRect rect;
        UINT format;
    } cases[] = {
        {"left aligned, cut at the right", CRect(30, 8, 70, 30), DT_LEFT},
        {"right aligned, cut at the left", CRect(30, 8, 70, 30), DT_RIGHT},
        {"centred, cut at both sides", CRect(30, 8, 70, 30), DT_CENTER},
        {"lower than the text, cut at top and bottom", CRect(30, 14, 230, 20), DT_LEFT},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (bool opaque : {false, true}) ExpectDrawnAsQtDrawsIt(c, text, k.rect, k.format, opaque);
        const QImage drawn = c.Pixels(), paper = c.Paper();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!k.rect.PtInRect(CPoint(x, y))) {
                    ASSERT_EQ(drawn.pixel(x, y), paper.pixel(x, y)) << x << "," << y;
                }
    }
}

TEST_F(GuiTest, TheDCsClipCutsTextThatFitsItsRectangle) {
    Canvas c;
    c.Use(kFonts[0]);
    const CString text = L"600001";
    const CRect cell(20, 5, 200, 35), clip(0, 0, 40, kHeight);
    const QPoint at = CellTopLeft(c.QtFont(), text, cell, DT_LEFT);
    const QImage want = QtDrawn(c, text, at.x(), at.y(), ToQRect(cell) & ToQRect(clip), kBack, false);
    c.Clear();
    const int saved = c.dc.SaveDC();
    c.dc.IntersectClipRect(&clip);
    c.dc.SetTextColor(kInk);
    c.dc.SetBkMode(TRANSPARENT);
    CRect box = cell;
    c.dc.DrawText(text, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    c.dc.RestoreDC(saved);
    EXPECT_TRUE(c.Pixels() == want);
    // The clip went with the restored state: the next text shows whole.
    ExpectDrawnAsQtDrawsIt(c, text, cell, DT_LEFT, false);
}

// From its second drawing on a text is blended from what the layer kept of it: under the DC's
// clip of several rectangles, a rectangle cutting through the glyphs and a moved origin, and with
// an opaque background, every drawing shows Qt's pixels, and nothing outside the clip changes.
TEST_F(GuiTest, KeptTextsShowQtsPixelsUnderEveryClip) {
    Canvas c;
    const CString text = L"-12.34万 WAVE";
    const struct {
        const char* name;
        std::vector<QRect> clip;  // the DC's clip, device coordinates; none when empty
        QPoint origin;            // the viewport origin
        bool cut_to_cell;         // ExtTextOut with ETO_CLIPPED to the cell
    } cases[] = {
        {"no clip", {}, {0, 0}, false},
        {"a clip through the glyphs", {QRect(0, 0, 37, kHeight)}, {0, 0}, false},
        {"a clip of two rectangles", {QRect(0, 0, 30, 21), QRect(45, 17, 60, 23)}, {0, 0}, false},
        {"cut to a cell lower than the text", {}, {0, 0}, true},
        {"cut to the cell inside a clip of two rectangles", {QRect(0, 0, 30, 21), QRect(45, 17, 60, 23)}, {0, 0}, true},
        {"a moved origin", {QRect(20, 0, 200, kHeight)}, {-7, 3}, false},
    };
    const CRect cell(14, 14, 90, 24);  // logical
    for (const FontSpec& f : {kFonts[0], kFonts[2], kFonts[4]}) {
        c.Use(f);
        const QFont& font = c.QtFont();
        const QFontMetrics fm(font);
        for (const auto& k : cases) {
            for (bool opaque : {false, true}) {
                SCOPED_TRACE(std::string(f.name) + ", " + k.name + (opaque ? ", opaque" : ""));
                QRegion clip;
                for (const QRect& r : k.clip) clip += r;
                if (clip.isEmpty()) clip = QRect(0, 0, kWidth, kHeight);
                if (k.cut_to_cell) clip &= QRect(cell.left, cell.top, cell.Width(), cell.Height()).translated(k.origin);
                const QPoint at = QPoint(cell.left, cell.top) + k.origin;
                QImage want = c.Paper();
                {
                    QPainter p(&want);
                    p.setClipRegion(clip);
                    if (opaque) p.fillRect(QRect(at.x(), at.y(), fm.horizontalAdvance(QString::fromWCharArray(text.GetString())), fm.height()), qcolor(kBack));
                    p.setFont(font);
                    p.setPen(qcolor(kInk));
                    p.drawText(at + QPoint(0, fm.ascent()), QString::fromWCharArray(text.GetString()));
                }
                for (int pass = 0; pass < 3; ++pass) {
                    c.Clear();
                    const int saved = c.dc.SaveDC();
                    c.dc.SetViewportOrg(k.origin.x(), k.origin.y());
                    CRgn region;
                    if (!k.clip.empty()) {
                        region.CreateRectRgn(0, 0, 0, 0);
                        for (const QRect& r : k.clip) {
                            CRgn part;
                            part.CreateRectRgn(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                            region.CombineRgn(&region, &part, RGN_OR);
                        }
                        c.dc.SelectClipRgn(&region);
                    }
                    c.dc.SetTextColor(kInk);
                    c.dc.SetBkColor(kBack);
                    c.dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
                    c.dc.ExtTextOut(cell.left, cell.top, k.cut_to_cell ? ETO_CLIPPED : 0, &cell, text, text.GetLength(), nullptr);
                    c.dc.RestoreDC(saved);
                    EXPECT_TRUE(c.Pixels() == want) << "drawing " << pass + 1;
                }
            }
        }
    }
}

// An unhinted font places glyphs between pixels: each glyph's coverage is kept per sub-pixel
// place, and the blended text equals Qt's drawing at whole-pixel origins left and right of the
// image's edge.
TEST_F(GuiTest, GlyphsBetweenPixelsBlendAsQtDrawsThem) {
    FontData font;
    font.font = QFont(QStringLiteral("DejaVu Sans"));
    font.font.setPixelSize(13);
    font.font.setHintingPreference(QFont::PreferNoHinting);
    font.metrics = QFontMetrics(font.font);
    const ShapedText* shaped = shaped_text(font, QStringLiteral("1.234 WAVE fly 7"));
    ASSERT_NE(shaped, nullptr);
    bool between = false;
    for (const QGlyphRun& run : runs_of(*shaped))
        for (const QPointF& at : run.positions()) between |= at.x() != std::floor(at.x());
    ASSERT_TRUE(between) << "the font's glyphs all sit on whole pixels";
    ASSERT_TRUE(kept_coverage(*shaped, QImage::Format_RGB32));
    for (const QPoint origin : {QPoint(5, 20), QPoint(-9, 13), QPoint(31, 27)}) {
        QImage paper(120, 32, QImage::Format_RGB32);
        for (int y = 0; y < paper.height(); ++y)
            for (int x = 0; x < paper.width(); ++x) paper.setPixel(x, y, qcolor(PaperAt(x, y)).rgb());
        QImage want = paper.copy();
        {
            QPainter p(&want);
            p.setPen(qcolor(kInk));
            draw_shaped(p, origin, *shaped);
        }
        blend_coverage(paper, origin, *shaped, qcolor(kInk).rgb(), paper.rect());
        EXPECT_TRUE(paper == want) << origin.x() << "," << origin.y();
    }
}

// A kept text's glyphs are blended together, row by row across the text, carried over narrow gaps
// and started again after wide ones. Whole, or cut by a clip through its glyphs, through its rows,
// a pixel wide, a row high or at the image's edge, it shows Qt's pixels: glyphs that touch and
// glyphs far apart, on whole pixels and between them.
TEST_F(GuiTest, KeptTextsCutAnywhereShowQtsPixels) {
    const struct {
        const char* name;
        QString face;
        int pixels;
        QFont::HintingPreference hinting;
    } fonts[] = {
        {"the sheet's font", QStringLiteral("宋体"), 12, QFont::PreferDefaultHinting},
        {"glyphs between pixels", QStringLiteral("DejaVu Sans"), 13, QFont::PreferNoHinting},
    };
    const QString texts[] = {QStringLiteral("璞岑-12.34万"), QStringLiteral("WAVE AV fly"),
                             QStringLiteral("1 2  3   4     5          6"), QStringLiteral("|||||")};
    const QPoint origin(6, 20);
    const struct {
        const char* name;
        QRect clip;
    } clips[] = {
        {"the whole image", QRect(0, 0, 200, 32)},
        {"through the glyphs, left and right", QRect(9, 0, 41, 32)},
        {"through the rows, top and bottom", QRect(0, 13, 200, 4)},
        {"a pixel wide", QRect(17, 0, 1, 32)},
        {"a row high", QRect(0, 16, 200, 1)},
        {"at the image's left edge", QRect(-10, 0, 25, 32)},
    };
    for (const auto& f : fonts) {
        FontData font;
        font.font = QFont(f.face);
        font.font.setPixelSize(f.pixels);
        font.font.setHintingPreference(f.hinting);
        font.metrics = QFontMetrics(font.font);
        for (const QString& text : texts) {
            const ShapedText* shaped = shaped_text(font, text);
            ASSERT_NE(shaped, nullptr);
            // A font whose blending went wrong would be left to Qt, and the pixels would stay right.
            ASSERT_TRUE(kept_coverage(*shaped, QImage::Format_RGB32)) << f.name << ", " << text.toStdString();
            for (const auto& k : clips) {
                SCOPED_TRACE(std::string(f.name) + ", " + text.toStdString() + ", " + k.name);
                QImage paper(200, 32, QImage::Format_RGB32);
                for (int y = 0; y < paper.height(); ++y)
                    for (int x = 0; x < paper.width(); ++x) paper.setPixel(x, y, qcolor(PaperAt(x, y)).rgb());
                QImage want = paper.copy();
                {
                    QPainter p(&want);
                    p.setClipRect(k.clip);
                    p.setPen(qcolor(kInk));
                    draw_shaped(p, origin, *shaped);
                }
                blend_coverage(paper, origin, *shaped, qcolor(kInk).rgb(), k.clip & paper.rect());
                EXPECT_TRUE(paper == want);
            }
        }
    }
}

TEST_F(GuiTest, TextsStayRightWhenMoreTextsWereDrawnThanAreKept) {
    Canvas c;
    c.Use(kFonts[0]);
    const CRect cell(10, 5, 200, 35);
    const CString first = L"60.00";
    const int width = c.dc.GetTextExtent(first).cx;
    ExpectDrawnAsQtDrawsIt(c, first, cell, DT_RIGHT, false);
    // Far more distinct texts than a few screens of a quote list hold.
    for (int i = 0; i < 20000; ++i) {
        CString s;
        s.Format(L"%d.%02d", i / 100, i % 100);
        CRect box = cell;
        c.dc.DrawText(s, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ASSERT_GT(c.dc.GetTextExtent(s).cx, 0);
    }
    EXPECT_EQ(c.dc.GetTextExtent(first).cx, width);
    ExpectDrawnAsQtDrawsIt(c, first, cell, DT_RIGHT, false);
}

// A 32-bit DIB section's pixels keep an alpha channel: its texts are drawn by Qt from their kept
// glyphs, while a compatible bitmap's are blended from their kept coverage. Texts put together
// from their glyphs (the longest held without allocating, and one glyph longer) and texts laid out
// by Qt, whole and cut by their cell, in two fonts and two colours, show Qt's own pixels on both.
TEST_F(GuiTest, TextsShowQtsPixelsOnBothKindsOfBitmap) {
    ScreenDC screen;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    CBitmap dib;
    dib.Attach(CreateDIBSection(screen.m_hDC, &info, DIB_RGB_COLORS, nullptr, nullptr, 0));
    MemoryBitmap compatible(&screen, kWidth, kHeight);
    CDC dib_dc;
    dib_dc.CreateCompatibleDC(&screen);
    CBitmap* const old_bitmap = dib_dc.SelectObject(&dib);
    const struct {
        const char* name;
        CDC& dc;
    } targets[] = {{"compatible bitmap", compatible.dc}, {"DIB section", dib_dc}};
    const CString texts[] = {L"12.34", L"123456789.12", L"1234567890.12", L"璞岑银行-12.3万", L"WAVE fly", L"K线 12"};
    const CRect cells[] = {CRect(10, 5, 200, 35), CRect(118, 14, 150, 24)};
    const COLORREF inks[] = {kInk, RGB(255, 255, 0)};
    for (const FontSpec* f : {&kFonts[0], &kFonts[2]}) {
        LOGFONT lf{};
        lf.lfHeight = f->height;
        lf.lfWeight = f->weight;
        lf.lfCharSet = GB2312_CHARSET;
        wcscpy(lf.lfFaceName, f->face);
        CFont font;
        font.CreateFontIndirect(&lf);
        const QFont& qfont = font_of(font.m_hObject)->font;
        const QFontMetrics fm(qfont);
        for (const auto& t : targets) {
            CFont* const old_font = t.dc.SelectObject(&font);
            QImage& image = *dc_of(t.dc.m_hDC)->target();
            for (const CString& text : texts)
                for (const CRect& cell : cells)
                    for (const COLORREF ink : inks) {
                        SCOPED_TRACE(std::string(f->name) + ", " + t.name + ", " +
                                     QString::fromWCharArray(text.GetString()).toStdString() + ", cell at " +
                                     std::to_string(cell.left));
                        const auto lay_paper = [&image] {
                            for (int y = 0; y < kHeight; ++y)
                                for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, qcolor(PaperAt(x, y)).rgb());
                        };
                        lay_paper();
                        QImage want = image.copy();
                        {
                            const QPoint at = CellTopLeft(qfont, text, cell, DT_RIGHT);
                            QPainter p(&want);
                            p.setClipRect(ToQRect(cell));
                            p.setFont(qfont);
                            p.setPen(qcolor(ink));
                            p.drawText(QPoint(at.x(), at.y() + fm.ascent()), QString::fromWCharArray(text.GetString()));
                        }
                        want = want.convertToFormat(QImage::Format_RGB32);
                        t.dc.SetTextColor(ink);
                        t.dc.SetBkMode(TRANSPARENT);
                        for (const char* pass : {"first", "again"}) {
                            lay_paper();
                            CRect box = cell;
                            t.dc.DrawText(text, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                            EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB32) == want) << pass << " drawing";
                        }
                    }
            t.dc.SelectObject(old_font);
        }
    }
    dib_dc.SelectObject(old_bitmap);
}

// Texts kept the whole time, drawn again and again while far more other texts come and go than
// the layer keeps the coverage of: each shows Qt's pixels every time, whole and cut by a clip.
TEST_F(GuiTest, TextsInUseStayRightWhileManyOthersComeAndGo) {
    Canvas c;
    c.Use(kFonts[0]);
    const CString kept[] = {L"60.00", L"璞岑银行", L"-12.3万"};
    const CRect cells[] = {CRect(10, 5, 200, 35), CRect(60, 12, 84, 22)};
    for (int i = 0; i < 30000; ++i) {
        if (i % 1500 == 0) {
            SCOPED_TRACE(i);
            for (const CString& text : kept)
                for (const CRect& cell : cells) ExpectDrawnAsQtDrawsIt(c, text, cell, DT_RIGHT, false);
        }
        CString s;
        s.Format(L"%d.%02d万", i / 100, i % 100);
        CRect box(10, 5, 200, 35);
        c.dc.DrawText(s, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}
}  // namespace
