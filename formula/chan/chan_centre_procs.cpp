// The segment and centre keywords: CHDUAN and the centre searches build on what the stroke
// keywords left; the other keywords only read the marks the last search wrote.
#include "formula/chan/chan_report.h"

namespace {

// The bound of the latest centre mark, carried over the bars after it.
void ReportCarriedBound(const TAF_ChanCall& call, float TAF_ChanBar::*bound) {
  TAF_ChanOutput output(call.out, call.count);
  double carried = 0.0;
  for (const TAF_ChanBar& bar : ChanEngineOf(call).Bars()) {
    const double fill = carried;
    if (bar.strokeCentreMark >= 1 && bar.strokeCentreMark <= 4 && bar.*bound > 0.0f) carried = bar.*bound;
    output.Put(bar.extremeBar, carried, fill);
  }
}

// Signed ordinal of the current run of centres of one pass: +1, +2 for successive starts of
// the upward pass (mark 1), -1, -2 for the downward pass (mark 3).
void ReportRunCount(const TAF_ChanCall& call, int32_t TAF_ChanBar::*mark) {
  const TAF_ChanEngine::BarList& bars = ChanEngineOf(call).Bars();
  size_t first = 0;
  while (first < bars.size() && bars[first].*mark != 1 && bars[first].*mark != 3) ++first;
  if (first + 1 >= bars.size()) return;
  const int64_t n = call.count;
  double run = bars[first].*mark == 1 ? 1.0 : -1.0;
  int64_t fill = static_cast<int64_t>(bars[first + 1].extremeBar) - 1;
  auto fillTo = [&](int64_t end) {
    for (; fill < end; ++fill)
      if (fill >= 0 && fill < n) call.out[fill] = run;
  };
  for (size_t s = first + 1; s < bars.size(); ++s) {
    fillTo(static_cast<int64_t>(bars[s].extremeBar) - 1);
    if (bars[s].*mark == 1) run = run > 0 ? run + 1 : 1;
    else if (bars[s].*mark == 3) run = run < 0 ? run - 1 : -1;
  }
  fillTo(n);
}

// The centre type: an unreadable value is one of the types that write no end mark.
int CentreType(const TAF_ChanCall& call) { return ChanIntArg(call, 0).value_or(0); }

}  // namespace

bool ChanProc_ChDuan(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  engine.BuildSegments();
  ChanReportBars(call, true, [](const TAF_ChanBar& b) { return b.segmentMark; });
  return true;
}

bool ChanProc_DuanTzxl(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  ChanReportBars(call, false, [](const TAF_ChanBar& b) { return b.featureMark; });
  return true;
}

bool ChanProc_ChZhongShu(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  engine.BuildStrokeCentres(CentreType(call));
  ChanReportBars(call, false, [](const TAF_ChanBar& b) { return b.strokeCentreMark; });
  return true;
}

bool ChanProc_ChZhongShuG(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (ChanHasBars(call)) ReportCarriedBound(call, &TAF_ChanBar::strokeCentreHigh);
  return true;
}

bool ChanProc_ChZhongShuD(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (ChanHasBars(call)) ReportCarriedBound(call, &TAF_ChanBar::strokeCentreLow);
  return true;
}

bool ChanProc_Zstj(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (ChanHasBars(call)) ReportRunCount(call, &TAF_ChanBar::strokeCentreMark);
  return true;
}

bool ChanProc_ChDZhongShu(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  engine.BuildSegmentLists();
  engine.BuildSegmentCentres(CentreType(call));
  // The end-of-list level marks show through, except on the final raw bar.
  ChanReportBars(call, false, [](const TAF_ChanBar& b) {
    if (b.levelMark == 5 || b.levelMark == 6) return b.isLast == 1 ? 0 : b.levelMark;
    return b.segmentCentreMark;
  });
  return true;
}

bool ChanProc_ChDZhongShuG(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (ChanHasBars(call)) ChanReportBars(call, false, [](const TAF_ChanBar& b) { return b.segmentCentreHigh; });
  return true;
}

bool ChanProc_ChDZhongShuD(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (ChanHasBars(call)) ChanReportBars(call, false, [](const TAF_ChanBar& b) { return b.segmentCentreLow; });
  return true;
}

bool ChanProc_DZstj(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (ChanHasBars(call)) ReportRunCount(call, &TAF_ChanBar::segmentCentreMark);
  return true;
}
