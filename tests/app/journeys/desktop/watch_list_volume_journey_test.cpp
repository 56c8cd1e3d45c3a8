// A stock and the Shanghai composite index on a trader's 自选股, put there by right-clicks on
// the 沪深A股 and 沪深指数 lists through the window system, while the market trades: the 总量 and
// 金额 the list shows for each are the server's own for the day, as the market trades on, after
// the connection is lost and made again, and after the server stops and starts again (it
// replays its day to the same moment).
#include "tests/app/journeys/desktop/shown_quote_list.h"
#include "tests/app/journeys/desktop/trading_session.h"

#include <algorithm>
#include <map>

// A named namespace: the journeys' files share unity batches.
namespace watch_list_volume_journey {

using namespace desktop;
using namespace std::chrono_literals;

constexpr uint16_t kVolume = 211, kAmount = 214;
// Volumes show in lots of a hundred shares.
constexpr double kSharesPerLot = 100;

class WatchListVolumeJourney : public trading_session {
protected:
    // The row of the code among the rows on screen; -1 when none shows it.
    int row_of(const std::string& code) const
    {
        const std::vector<std::string> codes = list.cells("代码");
        const auto found = std::find(codes.begin(), codes.end(), code);
        return found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
    }

    // The row of the code right-clicked and 添加自选股 chosen from its menu.
    void add_to_watch_list(const std::string& code)
    {
        int row = -1;
        ASSERT_TRUE(wait_until([&] { return (row = row_of(code)) >= 0; }, 60s)) << code << " is listed";
        ASSERT_TRUE(list.add_to_watch_list(row)) << code << "'s row";
    }

    // Whether the row of the symbol shows the server's 总量 and 金额; what differs goes to `why`,
    // the server's volume in lots to `lots`.
    bool shows_servers_day(const symbol_info& symbol, std::string& why, double& lots)
    {
        const int row = row_of(symbol.code);
        const std::vector<std::string> volumes = list.cells("总量"), amounts = list.cells("金额");
        if (row < 0 || static_cast<size_t>(row) >= volumes.size() || static_cast<size_t>(row) >= amounts.size()) {
            why = symbol.code + " is not on screen";
            return false;
        }
        const auto served = witness().items({symbol}, {kVolume, kAmount});
        if (!served.contains(symbol)) {
            why = "the server did not answer for " + symbol.code;
            return false;
        }
        lots = served.at(symbol)[0] / kSharesPerLot;
        const double amount = served.at(symbol)[1];
        const std::string& volume_text = volumes[static_cast<size_t>(row)];
        const std::string& amount_text = amounts[static_cast<size_t>(row)];
        std::ostringstream said;
        said << symbol.code << " shows 总量 " << volume_text << ", 金额 " << amount_text << "; the server " << lots << " lots, "
             << amount;
        why = said.str();
        return std::abs(shown_number(volume_text).value_or(std::nan("")) - lots) <= shown_precision(volume_text) &&
               std::abs(shown_number(amount_text).value_or(std::nan("")) - amount) <= shown_precision(amount_text);
    }

    // While the journey waits for the program to follow, the market trades on a few seconds at a
    // time, as a market does between a jump of the clock and the next look: each check compares
    // with the server's values of that moment, and a volume counted twice stays above them
    // however long it trades. A check after the first holds only once the server's volume went
    // past the one checked before: the server answers as of the pushes its subscribers were
    // sent, so right after a jump of the clock it may still stand where the program stands.
    void expect_servers_day(const std::string& when)
    {
        for (const symbol_info& symbol : {stock, index}) {
            std::string why;
            double lots = 0;
            const double before = checked_lots[symbol.code];
            auto next_trade = std::chrono::steady_clock::now() + 10s;
            EXPECT_TRUE(wait_until([&] {
                if (shows_servers_day(symbol, why, lots) && lots > before) return true;
                if (std::chrono::steady_clock::now() > next_trade) {
                    clock.advance(3s);
                    next_trade = std::chrono::steady_clock::now() + 10s;
                }
                return false;
            }, 120s)) << when << ": " << why << " (" << before << " lots at the check before)";
            checked_lots[symbol.code] = lots;
        }
    }

    shown_quote_list list{*this};
    symbol_info stock;
    const symbol_info index{2, "000001"};  // 上证指数
    std::map<std::string, double> checked_lots;  // the server's volume at the last check, by code
};

TEST_F(WatchListVolumeJourney, AStocksAndAnIndexsVolumeAndAmountAreTheServersThroughAReconnectAndAServerRestart)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(wait_until([&] { return list.sheet() && list.rows().size() > 10; }, 60s)) << "沪深A股 lists its stocks";
    ASSERT_TRUE(list.measure_rows());
    // The list's first stock; Shanghai's A shares are the codes from 6 on, Shenzhen's the others.
    const std::string first = list.cells("代码").at(0);
    stock = {static_cast<uint8_t>(first.starts_with("6") ? 2 : 1), first};
    ASSERT_NO_FATAL_FAILURE(add_to_watch_list(stock.code));
    ASSERT_TRUE(open_band_menu_with("沪深指数")) << "the band's 市场分类 menu";
    ASSERT_TRUE(choose_menu_item("沪深指数"));
    ASSERT_NO_FATAL_FAILURE(add_to_watch_list(index.code));
    ASSERT_TRUE(open_band_menu_with("自选股")) << "the band's 版面 menu";
    ASSERT_TRUE(choose_menu_item("自选股"));
    ASSERT_TRUE(wait_until([&] { return row_of(stock.code) >= 0 && row_of(index.code) >= 0; }, 60s))
        << "自选股 lists " << stock.code << " and the index; it lists " << ::testing::PrintToString(list.cells("代码"));
    expect_servers_day("at ten");
    keep_screen("watch-list-volume-at-ten");

    clock.advance(5min);
    expect_servers_day("after five minutes of trading");

    // The connection is lost while the market trades; the program makes it again by itself.
    server->drop_connections(quote_server::role::quote);
    clock.advance(2min);
    expect_servers_day("after a reconnect");

    // The server stops, and starts again two minutes of its clock later.
    stop_server();
    clock.advance(2min);
    ASSERT_TRUE(start_server_again());
    expect_servers_day("after a server restart");
    keep_screen("watch-list-volume-after-restart");
}

}  // namespace watch_list_volume_journey
