// The trend keywords: they read their mode at the second bar, so a single bar reads none and
// outputs 0.
#include <vector>

#include "formula/chan/chan_call.h"

namespace {

// Argument rows, with a row of zeros standing in for a missing one.
class TrendRows {
 public:
  explicit TrendRows(const TAF_ChanCall& call) : m_call(call), m_zeros(call.count, 0.0) {}
  const double* operator[](int arg) const {
    return m_call.params && m_call.params[arg] ? m_call.params[arg] : m_zeros.data();
  }

 private:
  const TAF_ChanCall& m_call;
  std::vector<double> m_zeros;
};

int TrendMode(const TAF_ChanCall& call, int arg) { return ChanFloatIntArg(call, arg, 1).value_or(0); }

}  // namespace

bool ChanProc_ZouShiBi(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  if (call.count < 2) {
    engine.m_Bars.clear();
    return true;
  }
  const TrendRows rows(call);
  engine.BuildTrendStrokes(static_cast<int>(call.count), call.out, rows[0], rows[1], rows[2], TrendMode(call, 3));
  return true;
}

bool ChanProc_ZouShiZsAll(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call) || call.count < 2) return true;
  const TrendRows rows(call);
  engine.BuildTrendCentres(static_cast<int>(call.count), call.out, rows[0], rows[1], rows[2], TrendMode(call, 3));
  return true;
}

bool ChanProc_ZouShiMmd(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call) || call.count < 2) return true;
  const TrendRows rows(call);
  engine.TrendTradePoints(static_cast<int>(call.count), call.out, rows[0], TrendMode(call, 1));
  return true;
}
