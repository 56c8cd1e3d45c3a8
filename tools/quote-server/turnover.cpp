#include "tools/quote-server/turnover.h"

#include <algorithm>
#include <string>

#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

struct level_range {
    double low, high;
};

// A stock's usual turnover by its board and size: the growth boards and the small companies
// trade a few per cent of their float a day, the middle ones one to two, the great main-board
// companies, most of whose shares sit with long holders, under one, and the giants of tens of
// billions of shares (the banks, the oil companies) a third to most of one: the index funds and
// the large holders trade them every day, and at a tenth or two the indexes of the largest
// companies traded half of what real ones do. The ranges lie a little below those figures: a
// day's move and the market's mood add some tenth on average. Drawn towards the top of those
// figures, the Shanghai market, which lists most of the largest floats, traded twice an
// ordinary real day's amount.
level_range stock_range(double total_shares, double limit)
{
    if (limit > 0.15 || total_shares < 1e9)
        return {0.012, 0.035};
    if (total_shares < 5e9)
        return {0.007, 0.018};
    if (total_shares < 2e10)
        return {0.004, 0.012};
    return {0.003, 0.008};
}

level_range range_of(const listed_security* listing, double total_shares, double limit)
{
    if (!listing)
        return stock_range(total_shares, limit);
    switch (listing->kind) {
    case security_kind::a_share: return stock_range(listing->total_shares, listing->limit);
    case security_kind::b_share: return {0.001, 0.006};
    case security_kind::etf: return {0.01, 0.06};
    case security_kind::lof: return {0.002, 0.015};
    case security_kind::convertible_bond: return {0.03, 0.2};
    case security_kind::reit: return {0.003, 0.02};
    case security_kind::index:
    case security_kind::block_index: return {0, 0};
    }
    return {0, 0};
}

}  // namespace

turnover_terms turnover_of(uint64_t seed, const symbol_info& symbol, const listed_security* listing,
                           double total_shares, double limit)
{
    const level_range range = range_of(listing, total_shares, limit);
    turnover_terms terms;
    if (range.high <= 0)
        return terms;
    seeded_random random(seed, "turnover" + std::to_string(symbol.market) + symbol.code);
    terms.level = random.between(range.low, range.high);
    // A new share's first day trades most of its small float; a fund or a bond lists quietly.
    const double first = random.between(0.3, 0.8);
    terms.first_day = !listing || listing->kind == security_kind::a_share ? first : terms.level;
    return terms;
}

bool trades_its_float(uint8_t market) { return market == 1 || market == 2 || market == 0x0A; }

std::vector<double> market_moods(uint64_t seed, uint8_t market, size_t days)
{
    // An autoregression: each day keeps 96 % of the day before's swing and draws a little more;
    // it stays within a half and one and three quarters of the usual activity.
    constexpr double kept = 0.96, day_sd = 0.05, lowest = -0.5, highest = 0.75;
    seeded_random random(seed, "market mood" + std::to_string(market));
    std::vector<double> moods;
    moods.reserve(days);
    double swing = 0;
    for (size_t d = 0; d < days; ++d) {
        swing = std::clamp(swing * kept + random.centred(day_sd), lowest, highest);
        moods.push_back(1 + swing);
    }
    return moods;
}

}  // namespace quote_server
