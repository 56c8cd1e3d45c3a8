#include <cmath>
#include <limits>

#include "formula/chan/chan_call.h"

namespace {

std::optional<int> TruncatedArg(const TAF_ChanCall& call, int arg, unsigned at, bool viaFloat) {
  if (!call.params || arg < 0 || arg >= 5 || !call.params[arg] || at >= call.count) return std::nullopt;
  const double raw = call.params[arg][at];
  // Beyond the float range there is no float to round to: refused like any value outside int.
  if (viaFloat && !(std::fabs(raw) <= std::numeric_limits<float>::max())) return std::nullopt;
  const double value = std::trunc(viaFloat ? static_cast<double>(static_cast<float>(raw)) : raw);
  // NaN fails both comparisons; DBL_MAX and infinities fall outside int.
  if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::optional<int> ChanIntArg(const TAF_ChanCall& call, int arg, unsigned at) {
  return TruncatedArg(call, arg, at, false);
}

std::optional<int> ChanFloatIntArg(const TAF_ChanCall& call, int arg, unsigned at) {
  return TruncatedArg(call, arg, at, true);
}

TAF_ChanEngine& ChanEngineOf(const TAF_ChanCall& call) {
  if (!*call.engine) *call.engine = TAF_ChanEngine::Create();
  return **call.engine;
}

bool ChanHasBars(const TAF_ChanCall& call) {
  return call.count >= 1 && call.count <= static_cast<unsigned>(std::numeric_limits<int>::max()) && call.out;
}
