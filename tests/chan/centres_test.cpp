// Centres of hand-built mark series, their readers, the selection, and a long alternating
// series built on a small thread stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <random>

#include "chan/chan_zs.h"
#include "tests/chan/centre_fixture.h"

namespace chan_test {
namespace {

using ch::ch_api;

TEST(Centres, ThreeMovesLeftByAThirdKindBuy) {
  // Moves 10-20, 20-14, 14-25, then 25-22 stays above the centre's upper edge (20).
  const marked_series s({10, 20, 14, 25, 22});
  lib_ptr lib = make_lib();
  lib->Reset();
  const result zs = s.run(*lib, &ch_api::Zs);
  ASSERT_EQ(zs.code, 0);
  EXPECT_EQ(marks(zs.out), (mark_list{{5, -10}, {6, -2}, {7, -2}, {8, -2}, {9, -2}, {10, -30}}));
  EXPECT_EQ(marks(run(*lib, &ch_api::ZsBs3, s.bars).out), (mark_list{{20, -30}}));
  struct row {
    operation op;
    double level;
  } rows[] = {{&ch_api::ZsG, 20.5}, {&ch_api::ZsD, 13.5}, {&ch_api::ZsGG, 25.5}, {&ch_api::ZsDD, 9.5}};
  for (const row& r : rows) {
    const line out = run(*lib, r.op, s.bars).out;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) EXPECT_EQ(out[i], i >= 5 && i <= 10 ? r.level : 0) << i;
  }
  EXPECT_EQ(marks(run(*lib, &ch_api::ZsFj, s.bars).out).front(), (std::pair<int, double>{10, -1}));
}

TEST(Centres, FourthOverlappingMoveRebasesTheCentre) {
  // The fourth move (25-15) reaches back into the first: the centre rebases on moves 2 and 4
  // (edges 20.5 and 14.5) and ends when 30-22 stays above it.
  const marked_series s({10, 20, 14, 25, 15, 30, 22});
  lib_ptr lib = make_lib();
  lib->Reset();
  const result zs = s.run(*lib, &ch_api::Zs);
  ASSERT_EQ(zs.code, 0);
  EXPECT_EQ(zs.out[5], -1);
  EXPECT_EQ(zs.out[20], -3);
  EXPECT_EQ(zs.out[12], -2);
  EXPECT_EQ(run(*lib, &ch_api::ZsG, s.bars).out[12], 20.5);
  EXPECT_EQ(run(*lib, &ch_api::ZsD, s.bars).out[12], 14.5);
}

// The stroke-centre operation takes its centre mode from the second argument: mode 51 gives
// the moves the areas of the short MACD periods (3, 6.5, 2.25), any other mode the usual
// ones. Each move carries the area at its end bar; the centres themselves do not change.
TEST(Centres, StrokeCentresTakeTheirModeForTheMoveAreas) {
  marked_series s({10, 20, 14, 25, 15, 30, 22, 27, 12});
  for (size_t i = 0; i < s.size(); ++i) s.bars.close[i] = s.bars.low[i] + 0.3 * static_cast<double>(i % 4);
  const unsigned n = static_cast<unsigned>(s.size());
  struct row {
    double mode;
    double fast, slow, signal;
  } rows[] = {{0, 12, 26, 9}, {51, 3, 6.5, 2.25}, {51.7, 3, 6.5, 2.25}, {7, 12, 26, 9}};
  ch::ch_lib lib;
  lib.Reset();
  const line plain = s.run(lib, &ch_api::Zs).out;
  for (const row& r : rows) {
    lib.Reset();
    const result got = run(lib, &ch_api::BiZs, s.bars, args(n).series(s.marks).scalar(r.mode));
    ASSERT_EQ(got.code, 0) << r.mode;
    EXPECT_EQ(got.out, plain) << r.mode;
    ch::chan_macd_area reference(r.fast, r.slow, r.signal);
    reference.set_input(n, nullptr, nullptr, nullptr, nullptr);
    reference.price = s.bars.close.data();
    reference.marks = s.marks.data();
    ASSERT_EQ(reference.compute(), 0);
    const ch::chan_zs& zs = lib.centre_calculator();
    ASSERT_EQ(zs.move_count, 8u);
    for (uint32_t i = 0; i < zs.move_count; ++i) {
      const ch::chan_line& m = zs.moves.items[i];
      EXPECT_DOUBLE_EQ(m.area, reference.areas.items[m.end]) << "mode " << r.mode << " move " << i;
    }
  }
  // The two period sets give different areas on these closes.
  lib.Reset();
  run(lib, &ch_api::BiZs, s.bars, args(n).series(s.marks).scalar(0));
  const double usual = lib.centre_calculator().moves.items[7].area;
  lib.Reset();
  run(lib, &ch_api::BiZs, s.bars, args(n).series(s.marks).scalar(51));
  EXPECT_NE(lib.centre_calculator().moves.items[7].area, usual);
}

// Moves join successive marks of different value: a repeated mark is passed over, 1 and 2
// differ (a move to a +2 mark counts as rising and strong), and only 1, 2, -1 and -2 after
// truncation are marks.
TEST(Centres, MovesFromTheMarks) {
  struct move {
    int start, end, kind, strong;
    bool operator==(const move&) const = default;
  };
  struct row {
    const char* what;
    line marks;
    std::vector<move> expected;
  } rows[] = {
      {"alternating", {-1, 0, 1, 0, -2}, {{0, 2, -1, 0}, {2, 4, 1, 1}}},
      {"a repeated mark is passed over", {1, 1, 0, -1, -1}, {{0, 3, 1, 0}}},
      {"a 2 after a 1 is a new mark", {1, 0, 2, -1}, {{0, 2, -1, 1}, {2, 3, 1, 0}}},
      {"other values are no marks", {-1.9, 3, 0.5, -3, 1.2, 0}, {{0, 4, -1, 0}}},
      {"a single mark", {0, 2, 0, 0, 0, 0}, {}},
  };
  for (const row& r : rows) {
    const bar_set bars = path({10, 11, 12, 11, 10, 11});
    ch::chan_zs zs;
    const unsigned n = static_cast<unsigned>(r.marks.size());
    zs.set_input(n, bars.open.data(), bars.high.data(), bars.low.data(), bars.close.data());
    zs.build_moves(n, r.marks.data());
    std::vector<move> got;
    for (uint32_t i = 0; i < zs.move_count; ++i) {
      const ch::chan_line& m = zs.moves.items[i];
      got.push_back({m.start, m.end, m.kind, m.strong});
      // The top end gives the high, the bottom end the low.
      EXPECT_EQ(m.high, bars.high[m.kind == 1 ? m.start : m.end]) << r.what;
      EXPECT_EQ(m.low, bars.low[m.kind == 1 ? m.end : m.start]) << r.what;
    }
    EXPECT_EQ(got, r.expected) << r.what;
    EXPECT_EQ(zs.compute(), r.expected.empty() ? -1 : 0) << r.what;
  }
}

TEST(Centres, TooFewMarksGiveNoMoves) {
  lib_ptr lib = make_lib();
  lib->Reset();
  bar_set bars = path({10, 11, 12, 13});
  for (const line& m : {line{0, 0, 0, 0}, line{1, 0, 0, 1}, line{1, 0, 0, 0}}) {
    const result got = run(*lib, &ch_api::Zs, bars, args(4).series(m));
    EXPECT_EQ(got.code, -1);
    EXPECT_EQ(got.out, line(4, 0.0));
  }
  // Two moves make no centre, so there is no division point: the turning line stays 0.
  const marked_series two({10, 20, 14});
  EXPECT_EQ(two.run(*lib, &ch_api::Zs).code, -1);
  const result turns = run(*lib, &ch_api::ZsHLTurn, two.bars);
  EXPECT_EQ(turns.code, 0);
  EXPECT_EQ(turns.out, line(two.bars.size(), 0.0));
}

TEST(Centres, SelectionTypesAndReaders) {
  const marked_series s({10, 20, 14, 25, 22});
  lib_ptr lib = make_lib();
  lib->Reset();
  ASSERT_EQ(s.run(*lib, &ch_api::Zs).code, 0);
  for (double type : {1.0, 2.0, 102.0}) EXPECT_EQ(run(*lib, &ch_api::ZsSel, s.bars, type).code, 0) << type;
  for (double type : {0.0, 3.0}) EXPECT_EQ(run(*lib, &ch_api::ZsSel, s.bars, type).code, -1) << type;
  for (operation op : {&ch_api::ZsSelPri, &ch_api::ZsSelSl, &ch_api::ZsSelSp}) {
    const result got = run(*lib, op, s.bars);
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.out, line(s.bars.size(), 0.0));
  }
  for (double mode : {1.0, 2.0, 3.0, 4.0, 5.0}) EXPECT_EQ(run(*lib, &ch_api::ZsL2M, s.bars, mode).code, 0);
  EXPECT_EQ(run(*lib, &ch_api::ZsL2M, s.bars, 5).out, line(s.bars.size(), 0.0));
}

// A long alternating series: every centre grows long and is split, each split rebuilding
// the rest of the moves, so the builds nest thousands deep. They run on a 256 KiB stack.
struct deep_run {
  uint32_t depth = 0;
  uint32_t centres = 0;
  int code = -2;
};

void* run_deep(void* arg) {
  auto* r = static_cast<deep_run*>(arg);
  const size_t n = 100000;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> wobble(-1.0, 1.0);
  std::vector<double> high(n), low(n), close(n), marks(n);
  for (size_t i = 0; i < n; ++i) {
    const double mid = 100 + 3 * std::sin(static_cast<double>(i) / 40) + wobble(rng);
    const bool top = i % 2;
    high[i] = mid + (top ? 2 : 0.5);
    low[i] = mid - (top ? 0.5 : 2);
    close[i] = mid;
    marks[i] = top ? 1 : -1;
  }
  ch::chan_zs zs;
  zs.set_input(n, nullptr, high.data(), low.data(), close.data());
  zs.build_moves(n, marks.data());
  r->code = zs.compute();
  r->depth = zs.max_build_depth;
  r->centres = zs.centre_count;
  return nullptr;
}

TEST(Centres, LongAlternatingSeriesOnASmallStack) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  deep_run result;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, run_deep, &result), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(result.code, 0);
  EXPECT_GT(result.centres, 1000u);
  EXPECT_GT(result.depth, 1000u);  // far deeper than the stack would hold as plain calls
}

}  // namespace
}  // namespace chan_test
