// The texts of the chart pages a trader reads at a glance, as they are drawn, by mouse through the
// window system on the full market as it trades in the morning, in one program start: the chip
// distribution's summary lines stand whole on their own rows below the chips; the matrix pages'
// names and period names are whole; each cell of 多股同列 titles its stock with the price, the change
// ratio and the change (arrow first) the server's previous close gives; the hot-spot scatter's axis
// labels are whole, inside the view and without float noise for each axis preset, both axes
// labelled, the tradable shares in 亿 on the scale of the market's shares. What each view drew is
// read from the inspection socket.
#include "tests/app/journeys/desktop/server_witness.h"
#include "tests/app/journeys/desktop/shown_values.h"
#include "tests/app/journeys/desktop/trading_desktop.h"

#include "base/common/xstr.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/universe/security_universe.h"

#include <cmath>
#include <map>
#include <regex>
#include <set>

namespace view_texts_journey {

using namespace desktop;
using namespace std::chrono_literals;

// A text as a view drew it: where it was drawn, the room it was given on the screen and its own
// width.
struct drawn_text {
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;
    int own = 0;
    std::string view;  // the handle of the window that drew it
};

class ViewTextsJourney : public trading_desktop_session {
protected:
    void SetUp() override
    {
        trading_desktop_session::SetUp();
        if (HasFatalFailure()) return;
        universe = quote_server::universe_of(desktop_market_data());
    }

    // Chooses a page of the title band's 版面 menu.
    bool open_page(const std::string& page) { return reopen_band_menu_with(page) && choose_menu_item(page); }

    // The lines a shown window of the main window answers of what it drew, split into fields.
    std::vector<std::vector<std::string>> drawn_of(const window_info& w) const
    {
        std::vector<std::vector<std::string>> out;
        if (const auto lines = probe->ask("drawn " + w.handle))
            for (const std::string& line : *lines) out.push_back(split(unescape(line), '\t'));
        return out;
    }

    // Every "text" line drawn for `where` by the shown windows of the page.
    std::vector<drawn_text> texts_of(const std::string& where) const
    {
        std::vector<drawn_text> out;
        for (const window_info& w : children(main->handle)) {
            if (!w.visible) continue;
            for (const std::vector<std::string>& f : drawn_of(w)) {
                if (f.size() < 5 || f[0] != "text" || f[1] != where) continue;
                drawn_text t{f[2]};
                std::istringstream(f[3]) >> t.x >> t.y >> t.width >> t.height;
                t.own = std::atoi(f[4].c_str());
                t.view = w.handle;
                out.push_back(t);
            }
        }
        return out;
    }

    std::optional<window_info> window_of(const std::string& handle) const
    {
        for (const window_info& w : children(main->handle))
            if (w.handle == handle) return w;
        return std::nullopt;
    }

    // A text the user reads whole: no wider than the room it was given, and that room inside the
    // window that drew it.
    ::testing::AssertionResult whole_inside(const drawn_text& t) const
    {
        const std::optional<window_info> w = window_of(t.view);
        if (!w) return ::testing::AssertionFailure() << "\"" << t.text << "\": its window is gone";
        if (t.own > t.width)
            return ::testing::AssertionFailure() << "\"" << t.text << "\" is " << t.own << " pixels wide in room for " << t.width;
        if (t.x < w->x || t.y < w->y || t.x + t.width > w->x + w->width || t.y + t.height > w->y + w->height)
            return ::testing::AssertionFailure() << "\"" << t.text << "\" at " << t.x << "," << t.y << " " << t.width << "x"
                                                 << t.height << " lies outside its view at " << w->x << "," << w->y << " "
                                                 << w->width << "x" << w->height;
        return ::testing::AssertionSuccess();
    }

    std::string name_of(const std::string& code) const
    {
        for (const auto& s : universe->securities)
            if (s.code == code) return XStr::GBK2UTF8(s.name);
        return {};
    }

    std::shared_ptr<const quote_server::security_universe> universe;
};

// The chip page of a Shanghai stock: the summary lines name a day of the server's bars and costs
// within the prices it traded at, each line whole, and on the rows of the summary nothing but the
// texts (and the profit bar) is drawn: no chip runs beside or between them.
void check_chip_page(ViewTextsJourney& journey, const symbol_info& stock, server_witness& witness);

TEST_F(ViewTextsJourney, ChipSummaryMatrixNamesCellTitlesAndScatterLabelsAsDrawn)
{
    ASSERT_TRUE(start());
    std::optional<window_info> sheet;
    ASSERT_TRUE(wait_until([&] { return (sheet = shown_sheet()).has_value(); }, 60s)) << "a quote list on the first page";
    std::optional<symbol_info> stock;
    for (const auto& s : universe->securities)
        if (!stock && s.kind == quote_server::security_kind::a_share && s.market == 2 && !s.suspended)
            stock = symbol_info{s.market, s.code};
    ASSERT_TRUE(stock.has_value());
    ASSERT_TRUE(open_by_code(*sheet, stock->code));
    server_witness witness(server->port());

    // ---- 筹码分布 ----
    ASSERT_TRUE(open_page("筹码分布"));
    const std::optional<std::vector<server_witness::day_bar>> bars = witness.day_bars(*stock);
    ASSERT_TRUE(bars && !bars->empty()) << "the server's day bars of " << stock->code;
    std::vector<drawn_text> chips;
    const std::regex date_line("成本分布,日期: (\\d{4})/(\\d{2})/(\\d{2})");
    std::smatch date;
    ASSERT_TRUE(wait_until([&] {
        chips = texts_of("cost");
        return std::any_of(chips.begin(), chips.end(), [&](const drawn_text& t) { return std::regex_match(t.text, date, date_line); });
    }, 60s)) << "the chip view draws its summary";
    keep_picture("chip summary");
    const uint32_t day = static_cast<uint32_t>(std::stoi(date[1]) * 10000 + std::stoi(date[2]) * 100 + std::stoi(date[3]));
    double low = 1e300, high = 0;
    bool served = false;
    for (const server_witness::day_bar& bar : *bars) {
        if (bar.day > day) break;
        low = std::min(low, bar.low), high = std::max(high, bar.high);
        served = served || bar.day == day;
    }
    EXPECT_TRUE(served) << "the summary's day " << day << " is a day of the server's bars";
    const screen_picture screen = x.screen();
    std::optional<window_info> cost_view;
    int lines = 0;
    for (const drawn_text& t : chips) {
        EXPECT_TRUE(whole_inside(t));
        cost_view = window_of(t.view);
        const std::regex cost("(?:70|90)%成本([0-9.]+)-([0-9.]+) 集中[0-9.]+%|平均成本 ([0-9.]+)");
        std::smatch m;
        if (!std::regex_match(t.text, m, cost)) continue;
        ++lines;
        for (size_t g = 1; g < m.size(); ++g)
            if (m[g].matched) {
                const double price = std::stod(m[g]);
                EXPECT_TRUE(price >= low - 0.005 && price <= high + 0.005)
                    << t.text << ": the costs lie within the prices traded up to the day, " << low << " to " << high;
            }
    }
    EXPECT_EQ(lines, 3) << "two concentration lines and the average cost";
    ASSERT_TRUE(cost_view.has_value());
    // Right of each summary text, up to the legends' and the plot's right edge, lies the
    // background: the colour of the pane's bottom right corner, where nothing is drawn.
    const uint32_t background = screen.at(cost_view->x + cost_view->width - 2, cost_view->y + cost_view->height - 2);
    for (const drawn_text& t : chips) {
        if (t.x != chips.front().x || t.text.starts_with("获利比例")) continue;
        int crossed = 0;
        for (int py = t.y + 2; py < t.y + t.height - 2; ++py)
            for (int px = t.x + t.own + 2; px < cost_view->x + cost_view->width - 12; ++px) crossed += screen.at(px, py) != background;
        EXPECT_EQ(crossed, 0) << "pixels drawn beside \"" << t.text << "\"";
    }

    // ---- 多股同列 ----
    ASSERT_TRUE(open_page("多股同列"));
    struct cell_title {
        symbol_info symbol;
        std::vector<drawn_text> items;
    };
    std::vector<cell_title> cells;
    ASSERT_TRUE(wait_until([&] {
        cells.clear();
        for (const window_info& w : children(main->handle)) {
            if (!w.visible) continue;
            cell_title cell;
            for (const std::vector<std::string>& f : drawn_of(w)) {
                if (f.size() == 2 && f[0] == "symbol") cell.symbol.code = f[1];
                if (f.size() < 5 || f[0] != "title" || f[1] != "0") continue;
                drawn_text t{f[2]};
                std::istringstream(f[3]) >> t.x >> t.y >> t.width >> t.height;
                t.own = std::atoi(f[4].c_str());
                t.view = w.handle;
                cell.items.push_back(t);
            }
            // Titled once the cell has its stock's snapshot (a price) and has drawn the title: an
            // item's place is where the last paint put it.
            if (!cell.symbol.code.empty() && cell.items.size() >= 4 && shown_number(cell.items[1].text).value_or(0) > 0 &&
                std::all_of(cell.items.begin(), cell.items.begin() + 4, [](const drawn_text& t) { return t.width > 0; }))
                cells.push_back(cell);
        }
        return cells.size() >= 4;
    }, 60s)) << "the cells title their stocks with their prices";
    keep_picture("cell titles");
    for (cell_title& cell : cells)
        for (const auto& s : universe->securities)
            if (s.code == cell.symbol.code && s.kind == quote_server::security_kind::a_share) cell.symbol.market = s.market;
    std::vector<symbol_info> symbols;
    for (const cell_title& cell : cells) symbols.push_back(cell.symbol);
    const std::map<symbol_info, std::vector<double>> closes = witness.items(symbols, {106});
    for (const cell_title& cell : cells) {
        SCOPED_TRACE(cell.symbol.code);
        EXPECT_EQ(cell.items[0].text, name_of(cell.symbol.code) + "(日线)");
        for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(whole_inside(cell.items[i]));
        const auto close = closes.find(cell.symbol);
        ASSERT_NE(close, closes.end()) << "the server's previous close";
        const double previous = close->second.front();
        const std::optional<double> price = shown_number(cell.items[1].text);
        const std::optional<double> ratio = shown_number(cell.items[2].text);
        ASSERT_TRUE(price && ratio) << cell.items[1].text << " " << cell.items[2].text;
        const double change = std::round((*price - previous) * 100) / 100;
        const std::string arrow = change > 0 ? "▲" : change < 0 ? "▼" : "";
        EXPECT_EQ(cell.items[3].text, arrow + price_text(change)) << "the change after the ratio, from the previous close "
                                                                   << previous << " to " << *price;
        EXPECT_NEAR(*ratio, change / previous * 100, 0.011) << cell.items[2].text;
    }

    // ---- 个股矩阵, 多股矩阵 ----
    ASSERT_TRUE(open_page("个股矩阵"));
    std::vector<drawn_text> periods;
    ASSERT_TRUE(wait_until([&] { return (periods = texts_of("periods")).size() >= 5; }, 60s)) << "the period rows are named";
    for (const drawn_text& t : periods) EXPECT_TRUE(whole_inside(t));
    EXPECT_TRUE(std::any_of(periods.begin(), periods.end(), [](const drawn_text& t) { return t.text == "120分钟"; }));
    ASSERT_TRUE(open_page("多股矩阵"));
    std::set<std::string> served_names;
    for (const auto& s : universe->securities) served_names.insert(XStr::GBK2UTF8(s.name));
    for (const auto& b : universe->blocks) served_names.insert(XStr::GBK2UTF8(b.name));
    std::vector<drawn_text> names;
    ASSERT_TRUE(wait_until([&] {
        names.clear();
        for (const drawn_text& t : texts_of("matrix"))
            if (!shown_number(t.text)) names.push_back(t);
        std::set<std::string> sheets;
        for (const drawn_text& t : names) sheets.insert(t.view);
        return sheets.size() >= 2 && names.size() >= 10;
    }, 60s)) << "both matrices name their rows";
    keep_picture("matrix names");
    for (const drawn_text& t : names) {
        EXPECT_TRUE(whole_inside(t));
        EXPECT_TRUE(served_names.contains(t.text)) << "\"" << t.text << "\" is a name the server lists";
    }

    // ---- 热点散点 ----
    ASSERT_TRUE(open_page("热点散点"));
    std::vector<header_cell> presets;
    ASSERT_TRUE(wait_until([&] {
        presets.clear();
        for (const window_info& w : children(main->handle))
            if (w.visible)
                for (const header_cell& c : header(w.handle))
                    if (c.text == "价盘" || c.text == "价资" || c.text == "涨量" || c.text == "涨盘" || c.text == "涨换") presets.push_back(c);
        return presets.size() == 5;
    }, 60s)) << "the scatter's axis presets";
    // The largest tradable shares among the A shares scattered, in 亿.
    const qen::xdate today = quote_server::trading_clock().day;
    double most_shares = 0;
    for (const auto& s : universe->securities)
        if (s.kind == quote_server::security_kind::a_share) most_shares = std::max(most_shares, quote_server::tradable_shares_on(s, today));
    most_shares /= 1e8;
    const std::regex plain("-?\\d+(\\.\\d{1,2})?%?"), in_units("-?\\d+\\.\\d{1,2}(万|亿)");
    std::vector<std::string> before;
    for (const header_cell& preset : presets) {
        SCOPED_TRACE(preset.text);
        const bool shares = preset.text.ends_with("盘");
        x.click(preset.x + preset.width / 2, preset.y + preset.height / 2);
        std::vector<drawn_text> labels;
        // The labels of this preset's items once their values are there: others than the last
        // preset's, the tradable shares in 亿, each label readable.
        auto readable = [&](const drawn_text& t) {
            return whole_inside(t) && (std::regex_match(t.text, plain) || std::regex_match(t.text, in_units));
        };
        // The x axis's labels share one row; each of the y axis's has a row of its own. A preset
        // whose x item the server does not send scatters nothing and labels the y axis alone.
        auto x_labels = [&] {
            std::map<int, int> on_row;
            int most = 0;
            for (const drawn_text& t : labels) most = std::max(most, ++on_row[t.y]);
            return most;
        };
        EXPECT_TRUE(wait_until([&] {
            labels = texts_of("star");
            std::vector<std::string> now;
            bool yi = false;
            for (const drawn_text& t : labels) now.push_back(t.text), yi = yi || t.text.ends_with("亿");
            return !labels.empty() && now != before && (!shares || yi) && x_labels() >= 3 &&
                   std::all_of(labels.begin(), labels.end(), readable);
        }, 60s)) << "the labels of the preset";
        EXPECT_GE(x_labels(), 3) << "the x axis is labelled";
        keep_picture("scatter " + preset.text);
        before.clear();
        double largest = 0;
        for (const drawn_text& t : labels) {
            before.push_back(t.text);
            EXPECT_TRUE(whole_inside(t));
            EXPECT_TRUE(std::regex_match(t.text, plain) || std::regex_match(t.text, in_units)) << "\"" << t.text << "\"";
            if (t.text.ends_with("亿")) largest = std::max(largest, shown_number(t.text).value_or(0) / 1e8);
        }
        // The x labels run to six sevenths of the widest value.
        if (shares)
            EXPECT_TRUE(largest >= 0.7 * most_shares && largest <= most_shares)
                << "the largest label, " << largest << "亿, on the scale of the market's largest tradable shares, " << most_shares << "亿";
    }
}

}  // namespace view_texts_journey
