// The zigzag and the bar counts of its turns, on plain rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formula/builtins/swings_lines.h"

namespace {

using Row = std::vector<double>;

Row Zig(const Row& x, double percent) {
  Row out(x.size(), -99);
  taf::ZigLine(static_cast<unsigned>(x.size()), x.data(), percent, out.data());
  return out;
}

Row Bars(const Row& z, int64_t m, bool peaks) {
  Row out(z.size(), -99);
  std::vector<uint32_t> positions;
  taf::SwingBarCounts(static_cast<unsigned>(z.size()), z.data(), m, peaks, out.data(), positions);
  return out;
}

Row Index(size_t n) {
  Row r(n);
  for (size_t i = 0; i < n; ++i) r[i] = static_cast<double>(i);
  return r;
}

TEST(ZigLine, TurnsAtConfirmedPivotsAndJoinsThemWithStraightLines) {
  struct Case {
    const char* name;
    Row x;
    double percent;
    Row expected;
  };
  const Case cases[] = {
      // The rise is decided at bar 2, its high confirmed at bar 3; bar 1 lies on the line 0..2.
      {"rise, fall, rise", {10, 10.5, 12, 10, 13}, 10, {10, 11, 12, 10, 13}},
      // Never reverses: one line from the first to the last bar.
      {"strictly rising", {1, 2, 4, 8, 16}, 10, {1, 4.75, 8.5, 12.25, 16}},
      // Never moves N percent: still undecided at the end, one line.
      {"flat within the percentage", {10, 10.4, 9.8, 10.2, 10}, 10, {10, 10, 10, 10, 10}},
      // A tie keeps the earlier bar as the high.
      {"equal highs", {10, 12, 12, 10, 10}, 10, {10, 12, 11, 10, 10}},
      // The reversal test is inclusive: exactly half down confirms the high at bar 1 ...
      {"exact reversal", {10, 20, 10, 10}, 50, {10, 20, 10, 10}},
      // ... a little less leaves the rise open, drawn to its high and on to the last bar.
      {"short of a reversal", {10, 20, 10.5, 10.5}, 50, {10, 20, 15.25, 10.5}},
      // A fall first, then a rise from the low.
      {"fall then rise", {20, 15, 10, 12, 14, 16}, 10, {20, 15, 10, 12, 14, 16}},
      {"single bar", {7}, 10, {7}},
  };
  for (const Case& c : cases) EXPECT_EQ(Zig(c.x, c.percent), c.expected) << c.name;
}

TEST(ZigLine, EveryPivotAndBothEndsKeepTheSeries) {
  const Row x = {5, 9, 4, 8, 3, 7, 2, 6, 1, 5};
  const Row z = Zig(x, 20);
  for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(z[i], x[i]) << i;  // every bar is a pivot here
}

TEST(SwingBarCounts, CountsBarsSinceTheMthLastTurn) {
  const Row rising = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(Bars(rising, 1, false), Index(6)) << "no trough: the bar index";
  EXPECT_EQ(Bars(rising, 0, false), Row(6, 0)) << "M = 0";
  EXPECT_EQ(Bars(rising, -3, true), Row(6, 0)) << "M below 0";

  const Row one_trough = {5, 4, 3, 4, 5, 6};
  EXPECT_EQ(Bars(one_trough, 2, false), Index(6)) << "M = 2 with a single trough";
  EXPECT_EQ(Bars(one_trough, 1, false), (Row{0, 1, 0, 1, 2, 3})) << "0 on the trough itself";

  const Row waves = {1, 3, 1, 3, 1, 3, 1};
  EXPECT_EQ(Bars(waves, 1, true), (Row{0, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(Bars(waves, 2, true), (Row{0, 1, 2, 2, 3, 2, 3}));
  EXPECT_EQ(Bars(waves, 3, true), (Row{0, 1, 2, 3, 4, 4, 5}));
  // The last bar is never a turn: it has no next bar to look at.
  EXPECT_EQ(Bars({3, 1, 0}, 1, false), (Row{0, 1, 2}));
  // A plateau is no strict turn.
  EXPECT_EQ(Bars({3, 1, 1, 3}, 1, false), Index(4));
}

}  // namespace
