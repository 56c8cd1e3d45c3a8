// Record sets of the analysis data objects' own: copies that share no bytes with the record set
// they come from. Copying a record set shares its image, so a set that the object later grows
// or changes in place must be one of its own.
#pragma once

#include <cstdint>

#include "base/recordset.h"

// A new record set over the fields of `layout` (in its order, laid back to back), holding no
// records, with room for `capacity` of them; invalid when `layout` has no fields.
qen::rs::recordset records_like(const qen::rs::recordset& layout, uint32_t capacity);

// `out` becomes a record set of its own over the fields of `src`, holding records
// [from, from + count) of it. False (out empty) when the range lies outside `src`.
bool copy_records(qen::rs::recordset& out, const qen::rs::recordset& src, uint32_t from, uint32_t count);

// Records [from, from + count) of `src` into `out` from position `at` on (`out` already holds
// them): as bytes when both lay their fields out alike, else field by field by item number.
bool copy_records_into(qen::rs::recordset& out, uint32_t at, const qen::rs::recordset& src, uint32_t from,
                       uint32_t count);

// Appends the records of `src` to `dst`, fields matched by item number (a field `src` lacks is
// blank); `dst` becomes a record set of its own. False (dst unchanged) when a copy fails.
bool append_records(qen::rs::recordset& dst, const qen::rs::recordset& src);
