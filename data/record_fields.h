// Reading the fields of records by their item numbers: the data objects walk each record's
// fields in order and keep the items they know.
#pragma once

#include <cstdint>

#include "base/recordset.h"

namespace ketsu {

// Calls visit(item number, field) for every field of the record in order. False, after the
// fields before it were visited, at a field without a description or without its bytes; false
// for an invalid record.
template <class Visit>
bool visit_fields(const qen::rs::record& record, Visit&& visit)
{
    if (!record.is_valid())
        return false;
    qen::rs::field value;
    for (int i = 0; i < record.get_fieldcount(); ++i) {
        const qen::rs::rs_fieldinfo_t* info = record.get_fieldinfo(i);
        if (!info || !record.get_field(i, value))
            return false;
        visit(info->itemno, value);
    }
    return true;
}

// The field's value as T (T's zero when it does not convert).
template <class T>
T value_as(const qen::rs::field& value)
{
    T out{};
    value.get(out);
    return out;
}

// A record set that can be read: a sound image with records and fields.
inline bool has_records(const qen::rs::recordset& rs)
{
    return rs.is_valid() && rs.get_reccount() > 0 && rs.get_fieldcount() > 0;
}

}  // namespace ketsu
