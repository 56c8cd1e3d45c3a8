// The figures of the interval statistics dialog over a run of bars of the K-line data.
#pragma once

#include "data/xtadata.h"

struct TARegionStats {
    double open = 0, high = 0, low = 0, close = 0;
    double volume = 0, amount = 0;
    double averagePrice = 0;  // amount ÷ volume ÷ shares per lot; 0 without volume
    double reference = 0;     // close before the first bar; the first bar's own close at bar 0
    double meanTurnover = 0;  // per bar, as a ratio
    int bars = 0;
    int calendarDays = 0;  // first to last date, both counted
    int risingBars = 0, fallingBars = 0, flatBars = 0;  // close against own open
    int upBars = 0, downBars = 0, levelBars = 0;        // close against the previous close
    qen::xdate firstDate, lastDate;
};

// False, leaving `out` alone, unless [first, first + count) is a non-empty run inside the bars.
bool TAComputeRegionStats(const XTAData& data, int first, int count, TARegionStats& out);
