// The market the desktop journeys trade on: the full market as the quote-server program serves
// it (every security, histories written when first asked for, 20 days of minutes), but with day
// histories of the default length rather than from each listing day, which keeps the folder
// small. It is generated once per test run into a folder of the build tree (the ctest fixture
// that market/make_desktop_market.cpp runs) and copied from there into each journey's own
// scratch folder, so that no journey waits for a generation nor sees another one's writes.
#pragma once

#include "tools/quote-server/quote_server.h"

#include <string>

namespace desktop {

inline quote_server::data_options desktop_market_data()
{
    quote_server::data_options data;
    data.market2_stocks = true;
    data.scale = quote_server::market_scale::full;
    data.histories_on_demand = true;
    data.minute_history_days = 20;
    return data;
}

}  // namespace desktop
