#include "tools/quote-server/order_book.h"

#include <bit>
#include <cmath>

#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/seeded_random.h"

namespace quote_server {

book_quotes book_before(uint64_t seed, const trade& next, double tick, double trade_volume)
{
    // Drawn from the trade itself rather than from a name: the rankings read the book of every
    // symbol of the market at once, and a trade's time, price and volume already differ from
    // symbol to symbol and from trade to trade.
    const uint64_t mixed = std::bit_cast<uint64_t>(next.price) * 0x9E3779B97F4A7C15ULL ^
                           std::bit_cast<uint64_t>(next.volume) ^ static_cast<uint64_t>(next.time.seconds()) << 40;
    seeded_random random(seed ^ mixed);
    book_quotes book;
    book.bid = next.buy ? next.price - tick : next.price;
    book.ask = next.buy ? next.price : next.price + tick;
    const double met = next.volume + std::floor(trade_volume * random.between(0, 2) / 100) * 100;
    const double other = whole_lots(trade_volume * random.between(0.2, 3));
    book.bid_lots = next.buy ? other : met;
    book.ask_lots = next.buy ? met : other;
    book.bid_lots_next = whole_lots(trade_volume * random.between(0.5, 4));
    book.ask_lots_next = whole_lots(trade_volume * random.between(0.5, 4));
    return book;
}

std::optional<book_quotes> book_after(uint64_t seed, const trade& last, const std::optional<trade>& next,
                                      bool ends_continuous, double tick, double trade_volume)
{
    if (next)
        return book_before(seed, *next, tick, trade_volume);
    if (!ends_continuous)
        return std::nullopt;
    return book_before(seed, last, tick, trade_volume);
}

}  // namespace quote_server
