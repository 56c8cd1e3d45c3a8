// Running MACD histogram areas along strokes and segments.
#include <algorithm>
#include <cmath>
#include <vector>

#include "formula/chan/chan_engine.h"

namespace {

struct AreaPeriods {
  int fast, slow, signal;
};

AreaPeriods PeriodsOf(int mode) {
  switch (mode) {
    case 2: return {24, 52, 18};
    case 3: return {48, 78, 27};
    default: return {12, 26, 9};
  }
}

std::vector<float> Histogram(int n, const double* x, const AreaPeriods& p) {
  std::vector<float> hist(n, 0.0f);
  if (!x || n < 1) return hist;
  // Both averages start at the first value, so their difference and the signal start at zero and
  // hist[0] stays 0.
  double fast = static_cast<float>(x[0]), slow = fast, signal = 0.0;
  for (int i = 1; i < n; ++i) {
    const double c = static_cast<float>(x[i]);
    // Each average moves by 2 / (period + 1) of its distance to the new value. With mode 1, values
    // 10 then 23 give fast 12, slow about 10.963, signal about 0.207 and a histogram of about
    // 1.659.
    fast += (c - fast) * 2.0 / std::max(p.fast + 1, 1);
    slow += (c - slow) * 2.0 / std::max(p.slow + 1, 1);
    signal += ((fast - slow) - signal) * 2.0 / std::max(p.signal + 1, 1);
    hist[i] = static_cast<float>(((fast - slow) - signal) * 2.0);
  }
  return hist;
}

void RunAreas(const TAF_ChanEngine& engine, int32_t TAF_ChanBar::*vertex, bool oneSided, int n, double* out,
              const double* x, int mode) {
  if (n < 1 || !out) return;
  // Bars before the first vertex keep this zero.
  std::fill(out, out + n, 0.0);
  const std::vector<float> hist = Histogram(n, x, PeriodsOf(mode));
  // A move ending at a top counts the red bars, one ending at a bottom the green bars.
  auto term = [&](int i, int endKind) -> double {
    const float h = hist[i];
    if (!oneSided) return std::fabs(h);
    // A value of -0.3 adds 0 towards a top and 0.3 towards a bottom.
    return endKind == 1 ? std::max(h, 0.0f) : std::max(-h, 0.0f);
  };
  auto accumulate = [&](int from, int to, int endKind) {
    double sum = 0.0;
    // extremeBar counts from 1 but out from 0, so starting at from skips the vertex's own bar.
    // Vertices at bars 5 and 9 fill out[5] to out[8], which are bars 6 to 9, and the sum restarts
    // for the next move.
    for (int i = std::max(from, 0); i <= to && i < n; ++i) {
      sum += term(i, endKind);
      out[i] = sum;
    }
  };
  const TAF_ChanEngine::BarList& bars = engine.Bars();
  auto isVertex = [&](const TAF_ChanBar& b) { return b.*vertex == 1 || b.*vertex == -1; };
  const TAF_ChanBar* previous = nullptr;
  for (const TAF_ChanBar& bar : bars) {
    if (!isVertex(bar)) continue;
    if (previous) accumulate(previous->extremeBar, bar.extremeBar - 1, bar.*vertex);
    previous = &bar;
  }
  // The unfinished move after the last vertex, unless the list ends on a vertex.
  if (previous && !isVertex(bars.back())) accumulate(previous->extremeBar, n - 1, previous->*vertex);
}

}  // namespace

// The four entry points differ only in the mark field that supplies the vertices and in whether
// both histogram signs count or one.
void TAF_ChanEngine::StrokeMacdAreas(int n, double* out, const double* x, int mode) const {
  RunAreas(*this, &TAF_ChanBar::strokeMark, false, n, out, x, mode);
}
void TAF_ChanEngine::StrokeMacdAreasT(int n, double* out, const double* x, int mode) const {
  RunAreas(*this, &TAF_ChanBar::strokeMark, true, n, out, x, mode);
}
void TAF_ChanEngine::SegmentMacdAreas(int n, double* out, const double* x, int mode) const {
  RunAreas(*this, &TAF_ChanBar::segmentMark, false, n, out, x, mode);
}
void TAF_ChanEngine::SegmentMacdAreasT(int n, double* out, const double* x, int mode) const {
  RunAreas(*this, &TAF_ChanBar::segmentMark, true, n, out, x, mode);
}
