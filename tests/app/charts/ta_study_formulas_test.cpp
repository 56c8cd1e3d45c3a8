// The K-line pane's formulas from the real store: how they are attached and named, which chart
// object each draw style gets, the colours of outputs, the five-colour K-line and the quant
// signals with their stop texts.
#include "app/charts/chart_icon.h"
#include "app/charts/chart_kline.h"
#include "app/charts/chart_text.h"
#include "app/charts/chart_title.h"
#include "app/charts/ta_study_outputs.h"
#include "app/config/config.h"
#include "formula/compiler/compile_result.h"
#include "tests/app/charts/ta_study_test_support.h"

#include <cfloat>

using namespace chart_test;
using namespace ta_study_test;

namespace {

// Registers small formulas by name, attaches them to K-line panes over generated bars, and checks
// the names, colours, chart objects, signals and pixels that come out. A test calls AddFormula
// first, then Show to give the pane its bars and visible range, then a Set or Add call that finds
// the formula by name. The bars from DayBars close at 10, 11, 12 and so on, which lets the
// expected values be worked out by hand. Panes live inside one test, but the options reached
// through TAOptions are shared by the whole process.
class StudyFormulas : public StudyPaneTest {
protected:
    // Returns a reference into the singleton configuration, not a copy, so a changed option
    // outlives the test that changed it.
    CTAConfig& TAOptions() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig(); }
};

TEST_F(StudyFormulas, AverageOutputsAreNamedByTheirParameters) {
    // The source calls its outputs MA1 to MA3, yet they are expected as MA5, MA10 and MA20: the
    // name shown follows the parameter's value, not its position.
    AddFormula("MA", "MA1:MA(C,P1); MA2:MA(C,P2); MA3:MA(C,P3);", kStudyUser | kStudyMainChart,
               {Param("P1", 5), Param("P2", 10), Param("P3", 20)});
    XWTAStudy pane(&owner, true);
    Show(pane, taf_test::MakeData(taf_test::DayBars(40)), CRect(0, 0, 300, 200), 30, 10);
    ASSERT_TRUE(pane.SetFormula("MA"));
    const auto& study = *pane.GetMainStudy();
    EXPECT_EQ(study.names, (std::vector<std::string>{"MA5", "MA10", "MA20"}));
    EXPECT_EQ(study.title, "MA(5,10,20)");
    // Calculated at once: MA5 of the rising closes 10 + i at the bar after the window is 47.
    EXPECT_DOUBLE_EQ(study.objects[0]->GetValue(39), 47);
    // The last bar's MA5 averages the closes 45 to 49, which gives 47, and the title shows it with
    // two decimals.
    const XTitleItem* item = pane.GetTitle()->FindItem(201);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, CString(L"MA5:47.00"));
}

TEST_F(StudyFormulas, SettingAFormulaChecksTheNameAndWhereItMayBeDrawn) {
    AddFormula("ABOVE", "A:C;", kStudyUser | kStudyMainChart);
    AddFormula("BELOW", "B:V;", kStudyUser | kStudySubChart);
    auto data = taf_test::MakeData(taf_test::DayBars(20));
    // The second argument makes the first pane a main chart and the other an indicator pane. The
    // main chart refuses a sub-chart formula, while the indicator pane takes both kinds.
    XWTAStudy main(&owner, true), indicator(&owner, false);
    Show(main, data, CRect(0, 0, 300, 200), 20, 0);
    Show(indicator, data, CRect(0, 200, 300, 300), 20, 0);

    ASSERT_TRUE(main.SetFormula("ABOVE"));
    // Empties the outputs first, so that a count still at zero proves the refused call did not
    // calculate.
    main.ResetOutputs();
    EXPECT_FALSE(main.SetFormula("ABOVE")) << "the same formula again";
    EXPECT_EQ(main.GetMainStudy()->objects[0]->GetCount(), 0) << "and no recalculation";

    const struct {
        XWTAStudy* pane;
        const char* name;
        bool taken;
    } cases[] = {
        {&main, "", false}, {&main, "NONE", false}, {&main, "BELOW", false}, {&indicator, "BELOW", true},
        {&indicator, "ABOVE", true},
    };
    // The rows run in order on the same two panes. The indicator pane ends up replacing BELOW with
    // ABOVE, and the main pane keeps the ABOVE it was given before the loop.
    for (const auto& c : cases) {
        EXPECT_EQ(c.pane->SetFormula(c.name), c.taken) << c.name;
        if (c.taken) EXPECT_EQ(c.pane->GetFormulaName(0), c.name);
    }
    EXPECT_EQ(main.GetFormulaName(0), "ABOVE") << "a refused formula leaves the pane's";
}

TEST_F(StudyFormulas, EachDrawStyleGetsItsChartObject) {
    XLabelLayout labels;
    // Each row gives the object type expected for a named output and for an unnamed one. Style 3
    // named X gives a volume stick but gives nothing without a name, style 10 gives a text either
    // way, and style 13 gives nothing in both cases.
    const struct {
        int style;
        int type;  // -1: no object
        int unnamed;
    } cases[] = {
        {0, XChartObject::kObject, -1},      {1, XChartObject::kCurve, -1},       {2, XChartObject::kKLine, XChartObject::kKLine},
        {3, XChartObject::kVolStick, -1},    {4, XChartObject::kColorStick, -1},  {5, XChartObject::kStickLine, XChartObject::kStickLine},
        {6, XChartObject::kDot, -1},         {7, XChartObject::kDot, -1},         {8, XChartObject::kDot, -1},
        {9, XChartObject::kCurve, -1},       {10, XChartObject::kText, XChartObject::kText},
        {11, XChartObject::kText, XChartObject::kText},                          {12, XChartObject::kIcon, XChartObject::kIcon},
        {13, -1, -1},                        {14, XChartObject::kPolyLine, XChartObject::kPolyLine},
        {15, XChartObject::kLine, XChartObject::kLine},                          {16, XChartObject::kRectBox, XChartObject::kRectBox},
        {17, -1, -1},                        {18, -1, -1},                        {19, -1, -1},
        {20, XChartObject::kBand, XChartObject::kBand},                          {21, XChartObject::kQenbox, XChartObject::kQenbox},
        {22, XChartObject::kObject, XChartObject::kObject},                      {23, XChartObject::kRectBox, XChartObject::kRectBox},
    };
    for (const auto& c : cases) {
        TAF_DrawInfo line;
        line.draw_style = c.style;
        // Both pairs spell out std::string so that they have one type, which the braced list needs
        // in order to be deduced.
        for (const auto& [name, expected] : {std::pair{std::string("X"), c.type}, std::pair{std::string(), c.unnamed}}) {
            line.name = name;
            const auto object = XMakeOutputObject(line, RGB(1, 2, 3), &labels);
            if (expected < 0) {
                EXPECT_EQ(object, nullptr) << "style " << c.style << " named '" << name << "'";
                continue;
            }
            ASSERT_NE(object, nullptr) << "style " << c.style << " named '" << name << "'";
            EXPECT_EQ(object->GetType(), expected) << "style " << c.style;
        }
    }
}

TEST_F(StudyFormulas, OutputColoursComeRoundTheTwentySlotsAndAvoidTheBackground) {
    std::string source;
    // Builds L1:C+1; up to L21:C+21; which is one output more than there are colour slots, so the
    // last has to wrap.
    for (int i = 1; i <= 21; ++i) source += "L" + std::to_string(i) + ":C+" + std::to_string(i) + ";";
    AddFormula("MANY", source, kStudyUser | kStudySubChart);
    // A side output first, then a black line on a black background.
    AddFormula("BLACK", "BUY(C>0); B:C,COLORBLACK; R:C,COLORRED;", kStudyUser | kStudySubChart);
    // Makes the background black before the pane takes its formulas, so that COLORBLACK in the
    // second formula collides with it.
    Scheme().SetColor(1, RGB(0, 0, 0));
    XWTAStudy pane(&owner, false);
    Show(pane, taf_test::MakeData(taf_test::DayBars(10)), CRect(0, 0, 300, 200), 10, 0);
    ASSERT_TRUE(pane.SetFormula("MANY"));
    const auto& many = *pane.GetMainStudy();
    ASSERT_EQ(many.colors.size(), 21u);
    EXPECT_EQ(many.colors[0], XGetColor(38));
    EXPECT_EQ(many.colors[19], XGetColor(57));
    // Output i takes colour 38 + i % 20: output 19 gets 57 and output 20 is back at 38.
    EXPECT_EQ(many.colors[20], XGetColor(38)) << "the 21st output";

    ASSERT_TRUE(pane.SetFormula("BLACK"));
    const auto& black = *pane.GetMainStudy();
    // Names, colours and objects are parallel lists read by one index. The side output therefore
    // holds entry 0 with a null object, and code walking the objects must allow for null.
    ASSERT_EQ(black.names.size(), black.colors.size());
    ASSERT_EQ(black.names.size(), black.objects.size());
    ASSERT_EQ(black.names.size(), 3u) << "the side output keeps its place";
    EXPECT_EQ(black.objects[0], nullptr);
    EXPECT_EQ(black.names[1], "B");
    EXPECT_EQ(black.colors[1], RGB(255, 255, 255)) << "the complement of the background";
    EXPECT_EQ(black.colors[2], RGB(255, 0, 0));
    // The title pairs names and colours by index: B white, R red.
    const XTitleItem* b = pane.GetTitle()->FindItem(201);
    // Ids 201 and 202 belong to B and R although these are outputs 1 and 2, so the side output
    // uses up no title id.
    const XTitleItem* r = pane.GetTitle()->FindItem(202);
    ASSERT_TRUE(b && r);
    EXPECT_EQ(b->textColor, RGB(255, 255, 255));
    EXPECT_EQ(r->textColor, RGB(255, 0, 0));
}

TEST_F(StudyFormulas, QuantSignalsAlternateAndNameTheirStops) {
    // Signals by bar: 1, 1, -1, -1, 1 with stop-loss 9.5 and no take-profit on every buy.
    AddFormula("Q", "S:=C=10 OR C=11 OR C=14; T:=C=12 OR C=13; REGRESSTEST(S,T,9.5,0);",
               kStudyUser | kStudyMainChart | kStudyTrade);
    XWTAStudy pane(&owner, true);
    Show(pane, taf_test::MakeData(taf_test::DayBars(5)), CRect(0, 0, 300, 200), 5, 0);
    ASSERT_TRUE(pane.SetQuantFormula("Q"));
    // Calculate reports on the main formula, so false here does not mean the quant signals failed;
    // they are checked right after.
    EXPECT_FALSE(pane.Calculate()) << "no main formula";
    // The closes are 10 to 14, so S holds at bars 0, 1 and 4 and T at bars 2 and 3. A signal
    // repeating the one before becomes 0, which leaves buy, none, sell, none, buy.
    EXPECT_EQ(pane.QuantKinds(), (std::vector<double>{1, 0, 2, 0, 1}));
    // One text for each buy that is kept, at bars 0 and 4. The take-profit of 0 adds no text.
    EXPECT_EQ(pane.QuantTexts(), (std::vector<std::string>{gbk("止损:9.50"), gbk("止损:9.50")}));
}

TEST_F(StudyFormulas, UnderTPlusOneASellOnTheDayOfTheBuyIsIgnored) {
    AddFormula("Q", "S:=C<10.005; T:=C>10.005; REGRESSTEST(S,T,0,0);",
               kStudyUser | kStudyMainChart | kStudyTrade);
    // Two one-hour bars a day: the buy at the first bar, sells at every later one.
    auto data = taf_test::MakeData(IntradayBars(2, 2, 60), 5, {1, "000001"});
    const struct {
        // With option 0 the sell at bar 1 closes the buy, and later sells find nothing to close.
        // With option 1 bar 1 is still the day of the buy, so the sell moves to bar 2, the first
        // bar of the next day.
        int option;
        std::vector<double> kinds;
    } cases[] = {{0, {1, 2, 0, 0}}, {1, {1, 0, 2, 0}}};
    for (const auto& c : cases) {
        // Set before the pane is created and given its formula, so the signals are calculated
        // under this row's option.
        TAOptions().LhzbTj1 = c.option;
        XWTAStudy pane(&owner, true);
        Show(pane, data, CRect(0, 0, 300, 200), 4, 0);
        ASSERT_TRUE(pane.SetQuantFormula("Q"));
        pane.Calculate();
        EXPECT_EQ(pane.QuantKinds(), c.kinds) << "T+1 " << c.option;
    }
    // Leaves the shared option at 0 for the tests that follow.
    TAOptions().LhzbTj1 = 0;
}

TEST_F(StudyFormulas, AFiveColourFlagOfZeroPaintsTheBarFalling) {
    AddFormula("FIVE", "COLORKLINE(C>11);", kStudyUser | kStudyMainChart | kStudyColorKLine);
    AddFormula("PLAIN", "A:C;", kStudyUser | kStudyMainChart);
    XWTAStudy pane(&owner, true);
    // Three rising bars: only the last closes above 11.
    Show(pane, taf_test::MakeData(ClosingAt({10, 11, 12})), CRect(0, 0, 120, 200), 3, 0);
    // The plain formula lacks kStudyColorKLine, and that flag is what the tagging slot asks for.
    EXPECT_FALSE(pane.SetTaggingFormula("PLAIN")) << "not a five-colour formula";
    ASSERT_TRUE(pane.SetTaggingFormula("FIVE"));
    // The pixels are read at the middle of a candle, so its body has to be filled to show the
    // colour there.
    pane.SetKLineShape(XChartKLine::kSolidCandles);
    pane.Calculate();
    // Ranges the axis before drawing; the price-to-pixel conversions below use the same range.
    pane.Recalc();
    auto canvas = Canvas(120, 200);
    pane.DrawContent(&canvas->dc);
    const CRect plot(*pane.GetAxis()->GetPlotRect());
    const XValueRect& values = *pane.GetAxis()->GetValueRect();
    const int bar = plot.Width() / 3;
    // The pane sits at the canvas origin, so plot coordinates address pixels directly. Bar 0 rises
    // but has flag 0, and is still expected in the falling colour, read 0.05 below its close of
    // 10.
    EXPECT_EQ(canvas->dc.GetPixel(plot.left + bar / 2, values.YToPixelInt(plot, 9.95, false)), XGetColor(30));
    // Multiplying before dividing reaches the middle of the third bar: a bar 40 wide gives 100,
    // whereas 5 / 2 taken first would give 80, the bar's edge.
    EXPECT_EQ(canvas->dc.GetPixel(plot.left + bar * 5 / 2, values.YToPixelInt(plot, 11.95, false)), XGetColor(29));
}

TEST_F(StudyFormulas, WithoutAMainFormulaTheOverlaysStillRun) {
    AddFormula("OVER", "TWICE:C*2;", kStudyUser | kStudySubChart);
    XWTAStudy pane(&owner, false);
    Show(pane, taf_test::MakeData(taf_test::DayBars(5)), CRect(0, 0, 300, 200), 5, 0);
    ASSERT_TRUE(pane.AddOverlayFormula("OVER"));
    // A formula already laid over the pane is refused, so it is not added twice.
    EXPECT_FALSE(pane.AddOverlayFormula("OVER"));
    pane.ResetOutputs();
    EXPECT_FALSE(pane.Calculate());
    // The last close is 14, so TWICE gives 28. As the outputs were reset, the value must come from
    // the Calculate call that returned false.
    EXPECT_DOUBLE_EQ(pane.GetOverlayStudies()[0]->objects[0]->GetValue(4), 28);
}

}  // namespace
