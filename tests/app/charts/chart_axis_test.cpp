/*
 * Checks what a chart's value and time axes draw and how they turn points back into values. The
 * painting tests lay out an axis, add value or time lines, draw into an off-screen bitmap and read
 * the recorded drawing calls or, for the dotted line, the pixels. Rows and Columns reduce those
 * calls to lines from border to border, so the expectations are plain coordinates in paint order.
 * A recorder has to be attached to the device context before Draw, since the assertions see only
 * what it logged. Two tests put the ordinary and the intraday axis through the same steps.
 */
#include "app/charts/chart_axis.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/chart_selectors.h"
#include "tests/app/charts/chart_test_support.h"

using namespace chart_test;

namespace {

class AxisTest : public ChartTest {
protected:
    // Plot (0, 10, 240, 210) in a 300 x 210 rectangle; 2 pixels a unit from 100 down to 0.
    template <class Axis>
    void Frame(Axis& axis, int style = XChartAxis::kLabelsRight) {
        // The right margin of 60 is the label area and the top margin of 10 leaves a strip above
        // the plot. A value v therefore falls on row 210 - 2v: 50 on row 110, 95 on row 20.
        axis.SetMargins(0, 10, 60, 0);
        axis.SetRect(CRect(0, 0, 300, 210));
        axis.SetValueRect(XValueRect(0, 100, 0, 0));
        axis.ModifyStyle(0, style);
        axis.SetVisibleCount(10);
    }
    // The rows of the horizontal lines drawn across the plot, in order.
    static std::vector<LONG> Rows(const std::vector<Primitive>& all, int left, int right) {
        // Only strokes from the given left edge to the given right edge count. A line two pixels
        // wide comes out as two rows, as 110 and 111 do for a width of 2.
        std::vector<LONG> rows;
        for (const Primitive& p : Only(all, PrimitiveKind::LineTo))
            if (p.points[0].x == left && p.points[1].x == right && p.points[0].y == p.points[1].y)
                rows.push_back(p.points[0].y);
        return rows;
    }
    // The vertical counterpart of Rows: strokes over the full height, from top to bottom, in the
    // order they were painted.
    static std::vector<LONG> Columns(const std::vector<Primitive>& all, int top, int bottom) {
        std::vector<LONG> columns;
        for (const Primitive& p : Only(all, PrimitiveKind::LineTo))
            if (p.points[0].y == top && p.points[1].y == bottom && p.points[0].x == p.points[1].x)
                columns.push_back(p.points[0].x);
        return columns;
    }
};

// The ordinary axis leaves out the line at 96, 8 pixels below the plot's top at row 10, but keeps
// the one at 95, which is exactly 10 pixels below. The intraday axis draws both and still gives
// the upper one no label.
TEST_F(AxisTest, LinesRightUnderTheTopAreLeftOutExceptOnTheIntradayAxis) {
    for (bool intraday : {false, true}) {
        SCOPED_TRACE(intraday ? "intraday axis" : "ordinary axis");
        std::unique_ptr<XChartAxis> axis = intraday ? std::make_unique<XChartMinAxis>(nullptr) : std::make_unique<XChartAxis>(nullptr);
        Frame(*axis);
        axis->SetDigits(0);
        axis->AddValueLine(96, 96, 0, 1);  // row 18: 8 pixels under the top
        axis->AddValueLine(95, 95, 0, 1);  // row 20
        axis->AddValueLine(50, 50, 1, 2);  // row 110, dotted and doubled
        auto canvas = Canvas(300, 210);
        PrimitiveRecorder log(&canvas->dc);
        axis->Draw(&canvas->dc);
        const std::vector<LONG> rows = Rows(log.Primitives(), 0, 240);
        const std::vector<LONG> expected =
            intraday ? std::vector<LONG>{18, 20, 110, 111, 10, 210} : std::vector<LONG>{20, 110, 111, 10, 210};
        EXPECT_EQ(rows, expected) << "value lines, then the top and bottom borders";
        EXPECT_EQ(Texts(log.Primitives()), (std::vector<std::wstring>{L"95", L"50"})) << "labels skip row 18 on both";
    }
}

TEST_F(AxisTest, TheDottedGridLineLightsOnePixelInFour) {
    XChartAxis axis(nullptr);
    Frame(axis);
    axis.AddValueLine(50, 50, 1, 1);
    auto canvas = Canvas(300, 210);
    axis.Draw(&canvas->dc);
    std::vector<int> lit;
    // Starts at 1 because the left border covers column 0. The phase of the dots is left open: one
    // in four of these 39 columns makes nine or ten lit pixels, whichever comes first.
    for (int x = 1; x < 40; ++x)
        if (canvas->dc.GetPixel(x, 110) == XGetColor(22)) lit.push_back(x);
    ASSERT_GE(lit.size(), 9u);
    for (size_t i = 1; i < lit.size(); ++i) EXPECT_EQ(lit[i] - lit[i - 1], 4) << lit[i];
}

// A label too wide for its area first gives up decimals. Only when none are left is the value
// divided by ten, repeatedly, with the divisor written in a tag. With room for three figures 1235
// is too wide, so 1234.567 is drawn as 123 with the tag X10.
TEST_F(AxisTest, LabelsLoseDigitsThenScaleByPowersOfTen) {
    auto canvas = Canvas(600, 210);
    CDC& dc = canvas->dc;
    // Selects font 12 for the measurement, since an extent depends on the font the device context
    // holds and the label areas below are built from these widths.
    auto width = [&](const wchar_t* text) {
        XFontSelector font(&dc, XGetFont(12));
        return static_cast<int>(dc.GetTextExtent(CString(text)).cx);
    };
    struct Case {
        const wchar_t* fitting;  // the label area is exactly this text plus 8
        std::wstring label, tag;
    };
    const Case cases[] = {
        {L"1234.567", L"1234.567", L""}, {L"1234.57", L"1234.57", L""}, {L"1235", L"1235", L""},
        {L"123", L"123", L"X10"},        {L"12", L"12", L"X100"},        {L"1", L"1", L"X1000"},
        {L"", L"0", L"X10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(L"fits ") + c.fitting);
        const int area = width(c.fitting) + 8;
        XChartAxis axis(nullptr);
        axis.SetMargins(0, 10, area, 0);
        axis.SetRect(CRect(0, 0, 400, 210));
        // A range of 2000 over 200 pixels puts the line near row 87, far enough below the top that
        // its label is not left out for being close to it.
        axis.SetValueRect(XValueRect(0, 2000, 0, 0));
        axis.ModifyStyle(0, XChartAxis::kLabelsRight);
        axis.SetDigits(3);
        axis.AddValueLine(1234.567, 1234.567, 0, 1);
        PrimitiveRecorder log(&dc);
        axis.Draw(&dc);
        const std::vector<std::wstring> texts = Texts(log.Primitives());
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], c.label);
        EXPECT_EQ(texts.size() > 1 ? texts[1] : std::wstring(), c.tag);
        if (!c.tag.empty()) {
            // The tag is the second text drawn. It sits at the foot of the label area, two pixels
            // in from the area's left edge at 400 - area.
            const Primitive tag = Only(log.Primitives(), PrimitiveKind::DrawText)[1];
            EXPECT_EQ(tag.rect.bottom, 210);
            EXPECT_EQ(tag.rect.left, 400 - area + 2);
        }
    }
}

// An oscillator's lines below 0 carry a minus sign: with the top line's label fitting the margin,
// a wider one further down must not lose its sign to the margin's edge.
TEST_F(AxisTest, TheWidestLabelNotTheTopOneDecidesTheFit) {
    auto canvas = Canvas(600, 210);
    CDC& dc = canvas->dc;
    // Stays selected to the end of the test, because the last loop measures the drawn labels on
    // the same device context.
    XFontSelector font(&dc, XGetFont(12));
    const int area = static_cast<int>(dc.GetTextExtent(CString(L"210.00")).cx) + 8;
    ASSERT_GT(dc.GetTextExtent(CString(L"-190.00")).cx + 8, area) << "the fixture needs the minus sign to overflow";
    XChartAxis axis(nullptr);
    axis.SetMargins(0, 10, area, 0);
    axis.SetRect(CRect(0, 0, 400, 210));
    axis.SetValueRect(XValueRect(0, 250, 0, -250));
    axis.ModifyStyle(0, XChartAxis::kLabelsRight);
    axis.SetDigits(2);
    // Added from the bottom up, so label 0 is the wide one and label 5 the top one. With 500 units
    // over 200 pixels, 210 falls on row 26, clear of the top.
    for (double v : {-190.0, -110.0, -30.0, 50.0, 130.0, 210.0}) axis.AddValueLine(v, v, 1, 1);
    PrimitiveRecorder log(&dc);
    axis.Draw(&dc);
    const std::vector<Primitive> labels = Only(log.Primitives(), PrimitiveKind::DrawText);
    // All six labels lose a decimal together, not just the one that is too wide: 210.00 would fit
    // by itself, yet it is drawn as 210.0.
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0].text, L"-190.0");
    EXPECT_EQ(labels[5].text, L"210.0");
    for (const Primitive& label : labels)
        EXPECT_LE(dc.GetTextExtent(CString(label.text.c_str())).cx, label.rect.right - label.rect.left) << label.text;
}

// The mode and the label sides together decide the texts. Rise/fall with both sides writes the
// value on the left and the change on the right, so 60 against 75 gives (60 - 75) / 75 = -20.00%.
// With the right side alone it writes the value there. Percent without a reference gives 0%
// instead of dividing by zero.
TEST_F(AxisTest, LabelModesAgainstTheReference) {
    struct Case {
        const char* what;
        int mode;
        double reference;
        int style;
        // The first number places the line. The second matters on its own only in the last case,
        // where 0.25 is written as 25.0% beside the value 60.0.
        double value, label;
        std::vector<std::wstring> texts;
        int colorSlot;  // of the first label; -1: the axis's text colour
    };
    const int both = XChartAxis::kLabelsLeft | XChartAxis::kLabelsRight;
    const Case cases[] = {
        {"plain", XChartAxis::kPlain, 0, both, 60, 60, {L"60.0", L"60.0"}, -1},
        {"percent with no reference", XChartAxis::kPercent, 0, both, 60, 60, {L"0%", L"0%"}, -1},
        {"percent", XChartAxis::kPercent, 50, XChartAxis::kLabelsLeft, 60, 60, {L"20%"}, -1},
        {"rise/fall equal to the reference", XChartAxis::kRiseFall, 60, both, 60, 60, {L"60.0", L"0.00%"}, 14},
        {"rise/fall above", XChartAxis::kRiseFall, 50, XChartAxis::kLabelsRight, 60, 60, {L"60.0"}, 12},
        {"rise/fall below", XChartAxis::kRiseFall, 75, both, 60, 60, {L"60.0", L"-20.00%"}, 13},
        {"value and percentage line", XChartAxis::kValueAndPercent, 0, XChartAxis::kLabelsRight, 60, 0.25, {L"60.0", L"25.0%"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XChartAxis axis(nullptr);
        axis.SetMargins(60, 10, 60, 0);
        axis.SetRect(CRect(0, 0, 300, 210));
        axis.SetValueRect(XValueRect(0, 100, 0, 0));
        axis.ModifyStyle(0, c.style);
        axis.SetDigits(1);
        axis.SetLabelMode(c.mode);
        axis.SetReference(c.reference);
        axis.SetTextColor(RGB(1, 1, 1));
        axis.AddValueLine(c.value, c.label, 0, 1);
        auto canvas = Canvas(300, 210);
        PrimitiveRecorder log(&canvas->dc);
        axis.Draw(&canvas->dc);
        EXPECT_EQ(Texts(log.Primitives()), c.texts);
        const auto texts = Only(log.Primitives(), PrimitiveKind::DrawText);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].text_color, c.colorSlot < 0 ? RGB(1, 1, 1) : XGetColor(c.colorSlot));
        EXPECT_EQ(texts[0].format, static_cast<UINT>(DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
        // Value 60 is on row 210 - 120 = 90, the middle of the label's rectangle.
        EXPECT_EQ(texts[0].rect.top, 90 - 10) << "20 pixels high round the line";
    }
}

// Bands are cut from the sides of the plot and the inner rectangle is what remains: 30 on the left
// and 20 on the right of 0 to 240 leave 30 to 220. A band of width 0 has no separator.
TEST_F(AxisTest, IntradayBandsSplitThePlot) {
    struct Case {
        const char* what;
        int left, right;
        CRect inner;
        std::vector<LONG> separators;
    };
    const Case cases[] = {
        {"no bands: the inner rectangle is the plot", 0, 0, CRect(0, 10, 240, 210), {}},
        {"both bands", 30, 20, CRect(30, 10, 220, 210), {30, 220}},
        {"a left band only", 30, 0, CRect(30, 10, 240, 210), {30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XChartMinAxis axis(nullptr);
        axis.SetLeftBandWidth(c.left);
        axis.SetRightBandWidth(c.right);
        // The right band is given no colour, so with both bands present exactly one fill is
        // expected.
        axis.SetLeftBandColor(RGB(9, 9, 9));
        Frame(axis);
        EXPECT_EQ(CRect(*axis.GetInnerRect()), c.inner);
        auto canvas = Canvas(300, 210);
        PrimitiveRecorder log(&canvas->dc);
        axis.Draw(&canvas->dc);
        std::vector<LONG> columns = Columns(log.Primitives(), 10, 210);
        // The left and right borders first, then the separators.
        ASSERT_GE(columns.size(), 2u);
        // No time lines were added, so the first two columns are the borders at 0 and 240.
        EXPECT_EQ(std::vector<LONG>(columns.begin() + 2, columns.end()), c.separators);
        EXPECT_EQ(Only(log.Primitives(), PrimitiveKind::FillSolidRect).size(), c.left > 0 ? 1u : 0u)
            << "only a band with a colour is filled";
        double value = -1;
        // Column 5 is inside a left band of 30 but belongs to the inner rectangle when there is no
        // band, so the same point changes between hit 1 without a value and hit 2 with one.
        const POINT inBand{5, 110}, inner{100, 110};
        EXPECT_EQ(axis.ValueFromPoint(&inBand, &value), c.left == 0);
        EXPECT_TRUE(axis.ValueFromPoint(&inner, &value));
        EXPECT_DOUBLE_EQ(value, 50);
        EXPECT_EQ(axis.HitTest(&inBand), c.left == 0 ? 2 : 1);
    }
}

// Slot 5 of 10 over 240 pixels lies at column 120. With no visible slots, or with a range whose
// top equals its bottom, there is no scale to place a line by, and the axis paints just its
// borders.
TEST_F(AxisTest, TimeLinesNeedVisibleSlotsAndFlatRangesDrawNoValueLines) {
    for (bool intraday : {false, true}) {
        SCOPED_TRACE(intraday ? "intraday axis" : "ordinary axis");
        std::unique_ptr<XChartAxis> axis = intraday ? std::make_unique<XChartMinAxis>(nullptr) : std::make_unique<XChartAxis>(nullptr);
        Frame(*axis);
        axis->AddTimeLine(5, 0, 1);
        axis->AddValueLine(50, 50, 0, 1);
        auto canvas = Canvas(300, 210);
        {
            // Each recorder has its own block, so its log holds a single paint.
            PrimitiveRecorder log(&canvas->dc);
            axis->Draw(&canvas->dc);
            EXPECT_EQ(Columns(log.Primitives(), 10, 210), (std::vector<LONG>{120, 0, 240})) << "halfway over 10 slots";
        }
        axis->SetVisibleCount(0);
        {
            PrimitiveRecorder log(&canvas->dc);
            axis->Draw(&canvas->dc);
            EXPECT_EQ(Columns(log.Primitives(), 10, 210), (std::vector<LONG>{0, 240})) << "borders only";
        }
        // Before the pane's first range the value rectangle is all zero.
        axis->SetValueRect(XValueRect());
        {
            PrimitiveRecorder log(&canvas->dc);
            axis->Draw(&canvas->dc);
            EXPECT_EQ(Rows(log.Primitives(), 0, 240), (std::vector<LONG>{10, 210})) << "borders only";
            EXPECT_TRUE(Texts(log.Primitives()).empty());
        }
        // Starts at -1 so that the 0 expected below must have been written by the call.
        double value = -1;
        const POINT p{100, 50};
        axis->ValueFromPoint(&p, &value);
        EXPECT_EQ(value, 0) << "the top value of a flat range";
    }
}

TEST_F(AxisTest, HitTestAndValueFromPoint) {
    XChartAxis axis(nullptr);
    Frame(axis);
    // The first argument holds the styles to take away and the second those to add. Frame had set
    // kLabelsRight, so kNoTopBorder is all that is left.
    axis.ModifyStyle(XChartAxis::kLabelsRight, XChartAxis::kNoTopBorder);
    EXPECT_EQ(axis.GetStyle(), XChartAxis::kNoTopBorder);
    struct Case {
        POINT p;
        int hit;
        bool inPlot;
        double value;
    };
    // Hit 2 is the plot, 1 the rest of the axis's rectangle and 0 outside it. A value is written
    // even when the call returns false: row 5 is above the plot and gives 100, row 300 is below it
    // and gives 0.
    const Case cases[] = {{{100, 110}, 2, true, 50}, {{250, 110}, 1, false, 50}, {{100, 5}, 1, false, 100},
                          {{100, 300}, 0, false, 0}};
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(axis.HitTest(&c.p), c.hit) << c.p.x << "," << c.p.y;
        EXPECT_EQ(axis.ValueFromPoint(&c.p, &value), c.inPlot);
        EXPECT_DOUBLE_EQ(value, c.value) << "clamped to the range";
    }
    RECT draw;
    EXPECT_EQ(CRect(*axis.GetDrawRect(&draw)), CRect(0, 10, 240, 210));
    axis.AddValueLine(1, 1, 0, 1);
    axis.SetReference(3);
    // Clear resets the reference along with the lines, so an axis that is filled again has to be
    // given its reference again.
    axis.Clear();
    EXPECT_EQ(axis.GetValueLineCount(), 0);
    EXPECT_EQ(axis.GetReference(), 0);
}

}  // namespace
