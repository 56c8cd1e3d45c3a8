/*
 * Builds a private q_memory for one symbol in two layers, the static record and then the active
 * record with the present state's fields written over the stored ones. Each layer passes through a
 * one-row record set of blank fields, and later reads use that copy alone.
 */
#include "tools/quote-server/present_snapshot.h"

#include <cmath>
#include <limits>

#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_symbol.h"
#include "tools/quote-server/market_sessions.h"
#include "tools/quote-server/record_builder.h"

namespace quote_server {

present_snapshot::present_snapshot(q_symbol& found, const present_state& state) : m_memory(&found)
{
    const auto stored = found.get_memory(false);
    if (const auto info = found.get_static_memory_rec_info(); stored && info && !info->empty()) {
        qen::rs::recordset rs = blank_records(*info, 1);
        stored->fill_record(rs, 0);
        m_memory.set_static_record(rs, 0);
    }
    if (const auto info = found.get_active_memory_rec_info(); info && !info->empty()) {
        qen::rs::recordset rs = blank_records(*info, 1);
        // Without a stored memory the row stays blank except for the state's own fields.
        if (stored)
            stored->get_record(rs, 0);
        const qen::xdate day = trading_clock_of(*found.get_market()).day;
        // The auction goes in first, so a trade's time overwrites it; 131 to 134 keep the
        // auction's figures while the state has no lots at its quotes.
        if (state.auction_volume > 0)
            put_auction(rs, 0, day, state);
        if (state.traded)
            put_present(rs, 0, found.get_price_itemno(), day, state);
        m_memory.recv_recovery(rs, 0);
    }
}

void present_snapshot::fill(qen::rs::recordset& rows, int row) const { m_memory.fill_record(rows, row); }

std::optional<double> present_snapshot::item(uint16_t item) const
{
    // NaN marks a field the look-up never wrote, which a plain 0 could not.
    double value = std::numeric_limits<double>::quiet_NaN();
    qen::rs::field field;
    field.reset(value);
    m_memory.get_item(item, field);
    if (std::isnan(value) || !field.is_valid())
        return std::nullopt;
    return value;
}

}  // namespace quote_server
