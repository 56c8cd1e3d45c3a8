// A stock's K-line page as a trader uses it on a trading morning, by mouse and keyboard through
// the window system. As a smaller window at the screen's right edge, and again with the main
// window filling the screen: the drawing palette (Alt+F12), the bar tip under the mouse, the data
// window of the cross-hair and every menu of the title band open inside the screen. Then a price
// alert set in its dialog by typed keys, a limit just above and one just below the price, fires
// once the price has moved past one of them: the alert window lists it.
#include "tests/app/journeys/desktop/shown_values.h"
#include "tests/app/journeys/desktop/trading_desktop.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace chart_popups_alert_journey {

using namespace desktop;
using namespace std::chrono_literals;

constexpr unsigned kQuoteSheet = 257;
constexpr unsigned kUpPrice = 25005, kDownPrice = 25012, kOk = 1, kAlertList = 25000;
constexpr const char* kMainCaption = "Velmor金融终端";
constexpr int kScreenWidth = 1600, kScreenHeight = 900;

struct place {
    int x, y, width, height;
    bool inside_the_screen() const { return x >= 0 && y >= 0 && x + width <= kScreenWidth && y + height <= kScreenHeight; }
};

std::ostream& operator<<(std::ostream& os, const place& p)
{
    return os << p.width << "x" << p.height << " at " << p.x << "," << p.y;
}

place place_of(const window_info& w) { return {w.x, w.y, w.width, w.height}; }

// The stock a row of the quote list shows, as the trader reads it.
struct listed_stock {
    std::string code, name;
    double price = 0;
};

class ChartPopupsAlertJourney : public trading_desktop_session {
protected:
    std::optional<window_info> shown_sheet() const
    {
        std::optional<window_info> found;
        for (const window_info& c : children(main->handle))
            if (c.visible && c.id == kQuoteSheet && (!found || c.width * c.height > found->width * found->height)) found = c;
        return found;
    }

    // The handles of the shown top-level windows.
    std::set<std::string> shown_handles() const
    {
        std::set<std::string> out;
        for (const window_info& w : windows())
            if (w.visible) out.insert(w.handle);
        return out;
    }

    // Waits for a top-level window that was not shown before to show.
    std::optional<window_info> newly_shown(const std::set<std::string>& before, std::chrono::milliseconds timeout = 20s) const
    {
        std::optional<window_info> found;
        wait_until([&] {
            for (const window_info& w : windows())
                if (w.visible && !before.contains(w.handle) && w.width > 0) found = w;
            return found.has_value();
        }, timeout);
        return found;
    }

    // A stock of the list's first page with a price and room to move both ways before its
    // daily limits.
    std::optional<listed_stock> a_trading_stock(const window_info& sheet) const
    {
        std::optional<listed_stock> found;
        wait_until([&] {
            const std::vector<header_cell> cells = header(sheet.handle);
            std::map<std::string, size_t> at;
            for (size_t c = 0; c < cells.size(); ++c) at.emplace(cells[c].text.substr(0, cells[c].text.find_first_of("↑↓▲▼")), c);
            if (!at.contains("代码") || !at.contains("名称") || !at.contains("现价") || !at.contains("涨幅%")) return false;
            for (const std::string& row : rows(sheet.handle)) {
                const std::vector<std::string> c = split(row, '\t');
                if (c.size() < cells.size()) continue;
                const std::optional<double> price = shown_number(c[at["现价"]]), change = shown_number(c[at["涨幅%"]]);
                if (price && *price >= 3 && change && std::fabs(*change) < 8) {
                    found = listed_stock{c[at["代码"]], c[at["名称"]], *price};
                    return true;
                }
            }
            return false;
        }, 60s);
        return found;
    }

    // The main window put at a place by the window system, as a user drags and sizes it.
    bool put_main_window(const place& p)
    {
        const std::string id = x.run_output({"xdotool", "search", "--onlyvisible", "--name", std::string("^") + kMainCaption + "$"});
        if (id.empty()) return false;
        const std::string window = id.substr(0, id.find('\n'));
        x.run({"xdotool", "windowsize", "--sync", window, std::to_string(p.width), std::to_string(p.height)});
        x.run({"xdotool", "windowmove", "--sync", window, std::to_string(p.x), std::to_string(p.y)});
        return wait_until([&] {
            main = shown_window_of_class("CLASSNAME_QEN_HOXU_VELMOR");
            return main && std::abs(main->width - p.width) < 40 && std::abs(main->height - p.height) < 60 &&
                   std::abs(main->x - p.x) < 40 && std::abs(main->y - p.y) < 60;
        }, 30s);
    }

    // A point on a bar of the chart: the right-most column of the chart's pixels in a bar's colours.
    std::optional<std::pair<int, int>> point_on_a_bar(const window_info& chart) const
    {
        const screen_picture screen = x.screen();
        if (screen.pixels.empty()) return std::nullopt;
        auto coloured = [](uint32_t rgb) {
            const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF), b = static_cast<int>(rgb & 0xFF);
            return (r > 180 && g < 90 && b < 90) || (g > 160 && r < 90);
        };
        // The bars lie left of the price axis, in the upper part of the chart (the main pane).
        const int right = std::min(chart.x + chart.width - 90, screen.width - 1);
        const int bottom = std::min(chart.y + chart.height / 2, screen.height - 1);
        for (int px = right; px > chart.x + chart.width / 2; --px)
            for (int py = chart.y + 30; py < bottom; ++py)
                if (coloured(screen.at(px, py)) && coloured(screen.at(px, py + 1))) return std::pair{px, py};
        return std::nullopt;
    }

    // The pop-ups of the chart and of the title band, each inside the screen.
    void expect_popups_inside_the_screen(const std::string& where, const window_info& chart)
    {
        SCOPED_TRACE(where);
        // Alt+F12: the drawing palette.
        std::set<std::string> before = shown_handles();
        x.click(chart.center_x(), chart.y + chart.height / 3);
        x.key("alt+F12");
        std::optional<window_info> palette;
        EXPECT_TRUE(wait_until([&] { return (palette = shown_window("绘图工具")).has_value(); }, 20s)) << "Alt+F12 shows the palette";
        if (palette) EXPECT_TRUE(place_of(*palette).inside_the_screen()) << "the palette: " << place_of(*palette);
        keep_picture("palette " + where);
        // Alt+F12 on the chart again: the chart takes the keyboard back from the palette first.
        x.click(chart.center_x(), chart.y + chart.height / 3);
        x.key("alt+F12");
        EXPECT_TRUE(wait_until([&] { return !shown_window("绘图工具"); }, 20s)) << "Alt+F12 again hides the palette";

        // The bar tip: the mouse rests on the newest bars, at the chart's right. The clicks above
        // rest the mouse on the chart's middle, where a bar's tip may be up already: away from the
        // chart first, until the windows shown are those of the start, so that the tip counts as new.
        const std::set<std::string> at_start = before;
        x.run({"xdotool", "mousemove", "--sync", std::to_string(main->x + 4), std::to_string(main->y + main->height - 4)});
        wait_until([&] { return shown_handles() == at_start; }, 10s);
        before = shown_handles();
        const std::optional<std::pair<int, int>> bar = point_on_a_bar(chart);
        EXPECT_TRUE(bar.has_value()) << "the chart draws its bars";
        if (bar) {
            x.run({"xdotool", "mousemove", "--sync", std::to_string(bar->first), std::to_string(bar->second)});
            const std::optional<window_info> tip = newly_shown(before);
            EXPECT_TRUE(tip.has_value()) << "the mouse resting on a bar shows its tip";
            if (tip) EXPECT_TRUE(place_of(*tip).inside_the_screen()) << "the bar tip: " << place_of(*tip);
            keep_picture("bar tip " + where);
        }
        // Away from the chart, so that no tip is up; a click gives the chart the keyboard back.
        x.run({"xdotool", "mousemove", "--sync", std::to_string(main->x + 4), std::to_string(main->y + main->height - 4)});
        x.click(chart.center_x(), chart.y + chart.height / 3);
        x.run({"xdotool", "mousemove", "--sync", std::to_string(main->x + 4), std::to_string(main->y + main->height - 4)});

        // Left shows the cross-hair with its data window; Esc hides both.
        before = shown_handles();
        x.key("Left");
        const std::optional<window_info> data = newly_shown(before);
        EXPECT_TRUE(data.has_value()) << "Left shows the data window";
        if (data) EXPECT_TRUE(place_of(*data).inside_the_screen()) << "the data window: " << place_of(*data);
        keep_picture("data window " + where);
        x.key("Escape");

        // The band's menus, found by clicking along the band from its left up to 帮助, its last
        // menu (the entries after it open dialogs). The band's entries move with the window's
        // width (the program's name before them is cut short), so each place is searched anew.
        std::set<std::string> seen;
        for (int dx = 8; dx < 900; dx += 12) {
            x.click(main->x + dx, main->y + 12);
            std::vector<menu_item> items;
            wait_until([&] { return !(items = shown_menu()).empty(); }, 1500ms);
            if (items.empty()) continue;
            std::string menu;
            for (const menu_item& item : items) menu += item.text + " ";
            if (seen.insert(menu).second)
                for (const menu_item& item : items)
                    EXPECT_TRUE((place{item.x, item.y, item.width, item.height}.inside_the_screen()))
                        << "the band's menu of " << items.front().text << ": " << item.text << " at " << item.x << "," << item.y;
            x.key("Escape");
            wait_until([&] { return shown_menu().empty(); }, 10s);
            if (std::any_of(items.begin(), items.end(), [](const menu_item& i) { return i.text == "关于"; })) break;
            dx += 12;  // past this entry sooner; the narrowest, two characters, is wider than 24 pixels
        }
        std::string opened;
        for (const std::string& menu : seen) opened += "\n  " + menu;
        EXPECT_GE(seen.size(), 10u) << "the band's ten menus opened:" << opened;
    }

    // The toolkit's message box of the caption is up (it is not one of the program's windows).
    bool message_box_shown(const std::string& caption) const
    {
        return !x.run_output({"xdotool", "search", "--onlyvisible", "--name", "^" + caption + "$"}).empty();
    }
};

TEST_F(ChartPopupsAlertJourney, PopupsOpenInsideTheScreenAndAPriceAlertFiresWhenThePriceMovesPast)
{
    ASSERT_TRUE(start());
    std::optional<window_info> sheet;
    ASSERT_TRUE(wait_until([&] { return (sheet = shown_sheet()).has_value(); }, 60s)) << "a quote list on the first page";
    const std::optional<listed_stock> stock = a_trading_stock(*sheet);
    ASSERT_TRUE(stock.has_value()) << "a stock of the list trades away from its limits";
    // Its code typed on the list, and Enter in the keyboard wizard, open its chart.
    ASSERT_TRUE(open_by_code(*sheet, stock->code));
    std::optional<window_info> chart;
    ASSERT_TRUE(wait_until([&] { return (chart = focus()) && chart->handle != sheet->handle && chart->width > 300; }, 60s))
        << "the stock's chart takes the list's place";

    // First a smaller window at the right edge, its right part past the screen's edge as a
    // window dragged there leaves it: the palette and the data window are made at their first
    // showing, next to the chart, and keep their place after; then the window fills the screen.
    ASSERT_TRUE(put_main_window({kScreenWidth - 840, kScreenHeight - 640, 1000, 620})) << "a smaller window at the right edge";
    ASSERT_TRUE(wait_until([&] { return (chart = focus()) && chart->x >= main->x && chart->width > 300; }, 30s))
        << "the chart keeps the keyboard in the window's new place";
    expect_popups_inside_the_screen("a window at the right edge", *chart);
    ASSERT_TRUE(put_main_window({0, 0, kScreenWidth, kScreenHeight})) << "the main window fills the screen";
    ASSERT_TRUE(wait_until([&] { return (chart = focus()) && chart->x >= main->x && chart->width > 300; }, 30s));
    expect_popups_inside_the_screen("the whole screen", *chart);

    // 设置预警 from the chart's right-button menu: limits a cent above and below the price.
    x.click(chart->center_x(), chart->y + chart->height / 3, 3);
    ASSERT_TRUE(choose_menu_item("设置预警"));
    const std::optional<window_info> dialog = wait_for_window("修改预警价格条件", 30s);
    ASSERT_TRUE(dialog.has_value()) << "设置预警 opens the price dialog; shown: " << shown_captions();
    const std::optional<double> shown_price = shown_number(text_of(dialog->handle, kUpPrice).value_or(""));
    const double price = shown_price && *shown_price > 0 ? *shown_price : stock->price;
    char up[32], down[32];
    std::snprintf(up, sizeof up, "%.2f", price + 0.01);
    std::snprintf(down, sizeof down, "%.2f", price - 0.01);
    ASSERT_TRUE(replace_text(dialog->handle, kUpPrice, up)) << "the upper limit typed: " << text_of(dialog->handle, kUpPrice).value_or("(gone)");
    ASSERT_TRUE(replace_text(dialog->handle, kDownPrice, down)) << "the lower limit typed: " << text_of(dialog->handle, kDownPrice).value_or("(gone)");
    keep_picture("alert prices");
    const std::optional<window_info> ok = child(dialog->handle, kOk);
    ASSERT_TRUE(ok.has_value());
    x.click(ok->center_x(), ok->center_y());
    ASSERT_TRUE(wait_until([&] { return message_box_shown("启动预警系统"); }, 30s)) << "the program offers to start the alerts";
    x.key("Return");
    ASSERT_TRUE(wait_until([&] { return !message_box_shown("启动预警系统"); }, 30s)) << "Enter answers 确定";

    // The alert window from the band's 预警 menu; the engine looks at the stock about once a
    // minute and fires at its first look after the price moved past a limit.
    ASSERT_TRUE(open_band_menu_with("预警列表")) << "the band's 预警 menu";
    ASSERT_TRUE(choose_menu_item("预警列表"));
    const std::optional<window_info> alerts = wait_for_window("条件预警", 30s);
    ASSERT_TRUE(alerts.has_value()) << "预警列表 shows the alert window; shown: " << shown_captions();
    const std::optional<window_info> alert_list = child(alerts->handle, kAlertList);
    ASSERT_TRUE(alert_list.has_value());
    std::vector<std::string> fired;
    EXPECT_TRUE(wait_until([&] { return !(fired = rows(alert_list->handle)).empty(); }, 240s))
        << stock->name << " moved past " << down << " or " << up << " within four minutes of trades";
    keep_picture("alert fired");
    ASSERT_EQ(fired.size(), 1u) << "one limit crossed, one alert";
    // 股票名称, 时间, 价格, 涨幅, 板块, 预警
    const std::vector<std::string> cells = split(fired.front(), '\t');
    ASSERT_EQ(cells.size(), 6u) << fired.front();
    EXPECT_EQ(cells[0], stock->name);
    const std::optional<double> at = shown_number(cells[2]);
    ASSERT_TRUE(at.has_value()) << "the price it fired at: " << cells[2];
    if (cells[5] == std::string("现价(元)上破") + up + "元")
        EXPECT_GT(*at, price + 0.005) << "fired above the upper limit";
    else if (cells[5] == std::string("现价(元)下破") + down + "元")
        EXPECT_LT(*at, price - 0.005) << "fired below the lower limit";
    else
        ADD_FAILURE() << "the alert names the limit crossed: " << cells[5];
}

}  // namespace chart_popups_alert_journey
