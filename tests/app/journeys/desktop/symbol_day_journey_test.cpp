// A stock's day as a trader sees it after looking at other stocks for a while, by keyboard and
// mouse through the window system, while the market trades: a Shanghai stock typed into the
// keyboard wizard over 沪深A股 opens its chart, F5 its intraday chart; PageDown goes on to the
// next stocks while the market trades ten minutes; PageUp comes back to it, and its intraday
// minutes, its 分笔成交 and its 分价表 hold the whole day as the server has it, with no flat
// stretch, gap or missing trades for the time it was off screen.
#include "tests/app/journeys/desktop/shown_quote_list.h"
#include "tests/app/journeys/desktop/trading_session.h"
#include "tools/quote-server/universe/security_universe.h"

#include <map>

// A named namespace: the journeys' files share unity batches.
namespace symbol_day_journey {

using namespace desktop;
using namespace std::chrono_literals;

// Prices come to a thousandth, volumes in whole shares: what the views hold is single precision.
bool same_price(double a, double b) { return std::abs(a - b) <= 0.0015; }
bool same_volume(double a, double b) { return std::abs(a - b) <= std::max(1.0, std::abs(b) * 2e-6); }
// The intraday chart holds a stock's volumes in lots of a hundred shares.
constexpr double kSharesPerLot = 100;

class SymbolDayJourney : public trading_session {
public:
    // The rows a view of the main window holds when it shows `name` of the code: what follows
    // the view's first line; none while no view does.
    std::optional<std::vector<std::vector<std::string>>> view_rows(const std::string& name, const std::string& code) const
    {
        for (const window_info& c : children(main->handle)) {
            if (!c.visible) continue;
            const std::vector<std::string> lines = rows(c.handle);
            if (lines.empty() || lines.front() != name + "\t" + code) continue;
            std::vector<std::vector<std::string>> out;
            for (size_t i = 1; i < lines.size(); ++i) out.push_back(split(lines[i], '\t'));
            return out;
        }
        return std::nullopt;
    }
    // The code of the stock the view `name` shows; empty while none shows.
    std::string shown_code(const std::string& name) const
    {
        for (const window_info& c : children(main->handle)) {
            if (!c.visible) continue;
            const std::vector<std::string> lines = rows(c.handle);
            if (!lines.empty() && lines.front().starts_with(name + "\t")) return lines.front().substr(name.size() + 1);
        }
        return {};
    }

    // Whether the intraday chart of the stock draws the server's minutes of the day.
    bool minutes_are_servers(std::string& why)
    {
        const auto shown = view_rows("分时走势", stock.code);
        const auto served = witness().minutes(stock, market_day());
        if (!shown || !served) {
            why = !shown ? "no intraday chart of " + stock.code : "no minutes from the server";
            return false;
        }
        std::ostringstream said;
        said << shown->size() << " minutes shown, " << served->size() << " served";
        why = said.str();
        if (shown->size() != served->size() || served->empty()) return false;
        for (size_t m = 0; m < served->size(); ++m) {
            const auto& row = (*shown)[m];
            if (row.size() < 3 || !same_price(std::stod(row[1]), (*served)[m].first) ||
                !same_volume(std::stod(row[2]) * kSharesPerLot, (*served)[m].second)) {
                said << "; minute " << m << " shows " << (row.size() < 3 ? "nothing" : row[1] + " " + row[2]) << ", served "
                     << (*served)[m].first << " " << (*served)[m].second;
                why = said.str();
                return false;
            }
        }
        return true;
    }

    // Whether the tick list holds the server's newest trades of the day, one after the other.
    bool ticks_are_servers(std::string& why)
    {
        const auto shown = view_rows("分笔成交", stock.code);
        const auto served = witness().trades(stock, market_day());
        if (!shown || !served) {
            why = !shown ? "no tick list of " + stock.code : "no trades from the server";
            return false;
        }
        std::ostringstream said;
        said << shown->size() << " trades listed, " << served->size() << " served";
        why = said.str();
        if (shown->empty() || shown->size() > served->size()) return false;
        const size_t skipped = served->size() - shown->size();
        for (size_t t = 0; t < shown->size(); ++t) {
            const auto& row = (*shown)[t];
            const auto& [time, price, volume] = (*served)[skipped + t];
            if (row.size() < 3 || std::stoul(row[0]) != time || !same_price(std::stod(row[1]), price) ||
                !same_volume(std::stod(row[2]), volume)) {
                said << "; trade " << t << " lists " << (row.size() < 3 ? "nothing" : row[0] + " " + row[1] + " " + row[2])
                     << ", the server's " << time << " " << price << " " << volume;
                why = said.str();
                return false;
            }
        }
        return true;
    }

    // Whether the price table counts every trade of the day: the volume at each price is the sum
    // of the server's trades at it, and they add up to the day's volume.
    bool price_table_is_servers(std::string& why)
    {
        const auto shown = view_rows("分价表", stock.code);
        const auto served = witness().trades(stock, market_day());
        const auto day = witness().items({stock}, {211});
        if (!shown || !served || !day.contains(stock)) {
            why = !shown ? "no price table of " + stock.code : "no answer from the server";
            return false;
        }
        std::map<double, double> by_price;  // in thousandths of a yuan, as the rows show prices
        for (const auto& [time, price, volume] : *served) by_price[std::round(price * 1000)] += volume;
        double total = 0;
        std::ostringstream said;
        said << shown->size() << " prices shown, " << by_price.size() << " traded";
        bool same = shown->size() == by_price.size();
        for (const auto& row : *shown) {
            if (row.size() < 2) return false;
            const double at = std::round(std::stod(row[0]) * 1000), volume = std::stod(row[1]);
            total += volume;
            if (!by_price.contains(at) || !same_volume(volume, by_price[at])) {
                if (same) said << "; at " << row[0] << " " << row[1] << " shown, " << by_price[at] << " traded";
                same = false;
            }
        }
        said << "; the rows add up to " << total << ", the day's volume is " << day.at(stock)[0];
        why = said.str();
        return same && same_volume(total, day.at(stock)[0]);
    }

    ::testing::AssertionResult holds(bool (SymbolDayJourney::*check)(std::string&))
    {
        std::string why;
        if (wait_until([&] { return (this->*check)(why); }, 120s)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << why;
    }

    // A Shanghai stock that trades today, far down the list: no page on screen registers it
    // while the journey looks elsewhere.
    symbol_info stock_off_the_first_page() const
    {
        std::vector<symbol_info> trading;
        for (const auto& s : quote_server::universe_of(desktop_market_data())->securities)
            if (s.kind == quote_server::security_kind::a_share && s.market == 2 && s.section == 514 && !s.suspended)
                trading.push_back({s.market, s.code});
        return trading.empty() ? symbol_info{} : trading[trading.size() / 2];
    }

    symbol_info stock;
};

TEST_F(SymbolDayJourney, AStockShownAgainAfterOthersHoldsTheWholeDaysMinutesTicksAndPriceTable)
{
    stock = stock_off_the_first_page();
    ASSERT_FALSE(stock.code.empty());
    ASSERT_TRUE(start());
    shown_quote_list list(*this);
    std::optional<window_info> sheet;
    ASSERT_TRUE(wait_until([&] { return (sheet = list.sheet()).has_value(); }, 60s)) << "a quote list on the first page";
    ASSERT_TRUE(open_by_code(*sheet, stock.code));
    ASSERT_TRUE(wait_until([&] { auto s = list.sheet(); return !s || s->handle != sheet->handle; }, 30s))
        << "the stock's chart took the list's place";
    x.key("F5");
    ASSERT_TRUE(wait_until([&] { return shown_code("分时走势") == stock.code; }, 60s))
        << "F5 shows the stock's intraday chart; it shows \"" << shown_code("分时走势") << "\"";
    EXPECT_TRUE(holds(&SymbolDayJourney::minutes_are_servers)) << "the day so far, on first sight";

    // On to the next stocks, while the market trades ten minutes.
    for (int i = 0; i < 2; ++i) {
        const std::string before = shown_code("分时走势");
        x.key("Next");
        ASSERT_TRUE(wait_until([&] { const std::string now = shown_code("分时走势"); return !now.empty() && now != before; }, 60s))
            << "PageDown shows another stock";
    }
    for (int minute = 0; minute < 10; ++minute) clock.advance(60s);
    const std::string elsewhere = shown_code("分时走势");
    keep_screen("symbol-day-another-stock");
    for (int i = 0; i < 2; ++i) {
        const std::string before = shown_code("分时走势");
        x.key("Prior");
        ASSERT_TRUE(wait_until([&] { const std::string now = shown_code("分时走势"); return !now.empty() && now != before; }, 60s))
            << "PageUp shows the stock before";
    }
    ASSERT_EQ(shown_code("分时走势"), stock.code) << "two PageUps come back from " << elsewhere;
    EXPECT_TRUE(holds(&SymbolDayJourney::minutes_are_servers)) << "shown again: every minute of the day";
    keep_screen("symbol-day-intraday-again");

    ASSERT_TRUE(open_band_menu_with("分笔成交")) << "the band's 版面 menu";
    ASSERT_TRUE(choose_menu_item("分笔成交"));
    EXPECT_TRUE(holds(&SymbolDayJourney::ticks_are_servers)) << "分笔成交 lists the newest trades with none missing";
    keep_screen("symbol-day-ticks");

    ASSERT_TRUE(open_band_menu_with("分价表")) << "the band's 版面 menu";
    ASSERT_TRUE(choose_menu_item("分价表"));
    EXPECT_TRUE(holds(&SymbolDayJourney::price_table_is_servers)) << "分价表 counts every trade of the day";
    keep_screen("symbol-day-price-table");
}

}  // namespace symbol_day_journey
