// The first position below a level, against a plain walk over the same values: every start,
// levels between, on and around the values, strict and not, sizes around the tree's widths.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formula/chan/chan_first_below.h"

namespace {

size_t PlainFirst(const std::vector<float>& values, size_t from, float x, bool strict) {
  for (size_t p = from; p < values.size(); ++p)
    if (strict ? values[p] < x : values[p] <= x) return p;
  return values.size();
}

TEST(ChanFirstBelow, AgreesWithAPlainWalk) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> value(0, 40);
  for (size_t size : {0u, 1u, 2u, 3u, 63u, 64u, 65u, 300u}) {
    std::vector<float> values;
    for (size_t k = 0; k < size; ++k) values.push_back(static_cast<float>(value(rng)) / 2);
    const TAF_ChanFirstBelow rows(values);
    for (size_t from = 0; from <= size + 1; ++from)
      for (float x : {-1.0f, 0.0f, 3.5f, 10.0f, 10.25f, 20.0f, 21.0f})
        for (bool strict : {true, false})
          ASSERT_EQ(rows.First(from, x, strict), PlainFirst(values, from, x, strict))
              << "size " << size << " from " << from << " below " << x << (strict ? "" : " or on it");
  }
}

}  // namespace
