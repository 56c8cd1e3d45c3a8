/*
 * Builds record sets that own their bytes. Copying and appending both make a fresh set with
 * records_like, give it its record count, fill it through copy_records_into, and assign it to the
 * target only once every step has succeeded.
 */
#include "data/record_copy.h"

#include <algorithm>
#include <cstring>

#include "platform/codec/dm_copy.h"

namespace {

// True when both sets lay their fields out alike, so that records copy as bytes.
bool same_layout(const qen::rs::recordset& a, const qen::rs::recordset& b)
{
    // The record size must match as well as the fields, because the byte copy steps through both
    // buffers in whole records.
    if (a.get_recsize() != b.get_recsize() || a.get_fieldcount() != b.get_fieldcount())
        return false;
    for (int i = 0; i < a.get_fieldcount(); ++i) {
        const qen::rs::rs_fieldinfo_t* x = a.get_fieldinfo(i);
        const qen::rs::rs_fieldinfo_t* y = b.get_fieldinfo(i);
        if (x->itemno != y->itemno || x->type != y->type || x->offset != y->offset || x->width != y->width)
            return false;
    }
    return true;
}

}  // namespace

bool copy_records_into(qen::rs::recordset& out, uint32_t at, const qen::rs::recordset& src, uint32_t from, uint32_t count)
{
    // Leaves before a buffer address is asked for: appending an empty set passes a position just
    // past the last record.
    if (count == 0)
        return true;
    if (same_layout(out, src)) {
        std::memcpy(out.get_record_buffer(static_cast<int>(at)), src.get_record_buffer(static_cast<int>(from)),
                    static_cast<size_t>(count) * src.get_recsize());
        return true;
    }
    return dm_copy_recordset(out, at, src, from, count);
}

qen::rs::recordset records_like(const qen::rs::recordset& layout, uint32_t capacity)
{
    if (!layout.is_valid() || layout.get_fieldcount() == 0)
        return qen::rs::recordset();
    return qen::rs::recordset(layout.get_fieldcount(), layout.get_fieldinfo(0), std::max<uint32_t>(capacity, 1));
}

bool copy_records(qen::rs::recordset& out, const qen::rs::recordset& src, uint32_t from, uint32_t count)
{
    // `out` is emptied before `src` is looked at, so the two must not be the same object.
    out = qen::rs::recordset();
    // The sum is taken in 64 bits: from 4294967295 with count 2 would wrap to 1 in 32 bits and
    // pass the check.
    if (!src.is_valid() || uint64_t{from} + count > src.get_reccount())
        return false;
    qen::rs::recordset fresh = records_like(src, count);
    if (!fresh.is_valid() || !fresh.set_reccount(count) || !copy_records_into(fresh, 0, src, from, count))
        return false;
    out = fresh;
    return true;
}

bool append_records(qen::rs::recordset& dst, const qen::rs::recordset& src)
{
    if (!dst.is_valid() || !src.is_valid())
        return false;
    const uint32_t held = dst.get_reccount();
    const uint32_t added = src.get_reccount();
    qen::rs::recordset fresh = records_like(dst, held + added);
    if (!fresh.is_valid() || !fresh.set_reccount(held + added) || !copy_records_into(fresh, 0, dst, 0, held))
        return false;
    // The copy by item number fills only fields that `src` has, so the new records are blanked
    // before it, not after.
    for (uint32_t i = held; i < held + added; ++i)
        fresh.set_record_blank(static_cast<int>(i));
    if (!copy_records_into(fresh, held, src, 0, added))
        return false;
    dst = fresh;
    return true;
}
