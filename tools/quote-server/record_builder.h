// Filling record sets by item number: the generator and the pushes write values into
// whatever field list the market's configuration gives, and skip the items it lacks.
#pragma once

#include <cstdint>

#include "base/recordset.h"
#include "base/xdate.h"

class dm_rec_info;

namespace quote_server {

// The field list with the code (item 2) in front, as a market file keyed by code keeps it.
dm_rec_info with_code_first(const dm_rec_info& fields);

// An empty record set of `count` blank records over a field list.
qen::rs::recordset blank_records(const dm_rec_info& fields, uint32_t count);
void put_number(qen::rs::recordset& rs, int row, uint16_t item, double value);
void put_date(qen::rs::recordset& rs, int row, uint16_t item, const qen::xdate& value);
void put_time(qen::rs::recordset& rs, int row, uint16_t item, const qen::xtime& value);
void put_text(qen::rs::recordset& rs, int row, uint16_t item, const std::string& value);
double number_at(const qen::rs::recordset& rs, int row, uint16_t item);

// One bar's prices and sizes.
struct bar_values {
    double open = 0, high = 0, low = 0, close = 0, volume = 0, amount = 0;
};
// Items 104 open, 107 high, 108 low, 105 close, 211 volume, 214 amount.
void put_bar(qen::rs::recordset& rs, int row, const bar_values& bar);

}  // namespace quote_server
