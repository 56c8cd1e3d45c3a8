// A trader's desktop on a market that trades: the loopback server's clock stands in the morning
// session of the day it serves and runs on from there, so that rankings, pushes and alerts move
// as on a weekday morning whatever the day and hour the journey runs. The program keeps its own
// clock; it takes the market's state and time from the server, as it does on a real day.
#pragma once

#include "tests/app/journeys/desktop/desktop_session.h"
#include "tools/quote-server/local_clock.h"

#include <memory>
#include <optional>
#include <string>

namespace desktop {

class trading_desktop_session : public desktop_session {
public:
    void SetUp() override
    {
        // The day the server serves now, the one the run's market was made for (a weekend's or
        // an early morning's journey would otherwise make the market again for another day).
        const quote_server::trading_clock_reading served = quote_server::trading_clock();
        uint16_t year = 0;
        uint8_t month = 0, day = 0;
        served.day.get_date(year, month, day);
        session_clock_ = std::make_unique<quote_server::shifted_clock>(qen::from_local(year, month, day, 10, 0, 0));
        clock_in_force_.emplace(*session_clock_);
        desktop_session::SetUp();
    }

    void TearDown() override
    {
        desktop_session::TearDown();
        clock_in_force_.reset();
    }

private:
    std::unique_ptr<quote_server::shifted_clock> session_clock_;
    std::optional<qen::scoped_clock> clock_in_force_;
};

}  // namespace desktop
