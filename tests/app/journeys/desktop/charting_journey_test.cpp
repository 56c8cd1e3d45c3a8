// Charting as a trader does it by keyboard and mouse through the window system, on the full
// market: a code typed over the quote list opens the stock's K-lines, whose bar of the last
// trading day shows in the data window the server's own day bar; a pane is added from the
// chart's menu; a formula written by keyboard in the formula editor is saved and then shown on
// the chart, its line at the moving average of the server's closes; the menu's 5分钟 turns the
// chart to 5-minute bars, which reach back over the past days.
#include "tests/app/journeys/desktop/desktop_session.h"
#include "tests/app/journeys/desktop/shown_chart.h"
#include "tests/app/journeys/desktop/shown_quote_list.h"

#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/ex_rights.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/universe/security_universe.h"

#include <cmath>
#include <ctime>
#include <map>

namespace {

using namespace desktop;
using namespace std::chrono_literals;

class ChartingJourney : public desktop_session {
protected:
    // The K-line view on screen: the shown pane of the main window's layout (frame pane ids)
    // that answers with its panes' titles.
    std::optional<window_info> chart() const
    {
        for (const window_info& c : children(main->handle))
            if (c.visible && c.id >= 59648 && c.id <= 59903 && c.width > 200 && !rows(c.handle).empty()) return c;
        return std::nullopt;
    }

    std::vector<std::vector<std::string>> panes(const window_info& view) const { return shown_chart(*this).panes(view); }

    // The value a pane's title shows for a line ("MA5:12.34"), when it shows one.
    static std::optional<double> title_value(const std::vector<std::string>& pane, const std::string& line)
    {
        for (const std::string& item : pane)
            if (item.starts_with(line + ":") && item.size() > line.size() + 1)
                return std::strtod(item.c_str() + line.size() + 1, nullptr);
        return std::nullopt;
    }

    // The value of a formula's line in the title of the pane that shows the formula.
    std::optional<double> formula_line(const window_info& view, const std::string& formula, const std::string& line) const
    {
        for (const std::vector<std::string>& pane : panes(view))
            if (std::any_of(pane.begin(), pane.end(), [&](const std::string& t) { return t.find(formula) != std::string::npos; }))
                return title_value(pane, line);
        return std::nullopt;
    }

    std::map<std::string, std::string> data_window() const { return shown_chart(*this).data_window(); }

    // Right-clicks the chart's main pane and chooses an item of one of its sub-menus.
    bool choose_from_chart_menu(const window_info& view, const std::string& sub, const std::string& item)
    {
        x.click(view.x + view.width / 3, view.y + view.height / 4, 3);
        return choose_menu_item(sub) && choose_menu_item(item);
    }

    // The cross-hair put on the bar of the day by Left and Right (the first key shows it on the
    // newest bar, a click on the chart on the bar clicked); the data window's rows there. An empty day: the last trading day's bar,
    // the newest one or, when the newest is today's, still trading, the one before.
    std::map<std::string, std::string> cross_hair_on(std::string day = {})
    {
        std::map<std::string, std::string> shown;
        if ((shown = data_window())["收盘价"].empty()) {
            x.key("Left");
            EXPECT_TRUE(wait_until([&] { return !(shown = data_window())["收盘价"].empty(); }, 60s))
                << "Left shows the data window";
        }
        if (day.empty()) {
            day = shown["时间"];
            if (day.starts_with(served_day())) {
                x.key("Left");
                EXPECT_TRUE(wait_until([&] { return (day = data_window()["时间"]) != shown["时间"]; }, 30s)) << "Left moves a bar";
            }
        }
        for (int step = 0; step < 200 && (shown = data_window())["时间"] != day; ++step) {
            const std::string at = shown["时间"];
            x.key(at > day ? "Left" : "Right");
            wait_until([&] { return data_window()["时间"] != at; }, 30s);
        }
        EXPECT_EQ(shown["时间"], day) << "the cross-hair on the day's bar";
        return shown;
    }

    // The day the server serves, as the data window writes a day ("2026/12/21"): its bar is
    // made of the day's trades, the day bars before it are the server's history.
    static std::string served_day()
    {
        const qen::xdate day = quote_server::trading_clock().day;
        char text[16];
        std::snprintf(text, sizeof text, "%04d/%02d/%02d", day.get_year(), day.get_month(), day.get_day());
        return text;
    }
};

TEST_F(ChartingJourney, TheServersDayBarAPaneAFormulaTypedByKeyboardAndFiveMinuteBars)
{
    ASSERT_TRUE(start());
    std::optional<window_info> sheet;
    ASSERT_TRUE(wait_until([&] { return (sheet = shown_sheet()).has_value(); }, 60s)) << "a quote list on the first page";
    const auto universe = quote_server::universe_of(desktop_market_data());
    // A Shanghai stock without an ex-rights day among its last bars, whose adjusted closes are
    // then its raw ones.
    const qen::xdate served = quote_server::trading_clock().day;
    const std::vector<qen::xdate> recent = quote_server::trading_days_before(served, 10);
    std::optional<symbol_info> stock;
    for (auto s = universe->securities.rbegin(); s != universe->securities.rend() && !stock; ++s) {
        if (s->kind != quote_server::security_kind::a_share || s->market != 2 || s->suspended) continue;
        const std::vector<quote_server::ex_rights_event> events = quote_server::ex_rights_events(desktop_market_data().seed, *s);
        if (std::none_of(events.begin(), events.end(), [&](const auto& e) { return !(e.day < recent.front()) && !(served < e.day); }))
            stock = symbol_info{s->market, s->code};
    }
    ASSERT_TRUE(stock.has_value());

    // The code typed over the list, Enter: the stock's K-lines.
    ASSERT_TRUE(open_by_code(*sheet, stock->code));
    std::optional<window_info> view;
    ASSERT_TRUE(wait_until([&] { return (view = chart()).has_value(); }, 60s)) << "Enter opens the K-line page";
    // Its bars are in once the main pane's title shows the averages' values.
    EXPECT_TRUE(wait_until([&] {
        const auto shown = panes(*view);
        return !shown.empty() && title_value(shown[0], "MA5").value_or(0) > 0;
    }, 60s)) << "the K-lines of " << stock->code;

    // The cross-hair on the newest bar (Left), then on the one before when the newest is
    // today's, still trading: the data window shows the server's last day bar.
    const std::vector<quote_server::bar_values> days = quote_server::day_walk(desktop_market_data(), *stock);
    ASSERT_GE(days.size(), 8u);
    std::map<std::string, std::string> shown;
    ASSERT_NO_FATAL_FAILURE(shown = cross_hair_on());
    const quote_server::bar_values& last = days.back();
    const std::pair<const char*, double> prices[] = {
        {"开盘价", last.open}, {"最高价", last.high}, {"最低价", last.low}, {"收盘价", last.close}};
    for (const auto& [label, price] : prices)
        EXPECT_NEAR(std::strtod(shown[label].c_str(), nullptr), price, 0.005) << label << " \"" << shown[label] << "\" on " << shown["时间"];
    // The volume in lots of 100 shares, to the digits shown.
    const double lots = shown_number(shown["成交量"]).value_or(0);
    const double half_unit = shown_precision(shown["成交量"]);
    EXPECT_NEAR(lots * 100, last.volume, half_unit * 100 + 1) << "成交量 \"" << shown["成交量"] << "\"";
    const std::string last_day = shown["时间"];

    // A fourth pane from the chart's menu.
    const size_t before = panes(*view).size();
    ASSERT_GE(before, 2u);
    ASSERT_TRUE(choose_from_chart_menu(*view, "指标窗口个数", std::to_string(before + 1) + "个窗口"));
    EXPECT_TRUE(wait_until([&] { return panes(*view).size() == before + 1; }, 30s)) << "a pane more";

    // A formula written in the editor by keyboard and saved.
    x.key("ctrl+f");
    const std::optional<window_info> manager = wait_for_window("公式管理器", 60s);
    ASSERT_TRUE(manager.has_value()) << "Ctrl+F opens the formula manager";
    const std::optional<window_info> tree = child_of_class(manager->handle, "SysTreeView32");
    ASSERT_TRUE(tree.has_value());
    ASSERT_TRUE(wait_until([&] { return click_tree_item(tree->handle, "趋势型"); }, 30s));
    const std::optional<window_info> add = child(manager->handle, 1024);  // 新建
    ASSERT_TRUE(add.has_value());
    x.click(add->center_x(), add->center_y());
    const std::optional<window_info> editor = wait_for_window("指标公式编辑器", 60s);
    ASSERT_TRUE(editor.has_value()) << "新建 opens the editor";
    ASSERT_TRUE(replace_text(editor->handle, 1003, "DESKMA")) << "the name typed";
    ASSERT_TRUE(replace_text(editor->handle, 1007, "M1:MA(C,7);")) << "the source typed";
    const std::optional<window_info> ok = child(editor->handle, 1);
    ASSERT_TRUE(ok.has_value());
    x.click(ok->center_x(), ok->center_y());
    ASSERT_TRUE(wait_until([&] { return !shown_window("指标公式编辑器"); }, 30s)) << "确定 saves the formula and closes";
    x.key("Escape");
    ASSERT_TRUE(wait_until([&] { return !shown_window("公式管理器"); }, 30s)) << "Esc closes the manager";

    // Its name typed on the chart, Enter: a pane shows it; on the cross-hair's bar its line is
    // the mean of the server's last seven closes.
    x.click(view->x + view->width / 3, view->y + view->height / 4);
    x.type("DESKMA");
    ASSERT_TRUE(wait_for_window("键盘精灵", 30s).has_value()) << "the name typed opens the wizard";
    x.key("Return");
    std::optional<double> m1;
    double mean = 0;
    for (size_t i = days.size() - 7; i < days.size(); ++i) mean += days[i].close / 7;
    EXPECT_TRUE(wait_until([&] {
        m1 = formula_line(*view, "DESKMA", "M1");
        return m1.has_value();
    }, 30s)) << "a pane of the chart shows the formula";

    // On the last day's bar, the line's value there.
    ASSERT_NO_FATAL_FAILURE(cross_hair_on(last_day));
    EXPECT_TRUE(wait_until([&] {
        m1 = formula_line(*view, "DESKMA", "M1");
        return m1 && std::abs(*m1 - mean) < 0.0051;
    }, 30s)) << "M1 " << m1.value_or(0) << " against the mean " << mean << " of the server's closes";

    // 分析周期 → 5分钟: the main pane's title names the period, and the data window shows a bar
    // of minutes once the bars came (Left again while they had not).
    ASSERT_TRUE(choose_from_chart_menu(*view, "分析周期", "5分钟"));
    EXPECT_TRUE(wait_until([&] {
        const auto shown = panes(*view);
        return !shown.empty() && !shown[0].empty() && shown[0][0].find("5分钟") != std::string::npos;
    }, 60s)) << "the main pane's title names 5分钟";
    std::string newest;
    EXPECT_TRUE(wait_until([&] {
        if ((newest = data_window()["时间"]).find(':') != std::string::npos) return true;
        x.key("Left");
        wait_until([&] { return !data_window()["时间"].empty(); }, 5s);
        return false;
    }, 60s)) << "the data window shows a bar of minutes: \"" << newest << "\"";

    // The past days' 5-minute bars are there too: Home puts the cross-hair on the first bar
    // shown, a day before the newest ("yy/mm/dd/w hh:mm").
    x.key("Home");
    std::string first;
    EXPECT_TRUE(wait_until([&] { return (first = data_window()["时间"]) != newest && first.size() >= 8; }, 30s))
        << "Home moves the cross-hair from \"" << newest << "\"";
    EXPECT_LT(first.substr(0, 8), newest.substr(0, 8)) << "the first 5-minute bar shown, \"" << first
                                                       << "\", is on a day before the newest, \"" << newest << "\"";
}

}  // namespace
