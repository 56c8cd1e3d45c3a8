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
