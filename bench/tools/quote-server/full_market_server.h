// The loopback server of the server's benchmarks as its program starts it by default, over a
// scratch folder of its own.
#pragma once

#include <filesystem>
#include <string>

#include "bench/support/bench_run.h"
#include "tools/quote-server/quote_server.h"

namespace bench_client {

// The server as its program starts it by default: the full market, each history from its
// listing day (a smoke run serves the small market at its smallest, 50 stocks of a few weeks:
// every benchmark starts a server of its own, and each start writes the whole market).
inline quote_server::server_options full_market(const std::string& folder)
{
    quote_server::server_options options;
    options.data_folder = folder;
    options.push_interval_ms = 0;
    options.data.market2_stocks = true;
    options.data.histories_on_demand = true;
    if (bench_support::smoke_run()) {
        options.data.scale = quote_server::market_scale::small;
        options.data.stock_symbols = 50;
        options.data.day_history_days = 40;
        options.data.minute_history_days = 1;
        return options;
    }
    options.data.scale = quote_server::market_scale::full;
    options.data.histories_from_listing = true;
    options.data.minute_history_days = 20;
    return options;
}

// A folder under the system's temporary folder, emptied before and removed after.
class scratch_folder {
public:
    explicit scratch_folder(const char* name)
        : m_path((std::filesystem::temp_directory_path() / name).string())
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ~scratch_folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace bench_client
