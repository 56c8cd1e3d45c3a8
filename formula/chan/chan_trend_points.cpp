// Divergence points of the trend centres: the lower trend stroke leaving a centre against the
// one that entered it, each measured with a MACD started afresh at the stroke's start.
#include <algorithm>
#include <vector>

#include "formula/chan/chan_engine.h"

namespace {

// Modes 1 and 2 name their own level; every other mode falls back to level 0.
TAF_ChanTrendLevel PointPeriods(int mode) { return TAF_ChanEngine::TrendLevel(mode == 1 || mode == 2 ? mode : 0); }

// Walks the centre marks already present in the engine's bars and compares the strokes on either
// side of each centre. Output is -1 or 1 for a point, with 3 and 2 of the same sign as later
// confirmations.
class TrendPointWalk {
 public:
  TrendPointWalk(const TAF_ChanEngine& engine, int n, double* out, const double* x, int mode)
      : m_bars(engine.Bars()), m_n(n), m_out(out), m_x(x, x + n), m_level(PointPeriods(mode)),
        m_dif(n, 0.0f), m_dea(n, 0.0f), m_hist(n, 0.0f) {}

  void Run();

 private:
  // A period of 9 gives 0.2. The lower limit of 1 keeps a period of -1 or less from dividing by
  // zero or turning the rate negative.
  double Rate(int period) const { return 2.0 / std::max(period + 1, 1); }
  void GlobalMacd();
  double LocalArea(size_t a, size_t b, bool positive) const;
  void Confirm(size_t v, bool sell);
  bool Step(size_t& g, bool sell);

  const TAF_ChanEngine::BarList& m_bars;  // the engine stays unchanged while the walk runs
  int m_n;
  double* m_out;
  const std::vector<float> m_x;
  TAF_ChanTrendLevel m_level;
  std::vector<float> m_dif, m_dea, m_hist;
  int64_t m_cursor = 0;
};

// This MACD runs over the whole row and serves Confirm only; the areas use their own. Row 0 seeds
// the averages and keeps zeros.
void TrendPointWalk::GlobalMacd() {
  float fast = m_x[0], slow = m_x[0], dea = 0.0f;
  for (int i = 1; i < m_n; ++i) {
    fast = static_cast<float>(fast + (m_x[i] - static_cast<double>(fast)) * Rate(m_level.fast));
    slow = static_cast<float>(slow + (m_x[i] - static_cast<double>(slow)) * Rate(m_level.slow));
    const float dif = fast - slow;
    dea = static_cast<float>((static_cast<double>(dif) - dea) * Rate(m_level.signal) + dea);
    m_dif[i] = dif;
    m_dea[i] = dea;
    m_hist[i] = static_cast<float>((static_cast<double>(dif) - dea) * 2.0);
  }
}

// Both averages start at the price of bar a, so earlier prices have no influence. The extremeBar
// values are one above the row index: 5 and 9 seed at row 4 and sum rows 5 to 8. The result is
// signed, so the area is zero or negative when positive is false.
double TrendPointWalk::LocalArea(size_t a, size_t b, bool positive) const {
  const int q = m_bars[a].extremeBar < 2 ? 1 : m_bars[a].extremeBar - 1;
  if (q >= m_n) return 0.0;
  double fast = m_x[q], slow = m_x[q], signal = 0.0, area = 0.0;
  for (int i = q + 1; i <= m_bars[b].extremeBar - 1 && i < m_n; ++i) {
    fast += (m_x[i] - fast) * Rate(m_level.fast);
    slow += (m_x[i] - slow) * Rate(m_level.slow);
    signal += ((fast - slow) - signal) * Rate(m_level.signal);
    const double h = ((fast - slow) - signal) * 2.0;
    if (positive ? h > 0 : h < 0) area += h;
  }
  return area;
}

// After a point: the first MACD cross back and the first shrinking bar, once DIF and DEA have
// both been on the far side of zero.
void TrendPointWalk::Confirm(size_t v, bool sell) {
  const double sign = sell ? -1.0 : 1.0;
  bool difSeen = false, deaSeen = false;
  int k = std::max(m_bars[v].extremeBar - 1, 0);
  // DIF and DEA need not be beyond zero on the same row; each is remembered once seen.
  for (; k < m_n; ++k) {
    difSeen |= sell ? m_dif[k] < 0 : m_dif[k] > 0;
    deaSeen |= sell ? m_dea[k] < 0 : m_dea[k] > 0;
    if (difSeen && deaSeen) break;
  }
  if (k >= m_n) return;
  for (int j = std::max(k, 1); j < m_n; ++j) {
    const bool cross = sell ? m_dif[j] <= m_dea[j] && m_dif[j - 1] >= m_dea[j - 1]
                            : m_dif[j] >= m_dea[j] && m_dif[j - 1] <= m_dea[j - 1];
    if (cross) {
      m_out[j] = 3.0 * sign;
      break;
    }
  }
  // This search starts from k again, not from the cross. If both land on the same row, the 2
  // replaces the 3.
  for (int j = std::max(k, 1); j < m_n; ++j) {
    const bool shrinking = sell ? m_hist[j] > 0 && m_hist[j - 1] > 0 && m_hist[j] < m_hist[j - 1]
                                : m_hist[j] < 0 && m_hist[j - 1] < 0 && m_hist[j - 1] < m_hist[j];
    if (shrinking) {
      m_out[j] = 2.0 * sign;
      break;
    }
  }
}

bool TrendPointWalk::Step(size_t& g, bool sell) {
  const int top = sell ? 1 : -1;
  // The entering stroke's start; the first bar counts here.
  size_t o = g;
  while (o > 0 && m_bars[o].strokeMark != -top) --o;
  // Returning false ends the whole walk, not just this centre.
  if (m_bars[o].strokeMark != -top) return false;
  size_t e = g;
  while (e < m_bars.size() && m_bars[e].strokeCentreMark != (sell ? 2 : 4)) ++e;
  if (e >= m_bars.size()) return false;
  size_t v = e;
  while (v < m_bars.size() && m_bars[v].strokeMark != top) ++v;
  if (v >= m_bars.size()) return false;
  const double entering = LocalArea(o, g, sell), leaving = LocalArea(e, v, sell);
  double value = 0.0;
  if (sell && entering > leaving && m_bars[e].strokeCentreHigh < m_bars[v].workHigh) value = -1.0;
  // Areas of a falling move are negative, so the comparison turns round: entering -8 and leaving
  // -5 means the leaving move is weaker.
  if (!sell && entering < leaving && m_bars[e].strokeCentreLow > m_bars[v].workLow) value = 1.0;
  if (value != 0.0) Confirm(v, sell);
  // The point replaces a confirmation mark at its own position.
  m_cursor = std::max<int64_t>(m_cursor, m_bars[v].extremeBar - 1);
  // A zero is written as well when no point is found. The cursor only moves forward, so a vertex
  // on a row already written lands on the next one.
  if (m_cursor >= 0 && m_cursor < m_n) m_out[m_cursor] = value;
  ++m_cursor;
  // The leaving vertex may itself start the next centre. If it is the bar the step began on,
  // staying there would repeat the step forever.
  g = v == g ? v + 1 : v;
  return true;
}

void TrendPointWalk::Run() {
  // Must run before the walk, since Confirm reads these rows.
  GlobalMacd();
  size_t g = 0;
  while (g < m_bars.size()) {
    const int mark = m_bars[g].strokeCentreMark;
    if (mark == 1 || mark == 3) {
      if (!Step(g, mark == 1)) return;
    } else {
      ++g;
    }
  }
}

}  // namespace

// The bars must already carry centre marks and bounds; without a start mark the output is all
// zeros. For n below 1 it is left untouched.
void TAF_ChanEngine::TrendTradePoints(int n, double* out, const double* x, int mode) const {
  if (n < 1) return;
  std::fill(out, out + n, 0.0);
  TrendPointWalk(*this, n, out, x, mode).Run();
}
