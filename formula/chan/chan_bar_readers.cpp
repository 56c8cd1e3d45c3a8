// Keywords that report what loading and the centre searches left on the merged bars: the
// buy/sell points, the end-of-list level marks and the inclusion ranges.
#include <cmath>

#include "formula/chan/chan_report.h"

namespace {

bool ReportTradePoints(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  ChanReportBars(call, false, [](const TAF_ChanBar& b) {
    return b.isLast == 1 ? 0.0 : std::trunc(static_cast<double>(b.tradePoint));
  });
  return true;
}

// The inclusion range high or low as a step line up to each group's last raw bar.
bool ReportRangeBound(const TAF_ChanCall& call, float TAF_ChanBar::*bound) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  TAF_ChanOutput output(call.out, call.count);
  for (const TAF_ChanBar& bar : engine.Bars()) output.Put(bar.lastBar, bar.*bound, bar.*bound);
  return true;
}

}  // namespace

bool ChanProc_ChBsmmd(const TAF_ChanCall& call) { return ReportTradePoints(call); }

bool ChanProc_DSmmd(const TAF_ChanCall& call) { return ReportTradePoints(call); }

bool ChanProc_ChLeimmd(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  ChanReportBars(call, false, [](const TAF_ChanBar& b) {
    return (b.levelMark == 5 || b.levelMark == 6) && b.isLast != 1 ? b.levelMark : 0;
  });
  return true;
}

bool ChanProc_Kxqj(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  TAF_ChanOutput output(call.out, call.count);
  for (const TAF_ChanBar& bar : engine.Bars()) {
    if (bar.isMerged == 0) {
      output.MoveTo(bar.extremeBar, 0.0);  // a single bar moves past itself, writing nothing
    } else if (bar.isMerged == 1) {
      // 1 on the group's first raw bar, 2 on its last.
      output.Put(bar.singleBar, 1.0);
      output.Put(bar.lastBar, 2.0);
    }
  }
  return true;
}

bool ChanProc_KxqjG(const TAF_ChanCall& call) { return ReportRangeBound(call, &TAF_ChanBar::mergedHigh); }

bool ChanProc_KxqjD(const TAF_ChanCall& call) { return ReportRangeBound(call, &TAF_ChanBar::mergedLow); }
