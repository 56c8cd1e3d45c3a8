// The 沪深A股 list of the full market sorted as a trader sorts it, by mouse and keyboard through
// the window system, while the market trades: a click on the header of 涨幅% puts the whole list
// in the order of its values from the first page on, PageDown continues that order and PageUp
// comes back to its top, each row checked against the server's own values of every A share.
// Then a row of the sorted list is right-clicked, the market moves the rows under the open menu,
// and 添加自选股 adds the stock that was clicked, not the one that moved under the cursor.
#include "tests/app/journeys/desktop/shown_quote_list.h"
#include "tests/app/journeys/desktop/trading_session.h"
#include "tools/quote-server/universe/security_universe.h"

#include <algorithm>
#include <map>
#include <set>

// A named namespace: the journeys' files share unity batches.
namespace quote_sort_journey {

using namespace desktop;
using namespace std::chrono_literals;

// The sections the 沪深A股 list is made of: Shenzhen's main board, its former small caps and
// its growth board; Shanghai's main board and its science board.
const std::set<uint16_t> kASharesSections = {258, 261, 272, 514, 527};
constexpr uint16_t kChangePercent = 202;
// A change shows two decimals; the program computes it from the price in single precision.
constexpr double kChangeTolerance = 0.0051;

class QuoteSortJourney : public trading_session {
protected:
    std::vector<symbol_info> a_shares() const
    {
        std::vector<symbol_info> out;
        for (const auto& s : quote_server::universe_of(desktop_market_data())->securities)
            if (kASharesSections.contains(s.section)) out.push_back({s.market, s.code});
        return out;
    }

    // The server's 涨幅% of every A share by code, and the values in descending order.
    void read_server_changes()
    {
        server_change.clear();
        for (const auto& [symbol, values] : witness().items(a_shares(), {kChangePercent}))
            if (!std::isnan(values[0])) server_change[symbol.code] = values[0];
        descending.clear();
        for (const auto& [code, value] : server_change) descending.push_back(value);
        std::sort(descending.rbegin(), descending.rend());
    }

    // Where the rows on screen stand in the whole list's descending order: the place of the top
    // row when every row shows its stock's value as the server has it and the values follow the
    // order from there; none when they do not.
    std::optional<size_t> place_in_order(std::string* why = nullptr) const
    {
        const std::vector<std::string> codes = list.cells("代码"), changes = list.cells("涨幅%");
        if (codes.empty() || codes.size() != changes.size()) return std::nullopt;
        std::ostringstream shown;
        for (size_t i = 0; i < codes.size(); ++i) {
            const auto served = server_change.find(codes[i]);
            shown << codes[i] << " " << changes[i] << " (server " << (served == server_change.end() ? NAN : served->second) << ") ";
            if (served == server_change.end() || !(std::abs(shown_number(changes[i]).value_or(std::nan("")) - served->second) <= kChangeTolerance)) {
                if (why) *why = "row " + std::to_string(i) + " is not its stock's value: " + shown.str();
                return std::nullopt;
            }
        }
        for (size_t from = 0; from + codes.size() <= descending.size(); ++from) {
            bool follows = true;
            for (size_t i = 0; i < codes.size() && follows; ++i)
                follows = std::abs(shown_number(changes[i]).value_or(std::nan("")) - descending[from + i]) <= kChangeTolerance;
            if (follows) return from;
        }
        if (why) *why = "the rows do not follow the whole list's order: " + shown.str();
        return std::nullopt;
    }

    // Waits for the rows on screen to stand at `place` of the whole order; the failure says why.
    ::testing::AssertionResult rows_stand_at(size_t place)
    {
        std::string why;
        std::optional<size_t> at;
        if (wait_until([&] { return (at = place_in_order(&why)) == place; }, 120s)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the rows stand at " << (at ? std::to_string(*at) : "no place") << " of "
                                             << descending.size() << ", not " << place << "; " << why;
    }

    shown_quote_list list{*this};
    std::map<std::string, double> server_change;
    std::vector<double> descending;
};

TEST_F(QuoteSortJourney, ASortOrdersTheWholeListAcrossPagesAndARowMenuActsOnTheStockClicked)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(wait_until([&] { return list.sheet() && list.column("涨幅%") >= 0 && list.rows().size() > 10; }, 60s))
        << "沪深A股 lists its stocks on the first page";
    ASSERT_TRUE(list.measure_rows());
    read_server_changes();
    ASSERT_GT(server_change.size(), 4000u) << "the server's 涨幅% of the A shares";

    const auto change_header = list.header_cell("涨幅%");
    ASSERT_TRUE(change_header.has_value());
    x.click(change_header->x + change_header->width / 2, change_header->y + change_header->height / 2);
    ASSERT_TRUE(rows_stand_at(0)) << "the first click sorts the whole list from its largest 涨幅% down";
    const size_t per_page = list.rows().size();
    keep_screen("quote-sort-first-page");

    x.key("Next");
    EXPECT_TRUE(rows_stand_at(per_page)) << "PageDown shows the rows that follow the first page's";
    x.key("Prior");
    ASSERT_TRUE(rows_stand_at(0)) << "PageUp is back at the top of the order";

    // A row right-clicked; the market trades while the menu is open, and the live sort moves
    // other stocks into that row. The first pages hold stocks sealed at their limits, ties that
    // keep their places for many minutes: the row is taken further down, on the first page where
    // most rows have a 涨幅% of their own.
    const auto trading_freely = [](const std::vector<std::string>& changes) {
        size_t own = 0;
        for (size_t row = 0; row < changes.size(); ++row)
            own += (row == 0 || changes[row] != changes[row - 1]) && (row + 1 == changes.size() || changes[row] != changes[row + 1]);
        return 2 * own > changes.size();
    };
    for (size_t page = 1; page <= 20 && !trading_freely(list.cells("涨幅%")); ++page) {
        x.key("Next");
        ASSERT_TRUE(rows_stand_at(page * per_page)) << "page " << page << " of the order";
    }
    ASSERT_TRUE(trading_freely(list.cells("涨幅%"))) << "a page of stocks that trade freely within the first 20";
    // Of that page, the row whose 涨幅% is nearest to a neighbour's: it moves the soonest.
    const std::vector<std::string> shown_changes = list.cells("涨幅%");
    size_t kRow = shown_changes.size();
    double nearest = INFINITY;
    for (size_t row = 2; row + 1 < shown_changes.size(); ++row) {
        const double above = shown_number(shown_changes[row - 1]).value_or(NAN), here = shown_number(shown_changes[row]).value_or(NAN),
                     below = shown_number(shown_changes[row + 1]).value_or(NAN);
        const double gap = std::min(above - here, here - below);
        if (gap > 0 && gap < nearest) nearest = gap, kRow = row;
    }
    ASSERT_LT(kRow + 1, shown_changes.size()) << "a row of that page whose 涨幅% is its own";
    const std::string clicked = list.cells("代码").at(kRow);
    const auto point = list.row_point(static_cast<int>(kRow));
    ASSERT_TRUE(point.has_value());
    x.click(point->first, point->second, 3);
    ASSERT_TRUE(wait_until([&] { return !shown_menu().empty(); }, 30s)) << "the right-click opens the row's menu";
    std::string under_cursor = clicked;
    const auto moved = [&] {
        const std::vector<std::string> codes = list.cells("代码");
        if (codes.size() > kRow) under_cursor = codes[kRow];
        return under_cursor != clicked;
    };
    // The market goes on a minute at a time, a minute every two seconds at most (a slow
    // machine sees more of the market move at once), then the last minutes' pushes are waited for.
    for (int minute = 0; minute < 30 && !moved(); ++minute) {
        clock.advance(60s);
        wait_until(moved, 2s);
    }
    ASSERT_TRUE(wait_until(moved, 60s)) << "the rows moved under the open menu as the market traded";
    keep_screen("quote-sort-menu-over-moved-rows");
    ASSERT_TRUE(list.choose_from_row_menu_and_confirm("添加自选股"));

    ASSERT_TRUE(open_band_menu_with("自选股")) << "the band's 版面 menu";
    ASSERT_TRUE(choose_menu_item("自选股"));
    std::vector<std::string> watched;
    EXPECT_TRUE(wait_until([&] {
        watched = list.cells("代码");
        return std::find(watched.begin(), watched.end(), clicked) != watched.end();
    }, 60s)) << "自选股 holds " << clicked << ", the stock right-clicked; it lists " << ::testing::PrintToString(watched);
    EXPECT_EQ(std::find(watched.begin(), watched.end(), under_cursor), watched.end())
        << under_cursor << " moved under the cursor and was not chosen";
    keep_screen("quote-sort-watch-list");
}

}  // namespace quote_sort_journey
