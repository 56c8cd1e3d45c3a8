// The analysis snapshot's states: for each period of the snapshot (2, 3, 4, 5, 101, 102) a
// record whose stroke, fractal and trend states are drawn from small tables of the values the
// quote module has texts for, fixed by the seed, the symbol, the period and the day; indexes
// also carry breadth counts (7000 to 7024; the module derives 7025 to 7028 from them).
#pragma once

#include <cstdint>
#include <vector>

#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

class dm_rec_info;

namespace quote_server {

// The periods of the analysis snapshot, in the order the module keeps them.
const std::vector<uint16_t>& analysis_periods();

// The values an item may take; empty for an item the server leaves blank.
const std::vector<int32_t>& allowed_analysis_values(uint16_t item);

// One record over the market's field list (item 23 the period).
qen::rs::recordset analysis_record(uint64_t seed, const symbol_info& symbol, uint16_t period, const qen::xdate& day,
                                   const dm_rec_info& fields);

}  // namespace quote_server
