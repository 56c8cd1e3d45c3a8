// The library object: owns the calculators and the channel block, offers the operations.
#pragma once

#include <memory>

#include "chan/ch_api.h"
#include "chan/chan_bh.h"
#include "chan/chan_bi.h"
#include "chan/chan_duan.h"
#include "chan/chan_fx.h"
#include "chan/chan_macd_area.h"
#include "chan/chan_zs.h"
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

  // The centres calculator whose results the centre reading operations show; tests set it up
  // by hand through this.
  chan_zs& centre_calculator() { return *zs; }

 private:
  int ensure_merged(unsigned n, const double* high, const double* low);
  int merged_edge(unsigned n, double* out, const ch_data* bars, double** params, bool upper);
  int stroke_span(unsigned n, double* out, int32_t bi_point::*field);
  int build_centres(unsigned n, double* out, const ch_data* bars, double** params, int32_t mode);
  int centre_levels(unsigned n, double* out, double zs_centre::*level);
  int move_signals(unsigned n, double* out, double (*value)(const chan_zs&, const zs_signal&));
  int division_points(unsigned n, double* out, bool moved_to_extremes);
  void MarkNextExtreme(int64_t start, double* out, unsigned n, int32_t kind);
  double centre_high(int64_t k) const;
  double centre_low(int64_t k) const;
  int pick_values(unsigned n, double* out, double zs_pick::*value);
  bool strokes_readable() const { return bh->merged.items && bi->points.items; }

  std::unique_ptr<chan_bh> bh;
  std::unique_ptr<chan_fx> fx;
  std::unique_ptr<chan_bi> bi;
  std::unique_ptr<chan_duan> duan;
  std::unique_ptr<chan_zs> zs;
  std::unique_ptr<chan_macd_area> macd_area;
  std::unique_ptr<xuech_result> xuech;
};

#undef CH_DECLARE_OVERRIDE

}  // namespace ch
