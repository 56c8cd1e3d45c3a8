// A stock's K-line page on a trading morning, by keyboard and mouse through the window system.
// The MACD pane's axis reads its grid values as they are, negative ones too. In the cross-hair,
// End goes to the newest bar and leaves every pane's indicator as it was. The bar tip of a mouse
// resting on a bar gives way to the right-button menu. A trend line is drawn with the palette's
// 线段 from one bar's low to another bar's high: the chart holds it at those bars' dates and
// prices and draws it; it is there again after another stock was shown and after a restart of
// the program, and its menu's 删除画线 removes it. Then the intraday page: the prices below the
// previous close are green, those above it red, and the right axis gives their change in percent.
#include "tests/app/journeys/desktop/trading_desktop.h"
#include "tests/app/journeys/desktop/shown_chart.h"

#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/ex_rights.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/universe/security_universe.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace kline_drawing_journey {

using namespace desktop;
using namespace std::chrono_literals;

// What the K-line view drew and tells through the inspection socket.
struct shown_bar {
    std::string at;  // "20261218 000000"
    double high = 0, low = 0;
    int x = 0, y_high = 0, y_low = 0;  // on the screen
};
struct shown_drawing {
    int type = 0;
    std::vector<std::pair<std::string, double>> anchors;  // date-time, price
};
struct shown_label {
    std::string pane, text;
    int x = 0, y = 0, width = 0, height = 0;
};
struct drawn_chart {
    std::vector<shown_bar> bars;
    std::vector<shown_drawing> drawings;
    std::vector<shown_label> labels;
};

// A stock of the market with its day bars as the server has them, by day ("20261218").
struct charted_stock {
    std::string code;
    std::map<std::string, quote_server::bar_values> days;
};

constexpr int kSegment = 1;

class KLineDrawingJourney : public trading_desktop_session {
protected:
    drawn_chart drawn(const std::string& handle) const
    {
        drawn_chart out;
        const auto lines = probe->ask("drawn " + handle);
        if (!lines) return out;
        for (const std::string& line : *lines) {
            const std::vector<std::string> f = split(unescape(line), '\t');
            if (f.empty()) continue;
            if (f[0] == "bar" && f.size() == 7)
                out.bars.push_back({f[1], std::strtod(f[2].c_str(), nullptr), std::strtod(f[3].c_str(), nullptr), std::atoi(f[4].c_str()),
                                    std::atoi(f[5].c_str()), std::atoi(f[6].c_str())});
            else if (f[0] == "drawing" && f.size() >= 2) {
                shown_drawing d{std::atoi(f[1].c_str()), {}};
                for (size_t k = 2; k + 1 < f.size(); k += 2) d.anchors.emplace_back(f[k], std::strtod(f[k + 1].c_str(), nullptr));
                out.drawings.push_back(d);
            } else if (f[0] == "label" && f.size() == 4) {
                shown_label l{f[1], f[2]};
                std::istringstream(f[3]) >> l.x >> l.y >> l.width >> l.height;
                out.labels.push_back(l);
            }
        }
        return out;
    }

    // The K-line view on screen: the shown view of the main window that tells its bars.
    std::optional<window_info> kline_view() const
    {
        for (const window_info& c : children(main->handle))
            if (c.visible && c.width > 200 && !drawn(c.handle).bars.empty() && !rows(c.handle).empty()) return c;
        return std::nullopt;
    }

    std::vector<std::vector<std::string>> panes(const window_info& view) const { return shown_chart(*this).panes(view); }
    // The panes' indicators as their titles name them: the items without a value.
    std::vector<std::string> indicators(const window_info& view) const
    {
        std::vector<std::string> out;
        for (const std::vector<std::string>& pane : panes(view)) {
            std::string names;
            for (const std::string& item : pane)
                if (item.find(':') == std::string::npos) names += item + " ";
            out.push_back(names);
        }
        return out;
    }

    std::map<std::string, std::string> data_window() const { return shown_chart(*this).data_window(); }

    // Two A shares trading today whose last 300 days have no ex-rights day: the chart's bars are
    // then the server's own prices, whatever the chart's adjustment.
    std::vector<charted_stock> plain_stocks(size_t count) const
    {
        const auto universe = quote_server::universe_of(desktop_market_data());
        const qen::xdate served = quote_server::trading_clock().day;
        const std::vector<qen::xdate> window = quote_server::trading_days_before(served, 300);
        std::vector<charted_stock> out;
        for (const quote_server::listed_security& s : universe->securities) {
            if (out.size() == count) break;
            if (s.kind != quote_server::security_kind::a_share || s.suspended || s.special_treatment ||
                (s.market != 1 && s.market != 2) || !(s.listed < window.front()))
                continue;
            const auto events = quote_server::ex_rights_events(desktop_market_data().seed, s);
            if (std::any_of(events.begin(), events.end(), [&](const auto& e) { return !(e.day < window.front()); })) continue;
            const std::vector<quote_server::bar_values> bars = quote_server::day_walk(desktop_market_data(), symbol_info{s.market, s.code});
            const std::vector<qen::xdate> days = quote_server::trading_days_before(served, static_cast<int>(bars.size()));
            if (bars.size() < 300 || bars.back().close < 3) continue;
            charted_stock stock{s.code, {}};
            for (size_t i = 0; i < bars.size(); ++i) stock.days[days[i].tostr()] = bars[i];
            out.push_back(std::move(stock));
        }
        return out;
    }

    // Waits for the K-line view to show the stock: its bar of a past day at the server's prices.
    std::optional<window_info> kline_of(const charted_stock& stock, const std::string& day) const
    {
        std::optional<window_info> view;
        wait_until([&] {
            if (!(view = kline_view())) return false;
            for (const shown_bar& bar : drawn(view->handle).bars)
                if (bar.at.starts_with(day)) {
                    const quote_server::bar_values& server = stock.days.at(day);
                    return std::abs(bar.high - server.high) < 0.005 && std::abs(bar.low - server.low) < 0.005;
                }
            return false;
        }, 60s);
        return view;
    }

    static std::optional<shown_bar> bar_on(const drawn_chart& chart, const std::string& at)
    {
        for (const shown_bar& bar : chart.bars)
            if (bar.at == at) return bar;
        return std::nullopt;
    }

    // The price of one pixel of the main pane, from its tallest bar.
    static double pixel_price(const drawn_chart& chart)
    {
        double price = 0;
        int tallest = 0;
        for (const shown_bar& bar : chart.bars)
            if (bar.y_low - bar.y_high > tallest) tallest = bar.y_low - bar.y_high, price = (bar.high - bar.low) / tallest;
        return price;
    }

    // A point of the bar's candle or wick as the screen shows it: two pixels one above the other
    // in a candle's colour, in the bar's column and between its high and low.
    std::optional<std::pair<int, int>> point_on(const shown_bar& bar) const
    {
        const screen_picture screen = x.screen();
        auto coloured = [&](int px, int py) {
            if (px < 0 || py < 0 || px >= screen.width || py + 1 >= screen.height) return false;
            const uint32_t rgb = screen.at(px, py);
            const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF), b = static_cast<int>(rgb & 0xFF);
            return (r > 180 && g < 90 && b < 90) || (g > 160 && r < 90);
        };
        for (int py = bar.y_high; py <= bar.y_low; ++py)
            for (int dx : {0, -1, 1, -2, 2})
                if (coloured(bar.x + dx, py) && coloured(bar.x + dx, py + 1)) return std::pair{bar.x + dx, py};
        return std::nullopt;
    }

    // A drag with the left button held, moved in steps as a hand moves it.
    void drag(int from_x, int from_y, int to_x, int to_y) const
    {
        x.run({"xdotool", "mousemove", "--sync", std::to_string(from_x), std::to_string(from_y)});
        x.run({"xdotool", "mousedown", "1"});
        for (int step = 1; step <= 4; ++step)
            x.run({"xdotool", "mousemove", "--sync", std::to_string(from_x + (to_x - from_x) * step / 4),
                   std::to_string(from_y + (to_y - from_y) * step / 4)});
        x.run({"xdotool", "mouseup", "1"});
    }

    void pointer_away() const
    {
        x.run({"xdotool", "mousemove", "--sync", std::to_string(main->x + 4), std::to_string(main->y + main->height - 4)});
    }

    // The handles of the shown top-level windows.
    std::set<std::string> shown_handles() const
    {
        std::set<std::string> out;
        for (const window_info& w : windows())
            if (w.visible) out.insert(w.handle);
        return out;
    }

    // The toolkit's message box of the caption is up (it is not one of the program's windows).
    bool message_box_shown(const std::string& caption) const
    {
        return !x.run_output({"xdotool", "search", "--onlyvisible", "--name", "^" + caption + "$"}).empty();
    }

    // The label's text pixels: those of its rectangle that differ from the rectangle's corner.
    struct ink {
        int red = 0, green = 0;
    };
    static ink ink_of(const screen_picture& screen, const shown_label& label)
    {
        ink out;
        if (label.x < 0 || label.y < 0 || label.x + label.width > screen.width || label.y + label.height > screen.height) return out;
        const uint32_t back = screen.at(label.x, label.y);
        for (int py = label.y; py < label.y + label.height; ++py)
            for (int px = label.x; px < label.x + label.width; ++px) {
                const uint32_t c = screen.at(px, py);
                if (c == back) continue;
                const int r = static_cast<int>(c >> 16 & 0xFF), g = static_cast<int>(c >> 8 & 0xFF);
                out.red += r > g + 60;
                out.green += g > r + 60;
            }
        return out;
    }
};

// "20261218 000000" as the data window writes a day: "2026/12/18" (the weekday follows).
std::string day_as_shown(const std::string& at) { return at.substr(0, 4) + "/" + at.substr(4, 2) + "/" + at.substr(6, 2); }

std::optional<double> number_of(const std::string& text)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return std::nullopt;
    return v;
}

TEST_F(KLineDrawingJourney, AxesEndTheBarTipATrendLineDrawnKeptAndDeletedAndTheIntradayAxis)
{
    const std::vector<charted_stock> stocks = plain_stocks(2);
    ASSERT_EQ(stocks.size(), 2u) << "two A shares without an ex-rights day in their last 300 days";
    const charted_stock& stock = stocks[0];
    const std::string past_day = std::prev(stock.days.end(), 20)->first;
    ASSERT_TRUE(start());
    std::optional<window_info> sheet;
    ASSERT_TRUE(wait_until([&] { return (sheet = shown_sheet()).has_value(); }, 60s)) << "a quote list on the first page";
    x.click(sheet->center_x(), sheet->center_y());
    ASSERT_TRUE(open_by_code(stock.code));
    std::optional<window_info> view = kline_of(stock, past_day);
    ASSERT_TRUE(view.has_value()) << "Enter opens " << stock.code << "'s K-lines at the server's prices";
    drawn_chart chart = drawn(view->handle);
    ASSERT_GE(chart.bars.size(), 40u);
    keep_picture("kline");

    // The MACD pane's labels stand on one even grid through zero: a negative grid value reads as
    // itself (-2.00), not one step of its last digit nearer zero.
    {
        std::string macd;
        const auto titles = panes(*view);
        for (size_t n = 0; n < titles.size(); ++n)
            if (!titles[n].empty() && std::any_of(titles[n].begin(), titles[n].end(), [](const std::string& t) { return t.starts_with("MACD"); }))
                macd = std::to_string(n);
        ASSERT_FALSE(macd.empty()) << "a pane shows MACD";
        std::vector<std::string> texts;
        std::vector<double> values;
        std::string all;
        // The pane's lines come from its calculation, which runs after the bars came.
        wait_until([&] {
            texts.clear();
            values.clear();
            all.clear();
            for (const shown_label& label : drawn(view->handle).labels)
                if (label.pane == macd)
                    if (const auto v = number_of(label.text)) texts.push_back(label.text), values.push_back(*v), all += label.text + " ";
            std::sort(values.begin(), values.end());
            values.erase(std::unique(values.begin(), values.end()), values.end());
            return values.size() >= 3;
        }, 60s);
        ASSERT_GE(values.size(), 3u) << "the MACD axis: " << all;
        EXPECT_LT(values.front(), 0) << "the MACD axis shows negative values: " << all;
        const size_t point = texts.front().find('.');
        const double half_digit = 0.5 * std::pow(10.0, -static_cast<double>(point == std::string::npos ? 0 : texts.front().size() - point - 1));
        for (size_t i = 1; i + 1 < values.size(); ++i)
            EXPECT_NEAR(values[i + 1] - values[i], values[1] - values[0], half_digit) << "the MACD axis's steps: " << all;
    }

    // The cross-hair three bars back from the newest, then End: the newest bar, the same indicators.
    x.click(view->x + view->width / 3, view->y + view->height / 4);
    x.key("Left");
    std::map<std::string, std::string> data;
    ASSERT_TRUE(wait_until([&] { return !(data = data_window())["时间"].empty(); }, 60s)) << "Left shows the data window";
    const std::string newest = data["时间"];
    EXPECT_TRUE(newest.starts_with(day_as_shown(chart.bars.back().at))) << "the cross-hair starts on the newest bar: " << newest;
    x.key("Left");
    x.key("Left");
    x.key("Left");
    ASSERT_TRUE(wait_until([&] { return data_window()["时间"] < newest; }, 30s)) << "Left moves the cross-hair back";
    const std::vector<std::string> before_end = indicators(*view);
    x.key("End");
    EXPECT_TRUE(wait_until([&] { return data_window()["时间"] == newest; }, 30s))
        << "End puts the cross-hair on the newest bar; it is on " << data_window()["时间"];
    EXPECT_EQ(indicators(*view), before_end) << "End leaves the panes' indicators";
    keep_picture("kline end");
    x.key("Escape");
    ASSERT_TRUE(wait_until([&] { return data_window().empty(); }, 30s)) << "Esc hides the cross-hair and its data window";
    // Without the cross-hair, End and Home step the active pane's indicator forward and back.
    {
        std::vector<std::string> shown;
        ASSERT_TRUE(wait_until([&] { return !(shown = indicators(*view)).empty(); }, 30s));
        const std::vector<std::string> plain = shown;
        x.key("End");
        EXPECT_TRUE(wait_until([&] { return (shown = indicators(*view)) != plain; }, 30s)) << "End steps the indicator";
        x.key("Home");
        EXPECT_TRUE(wait_until([&] { return (shown = indicators(*view)) == plain; }, 30s)) << "Home steps it back";
    }

    // The mouse resting on a bar shows its tip; the right button's menu is not covered by it.
    {
        const shown_bar& bar = chart.bars[chart.bars.size() / 2];
        const std::optional<std::pair<int, int>> on_bar = point_on(bar);
        ASSERT_TRUE(on_bar.has_value()) << "the bar of " << bar.at << " is drawn where the chart says";
        const std::set<std::string> before = shown_handles();
        x.run({"xdotool", "mousemove", "--sync", std::to_string(on_bar->first), std::to_string(on_bar->second)});
        std::optional<window_info> tip;
        ASSERT_TRUE(wait_until([&] {
            for (const window_info& w : windows())
                if (w.visible && !before.contains(w.handle) && w.width > 0) tip = w;
            return tip.has_value();
        }, 20s)) << "the mouse resting on a bar shows its tip";
        x.click(on_bar->first, on_bar->second, 3);
        std::vector<menu_item> menu;
        ASSERT_TRUE(wait_until([&] { return !(menu = shown_menu()).empty(); }, 20s)) << "the right button opens the chart's menu";
        int left = INT32_MAX, top = INT32_MAX, right = 0, bottom = 0;
        for (const menu_item& item : menu)
            left = std::min(left, item.x), top = std::min(top, item.y), right = std::max(right, item.x + item.width),
            bottom = std::max(bottom, item.y + item.height);
        const auto covers = [&] {
            for (const window_info& w : windows())
                if (w.handle == tip->handle && w.visible && w.x < right && w.x + w.width > left && w.y < bottom && w.y + w.height > top)
                    return true;
            return false;
        };
        // The tip's hover timer is a third of a second: two seconds is ample for it to come back.
        EXPECT_FALSE(wait_until(covers, 2s)) << "the bar tip covers the menu";
        keep_picture("kline menu");
        x.key("Escape");
        ASSERT_TRUE(wait_until([&] { return shown_menu().empty(); }, 20s));
        pointer_away();
    }

    // Alt+F12 and the palette's 线段; a drag from one bar's low to a later bar's high.
    x.click(view->x + view->width / 3, view->y + view->height / 4);
    x.key("alt+F12");
    std::optional<window_info> palette;
    ASSERT_TRUE(wait_until([&] { return (palette = shown_window("绘图工具")).has_value(); }, 20s)) << "Alt+F12 shows the palette";
    ASSERT_TRUE(wait_until([&] { return click_tree_item(palette->handle, "线段"); }, 20s)) << "the palette shows its 线段 button";
    chart = drawn(view->handle);
    const shown_bar from = chart.bars[chart.bars.size() / 3], to = chart.bars[chart.bars.size() * 2 / 3];
    ASSERT_GT(to.x - from.x, 20) << "the drag runs over bars";
    const double pixel = pixel_price(chart);
    ASSERT_GT(pixel, 0);
    for (const shown_bar& bar : {from, to}) {
        const auto server = stock.days.find(bar.at.substr(0, 8));
        ASSERT_NE(server, stock.days.end()) << bar.at;
        EXPECT_NEAR(bar.high, server->second.high, 0.005) << "the bar of " << bar.at << " at the server's high";
        EXPECT_NEAR(bar.low, server->second.low, 0.005) << "the bar of " << bar.at << " at the server's low";
    }
    const screen_picture unmarked = x.screen();
    drag(from.x, from.y_low, to.x, to.y_high);
    ASSERT_TRUE(wait_until([&] { return !drawn(view->handle).drawings.empty(); }, 30s)) << "the drag draws a line";
    pointer_away();
    const std::vector<shown_drawing> lines = drawn(view->handle).drawings;
    ASSERT_EQ(lines.size(), 1u) << "one drawing";
    const shown_drawing line = lines.front();
    EXPECT_EQ(line.type, kSegment);
    ASSERT_EQ(line.anchors.size(), 2u);
    EXPECT_EQ(line.anchors[0].first, from.at) << "from the bar where the drag began";
    EXPECT_NEAR(line.anchors[0].second, from.low, pixel) << "at its low";
    EXPECT_EQ(line.anchors[1].first, to.at) << "to the bar where it ended";
    EXPECT_NEAR(line.anchors[1].second, to.high, pixel) << "at its high";
    // Drawn: along the line, between its ends, the screen changed.
    {
        screen_picture marked;
        int changed = 0, looked = 0;
        wait_until([&] {
            marked = x.screen();
            changed = looked = 0;
            for (int t = 10; t <= 90; t += 5, ++looked) {
                const int px = from.x + (to.x - from.x) * t / 100, py = from.y_low + (to.y_high - from.y_low) * t / 100;
                bool differs = false;
                for (int dy = -1; dy <= 1; ++dy) differs = differs || marked.at(px, py + dy) != unmarked.at(px, py + dy);
                changed += differs;
            }
            return changed * 5 >= looked * 4;
        }, 30s);
        EXPECT_GE(changed * 5, looked * 4) << changed << " of " << looked << " points along the line changed";
        keep_picture("kline trend line");
    }

    // Another stock and back; then the program ended by 退出 and started again.
    const auto same_line = [&](const std::optional<window_info>& shown) {
        if (!shown) return false;
        const std::vector<shown_drawing> now = drawn(shown->handle).drawings;
        if (now.size() != 1 || now[0].type != line.type || now[0].anchors.size() != line.anchors.size()) return false;
        for (size_t k = 0; k < line.anchors.size(); ++k)
            if (now[0].anchors[k].first != line.anchors[k].first || std::abs(now[0].anchors[k].second - line.anchors[k].second) > 1e-3)
                return false;
        return true;
    };
    // A click far left of the line gives the chart the keyboard back from the palette.
    x.click(chart.bars[2].x, (from.y_low + to.y_high) / 2);
    ASSERT_TRUE(open_by_code(stocks[1].code));
    view = kline_of(stocks[1], past_day);
    ASSERT_TRUE(view.has_value()) << "the K-lines of " << stocks[1].code;
    EXPECT_TRUE(drawn(view->handle).drawings.empty()) << "the line is " << stock.code << "'s";
    ASSERT_TRUE(open_by_code(stock.code));
    view = kline_of(stock, past_day);
    ASSERT_TRUE(view.has_value());
    EXPECT_TRUE(wait_until([&] { return same_line(view); }, 30s)) << "the line is back with its stock";

    ASSERT_TRUE(open_band_menu_with("退出")) << "the band's 系统 menu";
    ASSERT_TRUE(choose_menu_item("退出"));
    ASSERT_TRUE(wait_until([&] { return message_box_shown("退出确认"); }, 30s)) << "退出 asks to confirm";
    x.key("Return");
    ASSERT_TRUE(wait_until([&] { return !program.running(); }, 120s)) << "the program ends";
    ASSERT_TRUE(start());
    ASSERT_TRUE(wait_until([&] { return focus().has_value(); }, 60s));
    ASSERT_TRUE(open_by_code(stock.code));
    view = kline_of(stock, past_day);
    ASSERT_TRUE(view.has_value()) << "the K-lines after the restart";
    EXPECT_TRUE(wait_until([&] { return same_line(view); }, 30s)) << "the line is kept over a restart";

    // A click on the line selects it; its menu's 删除画线, confirmed, removes it.
    // The line's middle where the chart stands now: the bars may still move while the day's bar
    // comes in after the restart, so a menu without the entry is closed and the line clicked again.
    int mid_x = 0, mid_y = 0;
    bool offered = false;
    for (int attempt = 0; attempt < 3 && !offered; ++attempt) {
        chart = drawn(view->handle);
        const std::optional<shown_bar> start_bar = bar_on(chart, from.at), end_bar = bar_on(chart, to.at);
        ASSERT_TRUE(start_bar && end_bar) << "the line's bars are on screen";
        mid_x = (start_bar->x + end_bar->x) / 2, mid_y = (start_bar->y_low + end_bar->y_high) / 2;
        x.click(mid_x, mid_y);
        x.click(mid_x, mid_y, 3);
        std::vector<menu_item> menu;
        wait_until([&] { return !(menu = shown_menu()).empty(); }, 20s);
        offered = std::any_of(menu.begin(), menu.end(), [](const menu_item& item) { return item.text == "删除画线"; });
        if (!offered && !menu.empty()) {
            x.key("Escape");
            wait_until([&] { return shown_menu().empty(); }, 20s);
        }
    }
    ASSERT_TRUE(offered) << "the selected line's menu offers 删除画线";
    ASSERT_TRUE(choose_menu_item("删除画线"));
    ASSERT_TRUE(wait_until([&] { return message_box_shown("删除画线"); }, 30s)) << "deleting asks to confirm";
    x.key("Return");
    EXPECT_TRUE(wait_until([&] { return drawn(view->handle).drawings.empty(); }, 30s)) << "the line is deleted";
    keep_picture("kline deleted");

    // F5: the intraday page. Its left axis's prices are green below the previous close and red
    // above it; the right axis beside each gives the change in percent.
    x.click(chart.bars[2].x, mid_y);
    x.key("F5");
    std::vector<shown_label> axis;
    ASSERT_TRUE(wait_until([&] {
        axis.clear();
        for (const window_info& c : children(main->handle)) {
            if (!c.visible) continue;
            const std::vector<std::string> shown = rows(c.handle);
            if (shown.empty() || shown[0] != "分时走势\t" + stock.code || shown.size() < 5) continue;
            for (const shown_label& label : drawn(c.handle).labels) axis.push_back(label);
        }
        return axis.size() >= 6;
    }, 60s)) << "F5 shows the stock's intraday page with its price axis";
    keep_picture("intraday");
    const screen_picture screen = x.screen();
    std::map<int, std::pair<std::optional<shown_label>, std::optional<shown_label>>> rows_of_axis;  // by y: left, right
    for (const shown_label& label : axis) {
        auto& row = rows_of_axis[label.y];
        (label.text.ends_with("%") ? row.second : row.first) = label;
    }
    int below = 0, above = 0;
    for (const auto& [y, row] : rows_of_axis) {
        ASSERT_TRUE(row.first && row.second) << "a price and its percentage at y " << y;
        const std::optional<double> change = number_of(row.second->text);
        ASSERT_TRUE(change.has_value()) << row.second->text;
        const ink price = ink_of(screen, *row.first);
        if (*change < 0) {
            ++below;
            EXPECT_GT(price.green, price.red) << row.first->text << " (" << row.second->text << ") is green below the previous close";
        } else if (*change > 0) {
            ++above;
            EXPECT_GT(price.red, price.green) << row.first->text << " (" << row.second->text << ") is red above the previous close";
        }
    }
    EXPECT_GT(below, 0) << "the axis shows prices below the previous close";
    EXPECT_GT(above, 0) << "and above it";
}

}  // namespace kline_drawing_journey
