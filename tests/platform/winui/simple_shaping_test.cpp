// A text put together from its characters' glyphs has exactly what Qt's layout gives it: the
// same font, glyphs, places and advance. Every pair of a set of digits and signs is tried, and
// the quote list's kinds of texts, in fonts that kern some of those pairs and fonts that do not;
// a text the shaper leaves to the layout is fine, one it shapes differently is not. (Of the
// fonts here Nimbus Sans kerns pairs of signs such as ".-" and "//".)
#include "gui_fixture.h"

#include "platform/winui/simple_shaping.h"

#include <QFont>
#include <QTextLayout>

#include <cmath>
#include <string>

using namespace qen::winui;

namespace {
struct Layout {
    QList<QGlyphRun> runs;
    qreal advance = 0;
};

Layout QtLayout(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    Layout out;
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

QFont Font(const char* family, int pixels, bool bold) {
    QFont f{QString::fromUtf8(family)};
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Compares what the shaper made of the text, when it made something, with Qt's layout.
void ExpectAsQtLaysItOut(SimpleShaper& shaper, const QFont& font, const QString& text) {
    ShapedText shaped;
    if (!shaper.shape(text, 2, shaped)) return;
    SCOPED_TRACE(text.toStdString());
    const Layout qt = QtLayout(font, text);
    ASSERT_EQ(qt.runs.size(), 1) << "shaped as one run where Qt needs several";
    const QList<QGlyphRun>& runs = runs_of(shaped);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].rawFont() == qt.runs[0].rawFont());
    EXPECT_EQ(runs[0].glyphIndexes(), qt.runs[0].glyphIndexes());
    EXPECT_EQ(runs[0].positions(), qt.runs[0].positions());
    EXPECT_EQ(shaped.advance, qRound(qt.advance));
    EXPECT_TRUE(shaped.drawable);
}

TEST_F(GuiTest, TextsShapedFromTheirCharactersHaveQtsGlyphsAndPlaces) {
    const QFont fonts[] = {Font("宋体", 12, false), Font("宋体", 14, true), Font("DejaVu Sans", 11, false),
                           Font("DejaVu Sans", 13, true), Font("DejaVu Serif", 15, false), Font("Nimbus Sans", 13, false)};
    const QString signs = QStringLiteral("0123456789.,-+%/:()[]'\"*=");
    const char* const texts[] = {"600001", "-0.56", "12.34%", "12.3万", "璞岑银行", "沃川-2", "1,234,567",
                                 "(7.77)", "\"1\"", "10:30", "1/4", "涨停", "T+1", "7.", "..", "''"};
    for (const QFont& font : fonts) {
        SCOPED_TRACE(font.family().toStdString() + " " + std::to_string(font.pixelSize()));
        SimpleShaper shaper(font);
        for (const QChar a : signs)
            for (const QChar b : signs) ExpectAsQtLaysItOut(shaper, font, QString(a) + b);
        // Again, now that every pair is known, and inside longer texts.
        for (const char* t : texts) ExpectAsQtLaysItOut(shaper, font, QString::fromUtf8(t));
        for (const QChar a : signs) ExpectAsQtLaysItOut(shaper, font, QString(a) + QStringLiteral("7.1") + a);
    }
}

TEST_F(GuiTest, LettersSpacesAndMixedFontsAreLeftToTheLayout) {
    SimpleShaper shaper(Font("DejaVu Sans", 12, false));
    for (const char* t : {"AV", "fi", "12 34", "a", " ", "K线", "\xE2\x80\x8F" "12", ""}) {
        ShapedText shaped;
        EXPECT_FALSE(shaper.shape(QString::fromUtf8(t), 2, shaped)) << t;
    }
}
}  // namespace
