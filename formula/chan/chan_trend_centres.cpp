// Trend centres: inside each higher-level trend stroke, runs of lower-level trend strokes
// that overlap. The search is written for a rising higher stroke (lower points low, high,
// low, ...); a falling one runs it on mirrored prices (negated, highs and lows exchanged).
#include <algorithm>

#include "formula/chan/chan_engine.h"

namespace {

// Levels of the mode: the higher level gives the direction, the lower one the centres.
void CentreLevels(int mode, int& higher, int& lower) {
  // Any other mode uses level 0 for both, so direction and centres then come from the same level.
  switch (mode) {
    case 1: higher = 2, lower = 1; break;
    case 2: higher = 3, lower = 2; break;
    default: higher = lower = 0; break;
  }
}

// Run sets the direction first, and High and Low then answer in mirrored prices, so one search
// serves both directions. Rows and points are borrowed and must outlive the search.
class TrendCentreSearch {
 public:
  TrendCentreSearch(TAF_ChanEngine& engine, const std::vector<TAF_ChanTrendPoint>& lower, const float* highs,
                    const float* lows, int n, double* out)
      : m_engine(engine), m_lower(lower), m_highs(highs), m_lows(lows), m_n(n), m_out(out) {}

  void Run(int t, int z, bool rising);

 private:
  // For a falling stroke a bar with high 12 and low 10 reads as High -10 and Low -12, which keeps
  // High above Low.
  float High(int k) const { return m_rising ? m_highs[m_lower[k].position] : -m_lows[m_lower[k].position]; }
  float Low(int k) const { return m_rising ? m_lows[m_lower[k].position] : -m_highs[m_lower[k].position]; }
  int Last() const { return static_cast<int>(m_lower.size()) - 1; }
  // A centre from lower point first to lower point last with mirrored bounds zg (upper) and zd.
  void Record(int first, int last, float zg, float zd);
  void TradePoint(int k);

  TAF_ChanEngine& m_engine;
  const std::vector<TAF_ChanTrendPoint>& m_lower;
  const float* m_highs;
  const float* m_lows;
  int m_n;
  double* m_out;
  bool m_rising = true;
};

// Turns the bounds back into real prices: in a falling stroke zg -10 and zd -12 become upper 12
// and lower 10. Start and end are coded 1 and 2 when rising, 3 and 4 when falling.
void TrendCentreSearch::Record(int first, int last, float zg, float zd) {
  const float upper = m_rising ? zg : -zd;
  const float lower = m_rising ? zd : -zg;
  const int codes[2] = {m_rising ? 1 : 3, m_rising ? 2 : 4};
  const int at[2] = {first, last};
  for (int side = 0; side < 2; ++side) {
    const int position = m_lower[at[side]].position;
    if (position >= 0 && position < m_n) m_out[position] = codes[side];
    // The engine's bars are addressed by lower point number, whereas the output row uses the
    // point's raw position.
    if (TAF_ChanBar* bar = m_engine.BarOrNull(at[side])) {
      bar->strokeCentreMark = codes[side];
      bar->strokeCentreHigh = upper;
      bar->strokeCentreLow = lower;
    }
  }
}

void TrendCentreSearch::TradePoint(int k) {
  if (TAF_ChanBar* bar = m_engine.BarOrNull(k)) bar->tradePoint = m_rising ? 1.0f : -1.0f;
}

// Here t is a low in mirrored prices and z the last lower point of the stretch. Every pass moves t
// on by at least 2, which ends the loop.
void TrendCentreSearch::Run(int t, int z, bool rising) {
  m_rising = rising;
  while (t + 3 <= z) {
    // Exactly four points are left, so the centre can only be the single pullback from t + 1 to t
    // + 2. The point after it may lie beyond z but must exist in the list.
    if (t + 4 > z) {
      if (Low(t) > High(t + 3)) return;
      Record(t + 1, t + 2, High(t + 1), Low(t + 2));
      if (t + 4 <= Last() && High(t + 1) < Low(t + 4)) TradePoint(t + 4);
      t += 2;
    } else if (High(t + 1) <= Low(t + 4)) {
      // The low at t + 4 does not fall below the first high, so nothing overlaps further and the
      // centre stays one pullback long.
      Record(t + 1, t + 2, High(t + 1), Low(t + 2));
      TradePoint(t + 4);
      t += 2;
    } else {
      const float zg = std::min(High(t + 1), High(t + 3));
      const float zd = std::max(Low(t + 2), Low(t + 4));
      int k = 0;
      while (t + 4 + 2 * k <= z && Low(t + 4 + 2 * k) < zg) ++k;
      // With t = 0, zg = 13 and lows of 11, 11.5 and 14 at points 4, 6 and 8, k stops at 2. The
      // centre then runs from point 1 to point 6, and point 8 is the trade point because 14 is
      // above 13.
      const int end = t + 2 * k + 2;
      Record(t + 1, end, zg, zd);
      const int leaving = t + 2 * k + 4;
      if (leaving <= Last() && zg < Low(leaving)) TradePoint(leaving);
      t = end;
    }
  }
}

}  // namespace

void TAF_ChanEngine::MarkTrendCentres(const std::vector<TAF_ChanTrendPoint>& higher,
                                      const std::vector<TAF_ChanTrendPoint>& lower, const float* highs,
                                      const float* lows, int n, double* out) {
  const int d = static_cast<int>(higher.size());
  const int c = static_cast<int>(lower.size());
  TrendCentreSearch search(*this, lower, highs, lows, n, out);
  for (int j = 0; j < d; ++j) {
    int i0 = 0;
    while (i0 < c && lower[i0].position < higher[j].position) ++i0;
    if (i0 >= c) continue;
    // If the first lower point at or after the higher one is of the opposite kind, the stroke's
    // start is taken to be the point before it.
    const int t = lower[i0].type == -higher[j].type ? i0 - 1 : i0;
    if (t < 0) continue;
    int z = c - 1;  // the open stretch after the last higher point
    if (j + 1 < d) {
      z = -1;
      for (int k = 0; k < c && lower[k].position <= higher[j + 1].position; ++k) z = k;
    }
    if (lower[t].type == -1) search.Run(t, z, true);
    else if (lower[t].type == 1) search.Run(t, z, false);
  }
}

void TAF_ChanEngine::BuildTrendCentres(int n, double* out, const double* x, const double* highs,
                                       const double* lows, int mode) {
  // From here on the output is zeroed first, so an early return leaves no points. The three price
  // rows must each hold n values.
  if (n < 1) return;
  std::fill(out, out + n, 0.0);
  int higherLevel = 0, lowerLevel = 0;
  CentreLevels(mode, higherLevel, lowerLevel);
  const std::vector<float> fx(x, x + n), fh(highs, highs + n), fl(lows, lows + n);
  const std::vector<TAF_ChanTrendPoint> higher =
      FindTrendPoints(n, fx.data(), fh.data(), fl.data(), TrendLevel(higherLevel), nullptr, false);
  // One higher point spans no stroke. The engine's bars have not been reloaded at this stage.
  if (higher.size() < 2) return;
  const std::vector<TAF_ChanTrendPoint> lower =
      FindTrendPoints(n, fx.data(), fh.data(), fl.data(), TrendLevel(lowerLevel), nullptr, false);
  // Must come before the marking, which finds bars by their lower point number.
  LoadTrendPoints(lower, fh.data(), fl.data());
  MarkTrendCentres(higher, lower, fh.data(), fl.data(), n, out);
}
