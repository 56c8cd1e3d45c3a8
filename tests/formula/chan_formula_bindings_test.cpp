// The keywords over the chan analysis library as one formula: each line equals the library
// operation called directly in the same order on another library object.
#include <gtest/gtest.h>

#include <functional>

#include "chan/ch_api.h"
#include "tests/formula/chan_formula.h"

namespace {

using namespace taf_test;
using Row = ChanFormula::Row;
using Operation = int (ch::ch_api::*)(unsigned, double*, const ch::ch_data*, double**);

// Evaluates the library keywords as one formula, then replays the same operations directly on a
// separate library object and compares line by line. A Binding ties the formula text to its
// operation and to a function giving the argument rows. The table order drives both the source
// text and the replay, which matters because operations build on results the library kept from
// earlier ones. A second test checks that the stroke rule number is unchanged for the rest of the
// formula.
struct Binding {
  const char* text;  // the call as written in the formula; BI is the NCHBI line
  Operation op;
  // A function and not a finished list, because the stroke line is known only once the replay has
  // passed NCHBI. Calling it at its turn picks up the row filled by then.
  std::function<std::vector<Row>()> args;
};

TEST(ChanFormulaBindings, EveryLibraryKeywordEqualsTheOperationInFormulaOrder) {
  constexpr size_t kCount = 600;
  ChanFormula f;
  const boost::shared_ptr<XTAData> data = ChanData(RandomWalk(41, kCount));
  f.Use(data);
  // Points into the buffers of the data object the formula also reads, so both sides see the same
  // values; data has to stay alive until the replay ends.
  const ch::ch_data bars{data->GetHighBuffer(),  data->GetOpenBuffer(),   data->GetLowBuffer(),
                         data->GetCloseBuffer(), data->GetVolumeBuffer(), data->GetAmountBuffer()};
  const Row close(bars.close, bars.close + kCount);
  Row strokes;
  // A number in the formula reaches an operation as a whole row, so 1 becomes 600 values of 1.
  const auto k = [](double v) { return Row(kCount, v); };
  const auto none = [] { return std::vector<Row>{}; };
  // Entries that mention BI must stand after NCHBI(11), both for the name in the formula and for
  // the strokes row in the replay.
  const std::vector<Binding> bindings = {
      {"NCHBH", &ch::ch_api::Bh, none},
      {"NCHBHH(1)", &ch::ch_api::Bhh, [&] { return std::vector<Row>{k(1)}; }},
      {"NCHBHL(1)", &ch::ch_api::Bhl, [&] { return std::vector<Row>{k(1)}; }},
      {"NCHREF(1,1)", &ch::ch_api::Ref, [&] { return std::vector<Row>{k(1), k(1)}; }},
      {"NCHFX", &ch::ch_api::Fx, none},
      {"NCHFXSTA", &ch::ch_api::FxSta, none},
      {"NCHFXUPDN", &ch::ch_api::FxUpDn, none},
      {"NCHFXORDER(1)", &ch::ch_api::FxOrder, [&] { return std::vector<Row>{k(1)}; }},
      {"NCHBI(11)", &ch::ch_api::Bi, [&] { return std::vector<Row>{k(2)}; }},  // rule 11 is the library's mode 2
      {"NCHBISTA", &ch::ch_api::BiSta, none},
      {"NCHBISTA2", &ch::ch_api::BiSta2, none},
      {"NCHBIZJ", &ch::ch_api::BiZj, none},
      {"NCHBIZJ3", &ch::ch_api::BiZj3, none},
      {"NCHBIZJORDER(2)", &ch::ch_api::BiZjOrder, [&] { return std::vector<Row>{k(2)}; }},
      {"NCHBIFXNUM", &ch::ch_api::BiFxNum, none},
      {"NCHBIZJNUM", &ch::ch_api::BiZjNum, none},
      {"NCHBISPEED", &ch::ch_api::BiSpeed, none},
      {"NCHDUAN", &ch::ch_api::Duan, none},
      {"NCHDUANSTA", &ch::ch_api::DuanSta, none},
      {"NCHDUANKH", &ch::ch_api::DuanKh, none},
      {"NCHDUANKL", &ch::ch_api::DuanKl, none},
      {"NCHDUANKD", &ch::ch_api::DuanKd, none},
      {"NCHBIZS(BI,1)", &ch::ch_api::BiZs, [&] { return std::vector<Row>{strokes, k(1)}; }},
      {"NCHZS(BI)", &ch::ch_api::Zs, [&] { return std::vector<Row>{strokes}; }},
      {"NCHBIZS_L2(BI,1)", &ch::ch_api::BiZs, [&] { return std::vector<Row>{strokes, k(1)}; }},
      {"NCHZS_L2(BI)", &ch::ch_api::Zs, [&] { return std::vector<Row>{strokes}; }},
      {"NCHMACDAREA(C,BI)", &ch::ch_api::MacdArea, [&] { return std::vector<Row>{close, strokes}; }},
      {"NCHSECAREA(C,BI)", &ch::ch_api::SecArea, [&] { return std::vector<Row>{close, strokes}; }},
      {"NCHZSG", &ch::ch_api::ZsG, none},
      {"NCHZSD", &ch::ch_api::ZsD, none},
      {"NCHZSGG", &ch::ch_api::ZsGG, none},
      {"NCHZSDD", &ch::ch_api::ZsDD, none},
      {"NCHZSBS12", &ch::ch_api::ZsBs12, none},
      {"NCHZSBS3", &ch::ch_api::ZsBs3, none},
      {"NCHZSBREACH", &ch::ch_api::ZsBreach, none},
      {"NCHZSL2M(1)", &ch::ch_api::ZsL2M, [&] { return std::vector<Row>{k(1)}; }},
      {"NCHZSFJ", &ch::ch_api::ZsFj, none},
      {"NCHZSDG", &ch::ch_api::ZsDg, none},
      {"NCHZSHLTURN", &ch::ch_api::ZsHLTurn, none},
      {"NCHFJZSNUM", &ch::ch_api::FjZsNum, none},
      {"NCHZSSEL(1)", &ch::ch_api::ZsSel, [&] { return std::vector<Row>{k(1)}; }},
      {"NCHZSSELPRI", &ch::ch_api::ZsSelPri, none},
      {"NCHZSSELSL", &ch::ch_api::ZsSelSl, none},
      {"NCHZSSELSP", &ch::ch_api::ZsSelSp, none},
      {"CHDLM(C,1)", &ch::ch_api::Dlm, [&] { return std::vector<Row>{close, k(1)}; }},
      {"YGJ(C,10)", &ch::ch_api::Ygj, [&] { return std::vector<Row>{close, k(10)}; }},
      {"XUECH(30,10)", &ch::ch_api::Xuech, [&] { return std::vector<Row>{k(30), k(10)}; }},
      {"XUECHLUP", &ch::ch_api::XuechLup, none},
      {"XUECHLDN", &ch::ch_api::XuechLdn, none},
      {"XUECHSUP", &ch::ch_api::XuechSup, none},
      {"XUECHSDN", &ch::ch_api::XuechSdn, none},
  };
  std::string source;
  for (size_t n = 0; n < bindings.size(); ++n) {
    const std::string text = bindings[n].text;
    // Gives source such as "L0:NCHBH;L1:NCHBHH(1);". The ninth entry is named BI instead of L8,
    // since later texts refer to it by that name.
    source += (text == "NCHBI(11)" ? std::string("BI") : "L" + std::to_string(n)) + ":" + text + ";";
  }
  const std::vector<Row> lines = f.Lines(source);
  // Stops the test here on a mismatch, because the loop below indexes lines by binding number.
  ASSERT_EQ(lines.size(), bindings.size());

  ch::ch_api* lib = ch::ch_api::CreateLib();
  ASSERT_NE(lib, nullptr);
  size_t nonZero = 0;
  for (size_t n = 0; n < bindings.size(); ++n) {
    SCOPED_TRACE(bindings[n].text);
    std::vector<Row> args = bindings[n].args();
    // Fills up to five rows; the empty ones are passed as null pointers.
    args.resize(5);
    double* params[5];
    for (int a = 0; a < 5; ++a) params[a] = args[a].empty() ? nullptr : args[a].data();
    // Starts at zero, so positions an operation leaves untouched compare as 0.
    Row direct(kCount, 0.0);
    (lib->*bindings[n].op)(static_cast<unsigned>(kCount), direct.data(), &bars, params);
    EXPECT_EQ(lines[n], direct);
    // Takes the replay's own stroke line, not the formula's, so the expected side never depends on
    // the result being tested.
    if (std::string(bindings[n].text) == "NCHBI(11)") strokes = direct;
    nonZero += direct != Row(kCount, 0.0);
  }
  // Guards against a run where both sides agree only because they are zero: more than 20 of the 51
  // lines must hold a value.
  EXPECT_GT(nonZero, 20u);
  ch::ch_api::FreeLib(lib);
}

// The stroke rule written in the formula is handed to the library as its own mode for the
// call only: a later keyword reading the same number still reads 11.
TEST(ChanFormulaBindings, TheRuleNumberIsTheFormulasAgain) {
  ChanFormula f;
  f.Use(ChanData(RandomWalk(42, 400)));
  // A and B ask for the same strokes, by rule 11 and by the library's mode 2. S and N then use the
  // number 11 again after A has run.
  const std::vector<Row> lines = f.Lines("A:NCHBI(11);B:NCHBI(2);S:CHBI(H,L,11);N:11;");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_NE(lines[0], Row(400, 0.0));
  // CHBI must give the same line here as in a formula of its own; had A left 2 in place of 11, it
  // would work with another rule.
  EXPECT_EQ(lines[2], f.Line("S:CHBI(H,L,11);"));
  EXPECT_NE(lines[2], Row(400, 0.0));
  // The plain number shows the same directly: 400 values of 11, none turned into 2.
  EXPECT_EQ(lines[3], Row(400, 11.0));
}

}  // namespace
