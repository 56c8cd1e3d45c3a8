// Centres of strokes and of segments over hand-laid vertices: the recorded fields bar by bar,
// the keyword lines, and how the two searches share the engine's lists and marks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_harness.h"
#include "tests/formula/chan_zigzag.h"

namespace {

using Row = ChanHarness::Row;

// The centre fields of every bar that holds one, as "bar:field value ..." items.
std::string StrokeCentreFields(const TAF_ChanEngine& e) {
  std::ostringstream out;
  for (size_t i = 0; i < e.m_Bars.size(); ++i) {
    const TAF_ChanBar& b = e.m_Bars[i];
    std::ostringstream f;
    if (b.strokeCentreMark) f << " m" << b.strokeCentreMark;
    if (b.strokeCentreHigh) f << " zg" << b.strokeCentreHigh;
    if (b.strokeCentreLow) f << " zd" << b.strokeCentreLow;
    if (b.centreLevelHigh) f << " gg" << b.centreLevelHigh;
    if (b.centreLevelLow) f << " dd" << b.centreLevelLow;
    if (b.strokeCentreAux) f << " aux" << b.strokeCentreAux;
    if (b.tradePoint) f << " tp" << b.tradePoint;
    if (b.levelMark) f << " lv" << b.levelMark;
    if (!f.str().empty()) out << i << ": " << f.str().substr(1) << "; ";
  }
  return out.str();
}

std::string SegmentCentreFields(const TAF_ChanEngine& e) {
  std::ostringstream out;
  for (size_t i = 0; i < e.m_Bars.size(); ++i) {
    const TAF_ChanBar& b = e.m_Bars[i];
    std::ostringstream f;
    if (b.segmentCentreMark) f << " m" << b.segmentCentreMark;
    if (b.segmentCentreHigh) f << " zg" << b.segmentCentreHigh;
    if (b.segmentCentreLow) f << " zd" << b.segmentCentreLow;
    if (b.segmentCentreAux) f << " aux" << b.segmentCentreAux;
    if (b.tradePoint) f << " tp" << b.tradePoint;
    if (b.levelMark) f << " lv" << b.levelMark;
    if (!f.str().empty()) out << i << ": " << f.str().substr(1) << "; ";
  }
  return out.str();
}

// Worked examples: vertices on merged bars 2, 3, ... starting with a bottom.
const std::vector<float> kExampleA{30, 50, 40, 48, 42, 47, 44, 56, 43, 49, 45, 70, 65};
const std::vector<float> kExampleB{30, 50, 40, 48, 42, 56, 49, 60, 53, 58, 51, 57};

struct CentreCase {
  const char* name;
  std::vector<float> prices;
  int type;
  std::string fields;
};

TEST(ChanStrokeCentres, WorkedExamplesByType) {
  std::vector<float> equalTops = kExampleA;
  equalTops[9] = 56;  // the top on bar 11 equals the best top 56 on bar 9
  const std::vector<CentreCase> cases = {
      {"A, type 2: end mark on the extension end", kExampleA, 2,
       "3: m1 zg48 zd42 gg56; 8: m2 zg48 zd42 gg56 aux2; 13: lv6; "},
      {"A, type 1: end mark on B's bottom", kExampleA, 1,
       "3: m1 zg48 zd42 gg56; 6: m2 zg48 zd42 gg56; 8: gg56 aux2; 13: lv6; "},
      {"A, type 0: no end mark", kExampleA, 0, "3: m1 zg48 zd42 gg56; 8: gg56 aux2; 13: lv6; "},
      {"A with equal tops: the earlier best stroke stays", equalTops, 2,
       "3: m1 zg48 zd42 gg56; 8: m2 zg48 zd42 gg56 aux2; 13: lv6; "},
      {"B, type 2: breakout, a buy point and level marks without a centre", kExampleB, 2,
       "3: m1 zg48 zd42 gg50; 6: m2 zg48 zd42 gg50 aux2; 8: tp1; 10: lv5; 11: lv6; 12: lv5; 13: lv6; "},
      {"B, type 1", kExampleB, 1,
       "3: m1 zg48 zd42 gg50; 6: m2 zg48 zd42 gg50 aux2; 8: tp1; 10: lv5; 11: lv6; 12: lv5; 13: lv6; "},
      {"strokes that never overlap record nothing", {10, 20, 21, 31, 32, 42, 43, 53}, 2, ""},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChanHarness h(17);
    LoadZigzag(h.EnsureEngine(), 17, Spaced(2, 1, c.prices));
    h.Call(ChanProc_ChZhongShu, {h.Constant(c.type)});
    EXPECT_EQ(StrokeCentreFields(*h.Engine()), c.fields);
  }
}

TEST(ChanStrokeCentres, KeywordLinesOfExampleA) {
  ChanHarness h(17);
  LoadZigzag(h.EnsureEngine(), 17, Spaced(2, 1, kExampleA));
  EXPECT_EQ(h.Call(ChanProc_ChZhongShuG), Row(17, 0.0)) << "before any search";
  EXPECT_EQ(h.Call(ChanProc_ChZhongShu, {h.Constant(2)}), MarkedRow(17, {{3, 1}, {8, 2}}));
  Row high(17, 48.0), low(17, 42.0), run(17, 1.0);
  for (int i = 0; i < 3; ++i) high[i] = low[i] = 0.0;
  for (int i = 0; i < 4; ++i) run[i] = 0.0;
  EXPECT_EQ(h.Call(ChanProc_ChZhongShuG), high);
  EXPECT_EQ(h.Call(ChanProc_ChZhongShuD), low);
  EXPECT_EQ(h.Call(ChanProc_Zstj), run);
  EXPECT_EQ(h.Call(ChanProc_ChLeimmd), MarkedRow(17, {{13, 6}}));
}

TEST(ChanStrokeCentres, ASecondSearchKeepsOldBoundsButCarriesOnlyItsOwnMarks) {
  ChanHarness h(17);
  LoadZigzag(h.EnsureEngine(), 17, Spaced(2, 1, kExampleA));
  h.Call(ChanProc_ChZhongShu, {h.Constant(1)});
  EXPECT_EQ(h.Call(ChanProc_ChZhongShu, {h.Constant(0)}), MarkedRow(17, {{3, 1}}));
  EXPECT_EQ(h.Engine()->m_Bars[6].strokeCentreHigh, 48.0f) << "the type 1 end bound stays";
  EXPECT_EQ(h.Engine()->m_Bars[6].strokeCentreMark, 0);
  // Move the kept bound so that carrying it would show.
  h.Engine()->m_Bars[6].strokeCentreHigh = 99.0f;
  const Row carried = h.Call(ChanProc_ChZhongShuG);
  EXPECT_EQ(carried[6], 48.0);
  EXPECT_EQ(carried[16], 48.0);
}

TEST(ChanStrokeCentres, RunCountAcrossPasses) {
  // Marks set by hand: two upward-pass starts, then a downward-pass start.
  ChanHarness h(12);
  LoadZigzag(h.EnsureEngine(), 12, {});
  auto& bars = h.Engine()->m_Bars;
  bars[2].strokeCentreMark = 1;
  bars[4].strokeCentreMark = 2;
  bars[6].strokeCentreMark = 1;
  bars[9].strokeCentreMark = 3;
  EXPECT_EQ(h.Call(ChanProc_Zstj), (Row{0, 0, 0, 1, 1, 1, 2, 2, 2, -1, -1, -1}));
}

TEST(ChanSegmentCentres, SegmentListsSkipEdgeBarsAndRepeatedKinds) {
  ChanHarness h(12);
  TAF_ChanEngine& e = h.EnsureEngine();
  LoadZigzag(e, 12, {});
  const int marks[12] = {-1, 1, -1, 1, 1, -1, -1, 1, 0, -1, 2, 1};
  for (int i = 0; i < 12; ++i) e.m_Bars[i].segmentMark = marks[i];
  e.BuildSegmentLists();
  // Bars 0, 1 and 11 are never vertices; the second top (4) and bottom (6) are passed over;
  // the provisional mark 2 is not a vertex. Each up segment takes a new number, the down
  // segment after it shares it.
  ASSERT_EQ(e.m_UpStrokes.size(), 2u);
  ASSERT_EQ(e.m_DownStrokes.size(), 2u);
  auto expectSegment = [](const TAF_ChanStroke& s, int bottom, int top, int seq, int side) {
    EXPECT_EQ(s.bottomBar, bottom);
    EXPECT_EQ(s.topBar, top);
    EXPECT_EQ(s.seq, seq);
    EXPECT_EQ(s.strokeAux, side);
  };
  expectSegment(e.m_UpStrokes[0], 2, 3, 2, 1);
  expectSegment(e.m_DownStrokes[0], 5, 3, 2, -1);
  expectSegment(e.m_UpStrokes[1], 5, 7, 3, 1);
  expectSegment(e.m_DownStrokes[1], 9, 7, 3, -1);
}

// Example A laid out as segment vertices instead of stroke vertices.
void LoadSegmentExampleA(ChanHarness& h) {
  TAF_ChanEngine& e = h.EnsureEngine();
  LoadZigzag(e, 17, Spaced(2, 1, kExampleA));
  for (TAF_ChanBar& b : e.m_Bars) {
    b.segmentMark = b.strokeMark;
    b.strokeMark = 0;
  }
  e.m_Strokes.clear();
  e.FinishStrokes();
}

TEST(ChanSegmentCentres, ExampleAOverSegments) {
  ChanHarness h(17);
  LoadSegmentExampleA(h);
  EXPECT_EQ(h.Call(ChanProc_ChDZhongShu, {h.Constant(2)}), MarkedRow(17, {{3, 1}, {8, 2}, {13, 6}}));
  EXPECT_EQ(SegmentCentreFields(*h.Engine()), "3: m1 zg48 zd42; 8: m2 zg48 zd42 aux2; 13: lv6; ");
  // The bounds are not carried between the centre's bars.
  EXPECT_EQ(h.Call(ChanProc_ChDZhongShuG), MarkedRow(17, {{3, 48}, {8, 48}}));
  EXPECT_EQ(h.Call(ChanProc_ChDZhongShuD), MarkedRow(17, {{3, 42}, {8, 42}}));
  Row run(17, 1.0);
  for (int i = 0; i < 4; ++i) run[i] = 0.0;
  EXPECT_EQ(h.Call(ChanProc_DZstj), run);
  // On the final raw bar a level mark reads 0.
  h.Engine()->m_Bars[13].isLast = 1;
  EXPECT_EQ(h.Call(ChanProc_ChDZhongShu, {h.Constant(2)}), MarkedRow(17, {{3, 1}, {8, 2}}));
}

TEST(ChanSegmentCentres, StrokeSearchAfterSegmentSearchFindsSegmentCentres) {
  ChanHarness h(17);
  LoadSegmentExampleA(h);
  h.Call(ChanProc_ChDZhongShu, {h.Constant(2)});
  // No strokes at all, yet the stroke search finds the segment centre in the replaced lists.
  EXPECT_EQ(h.Call(ChanProc_ChZhongShu, {h.Constant(2)}), MarkedRow(17, {{3, 1}, {8, 2}}));
}

TEST(ChanSegmentCentres, SegmentSearchClearsTheStrokeSearchPointAndLevelMarks) {
  ChanHarness h(17);
  TAF_ChanEngine& e = h.EnsureEngine();
  LoadZigzag(e, 17, Spaced(2, 1, kExampleB));
  h.Call(ChanProc_ChZhongShu, {h.Constant(2)});
  ASSERT_EQ(e.m_Bars[8].tradePoint, 1.0f);
  ASSERT_EQ(e.m_Bars[10].levelMark, 5);
  // One segment of each direction: no overlapping pair, but the search runs and clears.
  e.m_Bars[3].segmentMark = -1;
  e.m_Bars[5].segmentMark = 1;
  e.m_Bars[9].segmentMark = -1;
  EXPECT_EQ(h.Call(ChanProc_ChDZhongShu, {h.Constant(2)}), Row(17, 0.0));
  for (const TAF_ChanBar& b : e.m_Bars) {
    EXPECT_EQ(b.tradePoint, 0.0f);
    EXPECT_EQ(b.levelMark, 0);
  }
  EXPECT_EQ(h.Call(ChanProc_ChBsmmd), Row(17, 0.0));
}

TEST(ChanCentres, NothingLoadedGivesZeros) {
  ChanHarness h(20);
  for (ChanHarness::Proc proc : {ChanProc_ChZhongShuG, ChanProc_ChZhongShuD, ChanProc_Zstj, ChanProc_ChDZhongShuG,
                                 ChanProc_ChDZhongShuD, ChanProc_DZstj})
    EXPECT_EQ(h.Call(proc), Row(20, 0.0));
  EXPECT_EQ(h.Call(ChanProc_ChZhongShu, {h.Constant(2)}), Row(20, 0.0));
  EXPECT_EQ(h.Call(ChanProc_ChDZhongShu, {h.Constant(2)}), Row(20, 0.0));
}

}  // namespace
