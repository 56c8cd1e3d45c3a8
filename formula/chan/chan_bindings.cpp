#include "formula/chan/chan_bindings.h"

namespace {

using Operation = int (ch::ch_api::*)(unsigned, double*, const ch::ch_data*, double**);

// The library's answer is not the formula's concern: refused operations leave zeros.
bool CallLibrary(const TAF_ChanCall& call, Operation op, double** params) {
  if (!call.lib || call.count == 0 || !call.out || !call.bars) return true;
  (call.lib->*op)(call.count, call.out, call.bars, params);
  return true;
}

double** Rows(const TAF_ChanCall& call) { return const_cast<double**>(call.params); }

// Stroke rule codes of the formula language and the library's internal modes.
int InternalStrokeMode(int code) {
  switch (code) {
    case 11: return 2;
    case 12: return 1;
    case 21: return 4;
    case 22: return 3;
    case 31: return 6;
    case 32: return 5;
    case 51: return 0;
    default: return -1;
  }
}

}  // namespace

#define CHAN_DEFINE_BINDING(body, op) \
  bool ChanProc_##body(const TAF_ChanCall& call) { return CallLibrary(call, &ch::ch_api::op, Rows(call)); }
CHAN_LIBRARY_BINDINGS(CHAN_DEFINE_BINDING)
#undef CHAN_DEFINE_BINDING

// The library reads its stroke mode from bar 0 of the first row; the translated mode goes in a
// row of its own, so that the formula's argument (which may be the symbol's own bars) is only
// read.
bool ChanProc_NChBi(const TAF_ChanCall& call) {
  const bool has_row = call.params && call.count > 0 && call.params[0];
  const std::optional<int> code = ChanIntArg(call, 0);
  const int mode = code ? InternalStrokeMode(*code) : -1;
  if (!has_row || mode < 0) return CallLibrary(call, &ch::ch_api::Bi, Rows(call));
  double mode_row[1] = {static_cast<double>(mode)};
  double* rows[5] = {mode_row, call.params[1], call.params[2], call.params[3], call.params[4]};
  return CallLibrary(call, &ch::ch_api::Bi, rows);
}

bool ChanProc_Xuech2(const TAF_ChanCall& call) {
  double* rows[5] = {};
  if (call.params) {
    for (int k = 0; k < 5; ++k) rows[k] = call.params[k];
    rows[1] = call.params[0];
  }
  return CallLibrary(call, &ch::ch_api::Xuech, call.params ? rows : nullptr);
}
