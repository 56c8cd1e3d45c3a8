// The segment search jumps over records that cannot matter to its scans; every mark it leaves
// must be the one the plain search (every scan from the first record) leaves, on series laid
// out against the search and on random walks in every stroke mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_segments_reference.h"
#include "tests/formula/chan_zigzag.h"

namespace {

// Everything the segment search writes.
struct SegmentMarks {
  std::vector<int32_t> segment, feature, upAux, downAux;
  bool operator==(const SegmentMarks&) const = default;
};

SegmentMarks MarksOf(const TAF_ChanEngine& engine) {
  SegmentMarks m;
  for (const TAF_ChanBar& bar : engine.Bars()) {
    m.segment.push_back(bar.segmentMark);
    m.feature.push_back(bar.featureMark);
  }
  for (const TAF_ChanStroke& s : engine.m_UpStrokes) m.upAux.push_back(s.strokeAux);
  for (const TAF_ChanStroke& s : engine.m_DownStrokes) m.downAux.push_back(s.strokeAux);
  return m;
}

// Strokes laid out directly: one vertex a bar on a whole-number grid (equal highs and lows
// between strokes are common), legs of random length in trends that turn every few dozen
// strokes, so that gaps, long runs without confirmation and ends follow one another.
std::vector<ChanVertex> RandomStrokes(uint32_t seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> leg(1, 4), regime(20, 80);
  std::vector<ChanVertex> vertices;
  float price = 500;
  int bias = 1, left = regime(rng);
  for (int i = 0; i < count; ++i) {
    if (--left == 0) {
      bias = -bias;
      left = regime(rng);
    }
    const bool up = i % 2 == 1;
    price += static_cast<float>((up ? 1 : -1) * leg(rng) + bias);
    // Every vertex beyond the one before it, as a zigzag's are.
    if (i > 0 && up && price <= vertices.back().price) price = vertices.back().price + 1;
    if (i > 0 && !up && price >= vertices.back().price) price = vertices.back().price - 1;
    vertices.push_back({i, price});
  }
  return vertices;
}

void BuildStrokes(TAF_ChanEngine& engine, const ChanSeries& series, int mode) {
  const std::vector<float> highs = series.HighF(), lows = series.LowF();
  engine.LoadBars(static_cast<int>(series.size()), highs.data(), lows.data());
  engine.MarkFractals();
  switch (mode) {
    case 11: engine.BuildStrokesRuleSet1(1); break;
    case 12: engine.BuildStrokesRuleSet1(2); break;
    case 21: engine.BuildStrokesRuleSet2(1); break;
    case 31: engine.BuildStrokesRuleSet3(1); break;
    default: engine.BuildStrokesAllFractals(); break;
  }
}

// A rising staircase whose down strokes repeat a top fractal with a gap: every candidate end
// needs the confirmation scan over the following strokes, and none is confirmed for long.
ChanSeries GapStaircase(int bars) {
  const double motif[] = {10, 8, 16, 12, 15, 11, 20, 18, 19, 17};
  std::vector<double> levels;
  for (int i = 0; i < bars; ++i) levels.push_back(100 + motif[i % 10] + 10.0 * (i / 10));
  return Levels(levels);
}

// The staircase's steps falling back now and then, so that segments do end along it.
ChanSeries BrokenStaircase(int bars) {
  const double motif[] = {10, 8, 16, 12, 15, 11, 20, 18, 19, 17};
  std::vector<double> levels;
  double base = 100;
  for (int i = 0; i < bars; ++i) {
    if (i % 10 == 0) base += (i / 10) % 7 == 6 ? -45.0 : 10.0;
    levels.push_back(base + motif[i % 10]);
  }
  return Levels(levels);
}

// A zigzag turning on every bar, drifting up: no stroke of the strict modes ever confirms.
ChanSeries NeverConfirming(int bars) {
  std::vector<double> levels;
  for (int i = 0; i < bars; ++i) levels.push_back(100 + (i % 2 == 0 ? 0 : 3) + 0.001 * i);
  return Levels(levels);
}

struct EquivalenceCase {
  std::string name;
  std::function<ChanSeries()> series;
  int mode;
};

std::vector<EquivalenceCase> Cases() {
  std::vector<EquivalenceCase> cases = {
      {"gap staircase, 3,000 bars", [] { return GapStaircase(3000); }, 51},
      {"gap staircase, 25 bars (lists too short to jump)", [] { return GapStaircase(25); }, 51},
      {"broken staircase, 3,000 bars", [] { return BrokenStaircase(3000); }, 51},
      {"never-confirming zigzag, 2,000 bars", [] { return NeverConfirming(2000); }, 51},
  };
  for (int mode : {11, 12, 21, 31, 51})
    for (uint32_t seed : {1u, 7u, 42u, 20261220u})
      for (size_t bars : {60u, 400u, 4000u})
        cases.push_back({"walk seed " + std::to_string(seed) + ", " + std::to_string(bars) + " bars, mode " +
                             std::to_string(mode),
                         [seed, bars] { return RandomWalk(seed, bars); }, mode});
  return cases;
}

TEST(ChanSegmentsEquivalence, MarksEqualThePlainSearchOnLaidOutAndRandomSeries) {
  int withSegments = 0;
  for (const EquivalenceCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const ChanSeries series = c.series();
    TAF_ChanEngine fast, plain;
    BuildStrokes(fast, series, c.mode);
    BuildStrokes(plain, series, c.mode);
    fast.BuildSegments();
    chan_segments_reference::BuildSegments(plain);
    const SegmentMarks marks = MarksOf(fast);
    EXPECT_EQ(marks, MarksOf(plain));
    withSegments += std::count(marks.segment.begin(), marks.segment.end(), 1) > 2;
  }
  // The series must reach the search's later phases, not stop at the first segment.
  EXPECT_GT(withSegments, 20);
}

TEST(ChanSegmentsEquivalence, MarksEqualThePlainSearchOnRandomLaidOutStrokes) {
  for (uint32_t seed = 1; seed <= 40; ++seed)
    for (int count : {30, 200, 2000}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(count) + " strokes");
      const std::vector<ChanVertex> vertices = RandomStrokes(seed, count);
      TAF_ChanEngine fast, plain;
      LoadZigzag(fast, count, vertices);
      LoadZigzag(plain, count, vertices);
      fast.BuildSegments();
      chan_segments_reference::BuildSegments(plain);
      ASSERT_EQ(MarksOf(fast), MarksOf(plain));
    }
}

// Strokes laid out of bar order are never built by the stroke builders; the search then scans
// record by record and still agrees.
TEST(ChanSegmentsEquivalence, StrokesOutOfBarOrderAgreeToo) {
  const ChanSeries series = BrokenStaircase(1500);
  TAF_ChanEngine fast, plain;
  for (TAF_ChanEngine* engine : {&fast, &plain}) {
    BuildStrokes(*engine, series, 51);
    std::swap(engine->m_Strokes[10], engine->m_Strokes[30]);
  }
  fast.BuildSegments();
  chan_segments_reference::BuildSegments(plain);
  EXPECT_EQ(MarksOf(fast), MarksOf(plain));
}

}  // namespace
