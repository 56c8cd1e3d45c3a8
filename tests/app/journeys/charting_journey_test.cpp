// The charts of a trader's day: Enter on a row of the quote list opens 技术分析 on that symbol; its
// day K-lines are the server's history, and the MA and MACD values the pane titles show under
// the cross-hair equal a computation of our own from the server's bars; Up and Down zoom,
// Left and Right move the cross-hair; the 5-minute entry of the period bar asks for and shows
// 5-minute bars; 分时走势 shows today's minutes against the previous close, and the server's
// pushes move its last minute.
#include "app/chartviews/min_view.h"
#include "app/chartviews/ta_view.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_min_vol_stick.h"
#include "app/charts/chart_title.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/charts/xw_min.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "data/xmincontext.h"
#include "data/xmindata.h"
#include "data/xtadata.h"
#include "tests/app/journeys/journey_world.h"
#include "tools/quote-server/market_data_generator.h"

#include <cmath>
#include <cwchar>
#include <map>

using namespace qen::winui::testing;

namespace {

// The name:value items of a pane's title row ("MA5:12.34").
std::map<std::wstring, double> title_values(XWTAStudy* pane)
{
    std::map<std::wstring, double> values;
    for (const XTitleItem& item : pane->GetTitle()->GetItems()) {
        const std::wstring text = item.text.GetString();
        const size_t colon = text.find(L':');
        if (colon == std::wstring::npos || colon + 1 == text.size()) continue;
        values[text.substr(0, colon)] = std::wcstod(text.c_str() + colon + 1, nullptr);
    }
    return values;
}

// The indicators as the formula language defines them, computed apart from the program.
double moving_average(const std::vector<double>& closes, int at, int days)
{
    double sum = 0;
    for (int i = at - days + 1; i <= at; ++i) sum += closes[static_cast<size_t>(i)];
    return sum / days;
}

std::vector<double> exponential_average(const std::vector<double>& values, int days)
{
    std::vector<double> out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = i == 0 ? values[0] : (2 * values[i] + (days - 1) * out[i - 1]) / (days + 1);
    return out;
}

struct Macd {
    double dif, dea, macd;
};

Macd macd_at(const std::vector<double>& closes, int at)
{
    const std::vector<double> fast = exponential_average(closes, 12), slow = exponential_average(closes, 26);
    std::vector<double> dif(closes.size());
    for (size_t i = 0; i < closes.size(); ++i) dif[i] = fast[i] - slow[i];
    const std::vector<double> dea = exponential_average(dif, 9);
    const auto i = static_cast<size_t>(at);
    return {dif[i], dea[i], (dif[i] - dea[i]) * 2};
}

// The last minute of today the intraday view shows: where it is, the price the curve is drawn
// at and the volume of its stick.
struct ShownMinute {
    int index = -1;
    double price = 0, volume = 0;
    bool operator!=(const ShownMinute& other) const
    {
        return index != other.index || price != other.price || volume != other.volume;
    }
};

ShownMinute last_shown_minute(CMinView* view)
{
    XWMin& pane = view->GetPricePane();
    const int count = pane.GetPriceCurve()->GetCount();
    if (count == 0) return {};
    return {count - 1, pane.GetPriceCurve()->GetValue(count - 1), pane.GetVolumeSticks()->GetValue(count - 1)};
}

class ChartingJourney : public journey::journey_world {
protected:
    // The K-line page on a symbol of the quote list, opened by selecting its row and Enter.
    CTAView* open_chart_from_list(const std::string& code)
    {
        auto* report = wait_for_view<CQuoteReportView>([](CQuoteReportView* r) { return r->GetCurrentChild() != nullptr; });
        if (!report) return nullptr;
        auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
        if (!list) return nullptr;
        CVRSheetWnd& sheet = list->GetSheet();
        int row = -1;
        PumpUntil([&] {
            for (int r = 0; r < sheet.GetItemCount(); ++r) {
                VRSheetCell cell;
                if (list->GetCell(CNQuoteListView::kSheetId, r, 0, 2, &cell) && XStr::UNC2ASC(cell.text.GetString()) == code)
                    row = r;
            }
            return row >= 0;
        }, 30000);
        CRect rect;
        if (row < 0 || !sheet.GetItemVisibleRect(row, rect)) return nullptr;
        Click(&sheet, rect.CenterPoint());
        Pump(100);
        EXPECT_TRUE(has_focus(list)) << "a click on a row gives the list the keyboard";
        press_key(VK_RETURN);
        return wait_for_view<CTAView>([&](CTAView* v) { return v->GetCurrentSymbol().code == code && v->GetDataSize() > 0; });
    }

    static void wait_for_formulas(CTAView* view)
    {
        ASSERT_TRUE(PumpUntil([view] { return !view->IsCalcPending(0) && !view->IsCalcPending(2); }, 30000));
        Pump(300);
    }
};

TEST_F(ChartingJourney, DayBarsIndicatorsZoomCrossHairFiveMinuteBarsAndTodaysMinutes)
{
    ASSERT_TRUE(start());
    CTAView* view = open_chart_from_list("100002");
    ASSERT_NE(view, nullptr) << "Enter on the row opens the K-line page";
    EXPECT_EQ(main->GetPageFrame()->GetCurrentPageCmd(), 4403);
    EXPECT_EQ(view->GetHistoryType(), 101);
    wait_for_formulas(view);

    // The day bars are the server's own, one a day, the live day possibly one more.
    const std::vector<quote_server::bar_values> history = quote_server::day_walk(server_setup.data, view->GetCurrentSymbol());
    const XTAData& data = *view->GetTAData();
    ASSERT_GE(data.GetSize(), static_cast<int>(history.size()));
    ASSERT_LE(data.GetSize(), static_cast<int>(history.size()) + 1);
    std::vector<double> closes;
    for (size_t i = 0; i < history.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(data.GetOpenBuffer()[i], history[i].open, 0.005);
        EXPECT_NEAR(data.GetHighBuffer()[i], history[i].high, 0.005);
        EXPECT_NEAR(data.GetLowBuffer()[i], history[i].low, 0.005);
        EXPECT_NEAR(data.GetCloseBuffer()[i], history[i].close, 0.005);
        closes.push_back(history[i].close);
    }
    shot("kline-day.png");

    // Up shows 0.71 times the bars, Down 1.4 times those, each rounded to whole bars: the steps
    // are not each other's inverse, so the count may come back a bar short. The newest bar stays
    // at the right edge.
    EXPECT_TRUE(has_focus(view)) << "the K-line page opened with the keyboard on its view";
    const auto rounded = [](int bars, double factor) { return static_cast<int>(bars * factor + 0.5); };
    const int visible = view->GetVisibleCount();
    ASSERT_GT(visible, 40);
    press_key(VK_UP);
    const int zoomed_in = view->GetVisibleCount();
    EXPECT_EQ(zoomed_in, rounded(visible, 0.71));
    EXPECT_EQ(view->GetLastIndex(), view->GetDataSize() - 1);
    press_key(VK_DOWN);
    EXPECT_EQ(view->GetVisibleCount(), rounded(zoomed_in, 1.4));
    EXPECT_NEAR(view->GetVisibleCount(), visible, 1);
    EXPECT_EQ(view->GetLastIndex(), view->GetDataSize() - 1);

    // The cross-hair on the last bar of history: its values in the titles of the main pane
    // (MA 5, 10, 20) and of the MACD pane.
    press_key(VK_LEFT);
    ASSERT_TRUE(view->IsCrossMode());
    const int newest = view->GetDataSize() - 1;
    EXPECT_EQ(view->GetCrossIndex(), newest);
    const int at = static_cast<int>(history.size()) - 1;
    for (int step = newest; step > at; --step) press_key(VK_LEFT);
    press_key(VK_LEFT);
    press_key(VK_RIGHT);
    ASSERT_EQ(view->GetCrossIndex(), at);
    EXPECT_TRUE(view->IsDataWindowShown());
    Pump(300);
    const auto averages = title_values(view->GetPane(0));
    for (const int days : {5, 10, 20}) {
        const std::wstring name = L"MA" + std::to_wstring(days);
        ASSERT_TRUE(averages.count(name)) << days;
        EXPECT_NEAR(averages.at(name), moving_average(closes, at, days), 0.0051) << days;
    }
    const auto shown = title_values(view->GetPane(2));
    const Macd expected = macd_at(closes, at);
    ASSERT_TRUE(shown.count(L"DIF") && shown.count(L"DEA") && shown.count(L"MACD"));
    EXPECT_NEAR(shown.at(L"DIF"), expected.dif, 0.0051);
    EXPECT_NEAR(shown.at(L"DEA"), expected.dea, 0.0051);
    EXPECT_NEAR(shown.at(L"MACD"), expected.macd, 0.0051);
    shot("kline-cross-hair.png");
    press_key(VK_ESCAPE);
    EXPECT_FALSE(view->IsCrossMode());

    // The period bar's 5-minute entry: the view asks for 5-minute bars and shows them.
    XWQuickBar* periods = view->GetPeriodBar();
    const int five_minutes = periods->IndexOf(22);
    ASSERT_GE(five_minutes, 0);
    POINT entry = CRect(periods->GetItems()[static_cast<size_t>(five_minutes)].cell).CenterPoint();
    periods->LocalToClient(&entry);
    Click(view, entry);
    ASSERT_TRUE(PumpUntil([view] { return view->GetHistoryType() == 2 && view->GetDataSize() > 1; }, 30000))
        << "5-minute bars";
    const qen::xdatetime* times = view->GetTAData()->GetDateTimeBuffer();
    // The last bar is the running one, as far as the day has gone; the ones before it are whole.
    const int last = view->GetDataSize() - 1;
    ASSERT_GE(last, 2);
    EXPECT_EQ(times[last - 1].get_time_t() - times[last - 2].get_time_t(), 300) << "bars five minutes apart";
    EXPECT_LE(times[last].get_time_t() - times[last - 1].get_time_t(), 300) << "the running bar";
    shot("kline-5-minutes.png");

    // 分时走势 on the same symbol: today's minutes and the previous close they are drawn against.
    const symbol_info symbol = view->GetCurrentSymbol();
    click_navigation(4402);
    CMinView* minutes = wait_for_view<CMinView>([](CMinView* v) { return v->GetMinContext().GetMinDataSize() > 0; });
    ASSERT_NE(minutes, nullptr);
    EXPECT_EQ(minutes->GetCurrentSymbol(), symbol);
    XMinContext& context = minutes->GetMinContext();
    std::shared_ptr<XMinData> today;
    ASSERT_TRUE(PumpUntil([&] {
        return context.GetMinDataByPos(context.GetMinDataSize() - 1, today) && today->m_nCount > 0 && context.m_fPreClose > 0;
    }, 30000)) << "today's minutes";
    EXPECT_EQ(today->m_date, context.m_tradeDate);
    EXPECT_NEAR(context.m_fPreClose, history.back().close, 0.005) << "yesterday's close";
    shot("intraday.png");

    // The server's pushes move the last minute as the view shows it: its price on the curve or
    // its volume stick, which are the minutes the view then holds.
    const ShownMinute before = last_shown_minute(minutes);
    ASSERT_EQ(before.index, today->m_nCount - 1) << "the curve reaches the last minute held";
    ASSERT_TRUE(PumpUntil([&] {
        server->push_now();
        Pump(50);
        return last_shown_minute(minutes) != before;
    }, 30000)) << "a push changes the last minute shown";
    const ShownMinute after = last_shown_minute(minutes);
    EXPECT_GE(after.index, before.index);
    ASSERT_TRUE(context.GetMinDataByPos(context.GetMinDataSize() - 1, today));
    ASSERT_EQ(after.index, today->m_nCount - 1);
    EXPECT_EQ(after.price, today->m_bufPrice[static_cast<size_t>(after.index)]);
    EXPECT_EQ(after.volume, today->m_bufVolumeDelta[static_cast<size_t>(after.index)]);
}

}  // namespace
