// Random operation sequences over seeded random bars: every line is exactly n long, so the
// sanitizers catch any read or write outside the buffers.
#include <gtest/gtest.h>

#include <random>

#include "tests/chan/chan_fixture.h"

namespace chan_test {
namespace {

#define CH_POINTER(name) &ch::ch_api::name,
const operation every_operation[] = {CH_OPERATIONS(CH_POINTER)};
#undef CH_POINTER

TEST(OperationSequences, StayInsideTheirBuffers) {
  lib_ptr lib = make_lib();
  std::mt19937 rng(2024);
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const bar_set bars = random_bars(seed, 150 + seed * 40);
    const size_t n = bars.size();
    // Stroke and segment marks as the centre operations get them from a formula.
    lib->Reset();
    const line strokes = run(*lib, &ch::ch_api::Bi, bars, 11).out;
    for (int step = 0; step < 120; ++step) {
      if (rng() % 15 == 0) lib->Reset();
      const operation op = every_operation[rng() % std::size(every_operation)];
      const double p1 = static_cast<double>(rng() % 8) * (rng() % 2 ? 1 : 15);
      const double p2 = static_cast<double>(rng() % 40) - 5;
      args a = args(n);
      if (rng() % 2) {
        a.series(strokes).scalar(p2);
      } else {
        a.scalar(p1).scalar(p2);
      }
      const result got = run(*lib, op, bars, a);
      EXPECT_TRUE(got.code >= -1 && got.code <= 1);
    }
  }
}

}  // namespace
}  // namespace chan_test
