// The quotes a snapshot shows beside its latest trade: the best bid and ask, and the lots
// waiting at them and one price further out on each side. The order ratio of a quote list and
// of the ranking board is worked out from those lots, so every trading snapshot carries them.
// They are fixed by the seed and the trade they stand before, so that a push, a snapshot answer
// and a ranking at the same moment show the same book.
#pragma once

#include <cstdint>
#include <optional>

#include "tools/quote-server/day_trades.h"

namespace quote_server {

struct book_quotes {
    double bid = 0, ask = 0;
    double bid_lots = 0, ask_lots = 0;          // at the best prices
    double bid_lots_next = 0, ask_lots_next = 0;  // one tick further out
};

// The book before trade `next` of a day traded on `terms`: a buy takes the ask, a sell hits the
// bid, and the side it meets holds at least its volume; the lots are of the symbol's own size.
book_quotes book_before(uint64_t seed, const trade& next, const trade_terms& terms);

// The book a snapshot shows after trade `last`: the one the next trade meets; after the day's
// last trade of continuous trading, the one that trade left (a closed day shows its closing
// book); none after the match of a closing call auction, whose rest the auction's own items
// show.
std::optional<book_quotes> book_after(uint64_t seed, const trade& last, const std::optional<trade>& next,
                                      bool ends_continuous, const trade_terms& terms);

}  // namespace quote_server
