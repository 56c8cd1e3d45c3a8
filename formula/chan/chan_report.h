// Reports one value per merged bar of the engine's bars through the output
// convention: the shape shared by the keywords that only read merged-bar fields.
#pragma once

#include "formula/chan/chan_call.h"
#include "formula/chan/chan_output.h"

// Writes value(bar) for every merged bar, the last one too unless skipLast.
template <typename Value>
void ChanReportBars(const TAF_ChanCall& call, bool skipLast, Value value) {
  const TAF_ChanEngine::BarList& bars = ChanEngineOf(call).Bars();
  TAF_ChanOutput output(call.out, call.count);
  const size_t end = skipLast && !bars.empty() ? bars.size() - 1 : bars.size();
  for (size_t k = 0; k < end; ++k) output.Put(bars[k].extremeBar, value(bars[k]));
}
