// Small reads over history records shared by the history file's families: dates of records,
// date searches, the bounds of a trading day, and the period ranges of a month file.
#pragma once

#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/pkt/date_range.h"

// A date that can be searched for or stored.
inline bool usable(const qen::xdate& date)
{
    return !date.isempty() && date.isvalid();
}

// Item 102 of a record; the empty date when it cannot be read.
qen::xdate record_date(const qen::rs::recordset& records, int row);
// The first position whose date is not before (lower) or is after (upper) the date.
int date_bound(const qen::rs::recordset& records, const qen::xdate& date, bool lower);
// First and last position of the trading day of position p.
int day_start(const qen::rs::recordset& records, int p);
int day_end(const qen::rs::recordset& records, int p);
// The quarters (104), years (105) or half-years (106) of month records: count of periods,
// begin the last month of the first period, end the last month.
date_range_t period_range(const qen::rs::recordset& months, uint16_t period_type);
