// Trend strokes: a trend point is the highest high or lowest low of a stretch over which the
// MACD signal line kept one side of zero for long enough.
#include <algorithm>

#include "formula/chan/chan_engine.h"

TAF_ChanTrendLevel TAF_ChanEngine::TrendLevel(int level) {
  switch (level) {
    case 1: return {5, 21, 5, 4};
    case 2: return {20, 84, 20, 16};
    case 3: return {80, 336, 80, 64};
    default: return {12, 26, 9, 0};
  }
}

std::vector<int> TAF_ChanEngine::TrendTurnMarks(const std::vector<float>& dea, int persistence) {
  const int n = static_cast<int>(dea.size());
  std::vector<int> turns(n, 0);
  int j = 1;
  while (j < n && dea[j] == 0.0f) ++j;
  if (j >= n) return turns;
  int state = dea[j] > 0 ? 1 : -1;
  turns[j] = state;
  // A run of this many bars on the other side turns the state; a zero DEA never does.
  const int run = std::max(persistence, 1);
  auto opposite = [&](int i) { return state == 1 ? dea[i] < 0 : dea[i] > 0; };
  for (int i = j + 1; i < n;) {
    if (!opposite(i)) {
      ++i;
      continue;
    }
    int k = i;
    while (k < n && k - i < run && opposite(k)) ++k;
    if (k - i == run) {
      state = -state;
      turns[i] = state;
      ++i;
    } else {
      i = k + 1;  // on after the bar that ended the run
    }
  }
  return turns;
}

std::vector<int> TAF_ChanEngine::TrendSignMarks(const std::vector<float>& dif) {
  std::vector<int> signs(dif.size(), 0);
  int last = 0;
  for (size_t k = 1; k < dif.size(); ++k) {
    if (last == 0 && dif[k] != 0.0f) last = signs[k] = dif[k] > 0 ? 1 : -1;
    else if (last == 1 && dif[k] < 0) last = signs[k] = -1;
    else if (last == -1 && dif[k] > 0) last = signs[k] = 1;
  }
  return signs;
}

namespace {

// The first extreme (lowest low for type -1, highest high for type 1) over [from, to).
int FirstExtreme(const float* highs, const float* lows, int type, int from, int to) {
  int best = from;
  for (int i = from + 1; i < to; ++i)
    if (type == -1 ? lows[i] < lows[best] : highs[i] > highs[best]) best = i;
  return best;
}

void MarkStretch(double* out, int from, int to, int point, double value) {
  if (!out) return;
  for (int i = from; i < to; ++i) out[i] = i == point ? value : 0.0;
}

}  // namespace

std::vector<TAF_ChanTrendPoint> TAF_ChanEngine::TrendLegPoints(const std::vector<int>& turns,
                                                               const std::vector<int>& signs, const float* highs,
                                                               const float* lows, double* out, bool finalOpen) {
  const int n = static_cast<int>(turns.size());
  std::vector<TAF_ChanTrendPoint> points;
  // Latest position (from 1 on) at or before i whose sign mark is -1 or 1; 0 when none.
  std::vector<int> lastDown(n, 0), lastUp(n, 0);
  for (int i = 1; i < n; ++i) {
    lastDown[i] = signs[i] == -1 ? i : lastDown[i - 1];
    lastUp[i] = signs[i] == 1 ? i : lastUp[i - 1];
  }
  int a = 1;
  while (a < n && turns[a] == 0) ++a;
  if (a >= n) return points;  // no turn: no legs (and no open leg, which needs a closed one)
  int lastPoint = 1, windowEnd = 0, open = 0;
  for (int b = a + 1; b < n; ++b) {
    if (turns[b] == 0) continue;
    const int type = turns[a];  // -1: a falling leg ends at a low point
    const std::vector<int>& same = type == -1 ? lastDown : lastUp;
    const std::vector<int>& other = type == -1 ? lastUp : lastDown;
    int q = same[a] > 0 ? same[a] : 1;
    if (q < lastPoint) q = a;
    const int end = other[b] > a ? other[b] : windowEnd;
    const int point = end > q ? FirstExtreme(highs, lows, type, q, end) : q;
    points.push_back({point, type});
    MarkStretch(out, q, b, point, type);
    windowEnd = end;
    lastPoint = point;
    a = b;
    open = b;
  }
  if (finalOpen && open > 0 && open < n && (turns[open] == 1 || turns[open] == -1)) {
    const int type = turns[open];
    const int point = FirstExtreme(highs, lows, type, open, n);
    points.push_back({point, type});
    MarkStretch(out, open, n, point, 2.0 * type);
  }
  return points;
}

std::vector<TAF_ChanTrendPoint> TAF_ChanEngine::FindTrendPoints(int n, const float* x, const float* highs,
                                                                const float* lows, const TAF_ChanTrendLevel& level,
                                                                double* out, bool finalOpen) {
  if (n < 1) return {};
  std::vector<float> dea(n, 0.0f), dif(n, 0.0f);
  double fast = x[0], slow = x[0], signal = 0.0;
  for (int i = 1; i < n; ++i) {
    fast += (x[i] - fast) * 2.0 / std::max(level.fast + 1, 1);
    slow += (x[i] - slow) * 2.0 / std::max(level.slow + 1, 1);
    signal += ((fast - slow) - signal) * 2.0 / std::max(level.signal + 1, 1);
    dea[i] = static_cast<float>(signal);
    dif[i] = static_cast<float>(fast - slow);
  }
  return TrendLegPoints(TrendTurnMarks(dea, level.persistence), TrendSignMarks(dif), highs, lows, out, finalOpen);
}

void TAF_ChanEngine::BuildTrendStrokes(int n, double* out, const double* x, const double* highs,
                                       const double* lows, int mode) {
  if (n < 1) return;
  std::fill(out, out + n, 0.0);
  const std::vector<float> fx(x, x + n), fh(highs, highs + n), fl(lows, lows + n);
  const std::vector<TAF_ChanTrendPoint> points =
      FindTrendPoints(n, fx.data(), fh.data(), fl.data(), TrendLevel(mode), out, true);
  LoadTrendPoints(points, fh.data(), fl.data());
}

void TAF_ChanEngine::LoadTrendPoints(const std::vector<TAF_ChanTrendPoint>& points, const float* highs,
                                     const float* lows) {
  std::vector<int> raw, marks;
  for (const TAF_ChanTrendPoint& p : points) {
    raw.push_back(p.position);
    marks.push_back(p.type);
  }
  LoadBarsAt(static_cast<int>(points.size()), raw.data(), marks.data(), highs, lows);
}
