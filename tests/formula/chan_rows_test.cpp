// The chan keywords as formulas: each row reaches its body with the calculator's library,
// engine and bars, and nothing of the engine outlives an evaluation.
#include <gtest/gtest.h>

#include "chan/ch_api.h"
#include "formula/chan/chan_bindings.h"
#include "tests/formula/calc_fixture.h"
#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_harness.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;

boost::shared_ptr<XTAData> WalkData(uint32_t seed, size_t count) {
  const ChanSeries walk = RandomWalk(seed, count);
  std::vector<Bar> bars = DayBars(static_cast<int>(count));
  for (size_t i = 0; i < count; ++i) {
    bars[i].high = walk.high[i];
    bars[i].low = walk.low[i];
    bars[i].open = bars[i].close = (walk.high[i] + walk.low[i]) / 2;
  }
  return MakeData(bars);
}

class ChanRows : public ::testing::Test {
 protected:
  Row Formula(const std::string& source, int line = 0) {
    Compiled c = Compile(source);
    EXPECT_TRUE(c.ok) << source << ": " << c.error.message;
    TAF_StudyData out;
    EXPECT_TRUE(calc_.CalcStudyFormula(&context_, {}, &c.result, &out)) << source;
    const double* values = out.Line(line);
    return values ? Row(values, values + out.m_nBarCount) : Row{};
  }
  // The body called directly over the same bars, as the calculator would.
  Row Direct(ChanHarness::Proc proc, std::vector<Row> args) {
    const XTAData& data = *context_.m_pSymbolData;
    ChanHarness harness(static_cast<size_t>(data.GetSize()));
    harness.Bars() = ch::ch_data{data.GetHighBuffer(),  data.GetOpenBuffer(),   data.GetLowBuffer(),
                                 data.GetCloseBuffer(), data.GetVolumeBuffer(), data.GetAmountBuffer()};
    return harness.Call(proc, std::move(args));
  }
  // Several bodies called in formula order on one engine; the row of the last.
  Row DirectChain(const std::vector<std::pair<ChanHarness::Proc, std::vector<Row>>>& steps) {
    const XTAData& data = *context_.m_pSymbolData;
    ChanHarness harness(static_cast<size_t>(data.GetSize()));
    harness.Bars() = ch::ch_data{data.GetHighBuffer(),  data.GetOpenBuffer(),   data.GetLowBuffer(),
                                 data.GetCloseBuffer(), data.GetVolumeBuffer(), data.GetAmountBuffer()};
    Row last;
    for (const auto& [proc, args] : steps) last = harness.Call(proc, args);
    return last;
  }
  size_t Count() const { return static_cast<size_t>(context_.m_pSymbolData->GetSize()); }
  Row Closes() const { return Row(context_.m_pSymbolData->GetCloseBuffer(), context_.m_pSymbolData->GetCloseBuffer() + Count()); }
  Row Highs() const { return Row(context_.m_pSymbolData->GetHighBuffer(), context_.m_pSymbolData->GetHighBuffer() + Count()); }
  Row Lows() const { return Row(context_.m_pSymbolData->GetLowBuffer(), context_.m_pSymbolData->GetLowBuffer() + Count()); }

  TAF_Calculator calc_;
  TAF_Context context_;
};

TEST_F(ChanRows, EngineAndLibraryKeywordsGiveWhatTheirBodiesGive) {
  context_.m_pSymbolData = WalkData(7, 300);
  for (int mode : {11, 22, 51}) {
    const Row line = Formula("X:CHBI(H,L," + std::to_string(mode) + ");");
    EXPECT_EQ(line, Direct(ChanProc_ChBi, {Highs(), Lows(), Row(300, mode)})) << mode;
    EXPECT_NE(line, Row(300, 0)) << mode;
  }
  EXPECT_EQ(Formula("X:NCHBI(11);"), Direct(ChanProc_NChBi, {Row(300, 11)}));
  EXPECT_EQ(Formula("X:XUECH2(30);Y:XUECHLUP;", 1), Formula("X:XUECH(30,30);Y:XUECHLUP;", 1));
}

TEST_F(ChanRows, TheEngineLivesForOneEvaluation) {
  context_.m_pSymbolData = WalkData(3, 300);
  EXPECT_EQ(Formula("X:CHFX;Y:CHBI(H,L,11);"), Row(300, 0)) << "a reader before the builder";
  const Row marks = Formula("Y:CHBI(H,L,11);X:CHFX;", 1);
  EXPECT_NE(marks, Row(300, 0));
  EXPECT_EQ(Formula("X:CHFX;"), Row(300, 0)) << "nothing of the last evaluation is left";
}

// The later stages reach their bodies too, with their arguments in order, after the strokes
// and segments they build on; a reader after the line that fills what it reads.
TEST_F(ChanRows, LaterStageKeywordsGiveWhatTheirBodiesGive) {
  // A walk on which every line below shows something: segment centres, points and patterns.
  context_.m_pSymbolData = WalkData(4, 2000);
  const Row strokes = Direct(ChanProc_ChBi, {Highs(), Lows(), Row(2000, 11)});
  ASSERT_NE(strokes, Row(2000, 0));
  struct Line {
    std::string text;
    ChanHarness::Proc body;
    std::vector<Row> args;
  };
  const Row one(2000, 1), two(2000, 2), three(2000, 3);
  const std::vector<std::vector<Line>> cases = {
      {{"CHDUAN", ChanProc_ChDuan, {}}},
      {{"DUANTZXL", ChanProc_DuanTzxl, {}}},
      {{"BIZHONGSHU(2)", ChanProc_ChZhongShu, {two}}},
      {{"BIZHONGSHU(1)", ChanProc_ChZhongShu, {one}}, {"BIZHONGSHUG", ChanProc_ChZhongShuG, {}}},
      {{"BIZHONGSHU(2)", ChanProc_ChZhongShu, {two}}, {"BIZHONGSHUD", ChanProc_ChZhongShuD, {}}},
      {{"BIZHONGSHU(2)", ChanProc_ChZhongShu, {two}}, {"ZHONGSHUTJ", ChanProc_Zstj, {}}},
      {{"BIZHONGSHU(2)", ChanProc_ChZhongShu, {two}}, {"LEIMMD", ChanProc_ChLeimmd, {}}},
      {{"DZHONGSHU(1)", ChanProc_ChDZhongShu, {one}}, {"DZHONGSHUG", ChanProc_ChDZhongShuG, {}}},
      {{"DZHONGSHU(1)", ChanProc_ChDZhongShu, {one}}, {"DZHONGSHUD", ChanProc_ChDZhongShuD, {}}},
      {{"DZHONGSHU(2)", ChanProc_ChDZhongShu, {two}}, {"DUANZSTJ", ChanProc_DZstj, {}}},
      {{"BIZHONGSHU(2)", ChanProc_ChZhongShu, {two}}, {"BIMMD(C)", ChanProc_ChBmmd, {Closes()}},
       {"BISMMD", ChanProc_ChBsmmd, {}}},
      {{"BIZHONGSHU(2)", ChanProc_ChZhongShu, {two}}, {"BIMMD_T(H)", ChanProc_ChBmmdT, {Highs()}}},
      {{"CHBIMACDS(C,1)", ChanProc_ChBiMacds, {Closes(), one}}},
      {{"CHBIMACDS_T(L,1)", ChanProc_ChBiMacdsT, {Lows(), one}}},
      {{"CHDUANMACDS(C,1)", ChanProc_ChDuanMacds, {Closes(), one}}},
      {{"CHDUANMACDS_T(H,1)", ChanProc_ChDuanMacdsT, {Highs(), one}}},
      {{"DZHONGSHU(1)", ChanProc_ChDZhongShu, {one}}, {"DUANMMD(C)", ChanProc_DMmd, {Closes()}},
       {"DUANSMMD", ChanProc_DSmmd, {}}},
      {{"DZHONGSHU(1)", ChanProc_ChDZhongShu, {one}}, {"DUANMMD_T(L)", ChanProc_DMmdT, {Lows()}}},
      {{"DUANNUM(C)", ChanProc_DNum, {Closes()}}},
      {{"KXQJ", ChanProc_Kxqj, {}}},
      {{"KXQJG", ChanProc_KxqjG, {}}},
      {{"KXQJD", ChanProc_KxqjD, {}}},
      {{"CHNZS(1)", ChanProc_Nzs, {one}}},
      {{"CHNZS(3)", ChanProc_Nzs, {three}}, {"CHNZSQJ", ChanProc_NzsQj, {}}},
      {{"CHZSDG(A)", ChanProc_ZsDg, {strokes}}},
      {{"CHWNMR(A)", ChanProc_Wnmr, {strokes}}, {"CHWNMRPRI", ChanProc_WnmrPri, {}}},
      {{"WNMRNEW(A)", ChanProc_WnmrNew, {strokes}}, {"WNMRPRINEW", ChanProc_WnmrPriNew, {}}},
      {{"ZOUSHIBI(C,H,L,1)", ChanProc_ZouShiBi, {Closes(), Highs(), Lows(), one}}},
      {{"ZOUSHIZHONGSHU(C,H,L,1)", ChanProc_ZouShiZsAll, {Closes(), Highs(), Lows(), one}}},
      {{"ZOUSHIZHONGSHU(C,H,L,1)", ChanProc_ZouShiZsAll, {Closes(), Highs(), Lows(), one}},
       {"ZOUSHIMMD(H,1)", ChanProc_ZouShiMmd, {Highs(), one}}},
  };
  for (const std::vector<Line>& lines : cases) {
    std::string source = "A:CHBI(H,L,11);B:CHDUAN;";
    std::vector<std::pair<ChanHarness::Proc, std::vector<Row>>> chain = {
        {ChanProc_ChBi, {Highs(), Lows(), Row(2000, 11)}}, {ChanProc_ChDuan, {}}};
    for (size_t k = 0; k < lines.size(); ++k) {
      source += "X" + std::to_string(k) + ":" + lines[k].text + ";";
      chain.push_back({lines[k].body, lines[k].args});
    }
    const Row line = Formula(source, static_cast<int>(lines.size()) + 1);
    EXPECT_EQ(line, DirectChain(chain)) << source;
    EXPECT_NE(line, Row(2000, 0)) << source;
  }
}

// One calculator over two symbols in turn: the second evaluation keeps nothing of the first.
TEST_F(ChanRows, TwoSymbolsInTurnAreIndependent) {
  const std::string source = "S1:CHBI(H,L,11);S2:CHDUAN;S3:BIZHONGSHU(2);";
  const boost::shared_ptr<XTAData> first = WalkData(21, 300), second = WalkData(22, 300);
  context_.m_pSymbolData = first;
  const Row alone = Formula(source, 2);
  context_.m_pSymbolData = second;
  const Row other = Formula(source, 2);
  context_.m_pSymbolData = first;
  EXPECT_EQ(Formula(source, 2), alone);
  EXPECT_NE(other, alone);
}

// Readers and repeat modes show what the formula built before them, and nothing when it
// built nothing.
TEST_F(ChanRows, ReadersShowOnlyWhatEarlierLinesBuilt) {
  context_.m_pSymbolData = WalkData(11, 300);
  const Row zeros(300, 0.0);
  const std::string strokes = "A:CHBI(H,L,11);";
  EXPECT_EQ(Formula(strokes + "X1:DUANTZXL;X2:CHDUAN;X3:DUANTZXL;", 1), zeros) << "before the segments";
  EXPECT_NE(Formula(strokes + "X1:DUANTZXL;X2:CHDUAN;X3:DUANTZXL;", 3), zeros) << "after them";
  EXPECT_EQ(Formula(strokes + "X1:CHNZS(0);", 1), zeros) << "no scan to repeat";
  const Row scanned = Formula(strokes + "X1:CHNZS(1);X2:CHNZS(0);", 1);
  EXPECT_NE(scanned, zeros);
  EXPECT_EQ(Formula(strokes + "X1:CHNZS(1);X2:CHNZS(0);", 2), scanned) << "mode 0 repeats the last scan";
  EXPECT_EQ(Formula(strokes + "X1:CHWNMRPRI;", 1), zeros) << "no pattern found yet";
  for (const char* reader : {"X:BISMMD;", "X:KXQJ;", "X:CHWNMRPRI;", "X:ZHONGSHUTJ;"})
    EXPECT_EQ(Formula(reader), zeros) << reader << " without a building line";
}

// A fixture of one merged bar per raw bar whose opens carry vertex marks on bars 2..12 (a top
// first): the moves 30-10-20-12-22-14-24-16-25-18-30, then a last bar falling back. The first
// move is passed over and the second's bottom (bar 3) turns; nine moves are left, so the
// final window finds the new high 30.5 (bar 12) after the peak 25.5 (bar 10), and the last
// bar's low 21.5 comes back under that peak.
TEST_F(ChanRows, EndOfDataCheckIsTheOnlyDifferenceBetweenTheTwoPatternKeywords) {
  const std::vector<double> levels{28, 29, 30, 10, 20, 12, 22, 14, 24, 16, 25, 18, 30, 22};
  std::vector<Bar> bars = DayBars(static_cast<int>(levels.size()));
  for (size_t i = 0; i < levels.size(); ++i) {
    bars[i].high = levels[i] + 0.5;
    bars[i].low = levels[i] - 0.5;
    bars[i].close = levels[i];
    bars[i].open = i >= 2 && i <= 12 ? (i % 2 == 0 ? 1 : -1) : 0;
  }
  context_.m_pSymbolData = MakeData(bars);
  const size_t n = levels.size();
  // Mode 13 builds no strokes: the bars are loaded and no stroke vertex stops a pattern scan.
  const std::string load = "S:CHBI(H,L,13);";
  EXPECT_EQ(Formula(load + "T:CHZSDG(O);", 1), MarkedRow(n, {{3, -1}}));
  EXPECT_EQ(Formula(load + "W:WNMRNEW(O);P:WNMRPRINEW;", 1), MarkedRow(n, {{10, 4}, {12, 6}, {13, 5}}));
  EXPECT_EQ(Formula(load + "W:WNMRNEW(O);P:WNMRPRINEW;", 2), MarkedRow(n, {{10, 25.5}, {12, 30.5}, {13, 25.5}}));
  // The end-of-data check moves the new high's code to 3 with the peak's price. Its 4 goes to
  // the last merged bar, the closing bar after the final raw bar, which stands past the row's
  // end: the final raw bar keeps the trigger's 5.
  EXPECT_EQ(Formula(load + "W:CHWNMR(O);P:CHWNMRPRI;", 1), MarkedRow(n, {{10, 4}, {12, 3}, {13, 5}}));
  EXPECT_EQ(Formula(load + "W:CHWNMR(O);P:CHWNMRPRI;", 2), MarkedRow(n, {{10, 25.5}, {12, 25.5}, {13, 25.5}}));
}

// Every chan keyword has a row: a formula over all of them runs to its end.
TEST_F(ChanRows, EveryKeywordRuns) {
  context_.m_pSymbolData = WalkData(5, 100);
  const char* keywords[] = {"CHBI(H,L,11)", "CHDUAN", "BIZHONGSHU(2)", "DZHONGSHU(1)", "BIMMD(C)", "CHNZS(1)",
                            "CHNZSQJ", "ZOUSHIBI(C,H,L,1)", "ZOUSHIMMD(C,1)", "KXQJ", "CHWNMR(C)", "NCHBI(11)",
                            "NCHDUAN", "NCHZS(C)", "__KZQ__(1)", "CHDLM(C,1)", "YGJ(C,5)"};
  std::string source;
  for (size_t k = 0; k < std::size(keywords); ++k) source += "X" + std::to_string(k) + ":" + keywords[k] + ";";
  const Row last = Formula(source, static_cast<int>(std::size(keywords)) - 1);
  EXPECT_EQ(last.size(), 100u);
}

}  // namespace
