// A symbol's snapshot as the server's store holds it, brought to a present state: the store's
// fields (its static part, names and shares included) under the state's, read through the
// store's own item look-up, so that a computed item (the change in percent, the volume ratio)
// is what the store would compute at that moment. The store itself is left as it is: its
// minutes and ticks are kept by the walks of the pushes, which a merge out of turn would break.
#pragma once

#include <cstdint>
#include <optional>

#include "base/recordset.h"
#include "quote/series/q_memory.h"
#include "tools/quote-server/present_state.h"

class q_symbol;

namespace quote_server {

class present_snapshot {
public:
    present_snapshot(q_symbol& found, const present_state& state);

    // Every field of row `row` through the item look-up, computed items included.
    void fill(qen::rs::recordset& rows, int row) const;
    // The item's value; none when the snapshot does not give it.
    std::optional<double> item(uint16_t item) const;

private:
    q_memory m_memory;
};

}  // namespace quote_server
