// The stroke search finds the last confirmed point through an index of the confirmed points;
// every point it leaves (kind, flags, zone, bars) must be the one the plain search, walking
// back a point at a time, leaves, in every rule code, on series laid out against the search
// and on random walks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "chan/index_set.h"
#include "tests/chan/chan_bi_reference.h"
#include "tests/chan/chan_fixture.h"
#include "tests/chan/stroke_chain.h"

namespace chan_test {
namespace {

auto fields(const ch::bi_point& p) {
  return std::tie(p.kind, p.flags, p.fractal_index, p.merged_index, p.high, p.low, p.raw_bar);
}

// Up `rise` bars, back `fall` bars, again and again: a staircase (falling when rise < fall).
bar_set staircase(size_t n, int rise, int fall) {
  bar_set b;
  double mid = 500;
  for (size_t i = 0; i < n; ++i) {
    mid += (static_cast<int>(i % (rise + fall)) < rise) ? 1.0 : -1.0;
    b.add(mid + 0.5, mid - 0.5);
  }
  return b;
}

// One-bar legs drifting down after an early top: every bar is a fractal and no stroke is long
// enough to confirm.
bar_set drifting_zigzag(size_t n) {
  bar_set b;
  for (size_t i = 0; i < n; ++i) {
    const double mid = 1000.0 - 0.01 * static_cast<double>(i) + ((i % 2) ? 0.5 : 0.0);
    b.add(mid + 0.3, mid - 0.3);
  }
  return b;
}

// A zigzag of legs `leg` bars long whose swings widen by a little on every leg: each new point
// outdoes the last of its kind (one-bar legs never confirm a stroke; five-bar legs do).
bar_set widening_zigzag(size_t n, int leg) {
  bar_set b;
  double mid = 500;
  for (size_t i = 0; i < n; ++i) {
    const size_t k = i / leg;
    const double swing = 1.0 + 0.05 * static_cast<double>(k);
    mid += ((k % 2) ? swing : -swing) / leg;
    b.add(mid + 0.3, mid - 0.3);
  }
  return b;
}

// A top, a deep bottom right after it, then a narrow zigzag inside the band: the candidates
// never outdo that bottom.
bar_set band_after_deep_bottom(size_t n) {
  bar_set b;
  for (double m : {100.0, 101.0, 102.0, 103.0, 90.0}) b.add(m + 0.5, m - 0.5);
  for (size_t i = 0; b.size() < n; ++i) {
    const double mid = 95.0 + ((i % 4 < 2) ? 2.0 : -2.0) + 0.001 * static_cast<double>(i % 7);
    b.add(mid + 0.5, mid - 0.5);
  }
  return b;
}

// Tops on even bars, bottoms on odd ones, swings of random size around a slow drift.
bar_set alternating_swings(uint32_t seed, size_t n) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> swing(1.0, 6.0);
  bar_set b;
  double level = 100;
  for (size_t i = 0; i < n; ++i) {
    level += (i % 2 == 0 ? 1 : -1) * swing(rng) + (rng() % 2 == 0 ? 0.3 : -0.3);
    b.add(level + 0.5, level - 0.5);
  }
  return b;
}

// A walk that stands still for runs of equal bars, with jumps now and then that open gaps.
bar_set flat_runs_and_gaps(uint32_t seed, size_t n) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> run(1, 6), step(-4, 4), jump(0, 15);
  bar_set b;
  double mid = 200;
  while (b.size() < n) {
    const int length = run(rng);
    for (int k = 0; k < length && b.size() < n; ++k) b.add(mid + 1, mid - 1);
    mid += step(rng) + (jump(rng) == 0 ? (rng() % 2 ? 12.0 : -12.0) : 0.0);
    if (mid < 20) mid = 20;
  }
  return b;
}

// A random walk with an invalid bar (no high, no low) now and then.
bar_set walk_with_invalid_bars(uint32_t seed, size_t n) {
  bar_set b = random_bars(seed, n);
  for (size_t i = 17; i < n; i += 37) b.high[i] = b.low[i] = std::nan("");
  return b;
}

struct layout {
  std::string name;
  bar_set bars;
};

std::vector<layout> layouts() {
  const size_t n = 2500;
  std::vector<layout> all = {
      {"rising staircase", staircase(n, 8, 5)},
      {"falling staircase", staircase(n, 5, 8)},
      {"one-bar staircase", staircase(n, 1, 1)},
      {"drifting zigzag", drifting_zigzag(n)},
      {"widening one-bar zigzag", widening_zigzag(n, 1)},
      {"widening five-bar zigzag", widening_zigzag(n, 5)},
      {"band after a deep bottom", band_after_deep_bottom(n)},
  };
  for (uint32_t seed : {1u, 2u, 3u}) {
    all.push_back({"alternating swings " + std::to_string(seed), alternating_swings(seed, n)});
    all.push_back({"flat runs and gaps " + std::to_string(seed), flat_runs_and_gaps(seed, n)});
    all.push_back({"random walk " + std::to_string(seed), random_bars(seed, n)});
    all.push_back({"walk with invalid bars " + std::to_string(seed), walk_with_invalid_bars(seed, n)});
  }
  return all;
}

TEST(StrokesEquivalence, EveryPointAsThePlainSearchLeavesIt) {
  uint8_t flags_seen = 0;
  for (const layout& l : layouts()) {
    for (int code : {11, 12, 21, 22, 31, 32, 51}) {
      stroke_chain fast;
      basic_stroke_chain<chan_bi_reference::plain_bi> plain;
      const int fast_code = fast.run(l.bars, code);
      ASSERT_EQ(fast_code, plain.run(l.bars, code)) << l.name << " code " << code;
      if (fast_code != 0) continue;
      ASSERT_EQ(fast.bi.point_count, plain.bi.point_count) << l.name << " code " << code;
      for (uint32_t i = 0; i < fast.bi.point_count; ++i) {
        const ch::bi_point &a = fast.bi.points.items[i], &b = plain.bi.points.items[i];
        ASSERT_EQ(fields(a), fields(b)) << l.name << " code " << code << " point " << i;
        flags_seen |= a.flags;
      }
    }
  }
  // The layouts reach withdrawals, replacements, gaps and their virtual points.
  const uint8_t wanted = ch::BI_CONFIRMED | ch::BI_DROPPED | ch::BI_SUPERSEDED | ch::BI_GAP | ch::BI_VIRTUAL;
  EXPECT_EQ(flags_seen & wanted, wanted);
}

// The index against a plain list of flags under random insertions and removals, at bounds on
// both sides of whole words and of a level's reach; one set is reset from bound to bound, as
// the stroke search reuses its own from one evaluation to the next.
TEST(IndexSet, LastBelowMatchesAPlainWalk) {
  ch::index_set set;
  for (uint32_t bound : {65u, 300000u, 1u, 4097u, 63u, 4096u, 64u}) {
    ASSERT_TRUE(set.reset(bound));
    std::vector<bool> member(bound, false);
    std::mt19937 rng(bound);
    std::uniform_int_distribution<uint32_t> index(0, bound - 1);
    const auto plain_last_below = [&](uint32_t i) {
      for (int64_t j = static_cast<int64_t>(i) - 1; j >= 0; --j) {
        if (member[j]) return j;
      }
      return int64_t{-1};
    };
    // Sparse sets make the search climb and descend; dense ones stay in a word.
    const int rounds = bound > 10000 ? 300 : 3000;
    for (int round = 0; round < rounds; ++round) {
      const uint32_t i = index(rng);
      if (rng() % 3 == 0) {
        set.insert(i);
        member[i] = true;
      } else {
        set.erase(i);
        member[i] = false;
      }
      const uint32_t q = index(rng);
      ASSERT_EQ(set.last_below(q), plain_last_below(q)) << "bound " << bound << " round " << round;
    }
    for (uint32_t q : {0u, bound - 1, bound / 2}) ASSERT_EQ(set.last_below(q), plain_last_below(q)) << bound;
    // A reset empties it.
    ASSERT_TRUE(set.reset(bound));
    EXPECT_EQ(set.last_below(bound - 1), -1) << bound;
  }
}

}  // namespace
}  // namespace chan_test
