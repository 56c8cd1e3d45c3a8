/*
 * Checks the text side of the charts: the title row with its items, arrows and pictures, the texts
 * placed by formulas, and the tags framed by a call-out. The tests set up an object, attach a
 * PrimitiveRecorder to the canvas DC, paint, and compare the recorded drawing calls and the stored
 * cells with expected positions. The recorder has to exist before Draw to see its calls. Expected
 * positions are built from text extents measured on the same canvas, so they follow whatever
 * widths the fonts really have.
 */
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/chart_text.h"
#include "app/charts/chart_title.h"
#include "base/common/xstr.h"
#include "tests/app/charts/chart_test_support.h"

#include <cfloat>
#include <cmath>
#include <filesystem>

using namespace chart_test;

namespace {

// Font 16 is the default for measuring because the title tests use it; texts and tags of formulas
// are measured with font 1.
class TextsTest : public ChartTest {
protected:
    CSize Extent(const wchar_t* text, int font = 16) {
        // The extent depends on the font selected into the DC, so the selector is a named local
        // that lives until the measurement is done.
        XFontSelector keep(&canvas->dc, XGetFont(font));
        return canvas->dc.GetTextExtent(CString(text));
    }
    std::unique_ptr<MemoryBitmap> canvas = Canvas(600, 200);
};

TEST_F(TextsTest, TitleCellsThatDoNotFitAreEmptyAndALongOneIsCut) {
    const int w = Extent(L"AAAA").cx, space = Extent(L" ").cx;
    // The first cell starts at 4 and one space separates the cells, so the second starts at 4 + w
    // + space.
    const int second = 4 + w + space;
    XChartTitle title(nullptr);
    title.SetRect(CRect(0, 0, second + w / 2, 20));  // the second item starts inside and is cut
    title.SetText(1, L"AAAA", RGB(1, 1, 1), 10);
    title.SetText(2, L"BBBB", RGB(2, 2, 2), 20);
    title.SetText(3, L"CCCC", RGB(3, 3, 3), 30);
    // The single letter is much shorter than the items before it, yet gets no cell either, as the
    // row is already full.
    title.SetText(4, L"D", RGB(4, 4, 4), 40);
    PrimitiveRecorder log(&canvas->dc);
    title.Draw(&canvas->dc);
    const auto& items = title.GetItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(CRect(items[0].cell), CRect(4, 1, 4 + w, 19));
    EXPECT_EQ(CRect(items[1].cell), CRect(second, 1, second + w / 2, 19));
    EXPECT_TRUE(CRect(items[2].cell).IsRectNull()) << "starts past the right edge";
    EXPECT_TRUE(CRect(items[3].cell).IsRectNull()) << "and every later text item";
    // The cut item is still drawn with its whole string, while items with an empty cell cause no
    // DrawText call.
    EXPECT_EQ(Texts(log.Primitives()), (std::vector<std::wstring>{L"AAAA", L"BBBB"}));
    const auto texts = log.Of(PrimitiveKind::DrawText);
    EXPECT_EQ(texts[1].text_color, RGB(2, 2, 2));
    EXPECT_EQ(texts[1].format, static_cast<UINT>(DT_LEFT | DT_VCENTER | DT_SINGLELINE));

    // Hits by the cells of the last paint: between two cells and outside, -1 and user value 0.
    struct Case {
        POINT at;
        int id, user;
    };
    const Case cases[] = {{{5, 10}, 1, 10}, {{second + 1, 10}, 2, 20}, {{4 + w + 1, 10}, -1, 0}, {{5, 25}, -1, 0}};
    for (const Case& c : cases) {
        // Starts at a value no item uses, so a miss has to write the 0 rather than leave the
        // variable alone.
        int user = 77;
        EXPECT_EQ(title.HitItem(c.at, &user), c.id) << c.at.x;
        EXPECT_EQ(user, c.user) << c.at.x;
    }
}

TEST_F(TextsTest, ArrowsFollowTheirTextAndTheNextItemAfterASpace) {
    // Here arrow is a width in pixels, while c.arrow below is the code passed to SetArrow.
    const int w = Extent(L"MA5").cx, space = Extent(L" ").cx, arrow = Extent(L"↑").cx;
    struct Case {
        int arrow;
        std::vector<std::wstring> texts;
        COLORREF color;
    };
    // Code 1 draws an upward arrow in the colour of slot 12 and code 2 a downward one in slot 13.
    // Code 3 draws none, so its colour is not looked at.
    const Case cases[] = {{1, {L"MA5", L"↑", L"X"}, XGetColor(12)},
                          {2, {L"MA5", L"↓", L"X"}, XGetColor(13)},
                          {3, {L"MA5", L"X"}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow);
        XChartTitle title(nullptr);
        title.SetRect(CRect(0, 0, 400, 20));
        title.SetText(1, L"MA5", RGB(1, 1, 1), 0);
        title.SetText(2, L"X", RGB(2, 2, 2), 0);
        title.SetArrow(1, L"MA5", c.arrow);
        title.SetArrow(9, L"none", 1);  // an unknown id changes nothing
        title.SetItemBkColor(2, RGB(7, 7, 7));
        PrimitiveRecorder log(&canvas->dc);
        title.Draw(&canvas->dc);
        EXPECT_EQ(Texts(log.Primitives()), c.texts);
        const auto drawn = log.Of(PrimitiveKind::DrawText);
        // Without an arrow the second drawn text is already the X, so the arrow's place and colour
        // are checked only when three texts were drawn.
        if (c.texts.size() == 3) {
            EXPECT_EQ(drawn[1].rect.left, 4 + w) << "right after the text";
            EXPECT_EQ(drawn[1].text_color, c.color);
        }
        // Holds for code 3 too: an arrow that is not drawn still keeps its room, so the next item
        // does not move when the arrow changes. The room is the width of the upward arrow in all
        // three cases.
        EXPECT_EQ(title.GetItems()[1].cell.left, 4 + w + space + arrow) << "the arrow cell takes a space";
        const auto fills = log.Of(PrimitiveKind::FillSolidRect);
        // Only item 2 was given a background, so a second fill would mean that item 1 was painted
        // without being asked to.
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(CRect(fills[0].rect), CRect(title.GetItems()[1].cell)) << "the background of its cell";
    }
}

TEST_F(TextsTest, TitleImagesComeFromThePictureCache) {
    // Holds a temporary copy of the pictures, so removing a file below leaves the source folder
    // untouched.
    StudyInstallation install;
    const std::string file = install.Folder() + "/drawicon_1.png";
    XChartTitle title(nullptr);
    title.SetRect(CRect(0, 0, 200, 30));
    title.SetImage(5, XStr::ASC2UNC(file), 55);
    // Gives the picture an arrow so that its reset by SetText can be seen later. It takes no room
    // beside the picture, as the next cell shows.
    title.SetArrow(5, XStr::ASC2UNC(file), 1);
    title.SetText(6, L"after", RGB(1, 1, 1), 66);
    // A picture's cell is as wide as this one character in the title font, whatever the size of
    // the picture.
    const int cell = Extent(L"字").cx;
    title.Draw(&canvas->dc);
    const CRect box(title.GetItems()[0].cell);
    EXPECT_EQ(box, CRect(4, 1, 4 + cell, 29));
    EXPECT_EQ(title.GetItems()[1].cell.left, 4 + cell) << "no space after a picture";
    // The picture (13 x 16) centred in its cell; the file is read once, so removing it changes
    // nothing at the next paint.
    const POINT centre{4 + cell / 2, 15};
    const COLORREF shown = canvas->dc.GetPixel(centre);
    EXPECT_NE(shown, kCanvas);
    std::filesystem::remove(file);
    // Wiping the canvas makes sure that the pixel compared next comes from the second paint and is
    // not left over from the first.
    canvas->dc.FillSolidRect(0, 0, 200, 30, kCanvas);
    title.Draw(&canvas->dc);
    EXPECT_EQ(canvas->dc.GetPixel(centre), shown);

    // SetText turns the picture into a text without arrow; its user value follows.
    title.SetText(5, L"now text", RGB(3, 3, 3), 56);
    const XTitleItem* item = title.FindItem(5);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, XTitleItem::kText);
    EXPECT_EQ(item->arrow, XTitleItem::kNoArrow);
    EXPECT_EQ(item->userValue, 56);
    EXPECT_EQ(title.FindItem(7), nullptr);
    title.Clear();
    EXPECT_TRUE(title.GetItems().empty());
}

// Adds a common placement to the measuring helper. Two pixels stand for one unit of value, so a
// price p lies at y = 200 - 2p: 50 at 100, 60 at 80 and 25 at 150.
class FormulaTexts : public TextsTest {
protected:
    // Ten bars 40 pixels wide (centres 20, 60, ...) over 0 .. 100 in 200 pixels.
    template <class Object>
    void Place(Object& o) {
        PlaceObject(o, CRect(0, 0, 400, 200), 10);
    }
};

TEST_F(FormulaTexts, TextsStandAboveOrBelowTheirPrice) {
    const std::vector<std::string> texts = {"buy", XStr::UNC2ASC(L"卖出")};
    // Only bars 0 and 1 give a text. Bar 2 has a false condition, bar 3 a missing index, bar 4
    // index 2 in a list of two texts, and bar 5 an index that is NaN.
    const double conditions[] = {1, 1, 0, 1, 1, 1}, prices[] = {50, 50, 50, 25, 25, 25};
    const double indexes[] = {0, 1, 0, DBL_MAX, 2, std::nan("")}, placements[] = {1, 0, 0, 0, 0, 0};
    XChartText text(nullptr);
    text.SetData(texts, conditions, prices, indexes, placements, 6);
    Place(text);
    PrimitiveRecorder log(&canvas->dc);
    text.Draw(&canvas->dc);
    const auto drawn = log.Of(PrimitiveKind::DrawText);
    ASSERT_EQ(drawn.size(), 2u) << "no text for a false condition, a missing index or one past the list";
    const CSize buy = Extent(L"buy", 1), sell = Extent(L"卖出", 1);
    EXPECT_EQ(drawn[0].text, L"buy");
    // The box is 2 pixels wider and 6 higher than the text, starts at the bar's centre x 20 and
    // has its foot at y 100, the price 50.
    EXPECT_EQ(CRect(drawn[0].rect), CRect(20, 100 - buy.cy - 6, 20 + buy.cx + 2, 100)) << "placement 1 ends at the price";
    EXPECT_EQ(drawn[1].text, L"卖出");
    EXPECT_EQ(CRect(drawn[1].rect), CRect(60, 100, 60 + sell.cx + 2, 100 + sell.cy + 6)) << "otherwise it starts there";
    EXPECT_EQ(drawn[0].format, static_cast<UINT>(DT_VCENTER));
    EXPECT_EQ(drawn[0].text_color, XGetColor(9));

    double min = 0, max = 0;
    EXPECT_TRUE(text.GetMinMax(&min, &max));
    // The 25 comes from bars 3 to 5, which draw no text: a price widens the range once its
    // condition holds, even if its index is unusable.
    EXPECT_EQ(min, 25);
    EXPECT_EQ(max, 50);
    // Without prices the series are emptied and the texts kept.
    text.SetData({}, conditions, nullptr, indexes, placements, 6);
    // Passing no prices leaves nothing to place, so the count falls to 0 despite the 6 given.
    EXPECT_EQ(text.GetCount(), 0);
}

TEST_F(FormulaTexts, TwoTextsAtOneBarStandSideBySide) {
    // Both texts get a pointer to this layout, which is how the second learns of the room taken by
    // the first. It is declared before them and so outlives them.
    XLabelLayout labels;
    labels.SetBounds(CRect(0, 0, 400, 200));
    XChartText first(&labels), second(&labels);
    const double conditions[] = {1}, prices[] = {50}, indexes[] = {0};
    // The placement series may be null; the text is drawn all the same.
    first.SetData({"one"}, conditions, prices, indexes, nullptr, 1);
    second.SetData({"two"}, conditions, prices, indexes, nullptr, 1);
    Place(first);
    Place(second);
    PrimitiveRecorder log(&canvas->dc);
    first.Draw(&canvas->dc);
    second.Draw(&canvas->dc);
    const auto drawn = log.Of(PrimitiveKind::DrawText);
    ASSERT_EQ(drawn.size(), 2u);
    // Both have the same bar and price and would cover each other. The one painted first keeps its
    // place and the later one moves right to its edge, at the same height.
    EXPECT_EQ(drawn[1].rect.left, drawn[0].rect.right);
    EXPECT_EQ(drawn[1].rect.top, drawn[0].rect.top);
}

TEST_F(FormulaTexts, TagsOfAKindStandInARowInsideOneCallOut) {
    // The four lists run in parallel: entry i of each describes the same tag.
    XBarTags bar;
    bar.kinds = {1, 1, 1};
    bar.prices = {50, 50, 50};
    bar.texts = {"A", "BB", "C"};
    bar.colors = {RGB(5, 5, 5), XChartObject::kNoColor, RGB(6, 6, 6)};
    XChartTagText tags(nullptr);
    // The position in this list is the bar index, so the empty record in front puts the tags on
    // bar 1.
    tags.SetTags({XBarTags{}, bar});
    Place(tags);
    PrimitiveRecorder log(&canvas->dc);
    tags.Draw(&canvas->dc);
    const auto outs = log.Of(PrimitiveKind::TextOut);
    ASSERT_EQ(outs.size(), 3u);
    const int a = Extent(L"A", 1).cx, b = Extent(L"BB", 1).cx, c = Extent(L"C", 1).cx, hh = Extent(L"9", 1).cy;
    // Bar 1's centre is x 60; the price 50 is y 100: below it with a gap of 4.
    EXPECT_EQ(outs[0].points[0].x, 61);
    EXPECT_EQ(outs[1].points[0].x, 61 + a + 2);
    EXPECT_EQ(outs[2].points[0].x, 61 + a + 2 + b + 2);
    for (const Primitive& p : outs) EXPECT_EQ(p.points[0].y, 104);
    EXPECT_EQ(outs[0].text_color, RGB(5, 5, 5));
    EXPECT_EQ(outs[1].text_color, XGetColor(9)) << "no colour: the text colour";
    // The right end of the last text: each tag adds its own width, with 2 pixels between
    // neighbours.
    const int end = 61 + a + 2 + b + 2 + c;
    const auto frames = log.Of(PrimitiveKind::Polyline);
    ASSERT_EQ(frames.size(), 1u);
    // The outline starts at the price point, runs down the left side, along the foot and up the
    // right side, then back along the top to x 63. From there a slanted line returns to the price,
    // forming a tip 3 pixels wide, and the repeated first point closes the frame.
    const std::vector<POINT> expected = {{60, 100}, {60, 104 + hh}, {end + 1, 104 + hh}, {end + 1, 104}, {63, 104}, {60, 100}};
    ASSERT_EQ(frames[0].points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(frames[0].points[i].x, expected[i].x) << i;
        EXPECT_EQ(frames[0].points[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(frames[0].pen.color, XGetColor(9));
}

TEST_F(FormulaTexts, TagsWithoutTextsOrWithInvalidPricesDrawNothingAndWidenNothing) {
    // Has a price but no text. If it counted, its 10 would become the minimum in place of 40.
    XBarTags pricesOnly;
    pricesOnly.kinds = {0};
    pricesOnly.prices = {10};
    XBarTags mixed;
    mixed.kinds = {0, 2, 7};
    // The entries are an invalid price, a tag of kind 2 that is drawn, and one of kind 7 that is
    // not drawn but still counts for the range.
    mixed.prices = {DBL_MAX, 60, 40};
    mixed.texts = {"x", "y", "z"};
    mixed.colors = {XChartObject::kNoColor, XChartObject::kNoColor, XChartObject::kNoColor};
    XChartTagText tags(nullptr);
    tags.SetTags({pricesOnly, mixed});
    Place(tags);
    double min = 0, max = 0;
    ASSERT_TRUE(tags.GetMinMax(&min, &max));
    EXPECT_EQ(min, 40) << "every valid price of a record with texts, whatever its kind";
    EXPECT_EQ(max, 60);
    PrimitiveRecorder log(&canvas->dc);
    tags.Draw(&canvas->dc);
    const auto outs = log.Of(PrimitiveKind::TextOut);
    ASSERT_EQ(outs.size(), 1u) << "kind 7 is not drawn, nor the invalid price";
    EXPECT_EQ(outs[0].text, L"y");
    // The price 60 lies at y 80; the text ends 4 pixels above it, so its top is 80 less the text
    // height and the gap.
    EXPECT_EQ(outs[0].points[0].y, 80 - Extent(L"y", 1).cy - 4) << "kind 2 stands above its price";
    // A single frame shows that the skipped tags leave no empty call-out behind.
    EXPECT_EQ(log.Of(PrimitiveKind::Polyline).size(), 1u);
}

}  // namespace
