#include <cmath>
#include <limits>

#include "formula/chan/chan_call.h"

std::optional<int> ChanIntArg(const TAF_ChanCall& call, int arg, unsigned at) {
  if (!call.params || arg < 0 || arg >= 5 || !call.params[arg] || at >= call.count) return std::nullopt;
  const double value = std::trunc(call.params[arg][at]);
  // NaN fails both comparisons; DBL_MAX and infinities fall outside int.
  if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) return std::nullopt;
  return static_cast<int>(value);
}

TAF_ChanEngine& ChanEngineOf(const TAF_ChanCall& call) {
  if (!*call.engine) *call.engine = TAF_ChanEngine::Create();
  return **call.engine;
}

bool ChanHasBars(const TAF_ChanCall& call) {
  return call.count >= 1 && call.count <= static_cast<unsigned>(std::numeric_limits<int>::max()) && call.out;
}
