// The market-data server goes away in the middle of a trader's day and comes back on its port:
// the info bar says the program is offline, then 连接正常 again once it reconnected by itself;
// the restarted server is asked for the symbols of the list on screen, and the list goes on
// following its pushes. The server runs in the journey's process: stopped and made again on
// its port, it is a server that went away and came back as the program sees it.
#include "tests/app/journeys/desktop/trading_desktop.h"

#include <set>

namespace {

using namespace desktop;
using namespace std::chrono_literals;

// The server's day is in session, at 10:00 of the day it serves and running on, so that its
// pushes move the prices whatever day and hour the journey runs.
class ServerRestartJourney : public trading_desktop_session {
protected:

    // The info bar, the one view of the main window that tells the connection's state.
    std::optional<window_info> info_bar() const
    {
        for (const window_info& c : children(main->handle)) {
            const std::vector<std::string> said = rows(c.handle);
            if (said.size() == 1 && (said[0] == kOnline || said[0] == kOffline)) return c;
        }
        return std::nullopt;
    }

    std::string connection_state(const window_info& bar) const
    {
        const std::vector<std::string> said = rows(bar.handle);
        return said.empty() ? "(no answer)" : said[0];
    }

    // The codes of the rows on screen (the list's 代码 column).
    std::set<std::string> shown_codes(const window_info& sheet) const
    {
        size_t column = 0;
        const std::vector<header_cell> cells = header(sheet.handle);
        while (column < cells.size() && cells[column].text != "代码") ++column;
        std::set<std::string> codes;
        for (const std::string& row : rows(sheet.handle)) {
            const std::vector<std::string> f = split(row, '\t');
            if (column < f.size() && !f[column].empty()) codes.insert(f[column]);
        }
        return codes;
    }

    // Whether the rows on screen change within the bound while the server pushes.
    bool list_moves(const window_info& sheet) const
    {
        const std::vector<std::string> before = rows(sheet.handle);
        return !before.empty() && wait_until([&] { return rows(sheet.handle) != before; }, 60s);
    }

    // The server stopped, then a new one started on the same port over the same files.
    void restart_server()
    {
        quote_server::server_options options;
        options.port = server->port();
        options.data_folder = server_tree.path();
        options.log_folder = server_tree / "Log";
        options.data = desktop_market_data();
        server->stop();
        server.reset();
        stopped();
        server = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(server->start()) << "the server starts again on port " << options.port;
    }
    // What the journey checks while no server runs.
    std::function<void()> stopped = [] {};

    static constexpr const char* kOnline = "连接正常";
    static constexpr const char* kOffline = "脱机运行";
};

TEST_F(ServerRestartJourney, TheProgramSaysItIsOfflineThenReconnectsAndTheListFollowsThePushesAgain)
{
    ASSERT_TRUE(start());
    std::optional<window_info> sheet;
    ASSERT_TRUE(wait_until([&] { return (sheet = shown_sheet()).has_value(); }, 60s)) << "a quote list on the first page";
    std::optional<window_info> bar;
    ASSERT_TRUE(wait_until([&] { return (bar = info_bar()).has_value(); }, 60s)) << "the info bar tells the connection";
    EXPECT_TRUE(wait_until([&] { return connection_state(*bar) == kOnline; }, 60s)) << connection_state(*bar);
    ASSERT_TRUE(list_moves(*sheet)) << "the list follows the server's pushes";
    const std::set<std::string> codes = shown_codes(*sheet);
    ASSERT_FALSE(codes.empty());

    stopped = [&] {
        EXPECT_TRUE(wait_until([&] { return connection_state(*bar) == kOffline; }, 60s))
            << "with the server gone the bar says " << connection_state(*bar);
    };
    ASSERT_NO_FATAL_FAILURE(restart_server());

    EXPECT_TRUE(wait_until([&] { return connection_state(*bar) == kOnline; }, 180s))
        << "after the server came back the bar says " << connection_state(*bar);
    // The program asks the new server for the rows it shows, or their prices would stand still.
    std::set<std::string> registered;
    EXPECT_TRUE(wait_until([&] {
        registered.clear();
        for (uint32_t connection : server->connections(quote_server::role::quote))
            for (const symbol_info& s : server->registered_symbols(connection)) registered.insert(s.code);
        return std::includes(registered.begin(), registered.end(), codes.begin(), codes.end());
    }, 120s)) << "the restarted server was asked for the " << codes.size() << " symbols on screen (" << registered.size()
              << " registered)";
    EXPECT_TRUE(shown_sheet().has_value()) << "the list stays on screen";
    EXPECT_TRUE(list_moves(*sheet)) << "the list follows the restarted server's pushes";
}

}  // namespace
