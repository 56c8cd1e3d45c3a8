// Day records joined into records of longer periods, in place.
#include <algorithm>
#include <cstring>

#include "data/xtadata.h"
#include "dmc/QuoApi.h"

// Folds each run of day records that share a period into the run's first record, inside the same
// record set. CombineMultiHistoryRecordset walks the records once and hands each one in its
// predecessor's group to MergeHistoryRecord, which joins the two field by field. Only neighbours
// are compared, so the records must come in date order.
void XTAData::MergeHistoryRecord(qen::rs::recordset& rs, int dst, int src)
{
    // A record merged with itself would count its volume and amount twice.
    if (dst == src)
        return;
    for (int f = 0; f < rs.get_fieldcount(); ++f) {
        const qen::rs::rs_fieldinfo_t* info = rs.get_fieldinfo(f);
        if (!info)
            return;
        qen::rs::field into = rs.get_field(dst, f);
        const qen::rs::field from = rs.get_field(src, f);
        double a = 0, b = 0;
        switch (info->itemno) {
        case 104:   // the open of the group's first day
        case 1003:  // the group's first day
            break;
        case 107:
            if (into.get(a) && from.get(b))
                into.set(std::max(a, b));
            break;
        case 108:
            if (into.get(a) && from.get(b))
                into.set(std::min(a, b));
            break;
        // Volume and amount add up in whichever field carries them, in the field's own type.
        case 211:
        case 212:
        case 214:
        case 216:
            if (into.get(a) && from.get(b))
                into.set(a + b);
            break;
        // The date (102) lands here too, so a joined record carries the date of its group's last
        // day. Raw bytes can be copied because both records share one field layout.
        default:
            if (into.get_buffer() && from.get_buffer())
                std::memcpy(into.get_buffer(), from.get_buffer(), info->width);
            break;
        }
    }
}

bool XTAData::CombineMultiHistoryRecordset(qen::rs::recordset& rs, unsigned short type)
{
    const int date_at = rs.get_fieldinfo_pos(102);
    if (date_at < 0 || type < 102 || type > 106)
        return false;
    const int count = static_cast<int>(rs.get_reccount());
    if (count == 0)
        return true;
    int at = 0;
    qen::xdate previous;
    rs.get_field(0, date_at).get(previous);
    for (int r = 1; r < count; ++r) {
        qen::xdate date;
        rs.get_field(r, date_at).get(date);
        // Thursday, Friday and Monday joined into weeks: Friday merges into record 0, Monday moves
        // from 2 to 1, and two records remain.
        if (QuoApi::IsSameDateGroup(type, previous, date)) {
            MergeHistoryRecord(rs, at, r);
        } else if (++at != r) {
            rs.set_record_buffer(at, rs.get_record_buffer(r));
        }
        previous = date;
    }
    rs.set_reccount(static_cast<uint32_t>(at + 1));
    return true;
}
