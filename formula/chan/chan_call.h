// The chan keyword bodies and what the formula calculator hands them. The calculator owns the
// chan library object and the engine handle; each of its CalcProc_ members for a chan keyword
// fills a TAF_ChanCall from its own arguments and returns the body's result.
#pragma once

#include <memory>
#include <optional>

#include "chan/ch_api.h"
#include "formula/chan/chan_engine.h"

struct TAF_ChanCall {
  unsigned count = 0;              // bars of the symbol being evaluated
  double* out = nullptr;           // count doubles, zeroed by the caller
  double* const* params = nullptr; // five argument rows of count doubles; null past the keyword's count
  const ch::ch_data* bars = nullptr;
  ch::ch_api* lib = nullptr;                         // null when the library could not be made
  std::unique_ptr<TAF_ChanEngine>* engine = nullptr; // the calculator's engine handle
};

// A mode, level or window from element `at` of argument row `arg`, truncated toward zero;
// empty when the row is missing or the value is NaN, infinite or outside int.
std::optional<int> ChanIntArg(const TAF_ChanCall& call, int arg, unsigned at = 0);
// The same for a mode that the keyword first rounds to a float (2.9999999 is then 3).
std::optional<int> ChanFloatIntArg(const TAF_ChanCall& call, int arg, unsigned at = 0);

// The calculator's shared engine, made on the first chan call of an evaluation.
TAF_ChanEngine& ChanEngineOf(const TAF_ChanCall& call);
// Whether there are bars to compute on (a count that fits a signed bar count, at least 1).
bool ChanHasBars(const TAF_ChanCall& call);

// Stroke keywords: CHBI, FXBI, CHBIS, CHFX, CHBIKNUM.
bool ChanProc_ChBi(const TAF_ChanCall& call);
bool ChanProc_ChFxbi(const TAF_ChanCall& call);
bool ChanProc_ChBis(const TAF_ChanCall& call);
bool ChanProc_ChFx(const TAF_ChanCall& call);
bool ChanProc_ChBiKNum(const TAF_ChanCall& call);

// MACD level keywords: QJTD, QJTMM, SCQD, MACDNUM.
bool ChanProc_Qjtd(const TAF_ChanCall& call);
bool ChanProc_Qjtmm(const TAF_ChanCall& call);
bool ChanProc_Scqd(const TAF_ChanCall& call);
bool ChanProc_MacdNum(const TAF_ChanCall& call);

// Regression turning points YGJMM and the band channel BDTD.
bool ChanProc_YgjMm(const TAF_ChanCall& call);
bool ChanProc_Bdtd(const TAF_ChanCall& call);

// Segments: CHDUAN builds and reports the segment vertices, DUANTZXL the feature marks.
bool ChanProc_ChDuan(const TAF_ChanCall& call);
bool ChanProc_DuanTzxl(const TAF_ChanCall& call);

// Stroke centres: BIZHONGSHU (search and marks), BIZHONGSHUG, BIZHONGSHUD, ZHONGSHUTJ.
bool ChanProc_ChZhongShu(const TAF_ChanCall& call);
bool ChanProc_ChZhongShuG(const TAF_ChanCall& call);
bool ChanProc_ChZhongShuD(const TAF_ChanCall& call);
bool ChanProc_Zstj(const TAF_ChanCall& call);

// Segment centres: DZHONGSHU (lists, search and marks), DZHONGSHUG, DZHONGSHUD, DUANZSTJ.
bool ChanProc_ChDZhongShu(const TAF_ChanCall& call);
bool ChanProc_ChDZhongShuG(const TAF_ChanCall& call);
bool ChanProc_ChDZhongShuD(const TAF_ChanCall& call);
bool ChanProc_DZstj(const TAF_ChanCall& call);

// Merged-bar readers: BISMMD, DUANSMMD, LEIMMD, KXQJ, KXQJG, KXQJD.
bool ChanProc_ChBsmmd(const TAF_ChanCall& call);
bool ChanProc_DSmmd(const TAF_ChanCall& call);
bool ChanProc_ChLeimmd(const TAF_ChanCall& call);
bool ChanProc_Kxqj(const TAF_ChanCall& call);
bool ChanProc_KxqjG(const TAF_ChanCall& call);
bool ChanProc_KxqjD(const TAF_ChanCall& call);

// Buy and sell points: BIMMD, BIMMD_T, DUANMMD, DUANMMD_T, DUANNUM.
bool ChanProc_ChBmmd(const TAF_ChanCall& call);
bool ChanProc_ChBmmdT(const TAF_ChanCall& call);
bool ChanProc_DMmd(const TAF_ChanCall& call);
bool ChanProc_DMmdT(const TAF_ChanCall& call);
bool ChanProc_DNum(const TAF_ChanCall& call);

// Running MACD areas: CHBIMACDS, CHBIMACDS_T, CHDUANMACDS, CHDUANMACDS_T.
bool ChanProc_ChBiMacds(const TAF_ChanCall& call);
bool ChanProc_ChBiMacdsT(const TAF_ChanCall& call);
bool ChanProc_ChDuanMacds(const TAF_ChanCall& call);
bool ChanProc_ChDuanMacdsT(const TAF_ChanCall& call);

// Trends: ZOUSHIBI (trend strokes), ZOUSHIZHONGSHU (trend centres), ZOUSHIMMD (trend points).
bool ChanProc_ZouShiBi(const TAF_ChanCall& call);
bool ChanProc_ZouShiZsAll(const TAF_ChanCall& call);
bool ChanProc_ZouShiMmd(const TAF_ChanCall& call);

// New centres: CHNZS (turning points from strokes, segment or stroke marks), CHZSDG (from
// vertex marks passed in), CHWNMR and WNMRNEW (reversal codes), CHWNMRPRI and WNMRPRINEW
// (reversal prices), CHNZSQJ (centres between the turning points).
bool ChanProc_Nzs(const TAF_ChanCall& call);
bool ChanProc_ZsDg(const TAF_ChanCall& call);
bool ChanProc_Wnmr(const TAF_ChanCall& call);
bool ChanProc_WnmrNew(const TAF_ChanCall& call);
bool ChanProc_WnmrPri(const TAF_ChanCall& call);
bool ChanProc_WnmrPriNew(const TAF_ChanCall& call);
bool ChanProc_NzsQj(const TAF_ChanCall& call);
