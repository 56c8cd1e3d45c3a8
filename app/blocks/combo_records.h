// Copies of a stretch of a record set into a new one of the same field layout.
#pragma once

#include "base/recordset.h"

#include <cstdint>

// Records [from, from + count) of the source in a record set of its own field descriptions;
// false (output untouched) when the stretch lies outside the source or a copy fails.
bool CopyRecordRange(const qen::rs::recordset& source, uint32_t from, uint32_t count, qen::rs::recordset& out);
