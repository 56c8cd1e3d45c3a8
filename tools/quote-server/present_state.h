// What a symbol's snapshot shows at a moment of its trading day: the latest trade (an index:
// the latest step of its members), the day's open, high, low, volume and amount so far, and the
// quotes the next trade meets. The pushes send it trade by trade; an answer about many symbols
// at once reads it at the clock, so that every symbol it names is as far as the clock.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/recordset.h"
#include "base/xdate.h"
#include "tools/quote-server/order_book.h"
#include "tools/quote-server/price_rules.h"

namespace quote_server {

struct present_state {
    bool traded = false;  // the day's first trade is due; before it the price is the open
    qen::xtime time;      // of the latest trade
    double prev_close = 0, prev_settlement = 0;
    double open = 0, price = 0, high = 0, low = 0, volume = 0, amount = 0;
    double before = 0;        // the price before the latest trade: the rise speed counts from it
    double bid = 0, ask = 0;  // the quotes the next trade meets (order_book.h); 0 without a book
    // The lots waiting at the quotes and one tick further out; 0 without a book, and while an
    // auction's step stands (its own items then show its match and rest).
    double bid_lots = 0, ask_lots = 0, bid_lots_next = 0, ask_lots_next = 0;
    double volume_base = 0;   // the day before's volume, which the volume ratio compares with
    price_band band;
    // The call auctions' steps so far: the volume matched, the rest left on one side. The
    // latest step's indicative price stands as both quotes until the next trade.
    double auction_volume = 0, bids_rest = 0, asks_rest = 0;
    // A futures contract's settlement so far (the day's mean price), open interest, and the
    // open interest of the day before (today's change is counted from it); 0 for a symbol
    // without them.
    double settlement = 0, open_interest = 0, prev_open_interest = 0;
    // An index's members above, below and at the day before's close.
    bool index = false;
    double members_up = 0, members_down = 0, members_flat = 0;
    friend bool operator==(const present_state&, const present_state&) = default;
};

// Sets the quotes and their lots from the book; clears them without one.
void set_book(present_state& state, const std::optional<book_quotes>& book);

// The items a traded state sets: time, date, price, open, previous close and settlement, high,
// low, the quotes and their lots (when there is a book), volume, amount, volume base, the price
// before, a contract's settlement and open interest, today's and the day before's, and an
// index's members up, down and unchanged.
std::vector<uint16_t> present_items(uint16_t price_item, bool with_quotes, bool index = false);
// Writes them into row `row`, in the fields the record set has.
void put_present(qen::rs::recordset& rs, int row, uint16_t price_item, const qen::xdate& day,
                 const present_state& state);
// The items of an auction step: time, date, the quotes, and 131 to 134.
std::vector<uint16_t> auction_items();
void put_auction(qen::rs::recordset& rs, int row, const qen::xdate& day, const present_state& state);

}  // namespace quote_server
