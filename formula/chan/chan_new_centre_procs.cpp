// The new-centre keywords over the moves of the shared engine.
#include <cmath>
#include <limits>
#include <vector>

#include "formula/chan/chan_report.h"

namespace {

// The vertex marks of the first argument copied onto the merged bars, then the scan.
void ScanInputMarks(TAF_ChanEngine& engine, const TAF_ChanCall& call) {
  std::vector<float> marks(call.count, 0.0f);
  const double* row = call.params ? call.params[0] : nullptr;
  if (row)
    for (unsigned i = 0; i < call.count; ++i)
      // Taken as floats; a value beyond the float range cannot be a mark.
      if (std::fabs(row[i]) <= std::numeric_limits<float>::max()) marks[i] = static_cast<float>(row[i]);
  engine.SetInputMarks(static_cast<int>(call.count), marks.data());
  engine.BuildMovesFromInputMarks();
  engine.FindNewCentres();
}

void ReportTurningPoints(const TAF_ChanCall& call) {
  ChanReportBars(call, false, [](const TAF_ChanBar& b) { return b.newCentreMark; });
}

void ReportKinds(const TAF_ChanCall& call) {
  ChanReportBars(call, false, [](const TAF_ChanBar& b) { return b.newCentreKind; });
}

}  // namespace

bool ChanProc_Nzs(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  // The mode stands at the second bar; a single bar has only the first.
  switch (ChanIntArg(call, 0, call.count >= 2 ? 1 : 0).value_or(0)) {
    case 1: engine.RebuildStrokeList(); break;
    case 2: engine.BuildMovesFromSegmentMarks(); break;
    case 3: engine.BuildMovesFromStrokeMarks(); break;
    default: ReportTurningPoints(call); return true;  // the marks of an earlier scan
  }
  engine.FindNewCentres();
  ReportTurningPoints(call);
  return true;
}

bool ChanProc_ZsDg(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  ScanInputMarks(engine, call);
  ReportTurningPoints(call);
  return true;
}

bool ChanProc_Wnmr(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  ScanInputMarks(engine, call);
  engine.CheckFinalReversal();
  ReportKinds(call);
  return true;
}

bool ChanProc_WnmrNew(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  ScanInputMarks(engine, call);
  ReportKinds(call);
  return true;
}

bool ChanProc_WnmrPri(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (ChanHasBars(call)) ChanReportBars(call, false, [](const TAF_ChanBar& b) { return b.newCentrePrice; });
  return true;
}

bool ChanProc_WnmrPriNew(const TAF_ChanCall& call) { return ChanProc_WnmrPri(call); }

bool ChanProc_NzsQj(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  engine.MarkNewCentreIntervals();
  ChanReportBars(call, false, [](const TAF_ChanBar& b) {
    return b.strokeCentreMark >= 1 && b.strokeCentreMark <= 6 ? b.strokeCentreMark : 0;
  });
  return true;
}
