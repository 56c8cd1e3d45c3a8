/*
 * Builds the copy in a local record set and moves it to the caller once complete.
 */
#include "app/blocks/combo_records.h"

#include "platform/codec/dm_copy.h"

#include <vector>

bool CopyRecordRange(const qen::rs::recordset& source, uint32_t from, uint32_t count, qen::rs::recordset& out)
{
    // The sum is taken in 64 bits: from 4294967295 with count 2 gives 4294967297 and is refused,
    // where 32 bits would wrap to 1.
    if (!source.is_valid() || uint64_t{from} + count > source.get_reccount()) return false;
    std::vector<qen::rs::rs_fieldinfo_t> fields;
    for (int i = 0; i < source.get_fieldcount(); ++i) fields.push_back(*source.get_fieldinfo(i));
    qen::rs::recordset copy(static_cast<uint16_t>(fields.size()), fields.data(), count);
    if (!copy.set_reccount(count)) return false;
    if (count > 0 && !dm_copy_recordset(copy, 0, source, from, count)) return false;
    out = std::move(copy);
    return true;
}
