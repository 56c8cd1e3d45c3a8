#include "tools/quote-server/order_book.h"

#include <bit>
#include <cmath>

#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/seeded_random.h"

namespace quote_server {

book_quotes book_before(uint64_t seed, const trade& next, const trade_terms& terms)
{
    // Drawn from the trade itself rather than from a name: the rankings read the book of every
    // symbol of the market at once, and a trade's time, price and volume already differ from
    // symbol to symbol and from trade to trade.
    const uint64_t mixed = std::bit_cast<uint64_t>(next.price) * 0x9E3779B97F4A7C15ULL ^
                           std::bit_cast<uint64_t>(next.volume) ^ static_cast<uint64_t>(next.time.seconds()) << 40;
    seeded_random random(seed ^ mixed);
    const double per_trade = terms.minute_volume / day_trades::per_minute;
    auto lots = [&](double low, double high) { return whole_lots(per_trade * random.between(low, high), terms.lot); };
    book_quotes book;
    book.bid = next.buy ? next.price - terms.tick : next.price;
    book.ask = next.buy ? next.price : next.price + terms.tick;
    const double met = next.volume + lots(0, 2) - terms.lot;  // what the next trade leaves there
    const double other = lots(0.2, 3);
    book.bid_lots = next.buy ? other : met;
    book.ask_lots = next.buy ? met : other;
    book.bid_lots_next = lots(0.5, 4);
    book.ask_lots_next = lots(0.5, 4);
    return book;
}

std::optional<book_quotes> book_after(uint64_t seed, const trade& last, const std::optional<trade>& next,
                                      bool ends_continuous, const trade_terms& terms)
{
    if (next)
        return book_before(seed, *next, terms);
    if (!ends_continuous)
        return std::nullopt;
    return book_before(seed, last, terms);
}

}  // namespace quote_server
