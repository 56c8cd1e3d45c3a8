// __KZQ__: beside every bar, the close, high or low of the last completed bar of a larger
// period of the same symbol (day for bars up to 5 minutes, week up to 30 minutes, else month).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/xdate.h"
#include "formula/chan/chan_call.h"

// The larger period's code (101 day, 102 week, 103 month) for the current period code.
uint16_t ChanLargerPeriod(uint16_t periodType);

// The larger-period bars, oldest first, as the calculator's context hands them over.
struct TAF_ChanPeriodBars {
  size_t count = 0;
  const qen::xdatetime* times = nullptr;
  const double* close = nullptr;
  const double* high = nullptr;
  const double* low = nullptr;
};

// barTimes: the date-times of the call.count bars being evaluated; larger: null when the
// context has no data of the larger period. The price kind is the first argument.
bool ChanProc_Kzq(const TAF_ChanCall& call, uint16_t largerPeriod, const qen::xdatetime* barTimes,
                  const TAF_ChanPeriodBars* larger);
