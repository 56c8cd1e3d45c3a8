// A row of floats that answers "the first position from `from` on whose value is below x" in
// log time, so that a scan passing over long runs of records that cannot matter to it jumps
// straight to the next one that may.
#pragma once

#include <cstddef>
#include <vector>

class TAF_ChanFirstBelow {
 public:
  TAF_ChanFirstBelow() = default;
  explicit TAF_ChanFirstBelow(const std::vector<float>& values);

  // The first position p >= from with values[p] < x (strict) or values[p] <= x; size() when
  // there is none. The values must not be NaN.
  size_t First(size_t from, float x, bool strict) const;
  size_t size() const { return m_count; }

 private:
  size_t m_count = 0;
  size_t m_leaves = 1;
  std::vector<float> m_min;  // a tree of minima: node k covers its two children 2k and 2k+1
};
