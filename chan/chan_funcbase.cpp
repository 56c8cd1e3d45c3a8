/*
 * Holds borrowed pointers to the raw bar arrays, copying no values; set_input leaves the computed
 * mark as it was.
 */
#include "chan/chan_funcbase.h"

namespace ch {

void chan_funcbase::reset() {
  open = high = low = close = nullptr;
  bar_count = 0;
  computed = 0;
}

void chan_funcbase::set_input(uint32_t n, const double* open_, const double* high_, const double* low_,
                              const double* close_) {
  bar_count = n;
  open = open_;
  high = high_;
  low = low_;
  close = close_;
}

}  // namespace ch
