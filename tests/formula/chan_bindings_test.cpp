// The keywords over the chan analysis library give exactly the library's own lines.
#include <gtest/gtest.h>

#include "formula/chan/chan_bindings.h"
#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_harness.h"

namespace {

using Row = ChanHarness::Row;
using Operation = int (ch::ch_api::*)(unsigned, double*, const ch::ch_data*, double**);

// Runs chan keyword bodies through a harness and the matching library operations on a second
// library object over the same bars, then compares the rows value by value. SymbolBars owns the
// price rows and lends pointers to them, while Direct makes the plain library call. The library
// keeps results between calls, so both sides have to make the same calls in the same order.
// Further tests cover the stroke codes, the channel with one window, and calls with no bars or no
// library.
struct SymbolBars {
  ChanSeries hl;
  Row open, close, volume, amount;
  explicit SymbolBars(size_t count) : hl(RandomWalk(77, count)) {
    for (size_t i = 0; i < count; ++i) {
      // Open and close lie a third of the bar's range from its ends, so low <= close <= open <=
      // high holds: high 103 and low 100 give open 102 and close 101.
      open.push_back((hl.high[i] * 2 + hl.low[i]) / 3);
      close.push_back((hl.high[i] + hl.low[i] * 2) / 3);
      // Volume climbs from 1000 to 1160 in steps of 10 and starts again at bar 17.
      volume.push_back(1000.0 + static_cast<double>(i % 17) * 10);
      amount.push_back(volume.back() * close.back());
    }
  }
  // The result only points into this object's rows, so the object has to outlive its use. The
  // order is high, open, low, close, volume, amount; all six are double pointers, so a swap would
  // still compile.
  ch::ch_data Data() const {
    return {hl.high.data(), open.data(), hl.low.data(), close.data(), volume.data(), amount.data()};
  }
};

// The library called directly, as a formula author would expect the keyword to behave.
Row Direct(ch::ch_api& lib, const ch::ch_data& bars, Operation op, std::vector<Row> args, size_t count) {
  Row out(count, 0.0);
  // Missing arguments become empty rows and then null pointers: one given row yields one pointer
  // and four nulls. The rows are this function's own copies, so an operation that writes to its
  // parameters can't change the caller's.
  args.resize(5);
  double* params[5];
  for (int k = 0; k < 5; ++k) params[k] = args[k].empty() ? nullptr : args[k].data();
  (lib.*op)(static_cast<unsigned>(count), out.data(), &bars, params);
  return out;
}

TEST(ChanBindings, EveryKeywordEqualsTheLibraryOperationInFormulaOrder) {
  constexpr size_t kCount = 600;
  const SymbolBars symbol(kCount);
  const ch::ch_data data = symbol.Data();
  ChanHarness h(kCount);
  h.Bars() = data;
  // A library object of its own, so the state behind the expected rows is built only by the direct
  // calls.
  ch::ch_api* direct = ch::ch_api::CreateLib();
  ASSERT_NE(direct, nullptr);
  const auto k = [&](double v) { return h.Constant(v); };

  Row strokeLine;
  struct Step {
    const char* keyword;
    ChanHarness::Proc body;
    Operation op;
    std::vector<Row> args;
  };
  // The table order is the running order. NCHBI has to come before the centre keywords further
  // down, which take its line as an argument.
  std::vector<Step> steps = {
      {"NCHBH", ChanProc_NChBh, &ch::ch_api::Bh, {}},
      {"NCHBHH", ChanProc_NChBhh, &ch::ch_api::Bhh, {k(1)}},
      {"NCHBHL", ChanProc_NChBhl, &ch::ch_api::Bhl, {k(1)}},
      {"NCHREF", ChanProc_NChRef, &ch::ch_api::Ref, {k(1), k(1)}},
      {"NCHFX", ChanProc_NChFx, &ch::ch_api::Fx, {}},
      {"NCHFXSTA", ChanProc_NChFxSta, &ch::ch_api::FxSta, {}},
      {"NCHFXUPDN", ChanProc_NChFxUpDn, &ch::ch_api::FxUpDn, {}},
      {"NCHFXORDER", ChanProc_NChFxOrder, &ch::ch_api::FxOrder, {k(1)}},
      {"NCHBI", ChanProc_NChBi, &ch::ch_api::Bi, {k(11)}},
      {"NCHBISTA", ChanProc_NChBiSta, &ch::ch_api::BiSta, {}},
      {"NCHBISTA2", ChanProc_NChBiSta2, &ch::ch_api::BiSta2, {}},
      {"NCHBIZJ", ChanProc_NChBiZj, &ch::ch_api::BiZj, {}},
      {"NCHBIZJ3", ChanProc_NChBiZj3, &ch::ch_api::BiZj3, {}},
      {"NCHBIZJORDER", ChanProc_NChBiZjOrder, &ch::ch_api::BiZjOrder, {k(2)}},
      {"NCHBIFXNUM", ChanProc_NChBiFxNum, &ch::ch_api::BiFxNum, {}},
      {"NCHBIZJNUM", ChanProc_NChBiZjNum, &ch::ch_api::BiZjNum, {}},
      {"NCHBISPEED", ChanProc_NChBiSpeed, &ch::ch_api::BiSpeed, {}},
      {"NCHDUAN", ChanProc_NChDuan, &ch::ch_api::Duan, {}},
      {"NCHDUANSTA", ChanProc_NChDuanSta, &ch::ch_api::DuanSta, {}},
      {"NCHDUANKH", ChanProc_NChDuanKh, &ch::ch_api::DuanKh, {}},
      {"NCHDUANKL", ChanProc_NChDuanKl, &ch::ch_api::DuanKl, {}},
      {"NCHDUANKD", ChanProc_NChDuanKd, &ch::ch_api::DuanKd, {}},
  };
  // These run after the centre searches, and most take no arguments because they read what earlier
  // operations left in the library; the four XUECH lines, for instance, follow XUECH itself.
  const std::vector<Step> centreSteps = {
      {"NCHZSG", ChanProc_NChZsG, &ch::ch_api::ZsG, {}},
      {"NCHZSD", ChanProc_NChZsD, &ch::ch_api::ZsD, {}},
      {"NCHZSGG", ChanProc_NChZsGG, &ch::ch_api::ZsGG, {}},
      {"NCHZSDD", ChanProc_NChZsDD, &ch::ch_api::ZsDD, {}},
      {"NCHZSBS12", ChanProc_NChZsBs12, &ch::ch_api::ZsBs12, {}},
      {"NCHZSBS3", ChanProc_NChZsBs3, &ch::ch_api::ZsBs3, {}},
      {"NCHZSBREACH", ChanProc_NChZsBreach, &ch::ch_api::ZsBreach, {}},
      {"NCHZSL2M", ChanProc_NChZsL2M, &ch::ch_api::ZsL2M, {k(1)}},
      {"NCHZSFJ", ChanProc_NChZsFj, &ch::ch_api::ZsFj, {}},
      {"NCHZSDG", ChanProc_NChZsDg, &ch::ch_api::ZsDg, {}},
      {"NCHZSHLTURN", ChanProc_NChZsHLTurn, &ch::ch_api::ZsHLTurn, {}},
      {"NCHFJZSNUM", ChanProc_NChFjZsNum, &ch::ch_api::FjZsNum, {}},
      {"NCHZSSEL", ChanProc_NChZsSel, &ch::ch_api::ZsSel, {k(1)}},
      {"NCHZSSELPRI", ChanProc_NChZsSelPri, &ch::ch_api::ZsSelPri, {}},
      {"NCHZSSELSL", ChanProc_NChZsSelSlPri, &ch::ch_api::ZsSelSl, {}},
      {"NCHZSSELSP", ChanProc_NChZsSelSpPri, &ch::ch_api::ZsSelSp, {}},
      {"CHDLM", ChanProc_ChDlm, &ch::ch_api::Dlm, {symbol.close, k(1)}},
      {"YGJ", ChanProc_Ygj, &ch::ch_api::Ygj, {symbol.close, k(10)}},
      {"XUECH", ChanProc_Xuech, &ch::ch_api::Xuech, {k(30), k(10)}},
      {"XUECHLUP", ChanProc_XuechLup, &ch::ch_api::XuechLup, {}},
      {"XUECHLDN", ChanProc_XuechLdn, &ch::ch_api::XuechLdn, {}},
      {"XUECHSUP", ChanProc_XuechSup, &ch::ch_api::XuechSup, {}},
      {"XUECHSDN", ChanProc_XuechSdn, &ch::ch_api::XuechSdn, {}},
  };
  // Counts the rows with at least one non-zero value, because two rows of zeros would also compare
  // equal.
  size_t nonZeroLines = 0;
  const auto run = [&](const Step& s) {
    SCOPED_TRACE(s.keyword);
    const Row got = h.Call(s.body, s.args);
    EXPECT_EQ(got, Direct(*direct, data, s.op, s.args, kCount));
    if (got != Row(kCount, 0.0)) ++nonZeroLines;
    return got;
  };
  for (const Step& s : steps) {
    const Row line = run(s);
    // Keeps the stroke line for the next group. That table is built only after this loop because a
    // Step copies its argument rows; built earlier, it would hold an empty row.
    if (std::string(s.keyword) == "NCHBI") strokeLine = line;
  }
  // The centre keywords over the stroke line, in both spellings.
  for (const Step& s : std::vector<Step>{
           {"NCHBIZS", ChanProc_NChBiZs, &ch::ch_api::BiZs, {strokeLine, k(1)}},
           {"NCHZS", ChanProc_NChZs, &ch::ch_api::Zs, {strokeLine}},
           {"NCHBIZS_L2", ChanProc_NChBiZs_L2, &ch::ch_api::BiZs, {strokeLine, k(1)}},
           {"NCHZS_L2", ChanProc_NChZs_L2, &ch::ch_api::Zs, {strokeLine}},
           {"NCHMACDAREA", ChanProc_NChMacdArea, &ch::ch_api::MacdArea, {symbol.close, strokeLine}},
           {"NCHSECAREA", ChanProc_NChSecArea, &ch::ch_api::SecArea, {symbol.close, strokeLine}}})
    run(s);
  for (const Step& s : centreSteps) run(s);
  // At least 21 of the 51 calls must give something other than zeros, or the comparisons would
  // prove little.
  EXPECT_GT(nonZeroLines, 20u);
  ch::ch_api::FreeLib(direct);
}

TEST(ChanBindings, StrokeCodesAndInternalModesGiveOneLineAndTheRowIsRestored) {
  const SymbolBars symbol(500);
  ChanHarness h(500);
  h.Bars() = symbol.Data();
  // For the first six codes the mode is twice the tens digit, less one when the units digit is 2:
  // 21 gives 4 and 22 gives 3. Code 51 stands apart as mode 0.
  for (auto [code, internal] : {std::pair{11, 2}, {12, 1}, {21, 4}, {22, 3}, {31, 6}, {32, 5}, {51, 0}}) {
    SCOPED_TRACE(code);
    Row codeRow = h.Constant(code);
    h.NewEvaluation();
    const Row byCode = h.Call(ChanProc_NChBi, {codeRow});
    h.NewEvaluation();
    const Row byMode = h.Call(ChanProc_NChBi, {h.Constant(internal)});
    EXPECT_EQ(byCode, byMode);
    EXPECT_NE(byCode, Row(500, 0.0));
  }
  // The harness passes its own copy of the rows; check the restore on a row the caller keeps.
  Row kept = h.Constant(11);
  // The call is put together by hand so that the parameter points straight at kept, and a change
  // made in place would stay visible here.
  double* params[5] = {kept.data(), nullptr, nullptr, nullptr, nullptr};
  Row out(500, 0.0);
  std::unique_ptr<TAF_ChanEngine> engine;
  ch::ch_api* lib = ch::ch_api::CreateLib();
  const ch::ch_data data = symbol.Data();
  TAF_ChanCall call{500, out.data(), params, &data, lib, &engine};
  ChanProc_NChBi(call);
  // The code may be replaced by the library's mode only during the call. If 2 were left behind,
  // whatever reads this row next would see the wrong rule.
  EXPECT_EQ(kept, h.Constant(11));
  ch::ch_api::FreeLib(lib);
}

TEST(ChanBindings, Xuech2IsTheChannelWithBothWindowsEqual) {
  const SymbolBars symbol(400);
  // Two harnesses keep the two channel calculations apart, while both read the same bars.
  ChanHarness a(400), b(400);
  a.Bars() = b.Bars() = symbol.Data();
  // Both channel keywords return only zeros themselves, so comparing these rows could not tell the
  // windows apart. The result shows in the XUECHLUP line read afterwards.
  EXPECT_EQ(a.Call(ChanProc_Xuech2, {a.Constant(30)}), Row(400, 0.0));
  EXPECT_EQ(b.Call(ChanProc_Xuech, {b.Constant(30), b.Constant(30)}), Row(400, 0.0));
  const Row viaOne = a.Call(ChanProc_XuechLup);
  EXPECT_EQ(viaOne, b.Call(ChanProc_XuechLup));
  EXPECT_NE(viaOne, Row(400, 0.0));
}

TEST(ChanBindings, NoBarsOrNoLibraryLeaveZeros) {
  const SymbolBars symbol(300);
  const ch::ch_data data = symbol.Data();
  // The mode row holds the valid code 11, so the zeros expected below come from the null library
  // and not from a bad rule.
  Row out(300, 0.0), mode(300, 11.0);
  double* params[5] = {mode.data(), nullptr, nullptr, nullptr, nullptr};
  std::unique_ptr<TAF_ChanEngine> engine;
  TAF_ChanCall noLibrary{300, out.data(), params, &data, nullptr, &engine};
  // The four bodies share one output row, so a non-zero value written by one and left there fails
  // the single check after the loop.
  for (ChanHarness::Proc body : {ChanProc_NChBi, ChanProc_NChFx, ChanProc_Xuech2, ChanProc_ChDlm})
    EXPECT_TRUE(body(noLibrary));
  EXPECT_EQ(out, Row(300, 0.0));

  ChanHarness h(0);
  // With a count of zero the price pointers are null as well, and the keywords must return an
  // empty row without needing either.
  const ch::ch_data none{};
  h.Bars() = none;
  EXPECT_TRUE(h.Call(ChanProc_NChBi, {Row{}}).empty());
  EXPECT_TRUE(h.Call(ChanProc_NChFx).empty());
}

}  // namespace
