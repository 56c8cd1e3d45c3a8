// The library object: owns the calculators and the channel block, offers the operations.
#pragma once

#include <memory>

#include "chan/ch_api.h"
#include "chan/chan_bh.h"
#include "chan/chan_bi.h"
#include "chan/chan_fx.h"
#include "chan/chan_macd_area.h"
#include "chan/xuech_result.h"

namespace ch {

#define CH_DECLARE_OVERRIDE(name) \
  int name(unsigned n, double* out, const ch_data* bars, double** params) override;

class ch_lib final : public ch_api {
 public:
  ch_lib();  // throws std::bad_alloc when a calculator cannot be made
  ~ch_lib() override;

  void Reset() override;
  CH_OPERATIONS(CH_DECLARE_OVERRIDE)

  // Makes sure merged bars and fractals of this evaluation exist; 0 or -1.
  int EnsureFractals(unsigned n, const double* high, const double* low);

 private:
  int ensure_merged(unsigned n, const double* high, const double* low);
  int merged_edge(unsigned n, double* out, const ch_data* bars, double** params, bool upper);
  int stroke_span(unsigned n, double* out, int32_t bi_point::*field);
  bool strokes_readable() const { return bh->merged.items && bi->points.items; }

  std::unique_ptr<chan_bh> bh;
  std::unique_ptr<chan_fx> fx;
  std::unique_ptr<chan_bi> bi;
  std::unique_ptr<chan_macd_area> macd_area;
  std::unique_ptr<xuech_result> xuech;
};

#undef CH_DECLARE_OVERRIDE

}  // namespace ch
