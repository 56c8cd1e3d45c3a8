// The state line shared by the fractal and stroke readers: +-10 between marks (the sign of
// the last mark, the opposite of the first before it), the mark's kind over the bars of its
// merged bar (doubled when provisional), 3 x kind on the bar right after.
#pragma once

#include "chan/chan_bh.h"

namespace ch {

class state_line {
 public:
  state_line(unsigned n, double* out, merged_view merged) : n_(n), out_(out), merged_(merged) {}

  // False when the mark's merged bar is outside the list: the caller stops there.
  bool add(int64_t merged_index, int kind, bool provisional) {
    const bh_bar* m = merged_.at(merged_index);
    if (!m) return false;
    if (state_ == 0) state_ = -kind;
    fill_to(m->first);
    for (; i_ <= m->last && i_ < n_; ++i_) out_[i_] = provisional ? 2.0 * kind : kind;
    if (i_ > 0 && i_ < n_) out_[i_++] = 3.0 * kind;
    state_ = kind;
    return true;
  }

  void finish() { fill_to(n_); }

 private:
  void fill_to(int64_t end) {
    for (; i_ < end && i_ < n_; ++i_) out_[i_] = 10.0 * state_;
  }

  int64_t n_;
  double* out_;
  merged_view merged_;
  int64_t i_ = 0;
  int state_ = 0;
};

}  // namespace ch
