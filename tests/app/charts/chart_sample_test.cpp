// A K-line chart as the program will show one. The first sample: 500 daily bars of a stock read
// from the loopback server, moving averages (with a band between the first two and their values
// in a title row) and MACD computed by the formula library, volumes, the dates strip and a strip
// of periods in a 1000 x 742 window, built of plain chart objects. The second: 600 daily bars in
// the K-line study panes (main pane with the moving averages, volume and MACD panes) running the
// shipped formulas from the store. With QEN_CHART_SCREENSHOT set, the study panes' window is saved
// to that PNG file and the first sample's beside it as "<name>-objects.png" (run under xvfb-run
// with QT_QPA_PLATFORM=xcb to see them as the screen shows them).
#include "app/charts/chart_band.h"
#include "app/charts/chart_board.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_color_stick.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_kline.h"
#include "app/charts/chart_title.h"
#include "app/charts/chart_vol_stick.h"
#include "app/charts/chart_xdr.h"
#include "app/charts/draw_icon.h"
#include "app/charts/draw_set_dlg.h"
#include "app/charts/draw_tool_dlg.h"
#include "app/charts/draw_kline_shape.h"
#include "app/charts/draw_polygon.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/pane_ta_time.h"
#include "app/shell/frame/shipped_bitmaps.h"
#include "base/common/xpath.h"
#include "platform/winui/dialog.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/chart_sample.h"
#include "tests/app/charts/sample_strips.h"
#include "tests/app/charts/ta_study_input_support.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/data/kline_server_world.h"
#include "tests/formula/calc_fixture.h"
#include "tests/platform/winui/gui_fixture.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace chart_sample;
using namespace qen::winui::testing;

namespace {

constexpr int kBars = 500;
constexpr int kShown = 150;

class ChartSample : public kline_test::kline_server_world {
protected:
    void SetUp() override {
        kline_server_world::SetUp();
        EnsureApplication();
        // The same server over a history of 500 trading days.
        restart_server(kBars);
    }
    void TearDown() override {
        wnd.DestroyWindow();
        Pump();
        kline_server_world::TearDown();
    }

    // How many pixels of the body's inside (left edge excluded for a hollow one) show one of
    // the colours.
    static double ShareOf(CWnd* w, const CRect& body, const std::vector<COLORREF>& colors, bool outline) {
        int hits = 0, total = 0;
        for (int y = body.top + 1; y < body.bottom - 1; ++y) {
            ++total;
            const COLORREF shown = BackingPixel(w, outline ? body.left : (body.left + body.right) / 2, y);
            hits += std::find(colors.begin(), colors.end(), shown) != colors.end();
        }
        return total ? static_cast<double>(hits) / total : 0;
    }

    SampleWnd wnd;
};

TEST_F(ChartSample, DailyBarsWithAveragesBandMacdVolumesDatesAndPeriods) {
    log_in();
    auto day = boost::make_shared<XTAData>();
    made(day.get(), {stock, "000001"}, 101);
    ASSERT_NO_FATAL_FAILURE(fetch_history(*day, kBars));
    ASSERT_TRUE(day->ReadHistoryData(kBars, 0));
    const int n = day->GetSize();
    ASSERT_EQ(n, kBars);
    Bars bars;
    bars.open.assign(day->GetOpenBuffer(), day->GetOpenBuffer() + n);
    bars.high.assign(day->GetHighBuffer(), day->GetHighBuffer() + n);
    bars.low.assign(day->GetLowBuffer(), day->GetLowBuffer() + n);
    bars.close.assign(day->GetCloseBuffer(), day->GetCloseBuffer() + n);

    TAF_Context context;
    context.m_nLocalOnly = 1;
    context.m_pSymbolData = day;
    const taf_test::CalcRun ma = taf_test::Calculate(context, "MA5:MA(C,5); MA10:MA(C,10); MA20:MA(C,20);");
    ASSERT_TRUE(ma.ok);
    const taf_test::CalcRun macd =
        taf_test::Calculate(context, "DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2,COLORSTICK;");
    ASSERT_TRUE(macd.ok);

    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"chart", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 742, nullptr, nullptr));
    TitledPane price(&wnd);
    SamplePane oscillator(&wnd), volume(&wnd);
    XChartBand* band = AddBand(price, ma.Line(0), ma.Line(1));
    XChartKLine* kline = AddCandles(price, bars, true);
    AddCurves(price, {ma.Line(0), ma.Line(1), ma.Line(2)});
    AddMacd(oscillator, macd.Line(0), macd.Line(1), macd.Line(2));
    const std::vector<double> volumes(day->GetVolumeBuffer(), day->GetVolumeBuffer() + n);
    XChartVolStick* sticks = AddVolumes(volume, bars, volumes);
    oscillator.SetBorder(XWindow::kTopBorder);
    volume.SetBorder(XWindow::kTopBorder);
    price.SetRect(CRect(0, 0, 1000, 400));
    oscillator.SetRect(CRect(0, 400, 1000, 600));
    volume.SetRect(CRect(0, 600, 1000, 700));
    // Scrolled back to the most recent stretch of bars that still shows an unfilled gap.
    int first = n - kShown;
    for (; first > 0; --first) {
        price.SetView(first, kShown);
        if (!kline->FindGaps().empty()) break;
    }
    ASSERT_GT(first, 0) << "the history holds an unfilled gap";
    oscillator.SetView(first, kShown);
    volume.SetView(first, kShown);
    ShowAverages(price.Title(), {ma.Line(0), ma.Line(1), ma.Line(2)}, first + kShown - 1);
    // The dates under the plot, the mouse over bar 100 of the view.
    XWTATime dates(&wnd);
    dates.ApplyColors();
    ASSERT_TRUE(dates.SetTAData(day));
    dates.SetAxisMargins(0, 64);
    dates.SetVisibleCount(kShown);
    dates.SetFirstIndex(first);
    dates.SetRect(CRect(0, 700, 1000, 720));
    const double bar = (1000.0 - 64) / kShown;
    const int mouse = static_cast<int>(bar * 100.5);
    dates.OnMouseMove(0, mouse, 710);
    XWQuickBar periods(&wnd);
    periods.ApplyColors();
    AddPeriods(periods);
    periods.SetRect(CRect(0, 720, 1000, 742));
    wnd.panes = {&price, &oscillator, &volume, &dates, &periods};
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();

    // The band between MA5 and MA10 in its two colours, the averages named in the title row.
    ASSERT_FALSE(band->GetPolygons().empty());
    EXPECT_GT(band->GetPolygons().size(), 1u) << "the averages cross in the view";
    const auto& titles = price.Title().GetItems();
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[0].text, CString(L"MA(5,10,20)"));
    for (const XTitleItem& item : titles) EXPECT_FALSE(CRect(item.cell).IsRectEmpty());
    EXPECT_EQ(titles[1].textColor, XGetColor(38));
    // One volume stick a bar; the date under the mouse boxed in the strip.
    EXPECT_EQ(sticks->GetShape().sticks.size(), static_cast<size_t>(kShown));
    EXPECT_EQ(dates.GetCrossIndex(), first + 100);
    EXPECT_EQ(dates.GetCrossTime(), day->GetHisDatetime(static_cast<unsigned>(first + 100)));
    EXPECT_EQ(BackingPixel(&wnd, mouse + 1, 711), XGetColor(65)) << "the cursor label starts at the mouse";
    // The day's period checked, the quarter behind "更多〉".
    EXPECT_EQ(periods.GetItems()[5].state, XWQuickBar::kChecked);
    EXPECT_FALSE(CRect(periods.GetOverflowRect()).IsRectEmpty());

    // The candles were painted with their extremes, and the two marks lie across the pane.
    const auto* candles = dynamic_cast<const XDrawKLine*>(kline->GetShape());
    ASSERT_NE(candles, nullptr);
    ASSERT_EQ(candles->bodies.size(), static_cast<size_t>(kShown));
    const auto shown = bars.high.begin() + first;
    EXPECT_EQ(kline->GetMaxValue(), *std::max_element(shown, shown + kShown));
    EXPECT_GE(kline->GetMaxX(), 0);

    // A clearly rising body is hollow with an up-coloured outline, a falling one filled.
    int rising = -1, falling = -1;
    for (size_t i = 0; i < candles->bodies.size(); ++i) {
        const RECT& b = candles->bodies[i];
        if (b.bottom - b.top < 8) continue;
        if (candles->directions[i] > 0 && rising < 0) rising = static_cast<int>(i);
        if (candles->directions[i] < 0 && falling < 0) falling = static_cast<int>(i);
    }
    ASSERT_GE(rising, 0);
    ASSERT_GE(falling, 0);
    const CRect up(candles->bodies[static_cast<size_t>(rising)]), down(candles->bodies[static_cast<size_t>(falling)]);
    EXPECT_GT(ShareOf(&wnd, up, {XGetColor(29)}, true), 0.6) << "the rising outline";
    // The hollow inside shows what lies under the candle: the background or the band.
    std::vector<COLORREF> under{XGetColor(1)};
    for (const auto& region : band->GetPolygons()) under.push_back(region->color);
    EXPECT_GT(ShareOf(&wnd, up, under, false), 0.6) << "the hollow inside";
    EXPECT_GT(ShareOf(&wnd, down, {XGetColor(30)}, false), 0.6) << "the falling fill";
    EXPECT_EQ(BackingPixel(&wnd, 10, 400), XGetColor(4)) << "the border between the panes";

    if (const char* path = std::getenv("QEN_CHART_SCREENSHOT")) {
        Pump(300);
        std::filesystem::path objects(path);
        objects.replace_filename(objects.stem().string() + "-objects" + objects.extension().string());
        EXPECT_TRUE(SaveScreenshot(&wnd, objects.string()));
    }
}

constexpr int kStudyBars = 600;

class StudySample : public kline_test::kline_server_world {
protected:
    void SetUp() override {
        kline_server_world::SetUp();
        EnsureApplication();
        formula_test::fresh_store(store_folder.path());
        restart_server(kStudyBars);
    }
    void TearDown() override {
        wnd.DestroyWindow();
        Pump();
        formula_test::fresh_store(store_folder.path());
        kline_server_world::TearDown();
    }

    // The loopback server's day bars of 000001, after the log-in and with the shipped formulas.
    boost::shared_ptr<XTAData> LoggedInDay() {
        log_in();
        EXPECT_TRUE(ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR));
        auto day = boost::make_shared<XTAData>();
        made(day.get(), {stock, "000001"}, 101);
        fetch_history(*day, kStudyBars);
        EXPECT_TRUE(day->ReadHistoryData(kStudyBars, 0));
        EXPECT_EQ(day->GetSize(), kStudyBars);
        return day;
    }
    // A date strip under the panes, over the same bars.
    static void PlaceDates(XWTATime& dates, const boost::shared_ptr<XTAData>& day, const CRect& rect) {
        dates.ApplyColors();
        dates.SetTAData(day);
        dates.SetAxisMargins(0, 64);
        dates.SetVisibleCount(kShown);
        dates.SetFirstIndex(kStudyBars - kShown);
        dates.SetRect(rect);
    }

    temp_folder store_folder;
    SampleWnd wnd;
};

TEST_F(StudySample, DailyBarsInStudyPanesWithAveragesVolumeAndMacd) {
    const auto day = LoggedInDay();
    ASSERT_EQ(day->GetSize(), kStudyBars);

    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"chart", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 720, nullptr, nullptr));
    ta_study_sample::StudyChart chart;
    chart.Build(&wnd, day, CRect(0, 0, 1000, 700), kStudyBars - kShown, kShown);
    XWTATime dates(&wnd);
    PlaceDates(dates, day, CRect(0, 700, 1000, 720));
    wnd.panes = chart.Panes();
    wnd.panes.push_back(&dates);
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();

    // The main pane: candles of the window, the averages named with their values.
    XWTAStudy& main = *chart.main;
    const auto* candles = dynamic_cast<const XDrawKLine*>(main.GetKLine()->GetShape());
    ASSERT_NE(candles, nullptr);
    EXPECT_EQ(candles->bodies.size(), static_cast<size_t>(kShown));
    XChartTitle& title = *main.GetTitle();
    ASSERT_NE(title.FindItem(101), nullptr);
    EXPECT_EQ(title.FindItem(101)->text, CString(L"MA(5,10,20)"));
    for (int id : {201, 202, 203}) {
        ASSERT_NE(title.FindItem(id), nullptr) << id;
        EXPECT_GT(title.FindItem(id)->text.GetLength(), 5) << "a value after the name";
        EXPECT_FALSE(CRect(title.FindItem(id)->cell).IsRectEmpty()) << id;
    }
    const auto* ma5 = dynamic_cast<XChartCurve*>(main.GetMainStudy()->objects[0].get());
    ASSERT_NE(ma5, nullptr);
    EXPECT_FALSE(ma5->GetPieces().empty());
    // A separator at the first bar of every week, never two closer than 21 pixels.
    const auto& weeks = main.GetAxis()->GetTimeLines();
    EXPECT_GE(weeks.size(), static_cast<size_t>(kShown / 5 - 2));
    EXPECT_LE(weeks.size(), static_cast<size_t>(kShown / 5 + 1));

    // The volume pane draws a stick a bar; the MACD pane its sticks and two curves.
    XChartVolStick* sticks = nullptr;
    for (const auto& object : chart.volume->GetMainStudy()->objects)
        if (!sticks) sticks = dynamic_cast<XChartVolStick*>(object.get());
    ASSERT_NE(sticks, nullptr);
    EXPECT_EQ(sticks->GetShape().sticks.size(), static_cast<size_t>(kShown));
    int macdSticks = 0, macdCurves = 0;
    for (const auto& object : chart.macd->GetMainStudy()->objects) {
        if (auto* s = dynamic_cast<XChartColorStick*>(object.get())) macdSticks += !s->GetSticks().sticks.empty();
        if (auto* c = dynamic_cast<XChartCurve*>(object.get())) macdCurves += !c->GetPieces().empty();
    }
    EXPECT_EQ(macdSticks, 1);
    EXPECT_EQ(macdCurves, 2);
    EXPECT_EQ(BackingPixel(&wnd, 10, 350), XGetColor(4)) << "the border between the main and the volume pane";

    if (const char* path = std::getenv("QEN_CHART_SCREENSHOT")) {
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(&wnd, path));
    }
}

// The palette beside the chart, a segment and a golden-section line placed by scripted mouse
// (the last one selected), the cross-hair over an ex-rights mark with its value label and box.
// With QEN_CHART_SCREENSHOT set, this chart is saved as "<name>-drawings.png" and the properties
// dialog of the selected line as "<name>-properties.png".
TEST_F(StudySample, DrawingsPlacedByMouseWithCrossHairAndPropertiesDialog) {
    const auto day = LoggedInDay();
    ASSERT_EQ(day->GetSize(), kStudyBars);
    // The shipped pictures: ex-rights marks and the palette's tool strip.
    const std::filesystem::path res = XPath::GetResPath();
    std::filesystem::create_directories(res / "study");
    std::filesystem::create_directories(res / "Bitmap");
    const std::filesystem::path shipped = QEN_SOURCE_DIR "/app/install/Sys/Res";
    std::filesystem::copy(shipped / "study", res / "study",
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(shipped / "Bitmap/152.png", res / "Bitmap/152.png",
                               std::filesystem::copy_options::overwrite_existing);
    velmor::RegisterShippedBitmaps();
    // An ex-rights event on a bar of the window, shown by its mark.
    const int eventBar = kStudyBars - 30;
    XdrData event{};
    event.date = day->m_vDatetime[eventBar].get_date();
    event.cash = 0.3f, event.bonus = 0.2f;
    day->m_vDividend.push_back(event);
    std::sort(day->m_vDividend.begin(), day->m_vDividend.end(),
              [](const XdrData& a, const XdrData& b) { return a.date < b.date; });

    chart_test::StudyHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"chart", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 720, nullptr, nullptr));
    ta_study_sample::StudyChart chart;
    chart.Build(&host, day, CRect(0, 0, 1000, 700), kStudyBars - kShown, kShown);
    XWTATime dates(&host);
    PlaceDates(dates, day, CRect(0, 700, 1000, 720));
    host.panes = chart.Panes();
    host.panes.push_back(&dates);
    host.Invalidate(FALSE);
    host.UpdateWindow();

    CDrawToolDlg palette(&host);
    ASSERT_TRUE(palette.Create(CDrawToolDlg::kTemplate, &host));
    palette.SetWindowPos(nullptr, 830, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    palette.ShowWindow(SW_SHOWNA);

    XWTAStudy& main = *chart.main;
    const double* low = day->GetLowBuffer() + (kStudyBars - kShown);
    const double* high = day->GetHighBuffer() + (kStudyBars - kShown);
    main.SetDrawTool(kDrawSegment);
    host.Drag(ta_study_test::At(main, 10, low[10]), ta_study_test::At(main, 60, high[60]));
    main.SetDrawTool(kDrawGoldenSection);
    host.Drag(ta_study_test::At(main, 75, high[75]), ta_study_test::At(main, 105, low[105]));
    std::vector<XDrawRecord> placed;
    main.GetBoard()->GetRecords(placed);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].type, kDrawSegment);
    EXPECT_EQ(placed[1].type, kDrawGoldenSection);
    XDrawRecord selected;
    EXPECT_EQ(main.GetSelectedDrawRecord(selected), 1);

    // The cross-hair over the ex-rights mark.
    for (XWindow* pane : host.panes) pane->ShowCross(true);
    const auto& icons = main.GetXdrMarks()->GetIcons();
    ASSERT_EQ(icons.size(), 1u);
    POINT mark{(icons[0]->box.left + icons[0]->box.right) / 2, (icons[0]->box.top + icons[0]->box.bottom) / 2};
    main.LocalToClient(&mark);
    host.Move(mark);
    EXPECT_EQ(main.GetHoveredXdr().date, event.date);
    EXPECT_EQ(main.GetCrossIndex(), eventBar - (kStudyBars - kShown));
    double value = 0;
    EXPECT_TRUE(main.GetCursorValue(&value));

    const char* path = std::getenv("QEN_CHART_SCREENSHOT");
    const std::string stem = path ? std::filesystem::path(path).replace_extension().string() : std::string();
    if (path) {
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(&host, stem + "-drawings.png"));
    }

    // The properties dialog of the selected line, filled as the K-line view fills it.
    XDrawStyle style;
    main.GetSelectedDrawStyle(style);
    bool shown = false;
    OnModalLoop([&](CWnd* dialog) {
        shown = true;
        if (path) {
            Pump(300);
            EXPECT_TRUE(SaveScreenshot(dialog, stem + "-properties.png"));
        }
        static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL);
    });
    CDrawSetDlg properties(&host);
    properties.SetSymbol(day->m_symbol);
    properties.SetHistoryType(101);
    properties.SetRecord(selected);
    properties.SetStyle(style);
    properties.SetDividenMode(day->m_divMode);
    properties.SetTAData(day);
    properties.SetTextMode(0);
    EXPECT_EQ(properties.DoModal(), IDCANCEL);
    OnModalLoop({});
    EXPECT_TRUE(shown);
    palette.DestroyWindow();
    host.panes.clear();
    host.DestroyWindow();
}

}  // namespace
