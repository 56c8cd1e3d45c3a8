/*
 * Creates, frees and clears the library object, and runs the first two stages of the analysis when
 * an operation asks for them. Fractals are built on merged bars, so EnsureFractals goes through
 * ensure_merged first. Each stage keeps its result until Reset, which lets the operations of one
 * evaluation share it.
 */
#include "chan/ch_lib.h"

#include <new>

#include "chan/op_support.h"

namespace ch {

ch_api* ch_api::CreateLib() {
  // An object is handed out whole or not at all: the operations rely on every calculator.
  try {
    return new ch_lib();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void ch_api::FreeLib(ch_api* lib) { delete lib; }

ch_lib::ch_lib()
    : bh(std::make_unique<chan_bh>()),
      fx(std::make_unique<chan_fx>()),
      bi(std::make_unique<chan_bi>()),
      duan(std::make_unique<chan_duan>()),
      zs(std::make_unique<chan_zs>()),
      macd_area(std::make_unique<chan_macd_area>(12.0, 26.0, 9.0)),
      xuech(std::make_unique<xuech_result>()) {}

ch_lib::~ch_lib() = default;

void ch_lib::Reset() {
  bh->reset();
  fx->reset();
  bi->reset();
  duan->reset();
  zs->reset();
  macd_area->reset();
  xuech->clear();
}

int ch_lib::ensure_merged(unsigned n, const double* high, const double* low) {
  // Finished merged bars are kept whatever n, high and low say, so new input needs a Reset first.
  if (bh->computed) return 0;
  bh->reset();
  bh->set_input(n, nullptr, high, low, nullptr);
  return bh->compute() == 0 ? 0 : -1;
}

int ch_lib::EnsureFractals(unsigned n, const double* high, const double* low) {
  if (ensure_merged(n, high, low) != 0) return -1;
  if (fx->computed) return 0;
  fx->reset();
  fx->set_input(n, nullptr, high, low, nullptr);
  // compute() works from this merged list, so it is handed over before that call.
  fx->merged_bars = bh->merged.items;
  fx->merged_bar_count = bh->merged_count;
  return fx->compute() == 0 ? 0 : -1;
}

}  // namespace ch
