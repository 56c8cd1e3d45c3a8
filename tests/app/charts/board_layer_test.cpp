// The drawing layer's painting, hit tests, selection and the stagger of time-line labels, over
// bars laid out on whole pixels.
#include "app/charts/draw_line.h"
#include "app/charts/draw_time_line.h"
#include "tests/app/charts/board_test_support.h"
#include "tests/app/charts/chart_test_support.h"

using namespace chart_test;

namespace {

// Each test makes its own PixelBoard and shares nothing but this canvas of the chart's size. The
// tests mostly judge the recorded primitives and the answers of the board, with a few pixels for
// the clipping.
class BoardLayer : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        canvas = Canvas(PixelBoard::kWidth, PixelBoard::kHeight);
    }
    // The style keeps its colour as a signed 32-bit number, hence the cast here and again where a
    // style's colour is compared.
    static XDrawStyle Colored(COLORREF color) {
        XDrawStyle style;
        style.Clr = static_cast<int32_t>(color);
        return style;
    }
    std::unique_ptr<MemoryBitmap> canvas;
};

TEST_F(BoardLayer, WithoutBarTimesNothingMapsOrPaints) {
    // A board laid out with no bars at all.
    PixelBoard pixels(0);
    XChartBoard& board = pixels.board;
    qen::xdatetime t;
    float price = 0;
    POINT p{};
    // x starts at 7 so that the 0 expected after the failed lookup can only have been written by
    // the lookup.
    int x = 7, index = 0;
    EXPECT_FALSE(board.PointToAnchor(100, 100, t, price));
    EXPECT_FALSE(board.AnchorToPoint(qen::xdatetime(PixelBoard::DayOf(3)), 50, XChartBoard::kAtOrBefore, 101, p));
    EXPECT_FALSE(board.AnchorToXAcrossPeriods(qen::xdatetime(PixelBoard::DayOf(3)), 101, x, index));
    EXPECT_EQ(x, 0) << "a failed lookup answers x 0";
    EXPECT_FALSE(board.IndexToX(0, x));

    PrimitiveRecorder log(&canvas->dc);
    std::vector<XDrawRecord> every;
    // Every type from 1 to 28 gets three anchors and a text, so none of them can stay empty for
    // want of an anchor or a text; only the missing bars explain it.
    for (int32_t type = 1; type <= 28; ++type) {
        XDrawRecord r = PixelBoard::Record(type, {{5, 100}, {10, 150}, {15, 120}});
        r.text = "text";
        every.push_back(r);
    }
    pixels.Paint(&canvas->dc, every);
    EXPECT_TRUE(log.Primitives().empty());
    // Asserted before the loop, because a board without any shapes would pass the loop unnoticed.
    ASSERT_EQ(board.GetShapes().size(), every.size()) << "every drawing keeps its index";
    for (const auto& shape : board.GetShapes()) EXPECT_EQ(shape->GetType(), 0);
}

TEST_F(BoardLayer, HitTestsSelectionAndDeletion) {
    PixelBoard pixels;
    XChartBoard& board = pixels.board;
    // A red segment from bar 5 to bar 15 at price 100, a green one at 150, a blue one at 200.
    const std::vector<XDrawRecord> records = {PixelBoard::Record(kDrawSegment, {{5, 100}, {15, 100}}),
                                              PixelBoard::Record(kDrawSegment, {{5, 150}, {15, 150}}),
                                              PixelBoard::Record(kDrawSegment, {{5, 200}, {15, 200}})};
    // One colour for each line, so that after a deletion the pen tells which style a remaining
    // line was given.
    const std::vector<XDrawStyle> styles = {Colored(RGB(255, 0, 0)), Colored(RGB(0, 255, 0)), Colored(RGB(0, 0, 255))};
    pixels.Paint(&canvas->dc, records, styles);

    struct Case {
        const char* what;
        POINT at;
        int hit;
        int index;
    };
    // The codes run from 4 on a handle, 3 on a body and 1 on empty chart to 0 outside. A near miss
    // counts: the handle at (55, 150) is hit at (57, 153), and the body at y 200 is hit at y 196.
    // The index is -1 when no drawing is hit.
    const Case cases[] = {
        {"on a handle", {PixelBoard::X(5) + 2, PixelBoard::Y(150) + 3}, 4, 1},
        {"on a line's body", {PixelBoard::X(10), PixelBoard::Y(100) - 4}, 3, 0},
        {"on empty chart", {PixelBoard::X(30), 20}, 1, -1},
        {"outside the chart", {PixelBoard::kWidth + 5, 20}, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board.HitTest(&c.at), c.hit) << c.what;
        EXPECT_EQ(board.IndexAt(c.at), c.index) << c.what;
    }

    // Selecting the green line and deleting it takes its style along.
    const POINT green{PixelBoard::X(10), PixelBoard::Y(150)};
    ASSERT_TRUE(board.SelectAt(&green));
    EXPECT_EQ(board.GetSelectedIndex(), 1);
    XDrawStyle selectedStyle;
    EXPECT_EQ(board.GetSelectedStyle(selectedStyle), 1);
    EXPECT_EQ(selectedStyle.Clr, static_cast<int32_t>(RGB(0, 255, 0)));
    {
        PrimitiveRecorder log(&canvas->dc);
        board.DrawSelection(&canvas->dc, POINT{0, 0});
        // A segment has a handle at each end, and the two lines that are not selected add none.
        EXPECT_EQ(Only(log.Primitives(), PrimitiveKind::Rectangle).size(), 2u) << "the selected line's two handles";
    }
    // Deleting removes the drawing and ends the selection, so a second call finds nothing to
    // delete and answers false.
    ASSERT_TRUE(board.DeleteSelected());
    EXPECT_FALSE(board.HasSelection());
    EXPECT_FALSE(board.DeleteSelected()) << "nothing selected any more";
    std::vector<XDrawStyle> left;
    board.GetStyles(left);
    ASSERT_EQ(left.size(), 2u);
    PrimitiveRecorder log(&canvas->dc);
    board.Draw(&canvas->dc);
    const auto lines = Only(log.Primitives(), PrimitiveKind::LineTo);
    ASSERT_EQ(lines.size(), 2u);
    // Styles go with drawings by position. Once the green line is gone, the blue one moves from
    // index 2 to 1, and it would be painted green if the style list had not been shortened at the
    // same place.
    EXPECT_EQ(lines[0].pen.color, RGB(255, 0, 0));
    EXPECT_EQ(lines[0].points[0].y, PixelBoard::Y(100));
    EXPECT_EQ(lines[1].pen.color, RGB(0, 0, 255)) << "the blue line keeps its own style";
    EXPECT_EQ(lines[1].points[0].y, PixelBoard::Y(200));

    // Hidden drawings paint nothing and cannot be hit or selected.
    log.Clear();
    board.SetShown(false);
    board.Draw(&canvas->dc);
    EXPECT_TRUE(log.Primitives().empty());
    const POINT red{PixelBoard::X(10), PixelBoard::Y(100)};
    EXPECT_FALSE(board.SelectAt(&red));
    // The point is still inside the chart, so the answer is 1 as on empty chart, and neither 3 for
    // the hidden line nor 0.
    EXPECT_EQ(board.HitTest(&red), 1);
}

TEST_F(BoardLayer, DrawingsPaintInTheirStyleAndClipToTheChart) {
    PixelBoard pixels;
    XDrawStyle dashed = Colored(RGB(10, 20, 30));
    dashed.Sty = PS_DASH;
    dashed.Wid = 2;
    PrimitiveRecorder log(&canvas->dc);
    // A line across the chart, and a segment without a style of its own.
    pixels.Paint(&canvas->dc,
                 {PixelBoard::Record(kDrawLine, {{5, 100}, {15, 150}}), PixelBoard::Record(kDrawSegment, {{5, 50}, {6, 50}})},
                 {dashed});
    // Two records were painted with a list of one style, so the second record falls back on the
    // default.
    const auto lines = Only(log.Primitives(), PrimitiveKind::LineTo);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.color, RGB(10, 20, 30));
    EXPECT_EQ(lines[0].pen.BaseStyle(), PS_DASH);
    EXPECT_EQ(lines[0].pen.width, 2);
    // A COLORREF has red in its lowest byte and green in the next, so 0xFFFF is full red and green
    // without blue.
    EXPECT_EQ(lines[1].pen.color, static_cast<COLORREF>(0xFFFF)) << "the default style: yellow";
    EXPECT_EQ(canvas->dc.GetPixel(PixelBoard::kWidth - 1, 0), kCanvas) << "nothing outside the chart";

    // The board paints inside its own rectangle only and puts the DC back as it found it.
    pixels.board.SetRect(CRect(0, 0, 200, PixelBoard::kHeight));
    // A fresh canvas, since the first one already has the line painted across its whole width.
    auto wide = Canvas(PixelBoard::kWidth, PixelBoard::kHeight);
    pixels.board.Draw(&wide->dc);
    // The board is now 200 pixels wide, so x 250 must keep the background colour.
    EXPECT_EQ(wide->dc.GetPixel(250, 100), kCanvas);
    // Filled to the right of the board's rectangle: the colour appears only if Draw has removed
    // its clip from the DC.
    wide->dc.FillSolidRect(300, 10, 20, 20, RGB(1, 2, 3));
    EXPECT_EQ(wide->dc.GetPixel(310, 20), RGB(1, 2, 3)) << "the clip was put back";
}

TEST_F(BoardLayer, TimeLineLabelsStagger) {
    PixelBoard pixels;
    // Bars 5, 9 and 13 are 40 pixels apart; bar 28 lies 150 pixels further. Listed out of order.
    std::vector<XDrawRecord> lines;
    // The segment inserted below makes the final order bar 13, the segment, bar 5, bar 28, bar 9,
    // which is why the levels are read from indexes 0, 2, 3 and 4.
    for (const int bar : {13, 5, 28, 9}) lines.push_back(PixelBoard::Record(kDrawTimeLine, {{bar, 100}}));
    lines[2].type = kDrawSymbolTimeLine;
    lines.insert(lines.begin() + 1, PixelBoard::Record(kDrawSegment, {{1, 10}, {2, 10}}));
    pixels.Paint(&canvas->dc, lines);
    std::vector<XDrawRecord> after;
    pixels.board.GetRecords(after);
    const std::vector<std::string> levels = {after[0].text, after[2].text, after[3].text, after[4].text};
    // Levels follow the position on the chart and not the list: bars 5, 9 and 13 are close enough
    // to get 0, 1 and 2, and bar 28 is far enough away to start at 0 again. Painting writes each
    // level into its record's text.
    EXPECT_EQ(levels, (std::vector<std::string>{"2", "0", "0", "1"}));
    EXPECT_TRUE(after[1].text.empty()) << "other drawings keep their text";
    const auto* third = pixels.ShapeAt<XDrawTimeLine>(0);
    ASSERT_NE(third, nullptr);
    // The shape carries the same level as the record's text, here for the line on bar 13.
    EXPECT_EQ(third->level, 2);
    EXPECT_EQ(third->start.x, PixelBoard::X(13));
    EXPECT_TRUE(Same(third->handle1, {PixelBoard::X(13), 0}));
    EXPECT_TRUE(Same(third->handle2, {PixelBoard::X(13), PixelBoard::kHeight})) << "the handles are the line's two ends";
}

}  // namespace
