// Divergence buy and sell points at the vertices that leave a centre: the move that leaves
// has a smaller MACD histogram area than the move that entered.
#include <algorithm>
#include <cmath>
#include <vector>

#include "formula/chan/chan_engine.h"

namespace {

struct MacdRows {
  std::vector<float> dif, dea, hist;
};

// MACD 12/26/9 of the price row, each step taken in double precision and stored as float.
MacdRows ComputeMacd(int n, const double* x) {
  MacdRows m{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
  if (!x || n < 1) return m;
  float e12 = static_cast<float>(x[0]), e26 = e12, dea = 0.0f;
  for (int i = 1; i < n; ++i) {
    const double c = static_cast<float>(x[i]);
    e12 = static_cast<float>((c - e12) * 2.0 / 13.0 + e12);
    e26 = static_cast<float>((c - e26) * 2.0 / 27.0 + e26);
    const float dif = static_cast<float>(static_cast<double>(e12) - e26);
    dea = static_cast<float>((static_cast<double>(dif) - dea) * 2.0 / 10.0 + dea);
    m.dif[i] = dif;
    m.dea[i] = dea;
    m.hist[i] = static_cast<float>((static_cast<double>(dif) - dea) * 2.0);
  }
  return m;
}

// What one routine reads and how it sums.
struct PointRule {
  int32_t TAF_ChanBar::*vertex;
  int32_t TAF_ChanBar::*start;  // centre start: 1 sell, 3 buy
  int32_t TAF_ChanBar::*end;    // centre end: 2 sell, 4 buy
  float TAF_ChanBar::*high;
  float TAF_ChanBar::*low;
  bool levelTests;     // also compare the centre's extreme
  bool skipFinalBar;   // a vertex on the final raw bar is passed over
  bool oneSided;       // only the histogram bars of the move's colour count
  bool doubleSum;      // terms added unrounded into a double
  bool kindTwo;        // mark the next lower top (higher bottom) after a point
  bool count;          // number the vertices instead of writing the points
};

class PointWalk {
 public:
  PointWalk(const TAF_ChanEngine& engine, const PointRule& rule, int n, double* out, const double* x)
      : m_bars(engine.Bars()), m_rule(rule), m_n(n), m_out(out), m_macd(ComputeMacd(n, x)),
        m_kind(n, 0), m_points(n, 0) {}

  void Run();

 private:
  int Vertex(size_t k) const { return m_bars[k].*m_rule.vertex; }
  int Position(size_t k) const { return m_bars[k].extremeBar - 1; }
  double Area(size_t a, size_t b, bool sell) const;
  // Returns false when the walk ends.
  bool Step(size_t& g, bool sell);
  void MarkKindTwo(size_t v, bool sell);
  void Write(int position, double value);

  const TAF_ChanEngine::BarList& m_bars;  // the engine stays unchanged while the walk runs
  const PointRule& m_rule;
  int m_n;
  double* m_out;
  MacdRows m_macd;
  std::vector<int> m_kind;
  std::vector<int> m_points;
  int64_t m_cursor = 0;
};

double PointWalk::Area(size_t a, size_t b, bool sell) const {
  const int from = std::max<int>(m_bars[a].extremeBar, 2);
  const int to = std::min(Position(b), m_n - 1);
  double sum = 0.0;
  float floatSum = 0.0f;
  for (int i = from; i <= to; ++i) {
    const float h = m_macd.hist[i];
    const float term = m_rule.oneSided ? std::max(sell ? h : -h, 0.0f) : std::fabs(h);
    if (m_rule.doubleSum) sum += term;
    else floatSum += term;
  }
  return m_rule.doubleSum ? sum : floatSum;
}

void PointWalk::MarkKindTwo(size_t v, bool sell) {
  const int top = sell ? 1 : -1;
  size_t w = v + 1;
  while (w < m_bars.size() && Vertex(w) != -top) ++w;
  size_t u = w + 1;
  while (u < m_bars.size() && Vertex(u) != top) ++u;
  if (w >= m_bars.size() || u >= m_bars.size()) return;
  const bool further = sell ? m_bars[v].workHigh > m_bars[u].workHigh : m_bars[v].workLow < m_bars[u].workLow;
  if (!further || m_bars[v].extremeBar >= m_bars[u].extremeBar) return;
  bool difCrossed = false, deaCrossed = false;
  for (int i = std::max(Position(v), 0); i <= Position(u) - 1 && i < m_n; ++i) {
    difCrossed |= sell ? m_macd.dif[i] < 0 : m_macd.dif[i] > 0;
    deaCrossed |= sell ? m_macd.dea[i] < 0 : m_macd.dea[i] > 0;
  }
  const int at = Position(u);
  if (difCrossed && deaCrossed && at >= 0 && at < m_n) m_kind[at] = sell ? -2 : 2;
}

void PointWalk::Write(int position, double value) {
  if (m_cursor < position) m_cursor = position;
  if (m_cursor >= 0 && m_cursor < m_n) {
    if (m_rule.count) m_points[m_cursor] = static_cast<int>(value);
    else m_out[m_cursor] = value;
  }
  ++m_cursor;
}

bool PointWalk::Step(size_t& g, bool sell) {
  const int top = sell ? 1 : -1;
  // The move into the centre starts at the nearest opposite vertex; bar 0 is never looked at.
  size_t o = g;
  while (o >= 1 && Vertex(o) != -top) --o;
  if (o < 1) return false;
  size_t e = g;
  while (e < m_bars.size() && m_bars[e].*m_rule.end != (sell ? 2 : 4)) ++e;
  if (e >= m_bars.size()) return false;
  size_t v = e;
  while (v < m_bars.size() && (Vertex(v) != top || (m_rule.skipFinalBar && m_bars[v].isLast == 1))) ++v;
  if (v >= m_bars.size()) return false;

  const double entering = Area(o, g, sell), leaving = Area(e, v, sell);
  const TAF_ChanBar& end = m_bars[e];
  const TAF_ChanBar& vertex = m_bars[v];
  bool bounds;
  if (sell) bounds = end.*m_rule.high < vertex.workHigh && (!m_rule.levelTests || end.centreLevelHigh <= vertex.workHigh);
  else bounds = end.*m_rule.low > vertex.workLow && (!m_rule.levelTests || end.centreLevelLow >= vertex.workLow);
  const double value = entering > leaving && bounds ? (sell ? -1.0 : 1.0) : 0.0;
  if (value != 0.0 && m_rule.kindTwo) MarkKindTwo(v, sell);
  Write(Position(v), m_rule.count || vertex.isLast == 0 ? value : 0.0);
  // The leaving vertex may start the next centre; one bar holding the start, the end and the
  // vertex would be looked at forever, so the walk then moves on past it.
  g = v == g ? v + 1 : v;
  return true;
}

void PointWalk::Run() {
  size_t g = 0;
  while (g < m_bars.size()) {
    const int start = m_bars[g].*m_rule.start;
    if (start == 1 || start == 3) {
      if (!Step(g, start == 1)) break;
    } else {
      ++g;
    }
  }
  for (int i = 0; i < m_n; ++i)
    if (m_kind[i] == 2 || m_kind[i] == -2) m_out[i] = m_kind[i];
  if (!m_rule.count) return;
  // Vertices numbered from 1; a buy point starts the count again.
  std::fill(m_out, m_out + m_n, 0.0);
  int k = 1;
  for (const TAF_ChanBar& bar : m_bars) {
    if (bar.segmentMark != 1 && bar.segmentMark != -1) continue;
    const int at = bar.extremeBar - 1;
    if (at < 0 || at >= m_n) continue;
    m_out[at] = k;
    k = m_points[at] == 1 ? 1 : k + 1;
  }
}

constexpr PointRule kStrokeRule{&TAF_ChanBar::strokeMark,       &TAF_ChanBar::strokeCentreMark,
                                &TAF_ChanBar::strokeCentreAux,  &TAF_ChanBar::strokeCentreHigh,
                                &TAF_ChanBar::strokeCentreLow,  true, true, false, false, true, false};
constexpr PointRule kStrokeRuleT{&TAF_ChanBar::strokeMark,      &TAF_ChanBar::strokeCentreMark,
                                 &TAF_ChanBar::strokeCentreAux, &TAF_ChanBar::strokeCentreHigh,
                                 &TAF_ChanBar::strokeCentreLow, true, false, true, false, true, false};
constexpr PointRule kSegmentRule{&TAF_ChanBar::segmentMark,      &TAF_ChanBar::segmentCentreMark,
                                 &TAF_ChanBar::segmentCentreAux, &TAF_ChanBar::segmentCentreHigh,
                                 &TAF_ChanBar::segmentCentreLow, true, false, false, true, true, false};
constexpr PointRule kSegmentRuleT{&TAF_ChanBar::segmentMark,      &TAF_ChanBar::segmentCentreMark,
                                  &TAF_ChanBar::segmentCentreAux, &TAF_ChanBar::segmentCentreHigh,
                                  &TAF_ChanBar::segmentCentreLow, true, false, true, true, true, false};
constexpr PointRule kCountRule{&TAF_ChanBar::segmentMark,       &TAF_ChanBar::segmentCentreMark,
                               &TAF_ChanBar::segmentCentreMark, &TAF_ChanBar::segmentCentreHigh,
                               &TAF_ChanBar::segmentCentreLow,  false, false, false, true, false, true};

void RunPoints(const TAF_ChanEngine& engine, const PointRule& rule, int n, double* out, const double* x) {
  if (n < 1 || !out) return;
  std::fill(out, out + n, 0.0);
  PointWalk(engine, rule, n, out, x).Run();
}

}  // namespace

void TAF_ChanEngine::StrokeTradePoints(int n, double* out, const double* x) const {
  RunPoints(*this, kStrokeRule, n, out, x);
}
void TAF_ChanEngine::StrokeTradePointsT(int n, double* out, const double* x) const {
  RunPoints(*this, kStrokeRuleT, n, out, x);
}
void TAF_ChanEngine::SegmentTradePoints(int n, double* out, const double* x) const {
  RunPoints(*this, kSegmentRule, n, out, x);
}
void TAF_ChanEngine::SegmentTradePointsT(int n, double* out, const double* x) const {
  RunPoints(*this, kSegmentRuleT, n, out, x);
}
void TAF_ChanEngine::SegmentCount(int n, double* out, const double* x) const {
  RunPoints(*this, kCountRule, n, out, x);
}
