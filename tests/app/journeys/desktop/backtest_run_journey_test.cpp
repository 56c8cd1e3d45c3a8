// A back-test run as a trader runs it, by mouse and keyboard through the window system, and its
// trades checked against the server's own day bars:
// - 训练评测 → 指标评测 opens the settings over the back-test page; 选择股票 opens the picker; a
//   list is clicked on the left, a stock double-clicked and then another one clicked on the
//   right, and 确定 makes the stock clicked last the back-test's stock. The picker keeps
//   answering the mouse all along.
// - The trading system MACD买卖 is chosen, unadjusted prices (复权方式's list opened by a held
//   click, one up, Enter, which closes the list alone), 确定.
//   Nothing is downloaded yet, so the program asks for the history; the trader opens the stock's
//   K-line, which fetches it, and runs the back-test again.
// - Every trade of the list is the one the rule gives on the server's unadjusted day bars of the
//   run's range: a buy at the close of each bar where DIF crosses above DEA, a sale of the holding
//   at the close where it crosses below.
#include "tests/app/journeys/desktop/shown_values.h"
#include "tests/app/journeys/desktop/trading_session.h"

#include <cctype>

namespace backtest_journey {

using namespace desktop;
using namespace std::chrono_literals;

constexpr unsigned kSelectSymbol = 1165, kSymbolLine = 1125, kSelectFormula = 1107, kFormulaLine = 1163, kAdjust = 1168;
constexpr unsigned kTradesSheet = 532;
constexpr unsigned kRanges = 7004, kSymbols = 7005, kCountLine = 1175, kOk = 1, kFormulaTree = 1000;
constexpr const char* kMessageCaption = "错误";
constexpr const char* kSettings = "评测设置";

// One trade as the list shows it: day (yyyymmdd), 买入 or 卖出, price as shown.
struct trade {
    uint32_t day = 0;
    std::string kind;
    std::string price;
    friend bool operator==(const trade&, const trade&) = default;
    friend void PrintTo(const trade& t, std::ostream* os) { *os << t.day << " " << t.kind << " " << t.price; }
};

// The digits of a shown date ("2026/03/14") as yyyymmdd; 0 when it holds no date.
uint32_t day_of(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    return digits.size() >= 8 ? static_cast<uint32_t>(std::stoul(digits.substr(0, 8))) : 0;
}

// The trades of MACD买卖 (12, 26, 9) over the bars, as the back-test makes them: the averages start
// at the first bar's close; a buy at each close where DIF crosses above DEA while no stock is held,
// a sale where it crosses below while some is held (a sale signal with nothing held does nothing).
std::vector<trade> macd_trades(const std::vector<server_witness::day_bar>& bars)
{
    std::vector<trade> out;
    double fast = 0, slow = 0, dea = 0, dif_before = 0, dea_before = 0;
    bool holding = false;
    for (size_t i = 0; i < bars.size(); ++i) {
        const double c = bars[i].close;
        fast = i == 0 ? c : (fast * 11 + 2 * c) / 13;
        slow = i == 0 ? c : (slow * 25 + 2 * c) / 27;
        const double dif = fast - slow;
        dea = i == 0 ? dif : (dea * 8 + 2 * dif) / 10;
        if (i > 0) {
            const bool up = dif > dea && dif_before <= dea_before;
            const bool down = dea > dif && dea_before <= dif_before;
            if (up && !holding) {
                out.push_back({bars[i].day, "买入", price_text(c)});
                holding = true;
            } else if (down && holding) {
                out.push_back({bars[i].day, "卖出", price_text(c)});
                holding = false;
            }
        }
        dif_before = dif;
        dea_before = dea;
    }
    return out;
}

class BacktestRunJourney : public trading_session {
protected:
    // A message box is the toolkit's own window: the window system tells whether one is up, by
    // its caption (错误 where the program gives none).
    long shown_named(const std::string& caption) const
    {
        const std::string named = x.run_output({"xdotool", "search", "--onlyvisible", "--name", "^" + caption + "$"});
        return std::count(named.begin(), named.end(), '\n');
    }
    // What the back-test view tells once a run is shown: its summary's figures (two cells a
    // line) and its trades (a line of cells each).
    struct shown_run {
        std::map<std::string, std::string> summary;
        std::vector<std::vector<std::string>> trades;
    };
    std::optional<shown_run> shown_review() const
    {
        for (const window_info& c : children(main->handle)) {
            if (!c.visible || c.width < 200) continue;
            const std::vector<std::string> lines = rows(c.handle);
            if (lines.empty() || !lines.front().starts_with("评测指标\t")) continue;
            shown_run run;
            for (const std::string& line : lines) {
                std::vector<std::string> cells = split(line, '\t');
                if (cells.size() == 2) run.summary[cells[0]] = cells[1];
                else if (cells.size() > 4) run.trades.push_back(std::move(cells));
            }
            return run;
        }
        return std::nullopt;
    }
    std::optional<window_info> open_settings()
    {
        EXPECT_TRUE(reopen_band_menu_with("多指标评测")) << "the band's 训练评测 menu";
        EXPECT_TRUE(choose_menu_item("指标评测"));
        const std::optional<window_info> settings = wait_for_window(kSettings, 60s);
        EXPECT_TRUE(settings.has_value()) << "the back-test's settings open; shown: " << shown_captions();
        return settings;
    }
    bool click_tree_item_starting(const std::string& tree, const std::string& text)
    {
        for (const std::string& row : rows(tree)) {
            const std::vector<std::string> f = split(row, '\t');
            if (f.size() == 2 && f[0].starts_with(text)) return click_tree_item(tree, f[0]);
        }
        return false;
    }
};

TEST_F(BacktestRunJourney, TheStockPickedRunsTheMacdSystemWhoseTradesAreThoseOfTheServersDayBars)
{
    ASSERT_TRUE(start());
    std::optional<window_info> settings = open_settings();
    ASSERT_TRUE(settings.has_value());

    // The stock: picked in 选择股票.
    const std::optional<window_info> button = child(settings->handle, kSelectSymbol);
    ASSERT_TRUE(button.has_value());
    x.click(button->center_x(), button->center_y());
    const std::optional<window_info> picker = wait_for_window("选择股票", 60s);
    ASSERT_TRUE(picker.has_value()) << "选择股票 opens the picker; shown: " << shown_captions();

    const std::optional<window_info> ranges = child(picker->handle, kRanges);
    const std::optional<window_info> symbols = child(picker->handle, kSymbols);
    ASSERT_TRUE(ranges && symbols);
    x.click(ranges->x + 30, ranges->y + 8);  // 上证A股, the first list
    std::vector<std::string> listed;
    ASSERT_TRUE(wait_until([&] { return (listed = rows(symbols->handle)).size() >= 3; }, 30s))
        << "the list clicked lists its stocks";

    // A double click on the first stock, then a click further down: the picker follows both.
    ASSERT_TRUE(x.run({"xdotool", "mousemove", "--sync", std::to_string(symbols->x + 40), std::to_string(symbols->y + 8)}));
    ASSERT_TRUE(x.run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(wait_until([&] { return text_of(picker->handle, kCountLine).value_or("").find("已选择 1 只") != std::string::npos; },
                           30s))
        << "a double click selects the stock: " << text_of(picker->handle, kCountLine).value_or("(gone)");
    ASSERT_TRUE(shown_window("选择股票").has_value()) << "the picker stays open";
    x.click(symbols->x + 40, symbols->y + 37);
    const std::optional<window_info> ok = child(picker->handle, kOk);
    ASSERT_TRUE(ok.has_value());
    x.click(ok->center_x(), ok->center_y());
    EXPECT_TRUE(wait_until([&] { return !shown_window("选择股票"); }, 30s)) << "确定 closes the picker";
    // The row under the second click depends on the font's height: one of the rows below the
    // first, not the first.
    auto shows = [](const std::optional<std::string>& line, const std::string& name) {
        return line && line->size() > name.size() && line->ends_with(" " + name);
    };
    std::optional<std::string> line;
    EXPECT_TRUE(wait_until([&] {
        line = text_of(settings->handle, kSymbolLine);
        return shows(line, listed[1]) || shows(line, listed[2]) || (listed.size() > 3 && shows(line, listed[3]));
    }, 30s)) << "the settings show the stock clicked last: \"" << line.value_or("(gone)") << "\"";
    EXPECT_FALSE(shows(line, listed[0])) << "not the one double-clicked before";
    ASSERT_TRUE(shown_window(kSettings).has_value()) << "the settings stay open for the rest";
    const std::string code = line->substr(0, line->find(' '));
    ASSERT_EQ(code.size(), 6u) << "the settings name the stock by its code: \"" << *line << "\"";

    // The system: MACD买卖 from the trading formulas.
    press(*settings, kSelectFormula);
    const std::optional<window_info> formulas = wait_for_window("选择量化指标", 60s);
    ASSERT_TRUE(formulas.has_value()) << "选择 opens the trading formulas; shown: " << shown_captions();
    const std::optional<window_info> tree = child(formulas->handle, kFormulaTree);
    ASSERT_TRUE(tree.has_value());
    ASSERT_TRUE(wait_until([&] { return click_tree_item_starting(tree->handle, "MACD买卖"); }, 30s))
        << "the trading formulas list MACD买卖: " << ::testing::PrintToString(rows(tree->handle));
    press(*formulas, kOk);
    EXPECT_TRUE(wait_until([&] { return text_of(settings->handle, kFormulaLine).value_or("").starts_with("MACD买卖"); }, 30s))
        << "the settings show the system: " << text_of(settings->handle, kFormulaLine).value_or("(gone)");
    // Unadjusted prices, the server's own: 复权方式's list opened by a click held a second (the
    // list opens over the box, so its release lands on 前复权), one up to 不复权, Enter. Enter picks
    // the item and closes the list alone; 确定 then closes the settings.
    const std::optional<window_info> adjust = child(settings->handle, kAdjust);
    ASSERT_TRUE(adjust.has_value());
    ASSERT_TRUE(x.run({"xdotool", "mousemove", "--sync", std::to_string(adjust->center_x()), std::to_string(adjust->center_y())}));
    ASSERT_TRUE(x.run({"xdotool", "mousedown", "1", "sleep", "1", "mouseup", "1"}));
    x.key("Up");
    keep_screen("backtest-settings");
    x.key("Return");
    // Tab after Enter: once the keyboard is on the settings' next field, Enter was taken, and by
    // the list (the settings are still there).
    x.key("Tab");
    auto on_next_field = [&] {
        const std::optional<window_info> f = focus();
        if (!f || f->id == kAdjust) return false;
        for (const window_info& c : children(settings->handle))
            if (c.handle == f->handle) return true;
        return false;
    };
    ASSERT_TRUE(wait_until(on_next_field, 30s)) << "Enter in the open list leaves the settings open; shown: " << shown_captions();
    EXPECT_EQ(text_of(settings->handle, kAdjust), "不复权") << "Enter picks the item one up";
    press(*settings, kOk);
    ASSERT_TRUE(wait_until([&] { return !shown_window(kSettings); }, 30s)) << "确定 closes the settings";

    // No history held yet: the program asks for it. The stock's K-line fetches it.
    ASSERT_TRUE(wait_until([&] { return shown_named(kMessageCaption) == 1; }, 60s)) << "请先下载历史数据 is asked";
    x.key("Return");
    ASSERT_TRUE(wait_until([&] { return shown_named(kMessageCaption) == 0; }, 30s)) << "Enter closes the message";
    ASSERT_TRUE(reopen_band_menu_with("报价列表")) << "the band's 版面 menu";
    ASSERT_TRUE(choose_menu_item("报价列表"));
    std::optional<window_info> sheet;
    ASSERT_TRUE(wait_until([&] { return (sheet = shown_sheet()).has_value(); }, 60s)) << "the quote list";
    ASSERT_TRUE(open_by_code(*sheet, code));
    // The chart's panes name their figures once its bars are in.
    auto chart_drawn = [&] {
        for (const window_info& c : children(main->handle)) {
            if (!c.visible || c.width < 200) continue;
            // The main pane's title names the period; a figure of the bars has a decimal point.
            const std::vector<std::string> panes = rows(c.handle);
            if (!panes.empty() && panes.front().find("线") != std::string::npos && panes.front().find('.') != std::string::npos)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(wait_until(chart_drawn, 120s)) << "the stock's K-line opens with its bars";
    keep_screen("backtest-kline");

    // The back-test page again, and its 重新评测 with the settings kept from before.
    ASSERT_TRUE(reopen_band_menu_with("多指标评测")) << "the band's 训练评测 menu";
    ASSERT_TRUE(choose_menu_item("指标评测"));
    std::optional<window_info> trades_sheet;
    ASSERT_TRUE(wait_until([&] { return (trades_sheet = child(main->handle, kTradesSheet)) && trades_sheet->visible; }, 60s))
        << "the back-test page shows its trade list";
    // The button stands right of the summary, above the list: 90 to 160 pixels from the view's
    // right edge, in the band of 36 that ends where the list begins.
    x.click(trades_sheet->x + trades_sheet->width - 125, trades_sheet->y - 19);
    settings = wait_for_window(kSettings, 60s);
    ASSERT_TRUE(settings.has_value()) << "重新评测 opens the settings; shown: " << shown_captions();
    EXPECT_EQ(text_of(settings->handle, kSymbolLine).value_or("").substr(0, 6), code) << "the stock is kept";
    EXPECT_EQ(text_of(settings->handle, kAdjust), "不复权") << "the adjustment is kept";
    press(*settings, kOk);
    std::optional<shown_run> run;
    ASSERT_TRUE(wait_until([&] { return (run = shown_review()).has_value() && !run->trades.empty(); }, 180s))
        << "the run shows its trades";
    keep_screen("backtest-trades");

    // The server's bars of the run's range, and the trades the rule gives on them.
    const uint32_t first = day_of(run->summary["开始日期"]), last = day_of(run->summary["结束日期"]);
    ASSERT_TRUE(first > 0 && last >= first) << "the summary names the range: " << run->summary["开始日期"] << " to "
                                            << run->summary["结束日期"];
    const std::optional<std::vector<server_witness::day_bar>> history = witness().day_bars({static_cast<uint8_t>(code.starts_with("6") ? 2 : 1), code});
    ASSERT_TRUE(history.has_value() && !history->empty()) << "the server's day bars of " << code;
    std::vector<server_witness::day_bar> range;
    for (const server_witness::day_bar& bar : *history)
        if (bar.day >= first && bar.day <= last) range.push_back(bar);
    ASSERT_GT(range.size(), 100u) << "the range's bars";
    EXPECT_EQ(range.front().day, first) << "the range starts on one of the server's days";
    const std::vector<trade> expected = macd_trades(range);
    // Today's bar is still forming: a trade on it is the live price's, not a day bar's.
    std::vector<trade> shown;
    for (const std::vector<std::string>& cells : run->trades)
        if (const uint32_t day = day_of(cells.at(1)); day <= range.back().day) shown.push_back({day, cells.at(2), cells.at(3)});
    EXPECT_GT(expected.size(), 4u) << "the range holds crossings";
    EXPECT_EQ(shown, expected);
}

}  // namespace backtest_journey
