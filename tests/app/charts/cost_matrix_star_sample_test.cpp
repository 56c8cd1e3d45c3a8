// The cost distribution, matrix and scatter panes as the program will show them, over the
// loopback server: the chips of the last of 600 daily bars beside their K-line study panes, one formula's
// cells over five periods under 120 daily columns (computed by the background matrix service),
// and the stocks as points of their change and volume with a hover box and a zoom. With
// QEN_CHART_SCREENSHOT set, each window is saved beside that PNG file with its own suffix (run
// under xvfb-run with QT_QPA_PLATFORM=xcb to see them as the screen shows them).
#include "app/charts/chart_color.h"
#include "app/charts/draw_dots.h"
#include "app/charts/xw_cost.h"
#include "app/charts/xw_matrix_study.h"
#include "app/charts/xw_star.h"
#include "app/config/config.h"
#include "app/formulas/calc/asyn_calc.h"
#include "data/xstardata.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/chart_sample.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/charts/xw_pane_host.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/data/kline_server_world.h"

#include <boost/make_shared.hpp>
#include <boost/serialization/singleton.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace chart_sample;
using namespace qen::winui::testing;

namespace {

constexpr int kDays = 600;
constexpr int kShown = 150;
constexpr int kColumns = 120;
const std::vector<unsigned short> kPeriods = {3, 4, 5, 6, 101};
// A matrix formula: red cells while the close is above its average, an icon where it crosses.
constexpr const char* kMatrixFormula =
    "M:=MA(C,N);DRAWMATRIX(C>M),COLORRED;DRAWICON(CROSS(C,M),C,1);DRAWICON(CROSS(M,C),C,2);";

class CostMatrixStarSample : public kline_test::kline_server_world {
protected:
    void SetUp() override {
        kline_server_world::SetUp();
        EnsureApplication();
        formula_test::fresh_store(store.path());
        // The study pictures and an item catalogue in the installation's system folder.
        const std::string sys = formula_test::installation() + "/Sys";
        std::filesystem::create_directories(sys + "/Res/study");
        for (const auto& e : std::filesystem::directory_iterator(QEN_SOURCE_DIR "/app/install/Sys/Res/study"))
            std::filesystem::copy_file(e.path(), sys + "/Res/study/" + e.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
        std::ofstream(sys + "/ItemNo.xml")
            << R"(<ITEMNO_V1><ITEM I="202" N="涨幅%" D="2"/><ITEM I="211" N="成交量" D="0" MU="1"/></ITEMNO_V1>)";
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetItemNoConfig().Load();
        restart_server(kDays);
    }
    void TearDown() override {
        for (CWnd* w : {static_cast<CWnd*>(&costWnd), static_cast<CWnd*>(&matrixWnd), static_cast<CWnd*>(&starWnd)})
            w->DestroyWindow();
        Pump();
        formula_test::fresh_store(store.path());
        kline_server_world::TearDown();
    }

    void Paint(CWnd& wnd, XWindow& pane) {
        pane.Invalidate();
        wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
    }
    void Save(CWnd& wnd, const char* suffix) {
        const char* path = std::getenv("QEN_CHART_SCREENSHOT");
        if (!path) return;
        std::filesystem::path file(path);
        file.replace_filename(file.stem().string() + suffix + file.extension().string());
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(&wnd, file.string()));
    }

    const symbol_info symbol{stock, "000001"};
    temp_folder store;
    SampleWnd costWnd;
    chart_test::PaneHost matrixWnd, starWnd;
};

TEST_F(CostMatrixStarSample, ChipsBesideTheKLinesMatrixCellsOverFivePeriodsAndAZoomedScatter) {
    log_in();
    auto day = boost::make_shared<XTAData>();
    made(day.get(), symbol, 101);
    ASSERT_NO_FATAL_FAILURE(fetch_history(*day, kDays));
    ASSERT_TRUE(day->ReadHistoryData(kDays, 0));
    ASSERT_EQ(day->GetSize(), kDays);
    const int n = day->GetSize();

    // ---- The chips of the last bar beside the K-lines, on the K-lines' price scale ----
    ASSERT_TRUE(costWnd.CreateEx(0, nullptr, L"cost", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 500, nullptr, nullptr));
    ASSERT_TRUE(ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR));
    ta_study_sample::StudyChart chart;
    chart.Build(&costWnd, day, CRect(0, 0, 760, 500), n - kShown, kShown);
    XWTAStudy& kline = *chart.main;
    XWTACost cost(&costWnd);
    cost.ApplyColors();
    cost.SetBorder(XWindow::kLeftBorder);
    cost.SetRect(CRect(760, 0, 1000, 500));
    cost.SetCostType(XWTACost::kOlderChips);
    cost.SetCalcType(0);
    cost.SetTradeRateRatio(1);
    cost.SetFixedTurnover(0.003);
    cost.SetPriceLevels(600);
    cost.SetPeriods({0, 5, 10, 20, 30, 60, 100});
    cost.SetDate(day->GetHisDatetime(static_cast<unsigned>(n - 1)));
    // The main pane's price range and plot, which start at the window's top as the cost pane does.
    XValueRect prices = *kline.GetAxis()->GetValueRect();
    prices.left = prices.right = 0;
    cost.SetValueRect(prices);
    const RECT plot = *kline.GetAxis()->GetPlotRect();
    cost.SetPlotBand(plot.top, plot.bottom);
    cost.SetQueryPrice(day->GetCloseBuffer()[n - 1]);
    cost.SetTAData(day);
    ASSERT_TRUE(cost.Calculate());
    costWnd.panes = chart.Panes();
    costWnd.panes.push_back(&cost);
    Paint(costWnd, cost);

    EXPECT_EQ(cost.GetWindowCount(), 600);
    EXPECT_EQ(cost.GetResult().size(), 7u) << "the whole distribution and six periods";
    // The 100-day area is drawn last, over the others, in the last colour of the ramp.
    bool lastArea = false;
    for (int y = plot.top; y < plot.bottom && !lastArea; y += 2)
        for (int x = 761; x < 830 && !lastArea; ++x) lastArea = BackingPixel(&costWnd, x, y) == XGetColor(103);
    EXPECT_TRUE(lastArea);
    Save(costWnd, "-cost");

    // ---- One formula over five periods under 120 daily columns ----
    // The minute periods' bars come from the 5-minute history, here before the service reads it.
    auto fiveMinutes = boost::make_shared<XTAData>();
    made(fiveMinutes.get(), symbol, 2);
    ASSERT_NO_FATAL_FAILURE(fetch_history(*fiveMinutes, 48 * 3));
    formula_test::store().AddStudy(formula_test::study("CM", kMatrixFormula, kStudyUser, {{"N", 2, 100, 5}}));
    TAF_AsynCalcMatrix service;
    service.SetTasksPerPass(static_cast<int>(kPeriods.size()));
    std::vector<TAF_CalcRequest> requests;
    for (const unsigned short period : kPeriods) {
        TAF_CalcRequest r;
        r.symbol = symbol;
        r.formula = "CM";
        r.kind = kCalcMatrix;
        r.period = period;
        ASSERT_TRUE(service.AddTask(r));
        requests.push_back(r);
    }
    service.OnTimer();

    ASSERT_TRUE(matrixWnd.CreateEx(0, nullptr, L"matrix", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 330, nullptr, nullptr));
    XWMatrixStudy matrix(&matrixWnd);
    matrix.SetBkColor(XGetColor(1));
    matrix.SetParams(0, 50);
    matrix.SetPeriods(kPeriods);
    matrix.SetName("CM");
    matrix.SetSymbol(symbol);
    matrix.SetCaption(QuoApi::GetSymbolName(symbol));
    matrix.BuildTitle();
    matrix.SetRect(CRect(0, 0, 1000, 330));
    matrix.SetVisibleCount(kColumns);
    matrix.SetHistoryType(101);
    matrix.SetDates(day->GetDateTimeBuffer() + (n - kColumns), kColumns);
    for (size_t i = 0; i < kPeriods.size(); ++i) {
        std::vector<TAF_MatrixResult> cells;
        ASSERT_TRUE(service.GetMatrixResult(requests[i], cells)) << "period " << kPeriods[i];
        std::vector<XChartMatrix::Item> items;
        for (const TAF_MatrixResult& c : cells)
            items.push_back({c.time, static_cast<COLORREF>(c.background), c.icon, c.text, static_cast<COLORREF>(c.textColor)});
        matrix.ResetPeriod(kPeriods[i]);
        ASSERT_TRUE(matrix.SetPeriodData(kPeriods[i], items));
    }
    matrixWnd.panes = {&matrix};
    matrix.ShowCross(true);
    Paint(matrixWnd, matrix);
    const RECT dayRow = matrix.Row(4).GetRect();
    MouseMove(&matrixWnd, CPoint(600, (dayRow.top + dayRow.bottom) / 2));
    Paint(matrixWnd, matrix);

    EXPECT_EQ(matrix.Row(4).GetDrawnCells().size(), static_cast<size_t>(kColumns)) << "one cell a day";
    // The 15- to 120-minute rows are made of the 5-minute history fetched above: cells on the
    // last days' columns alone.
    for (int row = 0; row < 4; ++row) {
        const size_t cells = matrix.Row(row).GetDrawnCells().size();
        EXPECT_GT(cells, 0u) << "row " << row;
        EXPECT_LT(cells, static_cast<size_t>(kColumns)) << "row " << row;
    }
    EXPECT_EQ(BackingPixel(&matrixWnd, 601, 320), XGetColor(65)) << "the date label under the mouse";
    Save(matrixWnd, "-matrix");

    // ---- The stocks by change and volume ----
    std::vector<symbol_info> stocks;
    QuoApi::GetMarketSymbolInfoVector(stocks, stock, 0xFF);
    ASSERT_GE(stocks.size(), 4u);
    // Registered and pushed, so that their live records hold the day's change and volume.
    for (const symbol_info& s : stocks) ASSERT_NO_FATAL_FAILURE(trading_with_snapshot(s));
    XStarData star;
    // The change against the day's volume: the loopback server's live records carry no
    // turnover rate (item 203 stays 0, a flat axis that places nothing).
    star.SetItemNo(202, 211);
    star.SetSymbols(stocks);
    ASSERT_TRUE(star.ReadMemoryData());
    ASSERT_TRUE(starWnd.CreateEx(0, nullptr, L"scatter", WS_POPUP | WS_VISIBLE, 0, 0, 600, 450, nullptr, nullptr));
    XWStar scatter(&starWnd);
    scatter.ApplyColors();
    scatter.SetBkColor(XGetColor(1));
    scatter.GetAxis()->SetMargins(80, 30, 80, 30);
    scatter.GetAxis()->ModifyStyle(0, XChartAxis::kLabelsLeft);
    scatter.GetAxis()->SetLabelMode(XChartAxis::kPlain);
    scatter.SetRect(CRect(0, 0, 600, 450));
    ASSERT_TRUE(scatter.SetData(&star));
    scatter.Recalc();
    starWnd.panes = {&scatter};
    Paint(starWnd, scatter);
    const size_t all = scatter.GetSelection().size();
    EXPECT_EQ(all, stocks.size());
    // Hover the first point drawn.
    const auto* stars = dynamic_cast<const XDrawStarDot*>(scatter.Dots().GetShape());
    ASSERT_NE(stars, nullptr);
    ASSERT_FALSE(stars->points.empty());
    POINT first = stars->points.front();
    scatter.LocalToClient(&first);
    MouseMove(&starWnd, CPoint(first.x, first.y));
    Save(starWnd, "-scatter");
    // Zoom into the half of the plot holding the first point.
    const RECT inner = scatter.GetAxis()->GetInnerRect();  // the pane's corner is the window's
    const int midX = (inner.left + inner.right) / 2, midY = (inner.top + inner.bottom) / 2;
    const POINT from{first.x < midX ? inner.left + 1 : midX, first.y < midY ? inner.top + 1 : midY};
    const POINT to{from.x + (inner.right - inner.left) / 2, from.y + (inner.bottom - inner.top) / 2};
    MouseDown(&starWnd, CPoint(from.x, from.y));
    MouseMove(&starWnd, CPoint(to.x, to.y));
    MouseUp(&starWnd, CPoint(to.x, to.y));
    ASSERT_TRUE(scatter.IsZoomed());
    scatter.UpdatePoints();
    ASSERT_TRUE(scatter.SetData(&star));
    Paint(starWnd, scatter);
    EXPECT_LT(scatter.GetSelection().size(), all) << "the zoom keeps the points inside its band";
    Save(starWnd, "-scatter-zoom");
}

}  // namespace
