// New, empty record sets over a given layout, the way the analysis and ranking stores build
// the sets they hand out; the day files the analysis stores keep in server mode.
#pragma once

#include <cstdint>
#include <string>

#include "base/recordset.h"

class dm_rec_info;

// A record set over the description's fields with room for `capacity` records (at least one);
// invalid when the description is empty.
qen::rs::recordset q_new_recordset(const dm_rec_info& info, uint32_t capacity);
// The same over the fields of another record set.
qen::rs::recordset q_new_recordset_like(const qen::rs::recordset& layout, uint32_t capacity);

// Writes records [saved, count) into the record-set file at the same positions and cuts the
// file to the record count. A file that does not open is created over the records' layout,
// and then, like a file shorter than `saved`, written whole. On success `saved` becomes the
// count; on a failure it is left for the next try.
bool q_save_records_from(const std::string& path, const qen::rs::recordset& records, int32_t& saved);
// Reads a whole day file into `records`, whose layout is kept: the number of records read, 0
// for an empty file, -1 when it is missing, cannot be read (it is kept), is malformed or holds
// more than `limit` records (it is then removed, and that is logged), or the copy fails.
int64_t q_load_records(const std::string& path, qen::rs::recordset& records, uint32_t limit);
