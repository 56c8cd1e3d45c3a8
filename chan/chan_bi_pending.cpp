// Pending points: a candidate that outdoes an earlier confirmed extreme without forming a
// stroke of its own, and the later decision that either withdraws recent points for it or not.
#include "chan/chan_bi.h"

namespace ch {

namespace {
constexpr int kMaxWithdrawals = 6;
}

uint32_t chan_bi::detect_pending(int32_t d) {
  if (d < 2 || !has_point(d)) return 0;
  const int32_t i = prev_confirmed(d);
  if (i < 0 || is_confirmed(d)) return 0;
  const bi_point& pd = points.items[d];
  if (points.items[i].kind != pd.kind) {
    if (pd.kind == 1) {
      const int32_t t = prev_confirmed(i, +1);
      return (t >= 0 && point_high(d) > point_high(t)) ? 1 : 0;
    }
    const int32_t b = prev_confirmed(i, -1);
    return (b >= 0 && point_low(d) < point_low(b)) ? 2 : 0;
  }
  settle_same_kind(d, i);
  return 0;
}

// d outdoes the last confirmed point i of its own kind: walk back withdrawing points until an
// earlier point lets d (or a stroke towards it) stand.
void chan_bi::settle_same_kind(int32_t d, int32_t i) {
  const bi_point& pd = points.items[d];
  const bool top = pd.kind == 1;
  if (!(top ? point_high(d) > point_high(i) : point_low(d) < point_low(i))) return;
  const int32_t f = prev_confirmed(i, -pd.kind);
  if (f < 0) return;
  if (!(top ? pd.low <= points.items[f].low : pd.high >= points.items[f].high)) return;

  int withdrawals = 0;
  // Only confirmed points take part: the walk steps from one to the one before.
  for (int32_t cur = confirmed_at_or_before(i); cur >= 0; cur = prev_confirmed(cur)) {
    const bi_point& pc = points.items[cur];
    if (pc.kind == pd.kind && (top ? point_high(cur) > point_high(i) : point_low(cur) < point_low(i))) {
      int32_t h = cur;
      for (int32_t k = cur + 1; k < d; ++k) {
        const bi_point& pk = points.items[k];
        if (pk.kind == pd.kind) continue;
        if (!(top ? pd.low >= pk.low : pd.high <= pk.high)) continue;
        if (stroke_ok(h, k)) {
          confirm(k);
        } else {
          replace_last(k);
        }
        if (is_confirmed(k)) h = k;
      }
      if (h != cur) confirm(d);
      break;
    }
    if (pc.kind != pd.kind && price_ok(cur, d)) {
      confirm(d);
      break;
    }
    unconfirm(cur);
    if (++withdrawals >= kMaxWithdrawals) break;
  }
  if (last_confirmed < 0 && d >= 1) confirm(d - 1);
}

chan_bi::pending_result chan_bi::resolve_pending(int32_t d, int32_t& restart) {
  restart = -1;
  const int32_t a = pending_index;
  if (d < 2 || a <= 0 || pending_state == 0) return pending_result::handled;
  const int32_t b = prev_confirmed(d);
  if (b < 0 || !is_confirmed(b) || !has_point(a) || is_confirmed(a)) return pending_result::handled;
  if (pending_state != 1 && pending_state != 2) return pending_result::not_handled;

  // State 1 waits on a top (a) after a bottom (b); state 2 is the mirror.
  const bool top = pending_state == 1;
  const int32_t kind = top ? 1 : -1;
  const int32_t nb = prev_confirmed(b, kind);
  const int32_t e = prev_confirmed(nb, -kind);
  if (nb < 0 || e < 0) return pending_result::handled;
  const bi_point& pd = points.items[d];
  const bi_point& pb = points.items[b];
  if (top ? pd.low >= pb.low : pd.high <= pb.high) return pending_result::not_handled;

  const auto take_a = [&]() {
    unconfirm(b);
    restart = a;
    confirm(a);
  };
  if ((top ? point_low(b) >= point_low(e) : point_high(b) <= point_high(e)) && price_ok(e, a)) {
    unconfirm(nb);
    take_a();
    return pending_result::handled;
  }
  int withdrawals = 0;
  for (int32_t cur = confirmed_at_or_before(nb); cur >= 0; cur = prev_confirmed(cur)) {
    if (points.items[cur].kind == kind) {
      if (top ? point_high(a) < point_high(cur) : point_low(a) > point_low(cur)) break;
    } else if (top ? point_low(b) > point_low(cur) : point_high(b) < point_high(cur)) {
      take_a();
      break;
    }
    unconfirm(cur);
    if (++withdrawals >= kMaxWithdrawals) break;
  }
  return pending_result::handled;
}

}  // namespace ch
