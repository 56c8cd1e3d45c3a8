/*
 * Makes record sets over a field list and writes or reads single values in them by item number. A
 * set starts with its full count of blank records; the typed put functions then share one template
 * that looks the item up in the set's own layout. An item the layout lacks is skipped, so a caller
 * can offer the same values to different field lists.
 */
#include "tools/quote-server/record_builder.h"

#include "platform/codec/dm_rec_info.h"

namespace quote_server {

qen::rs::recordset blank_records(const dm_rec_info& fields, uint32_t count)
{
    qen::rs::recordset rs(fields.fieldinfo_count(), fields.get_fieldinfo(), count);
    rs.set_reccount(count);
    for (uint32_t i = 0; i < count; ++i)
        rs.set_record_blank(static_cast<int>(i));
    return rs;
}

namespace {

template <class T>
void put(qen::rs::recordset& rs, int row, uint16_t item, const T& value)
{
    if (const int pos = rs.get_fieldinfo_pos(item); pos >= 0)
        rs.get_field(row, pos).set(value);
}

}  // namespace

void put_number(qen::rs::recordset& rs, int row, uint16_t item, double value) { put(rs, row, item, value); }
void put_date(qen::rs::recordset& rs, int row, uint16_t item, const qen::xdate& value) { put(rs, row, item, value); }
void put_time(qen::rs::recordset& rs, int row, uint16_t item, const qen::xtime& value) { put(rs, row, item, value); }
void put_text(qen::rs::recordset& rs, int row, uint16_t item, const std::string& value) { put(rs, row, item, value); }

// Item 2 is passed over in the loop so that it stands in the list once: 5, 2, 7 becomes 2, 5, 7,
// and a list without it gains it.
dm_rec_info with_code_first(const dm_rec_info& fields)
{
    dm_rec_info out;
    out.append(2);
    for (int i = 0; i < fields.fieldinfo_count(); ++i)
        if (fields.get_fieldinfo()[i].itemno != 2)
            out.append(fields.get_fieldinfo()[i].itemno);
    return out;
}

// Gives 0 for an item the layout lacks, which a caller cannot tell from a stored 0.
double number_at(const qen::rs::recordset& rs, int row, uint16_t item)
{
    double value = 0;
    if (const int pos = rs.get_fieldinfo_pos(item); pos >= 0)
        rs.get_field(row, pos).get(value);
    return value;
}

void put_bar(qen::rs::recordset& rs, int row, const bar_values& bar)
{
    put_number(rs, row, 104, bar.open);
    put_number(rs, row, 107, bar.high);
    put_number(rs, row, 108, bar.low);
    put_number(rs, row, 105, bar.close);
    put_number(rs, row, 211, bar.volume);
    put_number(rs, row, 214, bar.amount);
}

}  // namespace quote_server
