/*
 * Checks the candlestick chart object in its candle, tower, close-line and hidden styles, with its
 * extreme labels, price gaps, mark lines and hit testing. A test builds bars, hands them to the
 * fixture's Make with a pixel area and a value range, and sets options. It then either queries the
 * object directly or draws it and looks at the shape, the recorded primitives or the pixels. The
 * shape's geometry is read after Draw. The number of gaps allowed sits in the process-wide
 * configuration, so the fixture saves and restores it around each test.
 */
#include "app/charts/chart_kline.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/draw_curve.h"
#include "app/charts/draw_kline_shape.h"
#include "app/charts/draw_mtow.h"
#include "app/config/config.h"
#include "tests/app/charts/chart_test_support.h"

#include <boost/serialization/singleton.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <set>
#include <tuple>

using namespace chart_test;

namespace {

// Palette slots, to be passed through XGetColor; they are not colours themselves.
constexpr int kUp = 29, kDown = 30, kEqual = 31;

// Four parallel lists with one entry a bar. Adding through Add keeps them equally long, which
// Count relies on, as it looks at the highs alone.
struct Bars {
    std::vector<double> open, high, low, close;
    void Add(double o, double h, double l, double c) {
        open.push_back(o), high.push_back(h), low.push_back(l), close.push_back(c);
    }
    int Count() const { return static_cast<int>(high.size()); }
};

// A deterministic walk of n bars.
Bars Walk(int n, uint32_t seed) {
    Bars b;
    double close = 50;
    for (int i = 0; i < n; ++i) {
        // The unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same bars on
        // each run. The top 24 bits become a step from -0.5 to just under 0.5, so a close moves by
        // at most 2 unless the floor of 5 holds it.
        seed = seed * 1664525u + 1013904223u;
        const double step = static_cast<double>(seed >> 8) / (1u << 24) - 0.5;
        const double open = close;
        close = std::max(5.0, open + step * 4);
        // Two pairs of low bits, which the step does not use, lengthen the shadows to between 0.5
        // and 3.5 beyond the body. With closes held at 5 or more, a low cannot go under 1.5.
        b.Add(open, std::max(open, close) + 0.5 + (seed & 3), std::min(open, close) - 0.5 - ((seed >> 2) & 3), close);
    }
    return b;
}

class KLineTest : public ChartTest {
protected:
    // The bars in `rect`, showing `top` to `bottom`, all of them visible unless said otherwise.
    void Make(const Bars& bars, CRect rect, double top, double bottom, int visible = -1, int first = 0) {
        kline = std::make_unique<XChartKLine>(nullptr);
        kline->SetRect(rect);
        kline->SetValueRect(XValueRect(0, top, 0, bottom));
        // The highs come first here and the opens second, unlike the order in Add. The lists have
        // the same type, so the compiler would not notice a swap.
        kline->SetData(bars.high.data(), bars.open.data(), bars.low.data(), bars.close.data(), bars.Count());
        kline->SetVisibleCount(visible < 0 ? bars.Count() : visible);
        kline->SetFirstIndex(first);
        kline->SetDigits(2);
    }
    // Casting to a reference throws std::bad_cast if the current shape is of another kind, as it
    // is for the tower and close-line styles.
    const XDrawKLine& Candles() const { return dynamic_cast<const XDrawKLine&>(*kline->GetShape()); }
    void SetAllowedGaps(int n) { boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig().ShowGap = n; }
    void SetUp() override {
        ChartTest::SetUp();
        m_gaps = boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig().ShowGap;
    }
    void TearDown() override {
        // The setting goes back before the base class tears down, so later tests see the value
        // found in SetUp.
        SetAllowedGaps(m_gaps);
        ChartTest::TearDown();
    }

    std::unique_ptr<XChartKLine> kline;

private:
    int m_gaps = 0;
};

TEST_F(KLineTest, WideBarsGetABodyEachInTheColourOfTheirDirection) {
    Bars b;
    b.Add(10, 12, 9, 11);  // rising
    b.Add(11, 12, 8, 9);   // falling
    b.Add(10, 12, 8, 10);  // flat: open = close
    Make(b, CRect(0, 0, 300, 200), 20, 0);  // 10 pixels a unit, bars 100 wide
    auto canvas = Canvas(300, 200);
    kline->Draw(&canvas->dc);
    const XDrawKLine& k = Candles();
    ASSERT_EQ(k.bodies.size(), 3u);
    EXPECT_EQ(std::vector<int8_t>(k.directions.begin(), k.directions.end()), (std::vector<int8_t>{1, -1, 0}));
    // Row is 200 - 10 * price: open 10 and close 11 give rows 100 and 90, around the centre at x
    // 50.
    EXPECT_EQ(CRect(k.bodies[0]), CRect(10, 90, 90, 100)) << "40 either side of the slot centre";
    EXPECT_EQ(CRect(k.bodies[2]), CRect(210, 100, 290, 101)) << "open = close: one pixel high";
    EXPECT_EQ(k.shadows[1].high, 80);
    EXPECT_EQ(k.shadows[1].low, 120);
    CDC& dc = canvas->dc;
    EXPECT_EQ(dc.GetPixel(230, 100), XGetColor(kEqual)) << "the flat body";
    // The body's bottom edge is exclusive, so a body from 100 to 101 paints row 100 only. Column
    // 230 is inside the body but clear of the shadow at the centre, 250.
    EXPECT_EQ(dc.GetPixel(230, 101), kCanvas);
    EXPECT_EQ(dc.GetPixel(10, 95), XGetColor(kUp)) << "the rising body's outline";
    // Column 50 is also where the shadow runs, so this shows as well that the shadow is not drawn
    // through a hollow body.
    EXPECT_EQ(dc.GetPixel(50, 95), kCanvas) << "a hollow rising body";
    EXPECT_EQ(dc.GetPixel(150, 100), XGetColor(kDown)) << "a filled falling body";
    EXPECT_EQ(dc.GetPixel(150, 85), XGetColor(kDown)) << "its upper shadow";

    // Per-bar colours, when there is one flag per bar: 0 the down colour, anything else up.
    const double flags[] = {0, 2, 0};
    kline->SetColorFlags(flags, 2);
    kline->Draw(&dc);
    EXPECT_EQ(Candles().colors[0], XDraw::kNoColor) << "a flag list of the wrong length is not kept";
    kline->SetColorFlags(flags, 3);
    kline->Draw(&dc);
    // The flags win over the direction: bar 0 rises but takes the down colour, and bar 1 falls but
    // takes the up colour.
    EXPECT_EQ(Candles().colors, (std::vector<COLORREF>{XGetColor(kDown), XGetColor(kUp), XGetColor(kDown)}));
}

TEST_F(KLineTest, NarrowBodiesAreOnePixelWide) {
    const Bars b = Walk(150, 3);
    Make(b, CRect(0, 0, 300, 200), 100, 0);  // 2 pixels a bar: body half width 0
    auto canvas = Canvas(300, 200);
    kline->Draw(&canvas->dc);
    ASSERT_EQ(Candles().bodies.size(), 150u);
    // A half width of 0 would leave left and right equal, an empty rectangle, so the body has to
    // be widened to one pixel.
    for (const RECT& body : Candles().bodies) EXPECT_EQ(body.right - body.left, 1);
}

TEST_F(KLineTest, ThousandBarsInThreeHundredPixelsMergePerColumnDirectionAndColour) {
    const Bars b = Walk(1000, 7);
    Make(b, CRect(0, 0, 300, 400), 100, 0);
    auto canvas = Canvas(300, 400);
    kline->Draw(&canvas->dc);
    const XDrawKLine& k = Candles();
    // About 3.3 bars fall on one column. Those with the same direction and colour have to become
    // one group, so a second insert of the same key fails.
    std::set<std::tuple<int, int, COLORREF>> seen;
    for (size_t i = 0; i < k.bodies.size(); ++i) {
        const RECT& r = k.bodies[i];
        EXPECT_EQ(r.right, r.left + 1);
        EXPECT_TRUE(seen.insert({r.left, k.directions[i], k.colors[i]}).second)
            << "a second group of column " << r.left << " and direction " << int(k.directions[i]);
        if (i > 0) {
            // Equal is allowed, since rising, falling and flat groups may share a column.
            EXPECT_LE(k.bodies[i - 1].left, r.left) << "left to right";
        }
    }
    // No colour flags are set here, so a column has at most one group for each of the three
    // directions.
    EXPECT_LE(k.bodies.size(), 3u * 300u);
    // The extremes are the true highest high and lowest low.
    const double high = *std::max_element(b.high.begin(), b.high.end());
    const double low = *std::min_element(b.low.begin(), b.low.end());
    EXPECT_EQ(kline->GetMaxValue(), high);
    EXPECT_EQ(kline->GetMinValue(), low);
    // Every column shows only its own bars: nothing spills into the next column.
    for (int x = 0; x < 300; ++x) {
        // A column without bars keeps top above bottom, so a painted pixel in it fails the check
        // below.
        int top = INT32_MAX, bottom = INT32_MIN;
        for (size_t i = 0; i < k.bodies.size(); ++i)
            if (k.bodies[i].left == x) top = std::min(top, k.shadows[i].high), bottom = std::max(bottom, k.shadows[i].low);
        for (int y = 0; y < 400; ++y) {
            if (canvas->dc.GetPixel(x, y) == kCanvas) continue;
            EXPECT_TRUE(y >= top && y < bottom) << "column " << x << " row " << y;
            // Stops at the first stray pixel; otherwise one fault could report up to 120,000 of
            // them.
            if (!(y >= top && y < bottom)) return;
        }
    }
}

TEST_F(KLineTest, ExtremeLabelsNameTheLeftOfEqualExtremesAndStayInside) {
    struct Case {
        const char* what;
        std::vector<double> highs;
        int labelledBar;
        bool leftward;
    };
    const Case cases[] = {
        {"two equal highs: the left one", {11, 15, 12, 15, 11}, 1, false},
        {"the maximum at the right edge is labelled leftwards", {11, 12, 13, 14, 15}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bars b;
        // The lows are all 9, so the label of the minimum belongs to bar 0, at x 25.
        for (double h : c.highs) b.Add(10, h, 9, 10.5);
        Make(b, CRect(0, 0, 250, 200), 20, 0);  // slots 50 wide, centres 25, 75, ...
        kline->ShowExtremes(true);
        auto canvas = Canvas(250, 200);
        PrimitiveRecorder log(&canvas->dc);
        kline->Draw(&canvas->dc);
        const int x = 25 + 50 * c.labelledBar;
        EXPECT_EQ(kline->GetMaxX(), x);
        const auto texts = Only(log.Primitives(), PrimitiveKind::DrawText);
        ASSERT_EQ(texts.size(), 2u);
        const Primitive& max = texts[0];
        EXPECT_EQ(max.text, L"15.00");
        CSize size;
        {
            // The width is measured in the font of the chart, or it would not match the label's
            // rectangle. The braces put the canvas font back.
            XFontSelector font(&canvas->dc, kline->GetFont());
            size = canvas->dc.GetTextExtent(CString(L"15.00"));
        }
        EXPECT_EQ(max.rect.bottom, 200 - 150 - 14) << "14 pixels above the high";
        EXPECT_EQ(max.rect.right - max.rect.left, size.cx);
        // For bar 1 the label starts at x 75. For bar 4, x is 225 with just 25 pixels left to the
        // edge at 250, so the label ends at x instead.
        EXPECT_EQ(c.leftward ? max.rect.right : max.rect.left, x);
        EXPECT_EQ(max.format & DT_BOTTOM, static_cast<UINT>(DT_BOTTOM));
        EXPECT_EQ(max.text_color, XGetColor(9));
        const Primitive& min = texts[1];
        EXPECT_EQ(min.text, L"9.00");
        EXPECT_EQ(min.rect.top, 200 - 90 + 10) << "10 pixels below the low";
        EXPECT_EQ(min.rect.left, 25) << "the first of the equal lows";
    }
}

TEST_F(KLineTest, GapsAreTheUnfilledPartsOfTheMostRecentOnes) {
    struct Case {
        const char* what;
        // Low first, then high.
        std::vector<std::array<double, 2>> lowHigh;  // per bar
        int allowed;
        int digits;
        // The index is that of the bar before the gap, a the edge on that bar and b the far edge.
        // For a falling gap a is the bar's low and b the next high, as in 10 and 9; for a rising
        // one a is the high and b the next low.
        std::vector<XPriceGap> gaps;
    };
    // In the fourth row the later highs are 9.25, 9.5 and 8, and b moves to 9.5, the highest of
    // them. Digits decide only whether there is a gap: 10.001 and 10.0 are both 1000 at two digits
    // but 10001 and 10000 at three, and the edges returned are the unrounded prices. The last row
    // has three gaps and room for two, so the oldest, at bar 0, is left out.
    const Case cases[] = {
        {"a falling gap", {{10, 12}, {8, 9}, {7, 8.5}}, 3, 2, {{0, 10, 9, true}}},
        {"a rising gap", {{8, 9}, {10, 12}, {10.5, 13}}, 3, 2, {{0, 9, 10, false}}},
        {"closed by a bar two bars later", {{10, 12}, {8, 9}, {7, 10}}, 3, 2, {}},
        {"partly filled: the far edge moves to the deepest reach", {{10, 12}, {8, 9}, {7, 9.25}, {7, 9.5}, {7, 8}}, 3, 2,
         {{0, 10, 9.5, true}}},
        {"no gaps allowed", {{10, 12}, {8, 9}}, 0, 2, {}},
        {"a bar without prices makes no gap", {{10, 12}, {DBL_MAX, DBL_MAX}, {10, 12}}, 3, 2, {}},
        {"prices that differ beyond the digits", {{10.001, 12}, {8, 10.0}}, 3, 2, {}},
        {"the same prices at three digits", {{10.001, 12}, {8, 10.0}}, 3, 3, {{0, 10.001, 10.0, true}}},
        {"the most recent first, as many as allowed", {{20, 21}, {18, 19}, {16, 17}, {14, 15}}, 2, 2,
         {{2, 16, 15, true}, {1, 18, 17, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetAllowedGaps(c.allowed);
        Bars b;
        for (const auto& lh : c.lowHigh) b.Add(lh[0], lh[1], lh[0], lh[1]);
        Make(b, CRect(0, 0, 400, 300), 30, 0);
        // Replaces the 2 digits that Make has just set, so it has to come after it.
        kline->SetDigits(c.digits);
        const std::vector<XPriceGap> found = kline->FindGaps();
        ASSERT_EQ(found.size(), c.gaps.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].index, c.gaps[i].index);
            EXPECT_DOUBLE_EQ(found[i].a, c.gaps[i].a);
            EXPECT_DOUBLE_EQ(found[i].b, c.gaps[i].b);
            EXPECT_EQ(found[i].falling, c.gaps[i].falling);
        }
    }
}

TEST_F(KLineTest, AGapIsABandFromItsBarToTheRightEdgeLabelledOnItsOpenSide) {
    SetAllowedGaps(3);
    Bars b;
    b.Add(12, 12, 10, 10);
    b.Add(9, 9, 7, 7);
    b.Add(8, 8.5, 7, 7.5);
    b.Add(9, 9.5, 8.5, 9);
    Make(b, CRect(0, 0, 400, 300), 30, 0);  // 10 pixels a unit, slots 100 wide
    kline->ShowGaps(true);
    auto canvas = Canvas(400, 300);
    PrimitiveRecorder log(&canvas->dc);
    kline->Draw(&canvas->dc);
    const auto bands = Only(log.Primitives(), PrimitiveKind::Rectangle);
    ASSERT_FALSE(bands.empty());
    // Relies on the band being the first rectangle recorded, before any that belong to the
    // candles.
    const Primitive& band = bands.front();
    // Bar 0 has its low at 10 and bar 1 its high at 9, but bar 3 climbs back to 9.5, which leaves
    // 10 to 9.5 open: rows 200 to 205.
    EXPECT_EQ(CRect(band.rect), CRect(50, 200, 400, 205)) << "from bar 0's centre; 10 down to 9.5";
    EXPECT_EQ(band.brush.color, XGetColor(37));
    const auto texts = Only(log.Primitives(), PrimitiveKind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"10.00 - 9.50");
    EXPECT_EQ(texts[0].rect.bottom, 200) << "above a falling gap";
    EXPECT_EQ(texts[0].rect.left, 100) << "half a bar right of the band's start";
    // Column 380 is under bar 3, whose high is on row 205, so row 202 shows the band and not a
    // candle.
    EXPECT_EQ(canvas->dc.GetPixel(380, 202), XGetColor(37));
}

TEST_F(KLineTest, AHiddenKLineDrawsNothingButIsStillHit) {
    Bars b;
    b.Add(10, 12, 9, 11);
    b.Add(11, 12, 8, 9);
    Make(b, CRect(0, 0, 200, 200), 20, 0);
    kline->SetStyle(XChartKLine::kHidden);
    auto canvas = Canvas(200, 200);
    PrimitiveRecorder log(&canvas->dc);
    kline->Draw(&canvas->dc);
    EXPECT_TRUE(log.Primitives().empty());
    // Bar 0 is centred on x 50 and reaches from row 80 to row 110. Row 90 is therefore on it, and
    // row 10 is inside the pane but above it.
    const POINT onBar{50, 90}, away{50, 10};
    // The results tell three places apart: 3 on a bar, 1 elsewhere in the pane, 0 outside it.
    EXPECT_EQ(kline->HitTest(&onBar), 3);
    EXPECT_EQ(kline->HitTest(&away), 1);
    const POINT outside{250, 90};
    EXPECT_EQ(kline->HitTest(&outside), 0);
}

TEST_F(KLineTest, TowerValuesFollowTheClosesAndSkipBarsWithoutOne) {
    struct Case {
        const char* what;
        std::vector<double> closes;
        // Top, turn and bottom for each bar. Top to turn is the rising part and turn to bottom the
        // falling one; where two neighbours are equal, that part is absent. In the first case the
        // close of 9 gives 12, 11, 9, a rising part of 12 to 11 with a falling part of 11 to 9
        // under it, while the last close, 7, gives 8, 8, 7, a falling part alone.
        std::vector<std::array<double, 3>> tower;
    };
    const Case cases[] = {
        {"turns both ways",
         {10, 12, 11, 9, 10, 13, 12, 8, 7},
         {{10, 10, 10}, {12, 10, 10}, {12, 11, 11}, {12, 11, 9}, {10, 10, 9}, {13, 10, 9}, {13, 12, 12}, {13, 12, 8},
          {8, 8, 7}}},
        {"a bar without a close has none; the next goes on from the last close",
         {10, DBL_MAX, 12, 11},
         {{10, 10, 10}, {DBL_MAX, DBL_MAX, DBL_MAX}, {12, 10, 10}, {12, 11, 11}}},
        {"a missing first close",
         {NAN, 5, 6},
         {{DBL_MAX, DBL_MAX, DBL_MAX}, {5, 5, 5}, {6, 5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bars b;
        for (double close : c.closes) b.Add(close, close, close, close);
        Make(b, CRect(0, 0, 300, 200), 20, 0);
        kline->SetStyle(XChartKLine::kTower);
        for (size_t i = 0; i < c.tower.size(); ++i) {
            // No Draw comes before this: setting the data and the style is enough for the tower
            // values.
            const double* t = kline->GetTower(static_cast<int>(i));
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t[0], c.tower[i][0]) << "top of bar " << i;
            EXPECT_EQ(t[1], c.tower[i][1]) << "turn of bar " << i;
            EXPECT_EQ(t[2], c.tower[i][2]) << "bottom of bar " << i;
        }
    }
    // Painted, the bar without a close has no segments and nothing leaves the pane.
    Bars b;
    for (double close : {10.0, DBL_MAX, 12.0, 11.0}) b.Add(close, close, close, close);
    Make(b, CRect(0, 0, 400, 200), 20, 0);
    kline->SetStyle(XChartKLine::kTower);
    auto canvas = Canvas(400, 200);
    PrimitiveRecorder log(&canvas->dc);
    kline->Draw(&canvas->dc);
    const auto& tower = dynamic_cast<const XDrawMTOW&>(*kline->GetShape());
    // Three entries for four bars: the bar without a close is left out and not stored empty, so
    // entry 1 belongs to bar 2, at x 210.
    ASSERT_EQ(tower.first.size(), 3u);
    EXPECT_EQ(CRect(tower.first[0]), CRect(10, 100, 90, 100)) << "all three equal: a mark at the top";
    EXPECT_EQ(tower.second[0].top, -1) << "no falling part";
    EXPECT_EQ(CRect(tower.first[1]), CRect(210, 80, 290, 100)) << "rising from 10 to 12";
    EXPECT_EQ(CRect(tower.first[2]), CRect(310, 80, 390, 90)) << "from the top 12 to the turn 11";
    EXPECT_EQ(tower.second[2].top, -1);
    for (const Primitive& p : log.Primitives()) {
        // Row -1 is let through because it marks an absent part. A DBL_MAX turned into a pixel row
        // would fall far outside these limits.
        for (const POINT& q : p.points) EXPECT_TRUE(q.y >= -1 && q.y <= 200) << q.y;
        EXPECT_TRUE(p.rect.top >= -1 && p.rect.bottom <= 200) << p.rect.top << " " << p.rect.bottom;
    }
    double min = 0, max = 0;
    ASSERT_TRUE(kline->GetMinMax(&min, &max));
    EXPECT_EQ(min, 10);
    EXPECT_EQ(max, 12);
}

TEST_F(KLineTest, MarkLinesAreHitWithinOneAndTwoPixels) {
    Bars b;
    b.Add(10, 12, 9, 11);
    Make(b, CRect(0, 0, 200, 200), 20, 0);
    kline->SetMarks(true, 10, 5);  // rows 100 and 150
    struct Case {
        int y;
        int hit;
    };
    // Mark 1 is on row 100 and answers with 5 from 99 to 101; mark 2 is on row 150 and answers
    // with 6 from 148 to 152. The only bar is centred on x 100, so at x 50 the other rows give 1,
    // the plain pane.
    const Case cases[] = {{99, 5}, {101, 5}, {102, 1}, {98, 1}, {148, 6}, {152, 6}, {153, 1}, {147, 1}};
    for (const Case& c : cases) {
        const POINT p{50, c.y};
        EXPECT_EQ(kline->HitTest(&p), c.hit) << c.y;
    }
    kline->SetMarks(false, 10, 5);
    const POINT onMark{50, 100};
    EXPECT_EQ(kline->HitTest(&onMark), 1) << "hidden marks are not hit";

    kline->SetMarks(true, 10, 0);
    auto canvas = Canvas(200, 200);
    PrimitiveRecorder log(&canvas->dc);
    kline->Draw(&canvas->dc);
    std::vector<Primitive> marks;
    // The dotted pen tells the mark lines from the other lines of the chart.
    for (const Primitive& p : Only(log.Primitives(), PrimitiveKind::LineTo))
        if (p.pen.BaseStyle() == PS_DOT) marks.push_back(p);
    ASSERT_EQ(marks.size(), 1u) << "mark 2 is 0: none";
    EXPECT_EQ(marks[0].pen.color, XGetColor(6));
    EXPECT_EQ(marks[0].points[0].y, 100);
    EXPECT_EQ(marks[0].points[0].x, 0);
    EXPECT_EQ(marks[0].points[1].x, 200);
}

TEST_F(KLineTest, TheCloseLineMergesNarrowColumnsIntoTheirLowestAndHighestClose) {
    const Bars b = Walk(1000, 11);
    const CRect area(0, 0, 250, 200);
    Make(b, area, 100, 0);  // 4 bars a column
    kline->SetStyle(XChartKLine::kCloseLine);
    auto canvas = Canvas(250, 200);
    kline->Draw(&canvas->dc);
    const auto& line = dynamic_cast<const XDrawCurve&>(*kline->GetShape());
    ASSERT_EQ(line.points.size(), 500u);
    // The same value range as in Make, so that these rows can be compared with those of the chart.
    const XValueRect values(0, 100, 0, 0);
    for (int col = 0; col < 250; ++col) {
        // Column 249 covers bars 996 to 999, so first + 4 is then exactly the end of the list.
        const auto first = b.close.begin() + 4 * col;
        const double low = *std::min_element(first, first + 4), high = *std::max_element(first, first + 4);
        // Each column holds two points in a row, the lowest close and then the highest: column 3
        // uses points 6 and 7.
        const POINT p = line.points[static_cast<size_t>(2 * col)], q = line.points[static_cast<size_t>(2 * col + 1)];
        ASSERT_EQ(p.x, col);
        ASSERT_EQ(q.x, col);
        ASSERT_EQ(p.y, values.YToPixelInt(area, low, false)) << col;
        ASSERT_EQ(q.y, values.YToPixelInt(area, high, false)) << col;
    }
    EXPECT_EQ(kline->GetRightSpace(), 1) << "the last column is 249";
    double min = 0, max = 0;
    ASSERT_TRUE(kline->GetMinMax(&min, &max));
    // Changing the style to the close line does not narrow the range to the closes that are drawn.
    EXPECT_EQ(max, *std::max_element(b.high.begin(), b.high.end())) << "the range still spans the highs";
}

}  // namespace
