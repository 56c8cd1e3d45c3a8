// A whole K-line training run as a trader makes it, by mouse and keyboard through the window
// system, checked against the day bars the server serves:
// - a stock's K-line opened by its code (which fetches its history), then 训练评测 → K线训练;
//   开始训练 with 当前股票 and 指定起始日期 (a hundred days back);
// - Ctrl+Right steps a bar at a time; 买入 half the account, some bars later 卖出 all of it; the
//   bars stepped on to the end, which the panel says is reached;
// - 交易明细 lists the two fills on the days they were placed, each at that day's close on the
//   server, for the shares ordered; the panel's account ends at the capital plus the sale, less
//   the purchase and the fees.
#include "tests/app/journeys/desktop/shown_chart.h"
#include "tests/app/journeys/desktop/shown_quote_list.h"
#include "tests/app/journeys/desktop/shown_values.h"
#include "tests/app/journeys/desktop/trading_session.h"
#include "tools/quote-server/ex_rights.h"
#include "tools/quote-server/universe/security_universe.h"

#include <cmath>
#include <cstdio>

namespace training_run_journey {

using namespace desktop;
using namespace std::chrono_literals;

constexpr unsigned kCurrentSymbol = 1118, kFromDate = 1128, kCapital = 1126, kFeeRate = 1096, kOk = 1;
constexpr unsigned kHalf = 1118, kWhole = 1117, kQuantity = 5044, kConfirm = 1107;
constexpr unsigned kFills = 1146, kClose = 2;
constexpr const char* kMainCaption = "Velmor金融终端";
constexpr int kDaysBeforeBuy = 5, kDaysHeld = 8;

// The panel's buttons as it lays them out for a stock's run: below its title (150) and account
// (90) bands, two rows of three in a band of 90, 70 wide (narrower in a narrow panel) and 24
// high with 10 between; the chart takes the view's left 77 %.
enum panel_button { kStart, kNextDay, kAutoPlay, kBuy, kSell, kDetail };
std::pair<int, int> panel_button_at(const window_info& view, panel_button button)
{
    const int i = static_cast<int>(button);
    const int left = view.x + static_cast<int>(0.77 * view.width);
    const int width = std::max(1, std::min(70, (view.width - (left - view.x) - 4 * 10) / 3));
    const int top = view.y + 150 + 90 + (90 - (2 * 24 + 10)) / 2;
    return {left + 10 + (i % 3) * (width + 10) + width / 2, top + (i / 3) * (24 + 10) + 12};
}

class TrainingRunJourney : public trading_session {
protected:
    void click_panel(const window_info& view, panel_button button)
    {
        const auto [px, py] = panel_button_at(view, button);
        x.click(px, py);
    }
    // The training page's view: the shown one whose drawing tells the panel's cells.
    std::optional<window_info> training_view() const
    {
        for (const window_info& c : children(main->handle))
            if (c.visible && c.width > 200 && !panel_cells(c).empty()) return c;
        return std::nullopt;
    }
    // The newest bar the training chart shows (yyyymmdd); 0 before it shows one.
    uint32_t shown_day(const window_info& view) const
    {
        uint32_t newest = 0;
        for (const std::vector<std::string>& item : shown_chart(*this).drawn_items(view))
            if (item.size() > 1 && item[0] == "bar") newest = std::max<uint32_t>(newest, std::strtoul(item[1].c_str(), nullptr, 10));
        return newest;
    }
    // The panel's labelled cells as drawn last: label to text.
    std::map<std::string, std::string> panel_cells(const window_info& view) const
    {
        std::map<std::string, std::string> cells;
        for (const std::vector<std::string>& item : shown_chart(*this).drawn_items(view))
            if (item.size() == 3 && item[0] == "cell" && !item[1].empty()) cells[item[1]] = item[2];
        return cells;
    }
    // The program's own message boxes carry the main window's caption: the window system tells
    // whether one is up beside the main window.
    long shown_named(const std::string& caption) const
    {
        const std::string named = x.run_output({"xdotool", "search", "--onlyvisible", "--name", "^" + caption + "$"});
        return std::count(named.begin(), named.end(), '\n');
    }
    // Ctrl+Right `count` times over the chart; whether the chart then shows the day.
    bool step_to(const window_info& view, int count, uint32_t day)
    {
        x.run({"xdotool", "key", "--repeat", std::to_string(count), "--delay", "60", "ctrl+Right"});
        return wait_until([&] { return shown_day(view) == day; }, 60s);
    }
    // An order through the panel's button: the share button pressed, 确认; the quantity it put in.
    std::string order(const window_info& view, panel_button button, const std::string& caption, unsigned share)
    {
        click_panel(view, button);
        const std::optional<window_info> window = wait_for_window(caption, 30s);
        EXPECT_TRUE(window.has_value()) << "the panel's button opens " << caption << "; shown: " << shown_captions();
        if (!window) return {};
        press(*window, share);
        std::string quantity;
        EXPECT_TRUE(wait_until([&] { return !(quantity = text_of(window->handle, kQuantity).value_or("")).empty(); }, 20s))
            << "the share button fills in the quantity";
        keep_screen(caption == "委托买入" ? "training-buy" : "training-sell");
        press(*window, kConfirm);
        EXPECT_TRUE(wait_until([&] { return !shown_window(caption); }, 30s)) << "确认 places the order";
        return quantity;
    }
};

TEST_F(TrainingRunJourney, ABuyAndASaleFillAtTheServersClosesAndTheAccountEndsWithTheirBalance)
{
    ASSERT_TRUE(start());
    std::optional<window_info> sheet;
    ASSERT_TRUE(wait_until([&] { return (sheet = shown_sheet()).has_value(); }, 60s)) << "a quote list on the first page";

    // A Shanghai stock that trades today with no ex-rights day in the half year the run covers:
    // its prices in training are the server's own, whatever the chart's adjustment.
    const auto universe = quote_server::universe_of(desktop_market_data());
    const qen::xdate served = market_day();
    const qen::xdate half_year_back = quote_server::trading_days_before(served, 130).front();
    std::optional<symbol_info> stock;
    for (auto s = universe->securities.rbegin(); s != universe->securities.rend() && !stock; ++s) {
        if (s->kind != quote_server::security_kind::a_share || s->market != 2 || s->suspended) continue;
        const auto events = quote_server::ex_rights_events(desktop_market_data().seed, *s);
        if (std::none_of(events.begin(), events.end(), [&](const auto& e) { return !(e.day < half_year_back) && !(served < e.day); }))
            stock = symbol_info{s->market, s->code};
    }
    ASSERT_TRUE(stock.has_value());
    const std::optional<std::vector<server_witness::day_bar>> bars = witness().day_bars(*stock);
    ASSERT_TRUE(bars.has_value() && bars->size() > 100) << "the server's day bars of " << stock->code;

    ASSERT_TRUE(open_by_code(*sheet, stock->code));
    EXPECT_TRUE(wait_until([&] {
        for (const window_info& c : children(main->handle))
            if (c.visible && c.width > 200 && shown_day(c) > 0) return true;
        return false;
    }, 120s)) << "the K-line of " << stock->code << " with its bars";

    ASSERT_TRUE(open_band_menu_with("多指标评测")) << "the band's 训练评测 menu";
    ASSERT_TRUE(choose_menu_item("K线训练"));
    std::optional<window_info> view;
    ASSERT_TRUE(wait_until([&] { return (view = training_view()).has_value(); }, 60s)) << "the training page";
    // The first click may come before the page has laid its panel out: clicked again until the
    // set-up opens.
    std::optional<window_info> setup;
    ASSERT_TRUE(wait_until([&] {
        if (!shown_window("训练任务")) click_panel(*view, kStart);
        return (setup = wait_for_window("训练任务", 5s)).has_value();
    }, 60s)) << "开始训练 opens the set-up; shown: " << shown_captions();
    press(*setup, kCurrentSymbol);
    press(*setup, kFromDate);
    const double capital = std::strtod(text_of(setup->handle, kCapital).value_or("").c_str(), nullptr) * 10000;
    ASSERT_GT(capital, 0) << "the set-up names the capital (in 万)";
    keep_screen("training-setup");
    press(*setup, kOk);
    ASSERT_TRUE(wait_until([&] { return !shown_window("训练任务"); }, 30s)) << "确定 starts the run";

    // The run starts on the first server day at or after a hundred days back, by the program's
    // clock, and shows it as its newest bar.
    uint32_t first = 0;
    ASSERT_TRUE(wait_until([&] { return (first = shown_day(*view)) > 0; }, 60s)) << "the run shows its first bar";
    size_t at = 0;
    while (at < bars->size() && (*bars)[at].day < first) ++at;
    ASSERT_LT(at + kDaysBeforeBuy + kDaysHeld, bars->size());
    ASSERT_EQ((*bars)[at].day, first) << "the run starts on one of the server's days";
    const std::map<std::string, std::string> before = panel_cells(*view);
    EXPECT_NE(before.find("总资产"), before.end()) << "the panel shows the account";

    // Some bars on, a purchase of half the account at the bar's close.
    click_panel(*view, kNextDay);  // the chart takes the keys from here on
    ++at;
    ASSERT_TRUE(wait_until([&] { return shown_day(*view) == (*bars)[at].day; }, 60s)) << "下一天 shows the next bar";
    at += kDaysBeforeBuy;
    ASSERT_TRUE(step_to(*view, kDaysBeforeBuy, (*bars)[at].day)) << "Ctrl+Right steps a bar a key; shown " << shown_day(*view);
    const server_witness::day_bar bought_on = (*bars)[at];
    const std::string bought = order(*view, kBuy, "委托买入", kHalf);
    ASSERT_FALSE(bought.empty());

    // Held some bars, then all of it sold.
    at += kDaysHeld;
    ASSERT_TRUE(step_to(*view, kDaysHeld, (*bars)[at].day)) << "shown " << shown_day(*view);
    const server_witness::day_bar sold_on = (*bars)[at];
    const std::string sold = order(*view, kSell, "委托卖出", kWhole);
    EXPECT_EQ(sold, bought) << "全仓 sells what was bought";

    // On to the end: a key more than the bars left, and the program says the data are all shown.
    x.run({"xdotool", "key", "--repeat", std::to_string(bars->size() - at + 1), "--delay", "60", "ctrl+Right"});
    ASSERT_TRUE(wait_until([&] { return shown_named(kMainCaption) == 2; }, 120s)) << "训练数据已全部显示 is said";
    EXPECT_GE(shown_day(*view), bars->back().day) << "the run shows the server's last day bar";
    x.key("Return");
    ASSERT_TRUE(wait_until([&] { return shown_named(kMainCaption) == 1; }, 30s)) << "Enter closes the message";
    keep_screen("training-run");

    // The fills, each on its day at that day's close on the server.
    click_panel(*view, kDetail);
    const std::optional<window_info> detail = wait_for_window("交易明细", 30s);
    ASSERT_TRUE(detail.has_value()) << "交易明细 opens; shown: " << shown_captions();
    const std::optional<window_info> list = child(detail->handle, kFills);
    ASSERT_TRUE(list.has_value());
    std::vector<std::vector<std::string>> fills;
    ASSERT_TRUE(wait_until([&] {
        fills.clear();
        for (const std::string& row : rows(list->handle)) fills.push_back(split(row, '\t'));
        return fills.size() >= 2;
    }, 30s)) << "交易明细 lists the fills";
    keep_screen("training-fills");
    ASSERT_EQ(fills.size(), 2u);
    // 序号, 成交日期, 成交时间, 证券代码, 证券名称, 买卖标志, 成交价格, 成交数量, 成交金额, 税费
    struct expected_fill {
        const server_witness::day_bar& bar;
        const char* side;
        const std::string& quantity;
    };
    const expected_fill expected[] = {{bought_on, "买入", bought}, {sold_on, "卖出", sold}};
    double balance = capital;
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<std::string>& fill = fills[i];
        ASSERT_EQ(fill.size(), 10u) << ::testing::PrintToString(fill);
        SCOPED_TRACE(expected[i].side);
        EXPECT_EQ(fill[1], std::to_string(expected[i].bar.day));
        EXPECT_EQ(fill[5], expected[i].side);
        EXPECT_EQ(fill[6], price_text(expected[i].bar.close));
        EXPECT_EQ(fill[7], expected[i].quantity);
        const double amount = std::strtod(fill[8].c_str(), nullptr), fee = std::strtod(fill[9].c_str(), nullptr);
        EXPECT_NEAR(amount, expected[i].bar.close * std::strtod(expected[i].quantity.c_str(), nullptr), 0.006);
        EXPECT_GE(fee, 0);
        balance += (i == 0 ? -amount : amount) - fee;
    }
    press(*detail, kClose);
    ASSERT_TRUE(wait_until([&] { return !shown_window("交易明细"); }, 30s));

    // Nothing held at the end: the account is its cash, the capital plus the trades' balance, to
    // the digits the panel shows (in 万).
    auto shows = [](const std::string& text, double value) {
        const std::optional<double> shown = shown_number(text);
        return shown && std::abs(*shown - value) <= shown_precision(text) + 0.006;
    };
    std::map<std::string, std::string> after;
    EXPECT_TRUE(wait_until([&] {
        after = panel_cells(*view);
        return shows(after["总资产"], balance) && shows(after["账户盈亏"], balance - capital);
    }, 30s)) << "总资产 " << after["总资产"] << " and 账户盈亏 " << after["账户盈亏"] << ", the trades leave "
             << price_text(balance);
}

}  // namespace training_run_journey
