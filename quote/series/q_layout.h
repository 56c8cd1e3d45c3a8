// New, empty record sets over a given layout, the way the analysis and ranking stores build
// the sets they hand out.
#pragma once

#include <cstdint>

#include "base/recordset.h"

class dm_rec_info;

// A record set over the description's fields with room for `capacity` records (at least one);
// invalid when the description is empty.
qen::rs::recordset q_new_recordset(const dm_rec_info& info, uint32_t capacity);
// The same over the fields of another record set.
qen::rs::recordset q_new_recordset_like(const qen::rs::recordset& layout, uint32_t capacity);
