// The chan analysis library: one interface object made by CreateLib and released by FreeLib.
// Every operation fills one output line of n doubles from the bar arrays and a block of
// five argument rows; it answers 0 on success and -1 when it refuses.
#pragma once

#define CH_EXPORT __attribute__((visibility("default")))

namespace ch {

// The symbol's bar arrays, oldest bar first; any of them may be null.
struct ch_data {
  const double* high;
  const double* open;
  const double* low;
  const double* close;
  const double* volume;
  const double* amount;
};

// Operations in slot order (slot 0 is the destructor, slot 1 Reset).
#define CH_OPERATIONS(X)                                                                        \
  X(Ma) X(Ema) X(Slope)                                                                         \
  X(Bh) X(Bhh) X(Bhl) X(Ref) X(Fx) X(FxSta) X(FxUpDn) X(FxOrder)                                \
  X(Bi) X(BiSta) X(BiSta2) X(BiLastDrop) X(BiZj) X(BiZj3) X(BiZjOrder) X(BiSeq) X(BiBhNum)      \
  X(BiFxNum) X(BiZjNum) X(BiSpeed)                                                              \
  X(Duan) X(DuanSta) X(DuanKh) X(DuanKl) X(DuanKd)                                              \
  X(BiZs) X(Zs) X(ZsG) X(ZsD) X(ZsGG) X(ZsDD) X(ZsBs12) X(ZsBs3) X(ZsBreach)                    \
  X(ZsL2M) X(ZsFj) X(ZsDg) X(ZsHLTurn) X(FjZsNum) X(ZsSel) X(ZsSelPri) X(ZsSelSl) X(ZsSelSp)    \
  X(Dlm) X(MacdArea) X(SecArea) X(Ygj)                                                          \
  X(Xuech) X(XuechLup) X(XuechLdn) X(XuechSup) X(XuechSdn)

#define CH_DECLARE_PURE(name) \
  virtual int name(unsigned n, double* out, const ch_data* bars, double** params) = 0;

class ch_api {
 public:
  virtual ~ch_api() = default;
  // Clears every calculator and the channel block; called at the start of each evaluation.
  virtual void Reset() = 0;
  CH_OPERATIONS(CH_DECLARE_PURE)

  // A new library object, or null when it cannot be built.
  CH_EXPORT static ch_api* CreateLib();
  // Releases an object made by CreateLib; null is ignored.
  CH_EXPORT static void FreeLib(ch_api* lib);
};

#undef CH_DECLARE_PURE

}  // namespace ch
