/*
 * Writes a present_state into numbered record fields and lists the item numbers a record set needs
 * to take them. present_items belongs to put_present and auction_items to put_auction, so an item
 * added to a writer has to join its list too. The writers pass over some groups whose values are
 * absent, and the row then keeps what it held, which lets a state be laid over stored values.
 */
#include "tools/quote-server/present_state.h"

#include "tools/quote-server/record_builder.h"

namespace quote_server {

std::vector<uint16_t> present_items(uint16_t price_item, bool with_quotes, bool index)
{
    std::vector<uint16_t> items{101, 102, price_item, 104, 106, 320, 107, 108};
    if (with_quotes)
        items.insert(items.end(), {111, 112, 131, 132, 133, 134});
    items.insert(items.end(), {211, 214, 221, 340, 321, 322, 323});
    if (index)
        items.insert(items.end(), {230, 231, 232});
    return items;
}

void put_present(qen::rs::recordset& rs, int row, uint16_t price_item, const qen::xdate& day,
                 const present_state& state)
{
    put_time(rs, row, 101, state.time);
    put_date(rs, row, 102, day);
    put_number(rs, row, price_item, state.price);
    put_number(rs, row, 104, state.open);
    put_number(rs, row, 106, state.prev_close);
    put_number(rs, row, 320, state.prev_settlement);
    put_number(rs, row, 107, state.high);
    put_number(rs, row, 108, state.low);
    // A stock sealed at a limit has one side only: the other reads 0.
    if (state.bid > 0 || state.ask > 0) {
        // The 0 of an empty side is written too, so it replaces a quote already in the row.
        put_number(rs, row, 111, state.bid);
        put_number(rs, row, 112, state.ask);
    }
    // Without lots the four fields stay untouched, so figures put_auction wrote earlier in the row
    // survive.
    if (state.bid_lots + state.ask_lots > 0) {
        put_number(rs, row, 131, state.bid_lots);
        put_number(rs, row, 132, state.ask_lots);
        put_number(rs, row, 133, state.bid_lots_next);
        put_number(rs, row, 134, state.ask_lots_next);
    }
    put_number(rs, row, 211, state.volume);
    put_number(rs, row, 214, state.amount);
    put_number(rs, row, 221, state.volume_base);
    put_number(rs, row, 340, state.before);
    if (state.settlement > 0) {
        put_number(rs, row, 321, state.settlement);
        put_number(rs, row, 322, state.prev_open_interest);
        put_number(rs, row, 323, state.open_interest);
    }
    if (state.index) {
        put_number(rs, row, 230, state.members_up);
        put_number(rs, row, 231, state.members_down);
        put_number(rs, row, 232, state.members_flat);
    }
}

void set_book(present_state& state, const std::optional<book_quotes>& book)
{
    // A default book takes the place of a missing one, so nothing of an earlier book is left in
    // the state.
    const book_quotes none;
    const book_quotes& b = book ? *book : none;
    state.bid = b.bid;
    state.ask = b.ask;
    state.bid_lots = b.bid_lots;
    state.ask_lots = b.ask_lots;
    state.bid_lots_next = b.bid_lots_next;
    state.ask_lots_next = b.ask_lots_next;
}

std::vector<uint16_t> auction_items() { return {101, 102, 111, 112, 131, 132, 133, 134}; }

void put_auction(qen::rs::recordset& rs, int row, const qen::xdate& day, const present_state& state)
{
    put_time(rs, row, 101, state.time);
    put_date(rs, row, 102, day);
    if (state.bid > 0) {
        put_number(rs, row, 111, state.bid);
        put_number(rs, row, 112, state.ask);
    }
    // The matched volume is the same for buyers and sellers: 500 matched with 200 bids left over
    // gives 500, 500, 200 and 0.
    put_number(rs, row, 131, state.auction_volume);
    put_number(rs, row, 132, state.auction_volume);
    put_number(rs, row, 133, state.bids_rest);
    put_number(rs, row, 134, state.asks_rest);
}

}  // namespace quote_server
