// Chan keywords in seeded random order with random arguments, and the stages that follow a
// reload of fewer merged bars than the kept stroke records name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_harness.h"
#include "tests/formula/chan_zigzag.h"

namespace {

using Row = ChanHarness::Row;

struct Keyword {
  const char* name;
  ChanHarness::Proc proc;
  // One letter per argument: H highs, L lows, P prices, M a mode, level or type, V vertex marks.
  const char* args;
};

const Keyword kKeywords[] = {
    {"CHBI", ChanProc_ChBi, "HLM"},
    {"FXBI", ChanProc_ChFxbi, "HLM"},
    {"CHBIS", ChanProc_ChBis, "HLM"},
    {"CHFX", ChanProc_ChFx, ""},
    {"CHBIKNUM", ChanProc_ChBiKNum, ""},
    {"QJTD", ChanProc_Qjtd, "PM"},
    {"QJTMM", ChanProc_Qjtmm, "PM"},
    {"SCQD", ChanProc_Scqd, "PM"},
    {"MACDNUM", ChanProc_MacdNum, "M"},
    {"YGJMM", ChanProc_YgjMm, "PM"},
    {"BDTD", ChanProc_Bdtd, "HLM"},
    {"CHDUAN", ChanProc_ChDuan, ""},
    {"DUANTZXL", ChanProc_DuanTzxl, ""},
    {"BIZHONGSHU", ChanProc_ChZhongShu, "M"},
    {"BIZHONGSHUG", ChanProc_ChZhongShuG, ""},
    {"BIZHONGSHUD", ChanProc_ChZhongShuD, ""},
    {"ZHONGSHUTJ", ChanProc_Zstj, ""},
    {"DZHONGSHU", ChanProc_ChDZhongShu, "M"},
    {"DZHONGSHUG", ChanProc_ChDZhongShuG, ""},
    {"DZHONGSHUD", ChanProc_ChDZhongShuD, ""},
    {"DUANZSTJ", ChanProc_DZstj, ""},
    {"BISMMD", ChanProc_ChBsmmd, ""},
    {"DUANSMMD", ChanProc_DSmmd, ""},
    {"LEIMMD", ChanProc_ChLeimmd, ""},
    {"KXQJ", ChanProc_Kxqj, ""},
    {"KXQJG", ChanProc_KxqjG, ""},
    {"KXQJD", ChanProc_KxqjD, ""},
    {"BIMMD", ChanProc_ChBmmd, "P"},
    {"BIMMD_T", ChanProc_ChBmmdT, "P"},
    {"DUANMMD", ChanProc_DMmd, "P"},
    {"DUANMMD_T", ChanProc_DMmdT, "P"},
    {"DUANNUM", ChanProc_DNum, "P"},
    {"CHBIMACDS", ChanProc_ChBiMacds, "PM"},
    {"CHBIMACDS_T", ChanProc_ChBiMacdsT, "PM"},
    {"CHDUANMACDS", ChanProc_ChDuanMacds, "PM"},
    {"CHDUANMACDS_T", ChanProc_ChDuanMacdsT, "PM"},
    {"ZOUSHIBI", ChanProc_ZouShiBi, "PHLM"},
    {"ZOUSHIZHONGSHU", ChanProc_ZouShiZsAll, "PHLM"},
    {"ZOUSHIMMD", ChanProc_ZouShiMmd, "PM"},
    {"CHNZS", ChanProc_Nzs, "M"},
    {"CHNZS", ChanProc_Nzs, "M"},
    {"CHZSDG", ChanProc_ZsDg, "V"},
    {"CHWNMR", ChanProc_Wnmr, "V"},
    {"WNMRNEW", ChanProc_WnmrNew, "V"},
    {"CHWNMRPRI", ChanProc_WnmrPri, ""},
    {"WNMRPRINEW", ChanProc_WnmrPriNew, ""},
    {"CHNZSQJ", ChanProc_NzsQj, ""},
};

const double kModes[] = {0,  1,  2,     3,    4,   5,     6,   11,  12,  21,
                         22, 31, 32,    51,   13,  11.9,  2.9, -1,  1e300, -1e300,
                         std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};

// Alternating 1 and -1 at random gaps, now and then a repeated kind or a stray value.
Row VertexMarks(std::mt19937& rng, size_t count) {
  Row marks(count, 0.0);
  double next = rng() % 2 ? 1.0 : -1.0;
  for (size_t i = rng() % 4; i < count; i += 1 + rng() % 6) {
    marks[i] = rng() % 16 == 0 ? 0.5 : next;
    if (rng() % 8 != 0) next = -next;
  }
  return marks;
}

TEST(ChanKeywordSequences, SeededRandomOrderAndArgumentsStayInBounds) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    for (size_t count : {1u, 2u, 40u, 600u}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(count) + " bars");
      std::mt19937 rng(seed * 977u + static_cast<uint32_t>(count));
      const ChanSeries mine = RandomWalk(seed, count);
      const ChanSeries other = RandomWalk(seed + 100u, count);
      Row close(count);
      for (size_t i = 0; i < count; ++i) close[i] = (mine.high[i] + mine.low[i]) / 2;
      ChanHarness h(count);
      std::string trail;
      for (int call = 0; call < 60; ++call) {
        const Keyword& k = kKeywords[rng() % std::size(kKeywords)];
        // Highs and lows come from the evaluated series or, now and then, another one.
        const ChanSeries& bars = rng() % 4 == 0 ? other : mine;
        std::vector<Row> args;
        for (const char* a = k.args; *a; ++a) {
          switch (*a) {
            case 'H': args.push_back(bars.high); break;
            case 'L': args.push_back(bars.low); break;
            case 'P': args.push_back(rng() % 2 ? close : other.high); break;
            case 'V': args.push_back(VertexMarks(rng, count)); break;
            default: args.push_back(h.Constant(kModes[rng() % std::size(kModes)])); break;
          }
        }
        trail += std::string(k.name) + " ";
        const Row out = h.Call(k.proc, args);
        ASSERT_EQ(out.size(), count) << trail;
        for (double v : out) ASSERT_TRUE(std::isfinite(v)) << trail;
        if (h.Engine()) {
          ASSERT_LE(h.Engine()->BarCount(), static_cast<int>(count) + 1) << trail;
        }
      }
    }
  }
}

// The new-centre scans on many seeded zigzags of one bar per raw bar, where every vertex
// mark lands on a merged bar: every scan ends and writes only its own codes.
TEST(ChanKeywordSequences, NewCentreScansOnSeededZigzags) {
  int turning = 0, patterns = 0, intervals = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const int count = 40 + static_cast<int>(rng() % 260);
    std::vector<ChanVertex> vertices;
    float price = 100;
    bool up = rng() % 2;
    for (int bar = 2 + static_cast<int>(rng() % 3); bar < count - 1; bar += 1 + static_cast<int>(rng() % 4)) {
      // Swings of random size; some repeat an earlier price exactly.
      const float swing = static_cast<float>(1 + rng() % 12);
      price = up ? price + swing : std::max(price - swing, 1.0f);
      vertices.push_back({bar, price});
      up = !up;
    }
    if (vertices.size() >= 2 && vertices[0].price == vertices[1].price) continue;
    ChanHarness h(count);
    LoadZigzag(h.EnsureEngine(), count, vertices);
    Row marks(count, 0.0);
    for (const TAF_ChanBar& b : h.Engine()->m_Bars) marks[b.extremeBar - 1] = b.strokeMark;
    for (double mode : {1.0, 3.0}) {
      for (double v : h.Call(ChanProc_Nzs, {h.Constant(mode)})) {
        ASSERT_TRUE(v == 0 || v == 1 || v == -1);
        turning += v != 0;
      }
      for (double v : h.Call(ChanProc_NzsQj)) {
        ASSERT_TRUE(v >= 0 && v <= 6);
        intervals += v != 0;
      }
    }
    for (ChanHarness::Proc proc : {ChanProc_ZsDg, ChanProc_Wnmr, ChanProc_WnmrNew})
      for (double v : h.Call(proc, {marks})) ASSERT_TRUE(v >= -1 && v <= 6);
    for (double v : h.Call(ChanProc_Wnmr, {marks})) patterns += v != 0;
    h.Call(ChanProc_ChZhongShu, {h.Constant(2)});
    h.Call(ChanProc_ChBmmd, {marks});
  }
  // The zigzags reach the scans' marking paths, not only their early exits.
  EXPECT_GT(turning, 0);
  EXPECT_GT(patterns, 0);
  EXPECT_GT(intervals, 0);
}

// Strokes built on many merged bars, then a reload of fewer: every later stage must leave the
// bars it no longer has alone (the records themselves stay).
TEST(ChanKeywordSequences, StagesAfterAReloadOfFewerBarsWriteOnlyBarsThatExist) {
  const size_t count = 600;
  const ChanSeries walk = RandomWalk(7, count);
  Row close(count);
  for (size_t i = 0; i < count; ++i) close[i] = (walk.high[i] + walk.low[i]) / 2;
  for (int reload = 0; reload < 2; ++reload) {
    SCOPED_TRACE(reload == 0 ? "ZOUSHIBI" : "CHBI mode 13 on a calmer series");
    ChanHarness h(count);
    h.Call(ChanProc_ChBi, {walk.high, walk.low, h.Constant(11)});
    const size_t strokes = h.Engine()->m_Strokes.size();
    ASSERT_GT(strokes, 20u);
    if (reload == 0) {
      h.Call(ChanProc_ZouShiBi, {close, walk.high, walk.low, h.Constant(1)});
    } else {
      // Long flat stretches merge into few bars.
      Row high(count), low(count);
      for (size_t i = 0; i < count; ++i) high[i] = low[i] = 100 + static_cast<double>(i / 25);
      h.Call(ChanProc_ChBi, {high, low, h.Constant(13)});
    }
    TAF_ChanEngine& e = *h.Engine();
    const int bars = e.BarCount();
    ASSERT_LT(bars, 200);
    ASSERT_GE(bars, 22) << "enough for the segment stage to run";
    ASSERT_EQ(e.m_Strokes.size(), strokes) << "the records are kept";
    ASSERT_GE(e.m_Strokes.back().topBar, bars) << "and name bars that are gone";
    h.Call(ChanProc_ChZhongShu, {h.Constant(2)});
    h.Call(ChanProc_ChDuan);
    h.Call(ChanProc_ChDZhongShu, {h.Constant(2)});
    h.Call(ChanProc_ChBmmd, {close});
    h.Call(ChanProc_DNum, {close});
    EXPECT_EQ(e.BarCount(), bars);
  }
}

}  // namespace
