// Centre operations: BiZs and Zs compute the centres of a marked series, the others read them.
#include "chan/ch_lib.h"
#include "chan/op_support.h"

namespace ch {

// Shared body of BiZs and Zs: it rebuilds zs from the bars and the marked series in slot 0, then
// draws each valid centre. The centres and move signals stay in zs, and ZsG to ZsDD, the signal
// readers and ZsBreach read them later without recomputing.
int ch_lib::build_centres(unsigned n, double* out, const ch_data* bars, double** params, int32_t mode) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.high || !b.low) return -1;
  zs->reset();
  zs->mode = mode;
  zs->set_input(n, b.open, b.high, b.low, b.close);
  zs->build_moves(n, op::series(params, 0));
  if (zs->compute() != 0 || !zs->centres.items || zs->centre_count == 0) return -1;
  for (uint32_t i = 0; i < zs->centre_count; ++i) {
    const zs_centre& c = zs->centres.items[i];
    // Invalid entries stay in the list, so the readers that walk the centres repeat this test.
    if (!(c.flags & ZS_VALID)) continue;
    const double v = c.dir == -1 ? -1.0 : 1.0;
    // Counts moves with both ends included: first_move 4 and last_move 6 make 3 moves, so the end
    // marks become 10 and 30. With last_move 7 they stay 1 and 3.
    const double scale = c.last_move - c.first_move + 1 <= 3 ? 10.0 : 1.0;
    const bool start_in = op::in_line(c.start_bar, n), end_in = op::in_line(c.end_bar, n);
    if (start_in) out[c.start_bar] = v;
    if (end_in) out[c.end_bar] = 3 * v;
    if (start_in) out[c.start_bar] *= scale;
    if (end_in) out[c.end_bar] *= scale;
    // Only the bars strictly between the two ends get 2 * v, and they are not scaled. A start
    // before bar 0 is clamped, so the visible part is still filled.
    for (int64_t j = std::max<int64_t>(c.start_bar + 1, 0); j < c.end_bar && j < n; ++j) out[j] = 2 * v;
  }
  return 0;
}

int ch_lib::BiZs(unsigned n, double* out, const ch_data* bars, double** params) {
  return build_centres(n, out, bars, params, op::int_arg(params, 1, n));
}

int ch_lib::Zs(unsigned n, double* out, const ch_data* bars, double** params) {
  return build_centres(n, out, bars, params, 0);
}

// The member pointer picks which price of the centre is written. Where centres share a bar, the
// later one in the list overwrites the earlier.
int ch_lib::centre_levels(unsigned n, double* out, double zs_centre::*level) {
  if (!op::clear_line(n, out) || !zs->centres.items || zs->centre_count == 0) return -1;
  for (uint32_t i = 0; i < zs->centre_count; ++i) {
    const zs_centre& c = zs->centres.items[i];
    if (!(c.flags & ZS_VALID)) continue;
    for (int64_t j = std::max<int64_t>(c.start_bar, 0); j <= c.end_bar && j < n; ++j) out[j] = c.*level;
  }
  return 0;
}

int ch_lib::ZsG(unsigned n, double* out, const ch_data* bars, double** params) {
  return centre_levels(n, out, &zs_centre::zg);
}

int ch_lib::ZsD(unsigned n, double* out, const ch_data* bars, double** params) {
  return centre_levels(n, out, &zs_centre::zd);
}

int ch_lib::ZsGG(unsigned n, double* out, const ch_data* bars, double** params) {
  return centre_levels(n, out, &zs_centre::gg);
}

int ch_lib::ZsDD(unsigned n, double* out, const ch_data* bars, double** params) {
  return centre_levels(n, out, &zs_centre::dd);
}

// The signals are walked up to move_count, so that list must hold an entry for each move. The
// callback also receives zs because ZsBs3 looks up a centre through it.
int ch_lib::move_signals(unsigned n, double* out, double (*value)(const chan_zs&, const zs_signal&)) {
  if (!op::clear_line(n, out) || !zs->signals.items || zs->move_count == 0) return -1;
  for (uint32_t i = 0; i < zs->move_count; ++i) {
    const zs_signal& s = zs->signals.items[i];
    if (op::in_line(s.raw_bar, n)) out[s.raw_bar] = value(*zs, s);
  }
  return 0;
}

int ch_lib::ZsBs12(unsigned n, double* out, const ch_data* bars, double** params) {
  return move_signals(n, out, [](const chan_zs&, const zs_signal& s) -> double {
    // The first non-zero code wins in the order 1, 0, 3; codes[3] is returned even when it is 0.
    return s.codes[1] != 0 ? s.codes[1] : s.codes[0] != 0 ? s.codes[0] : s.codes[3];
  });
}

int ch_lib::ZsBs3(unsigned n, double* out, const ch_data* bars, double** params) {
  return move_signals(n, out, [](const chan_zs& zs, const zs_signal& s) -> double {
    const int32_t c = s.centres[2];
    if (s.codes[2] == 0 || c < 0 || c >= static_cast<int32_t>(zs.centre_count)) return 0.0;
    const zs_centre& centre = zs.centres.items[c];
    // Same length cut as in build_centres: a code of 1 on a three-move centre gives 10, on a
    // longer one 1.
    return s.codes[2] * (centre.last_move - centre.first_move + 1 > 3 ? 1.0 : 10.0);
  });
}

int ch_lib::ZsBreach(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.close) return -1;
  if (!zs->moves.items || zs->move_count == 0 || !zs->centres.items || zs->centre_count == 0) return -1;
  for (uint32_t ci = 0; ci < zs->centre_count; ++ci) {
    const zs_centre& c = zs->centres.items[ci];
    if (!(c.flags & ZS_VALID) || c.last_move - c.first_move + 1 <= 3) continue;
    int up = 0, down = 0;
    // With first_move 2 and last_move 5 the only candidate is move 6, the move just after the
    // centre. Moves of the other kind are skipped.
    for (int64_t i = static_cast<int64_t>(c.first_move) + 4; i <= c.last_move + 1 && i < zs->move_count; ++i) {
      const chan_line& m = zs->moves.items[i];
      if (m.kind != c.dir) continue;
      for (int64_t k = std::max(m.start, 0); k <= m.end && k < n; ++k) {
        if (c.dir == -1 ? b.close[k] > c.zg : b.close[k] < c.zd) {
          // The counters restart for each centre, so its marks read 1, 2, ... or -1, -2, ... and
          // the break keeps one mark per move, on the first close beyond the level.
          out[k] = c.dir == -1 ? ++up : --down;
          break;
        }
      }
    }
  }
  return 0;
}

}  // namespace ch
