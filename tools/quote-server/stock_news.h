// A stock's own news of a day. Most days bring none and a stock swings by its usual amount; on a
// few it jumps by several times that, and such jumps take it to its daily limit, where it most
// often stays. Jumps up come more often than jumps down, and both follow the day of their
// market: on a strong day many stocks jump up and few down, on a weak day the other way round,
// as a real market's limit moves crowd on its strong and weak days. The history's day bars and
// today's course draw the news the same way, so that today has as many stocks at their limits
// as the days before it had.
#pragma once

#include <algorithm>
#include <cmath>

#include "tools/quote-server/seeded_random.h"

namespace quote_server {

// The chances of a stock's jump up and down on a day.
struct news_odds {
    double up = 0, down = 0;
};

// The odds on a day its market moves `market_sds` of its usual day's standard deviations.
inline news_odds news_odds_on(double market_sds)
{
    // About a third of the jumps reach the limit: an ordinary day sees some 1 % of the stocks
    // close at their up limit and half as many at their down limit, a day a standard deviation
    // up twice as many at the top and a third at the bottom, a day as far down the other way.
    constexpr double up = 0.033, down = 0.013, up_lean = 0.8, down_lean = 1.0;
    const double z = std::clamp(market_sds, -2.0, 2.0);
    return {up * std::exp(up_lean * z), down * std::exp(-down_lean * z)};
}

struct news_jump {
    double size = 0;     // a share of the day before's close; 0: no news
    double at_open = 0;  // the share of it the open already shows
    double arrived = 0;  // the share of the session by which the rest has come
};

// A jump is a few times a stock's usual swing, more now and then: an exponential tail over a floor.
// A fall is half the price at the most: a limit holds a stock long before, and on a new listing's
// first days, which have none, the exchange halts its trading on the way down. The tail of a
// listing's wider swing would now and then draw a fall of more than its whole price, which takes
// it to one tick, where a day's move of a few per cent rounds away: it would stay there for good.
namespace news_size {
constexpr double least = 1.5, tail = 3.2, deepest_fall = 0.5;
}

// What the news of a day adds on average to the move of a stock whose own moves have the
// standard deviation `noise`. The walks take it off every day: jumps up outnumber jumps down,
// and without it every stock would drift up over the decades of its history.
inline double expected_news(double noise, const news_odds& odds)
{
    return (odds.up - odds.down) * noise * (news_size::least + news_size::tail);
}

// The news of a stock whose own moves have the standard deviation `noise`: one draw on a day
// without news, four on a day with.
inline news_jump draw_news(seeded_random& random, double noise, const news_odds& odds)
{
    using namespace news_size;
    news_jump news;
    const double u = random.unit();
    if (u >= odds.up && u < 1 - odds.down)
        return news;
    const double size = noise * (least - tail * std::log(1 - random.unit()));
    news.size = u < odds.up ? size : -std::min(size, deepest_fall);
    // A quarter of the news is out before the open, which gaps by all of it; the rest comes on
    // during the day, mostly in its first hours.
    const double open = random.unit();
    news.at_open = open < 0.25 ? 1 : open * 0.6;
    const double arrival = random.unit();
    news.arrived = arrival * arrival;
    return news;
}

}  // namespace quote_server
