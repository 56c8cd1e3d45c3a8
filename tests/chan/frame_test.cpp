// The library object: creation and release, the reset between evaluations, the shared merge
// and fractal step, and every operation's answer without bars.
#include <gtest/gtest.h>

#include <string>

#include "tests/chan/chan_fixture.h"
#include "tests/chan/stroke_fixtures.h"

namespace chan_test {
namespace {

using ch::ch_api;

struct named_op {
  const char* name;
  operation op;
};

#define CH_NAMED(name) named_op{#name, &ch_api::name},
const named_op every_operation[] = {CH_OPERATIONS(CH_NAMED)};
#undef CH_NAMED

TEST(ChanFrame, CreateAndFree) {
  ch_api::FreeLib(nullptr);
  ch_api* lib = ch_api::CreateLib();
  ASSERT_NE(lib, nullptr);
  lib->Reset();
  ch_api::FreeLib(lib);
}

// Operations that never refuse for missing bars, and those that leave out untouched when
// they refuse before clearing.
bool answers_zero_without_bars(const std::string& name) {
  return name == "Ygj" || name == "ZsSelPri" || name == "ZsSelSl" || name == "ZsSelSp";
}
bool refuses_before_clearing(const std::string& name) {
  return name == "Xuech" || name == "Dlm" || name == "Ema" || name == "Slope";
}

TEST(ChanFrame, EveryOperationWithoutBars) {
  for (bool after_reset : {false, true}) {
    lib_ptr lib = make_lib();
    if (after_reset) lib->Reset();
    for (const named_op& o : every_operation) {
      const std::string name = o.name;
      // No bars at all: nothing to read, nothing to write.
      const int empty = ((*lib).*o.op)(0, nullptr, nullptr, nullptr);
      EXPECT_TRUE(empty == -1 || empty == 0) << name;
      // Bars counted but every array missing.
      line out(6, -7.0);
      const int code = ((*lib).*o.op)(6, out.data(), nullptr, nullptr);
      EXPECT_EQ(code, answers_zero_without_bars(name) ? 0 : -1) << name;
      EXPECT_EQ(out, line(6, refuses_before_clearing(name) ? -7.0 : 0.0)) << name;
      // A line to fill but no array to fill it.
      EXPECT_EQ(((*lib).*o.op)(6, nullptr, nullptr, nullptr), -1) << name;
    }
  }
}

TEST(ChanFrame, MergeAndFractalsComputeOncePerEvaluation) {
  const bar_set first = gap_fixture();
  bar_set second = first;
  for (double& h : second.high) h = 30 - h;  // mirrored bars with other fractals
  for (double& l : second.low) l = 30 - l;
  std::swap(second.high, second.low);

  lib_ptr reference = make_lib();
  reference->Reset();
  const line first_state = run(*reference, &ch_api::FxSta, first).out;
  reference->Reset();
  const line second_state = run(*reference, &ch_api::FxSta, second).out;
  ASSERT_NE(first_state, second_state);

  lib_ptr lib = make_lib();
  lib->Reset();
  ASSERT_EQ(run(*lib, &ch_api::Fx, first).code, 0);
  EXPECT_EQ(run(*lib, &ch_api::FxSta, second).out, first_state);  // reuses the first merge
  lib->Reset();
  EXPECT_EQ(run(*lib, &ch_api::FxSta, second).out, second_state);
}

TEST(ChanFrame, ResetEmptiesEveryCalculator) {
  const bar_set bars = zone_break_fixture();
  const size_t n = bars.size();
  lib_ptr lib = make_lib();
  // A fresh object has never allocated its results: the readers refuse.
  EXPECT_EQ(run(*lib, &ch_api::BiSta, bars).code, -1);
  EXPECT_EQ(run(*lib, &ch_api::Ref, bars, args(n).scalar(1).scalar(0)).code, -1);

  lib->Reset();
  ASSERT_EQ(run(*lib, &ch_api::Bi, bars, 11).code, 0);
  ASSERT_NE(marks(run(*lib, &ch_api::BiSeq, bars).out), mark_list{});
  lib->Reset();
  struct row {
    operation op;
    int code;
    line expected;
  } rows[] = {
      {&ch_api::BiSta, 0, line(n, 0.0)},       {&ch_api::BiSta2, 0, line(n, 0.0)},
      {&ch_api::BiSeq, 0, line(n, 0.0)},       {&ch_api::BiZj, 0, line(n, 0.0)},
      {&ch_api::BiLastDrop, 0, line(n, 1.0)},  {&ch_api::BiSpeed, -1, line(n, 0.0)},
      {&ch_api::XuechLup, -1, line(n, 0.0)},
  };
  for (const row& r : rows) {
    const result got = run(*lib, r.op, bars);
    EXPECT_EQ(got.code, r.code);
    EXPECT_EQ(got.out, r.expected);
  }
  EXPECT_EQ(run(*lib, &ch_api::Ref, bars, args(n).scalar(1).scalar(0)).out, line(n, 0.0));
}

}  // namespace
}  // namespace chan_test
