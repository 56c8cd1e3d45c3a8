// The full market of one seed on a fixed Friday, with a year of every history, as the tests of the
// market's day (turnover, limit moves) read it.
#pragma once

#include "tools/quote-server/market_data_generator.h"

namespace quote_server_test {

inline quote_server::data_options full_market_year()
{
    quote_server::data_options options;
    options.seed = 7;
    options.scale = quote_server::market_scale::full;
    options.today = qen::xdate(2026, 12, 18);
    // A year of every history: the listings of the year have their first days in it.
    options.day_history_days = 250;
    return options;
}

}  // namespace quote_server_test
