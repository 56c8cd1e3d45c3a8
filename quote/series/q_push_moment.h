// What every store a pushed snapshot flows into starts from, worked out once a push after the
// merge: the snapshot store, the day of the intraday records, the market status, whether the snapshot is held,
// the snapshot's time and the trading minute it falls in. Each store asked for these itself
// before, a dozen look-ups a push between them.
#pragma once

#include <cstdint>

#include "base/xdate.h"
#include "quote/module/q_result.h"

class q_memory;

struct q_push_moment {
    q_memory* memory = nullptr;  // the symbol's snapshot store, held by the push
    qen::xdate day;           // the intraday day (q_intraday_day)
    uint8_t status = 0;       // the symbol's market status
    bool received = false;    // the snapshot store holds the server's snapshot
    dmresult_t time_result = q_result::failed;  // the snapshot time's read, as get_snapshot_time answers
    qen::xtime time;
    int minute = -1;  // the minute position of `time`, when the time was read
};
