// The drawings as the program shows them: one drawing of every type on the K-line window of
// the chart sample, over day bars of a loopback stock and over its five-minute bars, read by
// the drawing store from its file, one of them selected with its handles. With
// QEN_DRAW_SCREENSHOT set to a PNG path, the day chart is saved there and the five-minute chart
// beside it ("-5min" before the extension); run under xvfb-run with QT_QPA_PLATFORM=xcb to see
// them as the screen shows them.
#include "app/charts/chart_board.h"
#include "app/charts/chart_color.h"
#include "app/charts/draw_manager.h"
#include "app/charts/draw_shape.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/chart_test_support.h"
#include "tests/app/charts/loopback_bars.h"

#include <algorithm>
#include <cstdlib>

using namespace chart_sample;
using namespace chart_test;
using namespace qen::winui::testing;

namespace {

constexpr int kShownDays = 150;
constexpr int kWidth = 1000, kHeight = 500;
constexpr int kHandleColor = 38;

// The price pane of the sample with a drawing layer over its K-lines, and the handles of the
// selected drawing on top.
class DrawingPane : public SamplePane {
public:
    explicit DrawingPane(CWnd* owner) : SamplePane(owner) {}
    XChartBoard* board = nullptr;
    void DrawContent(CDC* dc) override {
        SamplePane::DrawContent(dc);
        if (board) board->DrawSelection(dc, POINT{0, 0});
    }
};

// Places drawings on the shown stretch of a series: anchors by shown bar and by the share of
// the shown price range (0 at the lowest low, 1 at the highest high).
class Placer {
public:
    Placer(const BarSeries& s, int first, int shown) : m_s(s), m_first(first), m_shown(shown) {
        const auto lows = s.bars.low.begin() + first, highs = s.bars.high.begin() + first;
        m_low = *std::min_element(lows, lows + shown);
        m_high = *std::max_element(highs, highs + shown);
    }
    XDrawRecord Record(int32_t type, std::initializer_list<std::pair<double, double>> anchors) const {
        XDrawRecord r;
        r.type = type;
        r.historyType = m_s.type;
        for (const auto& [bar, share] : anchors) {
            const int i = m_first + std::clamp(static_cast<int>(bar * (m_shown - 1)), 0, m_shown - 1);
            r.anchors[r.pointCount] = m_s.times[static_cast<size_t>(i)];
            r.prices[r.pointCount] = static_cast<float>(m_low + share * (m_high - m_low));
            ++r.pointCount;
        }
        return r;
    }

private:
    const BarSeries& m_s;
    int m_first, m_shown;
    double m_low = 0, m_high = 0;
};

// One drawing of every type 1 to 28, spread over the chart (positions as shares of the shown
// bars and prices).
std::vector<XDrawRecord> EveryDrawing(const Placer& at) {
    std::vector<XDrawRecord> r = {
        at.Record(kDrawSegment, {{0.03, 0.92}, {0.13, 0.78}}),
        at.Record(kDrawLine, {{0.20, 0.15}, {0.30, 0.22}}),
        at.Record(kDrawRay, {{0.30, 0.96}, {0.37, 0.88}}),
        at.Record(kDrawHorSegment, {{0.40, 0.08}, {0.50, 0.08}}),
        at.Record(kDrawHorLine, {{0.55, 0.03}, {0.60, 0.03}}),
        at.Record(kDrawHorRay, {{0.58, 0.98}, {0.63, 0.98}}),
        at.Record(kDrawVerLine, {{0.66, 0.50}, {0.66, 0.60}}),
        at.Record(kDrawPriceLabelLine, {{0.70, 0.62}, {0.75, 0.62}}),
        at.Record(kDrawParallelLines, {{0.03, 0.50}, {0.13, 0.58}, {0.07, 0.40}}),
        at.Record(kDrawPriceChannel, {{0.18, 0.55}, {0.28, 0.65}, {0.22, 0.50}}),
        at.Record(kDrawTriangle, {{0.32, 0.30}, {0.40, 0.45}, {0.46, 0.25}}),
        at.Record(kDrawArc, {{0.48, 0.70}, {0.54, 0.80}}),
        at.Record(kDrawCircle, {{0.60, 0.45}, {0.63, 0.50}}),
        at.Record(kDrawGoldenSection, {{0.70, 0.12}, {0.86, 0.30}}),
        at.Record(kDrawPercentLines, {{0.86, 0.60}, {0.96, 0.80}}),
        at.Record(kDrawPeriodLines, {{0.05, 0.20}, {0.25, 0.30}}),
        at.Record(kDrawFibonacciLines, {{0.78, 0.90}, {0.80, 0.95}}),
        at.Record(kDrawRiseMarker, {{0.42, 0.66}}),
        at.Record(kDrawFallMarker, {{0.45, 0.72}}),
        at.Record(kDrawDeleteAll, {}),
        at.Record(kDrawTextNote, {{0.74, 0.97}}),
        at.Record(kDrawRectangle, {{0.56, 0.25}, {0.64, 0.36}}),
        at.Record(kDrawHideAll, {}),
        at.Record(kDrawArrow, {{0.88, 0.22}, {0.95, 0.32}}),
        at.Record(kDrawWaveRuler, {{0.08, 0.06}, {0.16, 0.24}, {0.24, 0.10}}),
        at.Record(kDrawTimeLine, {{0.35, 0.5}}),
        at.Record(kDrawPerspectiveWindow, {{0.88, 0.40}, {0.94, 0.55}}),
        at.Record(kDrawSymbolTimeLine, {{0.97, 0.5}}),
    };
    r[20].text = XStr::UTF82GBK("文字注释\n第二行");
    return r;
}

std::vector<XDrawStyle> StylesFor(const std::vector<XDrawRecord>& records) {
    std::vector<XDrawStyle> styles;
    for (size_t i = 0; i < records.size(); ++i) {
        XDrawStyle s;
        s.Clr = static_cast<int32_t>(XGetColor(38 + static_cast<int>(i % 6)));  // the six line colours
        s.HorExtend = XDrawStyle::kBetweenAnchors;
        s.VerExtend = records[i].type == kDrawPeriodLines ? XDrawStyle::kTopToBottom : XDrawStyle::kBetweenPrices;
        styles.push_back(s);
    }
    return styles;
}

std::string BesideWithSuffix(const std::string& path, const std::string& suffix) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path + suffix : path.substr(0, dot) + suffix + path.substr(dot);
}

class DrawSample : public LoopbackBars {
protected:
    DrawSample() : LoopbackBars(200) {}
    void TearDown() override {
        wnd.DestroyWindow();
        Pump();
        LoopbackBars::TearDown();
    }

    // The chart of a series with its set of drawings from the store; the drawing whose type is
    // `selectType` selected through a click on its first handle.
    void Show(const BarSeries& s, int first, int shown, XDrawData& set, int32_t selectType) {
        DrawingPane pane(&wnd);
        AddCandles(pane, s.bars, false);
        AddCurves(pane, {MovingAverage(s.bars.close, 5), MovingAverage(s.bars.close, 20)});
        XChartBoard* board = pane.Add<XChartBoard>();
        pane.board = board;
        board->SetSymbol(symbol, s.type);
        board->SetDigits(2);
        board->SetBarTimes(s.times.data(), s.Count());
        board->SetBarPrices(s.bars.high.data(), s.bars.open.data(), s.bars.low.data(), s.bars.close.data(), s.Count());
        std::vector<XDrawRecord> records;
        std::vector<XDrawStyle> styles;
        set.GetRecords(records);
        set.GetStyles(styles);
        board->SetRecords(records, false);
        board->SetStyles(styles, false);
        pane.SetRect(CRect(0, 0, kWidth, kHeight));
        pane.SetView(first, shown);
        wnd.panes = {&pane};
        Repaint();

        // Every drawing (but the two commands) painted a shape.
        const auto& shapes = board->GetShapes();
        ASSERT_EQ(shapes.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const bool command = records[i].type == kDrawDeleteAll || records[i].type == kDrawHideAll;
            EXPECT_EQ(shapes[i]->GetType() == 0, command) << "type " << records[i].type;
        }
        const auto selected = std::find_if(records.begin(), records.end(), [&](const XDrawRecord& r) { return r.type == selectType; });
        ASSERT_NE(selected, records.end());
        POINT handle{};
        ASSERT_TRUE(board->AnchorToPoint(selected->anchors[0], selected->prices[0], XChartBoard::kAtOrBefore,
                                         selected->historyType, handle));
        ASSERT_TRUE(board->SelectAt(&handle));
        EXPECT_EQ(board->GetSelectedIndex(), selected - records.begin());
        pane.Invalidate();
        Repaint();
        CRect plot(*pane.Axis().GetPlotRect());
        EXPECT_EQ(BackingPixel(&wnd, plot.left + handle.x, plot.top + handle.y), XGetColor(kHandleColor))
            << "the selected drawing's handle";
        if (const char* path = std::getenv("QEN_DRAW_SCREENSHOT")) {
            Pump(300);
            EXPECT_TRUE(SaveScreenshot(&wnd, s.type == 101 ? std::string(path) : BesideWithSuffix(path, "-5min")));
        }
        wnd.panes.clear();
    }
    void Repaint() {
        wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
    }

    StudyInstallation install;
    SampleWnd wnd;
};

TEST_F(DrawSample, EveryDrawingOverDayAndFiveMinuteBars) {
    log_in();
    BarSeries days, fives;
    ASSERT_NO_FATAL_FAILURE(ReadPeriod(101, days));
    ASSERT_NO_FATAL_FAILURE(ReadFiveMinutes(fives));
    ASSERT_GE(days.Count(), kShownDays);
    const int firstDay = days.Count() - kShownDays;

    // The file the store reads: every drawing on the day chart, and again on the five-minute one.
    {
        XDrawManager writer;
        std::shared_ptr<XDrawData> daySet, minuteSet;
        ASSERT_TRUE(writer.GetDrawData(symbol, 101, daySet));
        ASSERT_TRUE(writer.GetDrawData(symbol, 2, minuteSet));
        const auto onDays = EveryDrawing(Placer(days, firstDay, kShownDays));
        const auto onMinutes = EveryDrawing(Placer(fives, 0, fives.Count()));
        daySet->AssignRecords(onDays, false);
        daySet->AssignStyles(StylesFor(onDays), false);
        minuteSet->AssignRecords(onMinutes, false);
        minuteSet->AssignStyles(StylesFor(onMinutes), false);
        ASSERT_TRUE(writer.Save());
    }
    XDrawManager store;
    ASSERT_TRUE(store.Load());
    std::shared_ptr<XDrawData> daySet, minuteSet;
    ASSERT_TRUE(store.GetDrawData(symbol, 101, daySet));
    ASSERT_TRUE(store.GetDrawData(symbol, 2, minuteSet));
    ASSERT_EQ(daySet->Records().size(), 28u);

    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"drawings", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr));
    ASSERT_NO_FATAL_FAILURE(Show(days, firstDay, kShownDays, *daySet, kDrawPriceChannel));
    ASSERT_NO_FATAL_FAILURE(Show(fives, 0, fives.Count(), *minuteSet, kDrawGoldenSection));
}

}  // namespace
