// Keyword bodies that hand their work to the chan analysis library: each passes the bar
// count, the output row, the symbol's bars and the argument rows to one library operation.
#pragma once

#include "formula/chan/chan_call.h"

// keyword body name, library operation
#define CHAN_LIBRARY_BINDINGS(X)                                                                        \
  X(ChDlm, Dlm) X(Ygj, Ygj) X(NChBh, Bh) X(NChBhh, Bhh) X(NChBhl, Bhl) X(NChRef, Ref) X(NChFx, Fx)      \
  X(NChFxSta, FxSta) X(NChFxUpDn, FxUpDn) X(NChFxOrder, FxOrder) X(NChBiSta, BiSta)                     \
  X(NChBiSta2, BiSta2) X(NChBiZj, BiZj) X(NChBiZj3, BiZj3) X(NChBiZjOrder, BiZjOrder)                   \
  X(NChBiFxNum, BiFxNum) X(NChBiZjNum, BiZjNum) X(NChBiSpeed, BiSpeed) X(NChDuan, Duan)                 \
  X(NChDuanSta, DuanSta) X(NChDuanKh, DuanKh) X(NChDuanKl, DuanKl) X(NChDuanKd, DuanKd)                 \
  X(NChBiZs, BiZs) X(NChZs, Zs) X(NChBiZs_L2, BiZs) X(NChZs_L2, Zs) X(NChZsG, ZsG) X(NChZsD, ZsD)       \
  X(NChZsGG, ZsGG) X(NChZsDD, ZsDD) X(NChZsBs12, ZsBs12) X(NChZsBs3, ZsBs3) X(NChZsBreach, ZsBreach)    \
  X(NChZsL2M, ZsL2M) X(NChZsFj, ZsFj) X(NChZsDg, ZsDg) X(NChZsHLTurn, ZsHLTurn)                         \
  X(NChFjZsNum, FjZsNum) X(NChZsSel, ZsSel) X(NChZsSelPri, ZsSelPri) X(NChZsSelSlPri, ZsSelSl)          \
  X(NChZsSelSpPri, ZsSelSp) X(NChMacdArea, MacdArea) X(NChSecArea, SecArea) X(Xuech, Xuech)             \
  X(XuechLup, XuechLup) X(XuechLdn, XuechLdn) X(XuechSup, XuechSup) X(XuechSdn, XuechSdn)

#define CHAN_DECLARE_BINDING(body, op) bool ChanProc_##body(const TAF_ChanCall& call);
CHAN_LIBRARY_BINDINGS(CHAN_DECLARE_BINDING)
#undef CHAN_DECLARE_BINDING

// NCHBI: the stroke rule code of the first argument is handed over as the library's internal
// mode for the call and restored afterwards.
bool ChanProc_NChBi(const TAF_ChanCall& call);
// XUECH2(N): the channel with both windows N.
bool ChanProc_Xuech2(const TAF_ChanCall& call);
