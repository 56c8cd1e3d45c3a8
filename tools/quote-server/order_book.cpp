#include "tools/quote-server/order_book.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

// Buyers or sellers keep the upper hand at a symbol for a while, as they do at a real one: the
// lots waiting on its two sides lean one way by a share drawn for every quarter hour, moving
// evenly from one quarter's share to the next. Without it each trade's book was drawn afresh and
// a symbol's order ratio half a minute after a ranking had nothing to do with the one it was
// ranked by.
double lean_at(uint64_t book_seed, int64_t seconds)
{
    constexpr int64_t quarter = 15 * 60;
    const int64_t at = seconds / quarter;
    const double into = static_cast<double>(seconds % quarter) / quarter;
    auto drawn = [&](int64_t q) {
        return seeded_random(book_seed ^ static_cast<uint64_t>(q) * 0xD1B54A32D192ED03ULL).between(-0.8, 0.8);
    };
    return drawn(at) * (1 - into) + drawn(at + 1) * into;
}

}  // namespace

book_quotes book_before(uint64_t seed, const trade& next, const trade_terms& terms)
{
    // Drawn from the trade itself rather than from a name: the rankings read the book of every
    // symbol of the market at once, and a trade's time, price and volume already differ from
    // symbol to symbol and from trade to trade.
    const uint64_t mixed = std::bit_cast<uint64_t>(next.price) * 0x9E3779B97F4A7C15ULL ^
                           std::bit_cast<uint64_t>(next.volume) ^ static_cast<uint64_t>(next.time.seconds()) << 40;
    seeded_random random(seed ^ mixed);
    // Lots of the size the symbol's trades deal. A thin symbol deals several lots at a few of the
    // slots: a book of a slot's share of its minute held a lot a side, but for the trade it stood
    // before, so the side that trade met outweighed the other whatever the lean, and the order
    // ratio turned with every trade's side between a ranking and the board that shows it.
    const double per_trade = lots_per_trade(terms) * terms.lot;
    const double lean = lean_at(terms.book_seed, next.time.seconds());
    book_quotes book;
    book.bid = next.buy ? next.price - terms.tick : next.price;
    book.ask = next.buy ? next.price : next.price + terms.tick;
    // A side holds about three trades' worth, leaned, split between its best price and the one
    // further out; the side the next trade meets holds at least that trade's volume.
    auto side = [&](bool bid, double least, double& best, double& further) {
        const double depth = per_trade * 3 * random.between(0.85, 1.15) * (bid ? 1 + lean : 1 - lean);
        best = std::max(least, whole_lots(depth * random.between(0.3, 0.6), terms.lot));
        further = whole_lots(depth - best, terms.lot);  // never less than one lot
    };
    side(true, next.buy ? terms.lot : next.volume, book.bid_lots, book.bid_lots_next);
    side(false, next.buy ? next.volume : terms.lot, book.ask_lots, book.ask_lots_next);
    // No order waits beyond the day's limits. A stock trading at its up limit has no asks and
    // the buyers queued at the limit price, many times what trades there, seal it; at its down
    // limit, the other way round.
    const double tiny = terms.tick * 1e-6;
    if (terms.band.high > 0 && (book.ask > terms.band.high + tiny || book.bid < terms.band.low - tiny)) {
        const bool up = book.ask > terms.band.high + tiny;
        const double seal = whole_lots(per_trade * random.between(40, 400), terms.lot);
        (up ? book.ask : book.bid) = 0;
        (up ? book.ask_lots : book.bid_lots) = 0;
        (up ? book.ask_lots_next : book.bid_lots_next) = 0;
        (up ? book.bid_lots : book.ask_lots) += seal;
    }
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
