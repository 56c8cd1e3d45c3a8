// Copies of records between two layouts, field by field matched by item number, with the
// record sets' type conversions where the two fields differ in type or width.
#pragma once

#include <cstdint>

#include "base/recordset.h"
#include "base/rsfile.h"

// Copies `count` records from source position `src_pos` to destination position `dst_pos`.
// A destination record set must already hold the records (record count set by the
// caller); a destination file is extended as needed. Destination fields that the source
// lacks keep their values. False when a range is out of bounds, a file operation fails or
// a value does not convert.
bool dm_copy_recordset(qen::rs::recordset& dst, uint32_t dst_pos, const qen::rs::recordset& src,
                       uint32_t src_pos, uint32_t count);
bool dm_copy_recordset(qen::rs::recordset& dst, uint32_t dst_pos, qen::rs::rsfile& src,
                       uint32_t src_pos, uint32_t count);
bool dm_copy_recordset(qen::rs::rsfile& dst, uint32_t dst_pos, const qen::rs::recordset& src,
                       uint32_t src_pos, uint32_t count);
