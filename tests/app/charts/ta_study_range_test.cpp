// The value range of a K-line pane and the grid lines of its axis by coordinate type: margins,
// fixed lines, overlays fitted around the K-line, and the ranges no value or a single value
// would leave.
#include "tests/app/charts/ta_study_test_support.h"

#include "app/charts/chart_dot.h"
#include "app/charts/draw_dots.h"

#include <cfloat>
#include <cmath>
#include <functional>

using namespace chart_test;
using namespace ta_study_test;

namespace {

constexpr double kUnset = -1e300;  // the expected range is "as it was"

class StudyRange : public StudyPaneTest {};

// One row of the table. `setup` hands back a raw pointer that the loop takes over and deletes. A
// `top` of `kUnset` skips the check of both `top` and `bottom`. With `gridPrefix` set, lines
// beyond those listed are accepted, so an empty `grid` then accepts whatever lines there are;
// without it the number of lines must match too.
struct RangeCase {
    const char* what;
    std::function<XWTAStudy*()> setup;  // the pane made and shown
    double top, bottom;
    std::vector<double> grid;
    bool gridPrefix = false;  // the grid starts with these lines
};

// The store is filled first, then the table of cases is built, then the loop runs each setup and
// compares the axis range and grid lines with the row. Several rows force a range through `over`,
// which keeps the expected grid lines independent of how the range is calculated.
TEST_F(StudyRange, RangesAndGridLinesByPaneFormulaAndCoordinateType) {
    AddFormula("CLOSE", "A:C;", kStudyUser | kStudyMainChart);
    AddFormula("TOPONLY", "A:C;", kStudyUser | kStudySubChart);
    AddFormula("FIXED", "A:C;", kStudyUser | kStudySubChart);
    // An average over 60 bars has no value on the three bars it is run over below, which gives the
    // case of an output without values.
    AddFormula("LONG", "A:MA(C,60);", kStudyUser | kStudySubChart);
    AddFormula("CONST", "A:5;", kStudyUser | kStudySubChart);
    AddFormula("SARLINE", "S:SAR(3,2,20);", kStudyUser | kStudySubChart);
    {
        TAF_StudyPtr s;
        ASSERT_TRUE(store().FindStudy("TOPONLY", s));
        // The change is made on a copy and written back with `UpdateStudy`, not through the
        // pointer the store handed out. It is done before a pane takes the formula.
        auto copy = std::make_shared<TAF_StudyInfo>(*s);
        copy->axisType = 2;
        ASSERT_TRUE(store().UpdateStudy(copy));
        ASSERT_TRUE(store().FindStudy("FIXED", s));
        copy = std::make_shared<TAF_StudyInfo>(*s);
        copy->axisLines = {20, 80};
        ASSERT_TRUE(store().UpdateStudy(copy));
    }
    // An indicator pane over the closes with a formula, 200 pixels of axis (no title row).
    auto indicator = [this](const std::vector<double>& closes, const char* formula, int type = 0) {
        auto pane = new XWTAStudy(&owner, false);
        pane->SetMiniMode(XWTAStudy::kNoTitle);
        pane->SetAxisType(type, false);
        Show(*pane, taf_test::MakeData(ClosingAt(closes)), CRect(0, 0, 300, 201), static_cast<int>(closes.size()), 0);
        // `EXPECT_TRUE`, because googletest's `ASSERT` macros return without a value and cannot be
        // used in a lambda that returns the pane.
        EXPECT_TRUE(pane->SetFormula(formula));
        return pane;
    };
    auto mainPane = [this](const std::vector<taf_test::Bar>& bars, int type, bool formula) {
        auto pane = new XWTAStudy(&owner, true);
        pane->SetMiniMode(XWTAStudy::kNoTitle);
        pane->SetAxisType(type, false);
        Show(*pane, taf_test::MakeData(bars), CRect(0, 0, 300, 201), static_cast<int>(bars.size()), 0);
        if (formula) EXPECT_TRUE(pane->SetFormula("CLOSE"));
        return pane;
    };
    // The axis shows the range given, as after a calculation, and lays its grid out again.
    auto over = [](XWTAStudy* pane, double top, double bottom) {
        pane->GetAxis()->SetValueRect(XValueRect(0, top, 0, bottom));
        pane->Layout();
    };
    std::vector<taf_test::Bar> flat = ClosingAt({10, 10, 10});
    // All four prices must be equal, not just the closes, for the high and the low to leave a
    // range of no height. The bars serve both as the pane's own K-line and as an overlay.
    for (auto& b : flat) b.open = b.high = b.low = b.close = 10;
    std::vector<taf_test::Bar> openAtZero = ClosingAt({10, 10.5, 11});
    openAtZero[0].open = 0;
    // Copied from `openAtZero`, so the two percent cases differ in the first open alone.
    std::vector<taf_test::Bar> openBelowZero = openAtZero;
    openBelowZero[0].open = -3;

    // The setups capture the bars and helpers above by reference and run only when the loop
    // reaches their row, so those locals must stay in scope until the loop ends.
    const RangeCase cases[] = {
        {"a flat K-line changes nothing",
         [&] {
             auto p = mainPane(flat, 0, true);
             over(p, 50, 40);
             // `Recalc` comes after the range is forced: 50 and 40 must survive it, though the
             // bars all lie at 10.
             p->Recalc();
             return p;
         },
         50, 40, {41, 42, 43, 44, 45, 46, 47, 48, 49}},
        {"margin at the top only, outputs 0 to 100",
         [&] { return indicator({0, 50, 100}, "TOPONLY"); }, 110.25, -5.25,
         {20, 40, 60, 80, 100}},
        {"fixed lines on a plain axis", [&] { return indicator({0, 50, 100}, "FIXED"); },
         kUnset, kUnset, {20, 80}},
        {"fixed lines on a golden-section axis",
         [&] { return indicator({0, 50, 100}, "FIXED", 5); }, kUnset, kUnset, {20, 80}},
        {"plain, 0 to 100 on 200 pixels",
         [&] {
             auto p = indicator({0, 50, 100}, "CLOSE");
             over(p, 100, 0);
             return p;
         },
         100, 0, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {"ratio steps from a bottom of 0 start at 0.1",
         [&] {
             // The lines grow by a constant factor. From 0.1 to 100 is three decades in eight
             // steps, a factor of 10^(3/8), about 2.371: 0.1 gives 0.237, shown as 0.24, then
             // 0.56, 1.33 and so on up to 100.
             auto p = indicator({0, 50, 100}, "CLOSE", 1);
             over(p, 100, 0);
             return p;
         },
         // The eighth ratio lands on the top itself: only the first seven are pinned.
         100, 0, {0.24, 0.56, 1.33, 3.16, 7.50, 17.78, 42.17}, true},
        {"percent steps from the first open 10",
         [&] {
             std::vector<taf_test::Bar> bars = ClosingAt({10.1, 10.5, 10.7});
             // The first open is the base, not the first close of 10.1. The lines lie 0.2 apart, 2
             // percent of 10, and the one at 10.0 is the base itself.
             bars[0].open = 10;
             auto p = mainPane(bars, 3, true);
             over(p, 10.9, 9.1);
             return p;
         },
         10.9, 9.1, {9.2, 9.4, 9.6, 9.8, 10.0, 10.2, 10.4, 10.6, 10.8}},
        {"percent steps from an open of 0",
         [&] {
             // A percentage of 0 is 0, which leaves no step to walk the axis with, so no lines are
             // expected.
             auto p = mainPane(openAtZero, 3, true);
             over(p, 12, 9);
             return p;
         },
         12, 9, {}},
        {"percent steps from an open below 0",
         [&] {
             // A base below 0 would turn the step negative; again no lines are expected.
             auto p = mainPane(openBelowZero, 3, true);
             over(p, 12, 9);
             return p;
         },
         12, 9, {}},
        {"quarters that round alike are shown once",
         [&] {
             // The quarters of 1.0 to 1.004 are 1.001, 1.002 and 1.003, which all round to 1.00 at
             // two decimals, so a single line remains.
             auto p = indicator({0, 50, 100}, "CLOSE", 2);
             over(p, 1.004, 1.0);
             return p;
         },
         1.004, 1.0, {1.0}},
        {"an indicator without a value in the window keeps its range unset",
         [&] { return indicator({1, 2, 3}, "LONG"); }, 0, 0, {}},
        {"all-equal outputs get a range around their value",
         [&] { return indicator({1, 2, 3}, "CONST"); }, 5.3025, 4.6975,
         {4.77, 4.84, 4.91, 4.98, 5.05, 5.12, 5.19, 5.26}},
        // Stops at 9.8, 9.856 and 9.96664 from the third bar on: the zeros before them are no
        // stops and would stretch the range down to 0.
        {"SAR's bars before its first stop stay out of the range",
         [&] { return indicator({10, 10.5, 11, 11.5, 12}, "SARLINE"); }, 9.9841372, 9.7825028, {}, true},
        {"an overlay sitting higher raises the top",
         [&] {
             // The expected numbers fit laying the overlay's first close, 20, on the K-line's 12:
             // a high of 22.2 then lands on 14.2. With the low at 9.8 the span is 4.4, and 5
             // percent of it, 0.22, goes on at each end: 14.42 and 9.58.
             auto p = mainPane(ClosingAt({12, 11, 10}), 0, false);
             EXPECT_TRUE(p->SetOverlayKLineData(0, taf_test::MakeData(ClosingAt({20, 21, 22}), 101, {2, "600000"})));
             p->Recalc();
             return p;
         },
         14.42, 9.58, {}},
        {"a flat overlay is left out",
         [&] {
             // Only the K-line's own 9.8 to 12.2 counts here: 5 percent of 2.4 is the 0.12 added
             // at each end.
             auto p = mainPane(ClosingAt({12, 11, 10}), 0, false);
             EXPECT_TRUE(p->SetOverlayKLineData(0, taf_test::MakeData(flat, 101, {2, "600000"})));
             p->Recalc();
             return p;
         },
         12.2 + 0.12, 9.8 - 0.12, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Owns the pane for this pass, so it is deleted even when an `ASSERT` below leaves the
        // test. Such a failure also keeps the remaining rows from running.
        std::unique_ptr<XWTAStudy> keep(c.setup());
        ASSERT_NE(keep, nullptr);
        XWTAStudy* pane = keep.get();
        const XValueRect& range = *pane->GetAxis()->GetValueRect();
        if (c.top != kUnset) {
            EXPECT_NEAR(range.top, c.top, 1e-9);
            EXPECT_NEAR(range.bottom, c.bottom, 1e-9);
        }
        // The size checks that follow guard the indexing of `grid` in the last loop.
        const std::vector<double> grid = GridValues(*pane);
        if (c.gridPrefix)
            ASSERT_GE(grid.size(), c.grid.size());
        else
            ASSERT_EQ(grid.size(), c.grid.size());
        for (double v : grid) EXPECT_LE(v, range.top);
        for (size_t i = 0; i < c.grid.size(); ++i) EXPECT_NEAR(grid[i], c.grid[i], 1e-9) << "line " << i;
    }
}

// On the K-line the range is the K-line's, but the zeros would still be drawn as dots far below
// the bars; and the title shows no value there.
TEST_F(StudyRange, SarDrawsNoDotBeforeItsFirstStop) {
    AddFormula("SAR", "SARLINE:SAR(3,2,20),CIRCLEDOT;", kStudyUser | kStudyMainChart);
    XWTAStudy pane(&owner, true);
    Show(pane, taf_test::MakeData(ClosingAt({10, 10.5, 11, 11.5, 12})), CRect(0, 0, 300, 201), 5, 0);
    ASSERT_TRUE(pane.SetFormula("SAR"));
    ASSERT_NE(pane.GetMainStudy(), nullptr);
    auto* dots = dynamic_cast<XChartDot*>(pane.GetMainStudy()->objects.at(0).get());
    ASSERT_NE(dots, nullptr);
    // Drawing without a device context is enough here: the shape read below is looked at only
    // after this call.
    dots->Draw(nullptr);
    ASSERT_NE(dots->GetShape(), nullptr);
    EXPECT_EQ(dots->GetShape()->points.size(), 3u) << "one dot per stop, none for the first two bars";
    // Bar 1 must count as having no value rather than as a 0. Bar 2 holds the first stop, which
    // leaves bars 2, 3 and 4 for the three dots.
    EXPECT_FALSE(dots->IsValidValue(dots->GetValue(1)));
    EXPECT_NEAR(dots->GetValue(2), 9.8, 1e-12);
}

TEST_F(StudyRange, APaneWithoutItsFormulaDropsTheRangeAndLinesButRangesItsOverlays) {
    AddFormula("FIXED", "A:C;", kStudyUser | kStudySubChart);
    AddFormula("OVER", "A:C;", kStudyUser | kStudyMainChart);
    {
        TAF_StudyPtr s;
        ASSERT_TRUE(store().FindStudy("FIXED", s));
        auto copy = std::make_shared<TAF_StudyInfo>(*s);
        copy->axisLines = {20, 80};
        ASSERT_TRUE(store().UpdateStudy(copy));
    }
    XWTAStudy pane(&owner, false);
    pane.SetMiniMode(XWTAStudy::kNoTitle);
    Show(pane, taf_test::MakeData(ClosingAt({0, 50, 100})), CRect(0, 0, 300, 201), 3, 0);
    ASSERT_TRUE(pane.SetFormula("FIXED"));
    // Shows that the fixed lines were there, so that the empty grid after `ClearFormula` means
    // they were removed.
    ASSERT_EQ(GridValues(pane), (std::vector<double>{20, 80}));

    pane.ClearFormula();
    EXPECT_TRUE(GridValues(pane).empty());
    const XValueRect& axis = *pane.GetAxis()->GetValueRect();
    // The closes of 0 to 100 would leave the top above the bottom. Equal ends, such as 0 and 0,
    // would fail here as well.
    EXPECT_FALSE(axis.top >= axis.bottom) << "no range of the formula taken off";

    // Without a K-line even a main-chart formula ranges itself, over its values alone.
    ASSERT_TRUE(pane.AddOverlayFormula("OVER"));
    ASSERT_EQ(pane.GetOverlayStudies().size(), 1u);
    const auto& objects = pane.GetOverlayStudies()[0]->objects;
    ASSERT_FALSE(objects.empty());
    ASSERT_NE(objects[0], nullptr);
    // Exactly 100 and 0: the overlay's own range carries no margin.
    EXPECT_NEAR(objects[0]->GetValueRect()->top, 100, 1e-9);
    EXPECT_NEAR(objects[0]->GetValueRect()->bottom, 0, 1e-9);
    // The overlay ranges itself without giving the pane's axis any grid lines.
    EXPECT_TRUE(GridValues(pane).empty());
}

}  // namespace
