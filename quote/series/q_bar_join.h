// Joining consecutive bars into longer ones: shared by the history reads of derived types and
// the intraday bar stores. A joined bar keeps its first bar's open and first date, takes the
// larger high and the smaller low, adds up the quantities in their own field types, and takes
// every other item (date, time, close, ...) from the last bar joined.
#pragma once

#include "quote/module/q_types.h"

namespace qen::rs {
class recordset;
}

// Extends bar a by bar b; nothing when a equals b.
void join_bars(qen::rs::recordset& bars, int a, int b);
// Joins every `group` consecutive bars of each trading day into one, in place. A trading day
// starts at each change of date, or, for a session that runs past midnight (open later than
// close), after the bar stamped with the close time; without a date item every `group` bars
// form one bar. The record count becomes the number of joined bars.
void combine_bars(qen::rs::recordset& bars, int group, const market_time_t& times);
