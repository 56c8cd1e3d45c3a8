// How a day's volume spreads over its trading minutes: a session trades most just after the
// open, least around midday and more again towards the close. The live day's trades and the
// past days' minute bars share the one profile, so that today's minutes and yesterday's look
// alike.
#pragma once

#include <memory>
#include <vector>

#include "tools/quote-server/day_trades.h"

namespace quote_server {

// Each minute's volume against the day's mean minute of continuous trading: a minute of
// continuous trading by its place in the day (their mean is 1), the day's last minute of a
// closing call auction the match's expected volume (`closing_match` minutes), any other
// auction minute 0.
std::vector<double> minute_weights(const std::vector<trading_minute>& minutes, double closing_match);

// The same weights, made once for each list of minutes and kept: the symbols of a section share
// their minutes, and a full market's thousands of days need not each make their own.
std::shared_ptr<const std::vector<double>> shared_minute_weights(const std::vector<trading_minute>& minutes,
                                                                 double closing_match);

}  // namespace quote_server
