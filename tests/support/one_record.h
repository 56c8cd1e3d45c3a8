// A record set of one record built from item/value pairs, as a peer would send it: items
// 101 and 102 are a packed time and date, every other item a number.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/dm_rec_info.h"

namespace qen::test {

using item_values = std::vector<std::pair<uint16_t, double>>;

inline qen::rs::recordset one_record(const item_values& items)
{
    dm_rec_info info;
    for (const auto& [item, value] : items)
        info.append(item);
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), 1);
    rs.set_reccount(1);
    rs.set_record_blank(0);
    for (const auto& [item, value] : items) {
        qen::rs::field f = rs.get_field(0, rs.get_fieldinfo_pos(item));
        if (item == 101)
            f.set(qen::xtime(static_cast<uint32_t>(value)));
        else if (item == 102)
            f.set(qen::xdate(static_cast<uint32_t>(value)));
        else
            f.set(value);
    }
    return rs;
}

}  // namespace qen::test
