#include "formula/chan/chan_first_below.h"

#include <algorithm>
#include <limits>

TAF_ChanFirstBelow::TAF_ChanFirstBelow(const std::vector<float>& values) : m_count(values.size()) {
  while (m_leaves < m_count) m_leaves *= 2;
  // Missing leaves hold +infinity, which nothing is below.
  m_min.assign(2 * m_leaves, std::numeric_limits<float>::infinity());
  std::copy(values.begin(), values.end(), m_min.begin() + static_cast<std::ptrdiff_t>(m_leaves));
  for (size_t k = m_leaves - 1; k >= 1; --k) m_min[k] = std::min(m_min[2 * k], m_min[2 * k + 1]);
}

size_t TAF_ChanFirstBelow::First(size_t from, float x, bool strict) const {
  if (from >= m_count) return m_count;
  const auto below = [x, strict](float v) { return strict ? v < x : v <= x; };
  // From the leaf of `from`, each step looks at the next whole part to the right; the first
  // part whose minimum is below x holds the answer, found by going down its leftmost such side.
  size_t node = from + m_leaves;
  while (!below(m_min[node])) {
    while (node & 1) node >>= 1;  // a right child: its parent's part is done
    if (node == 0) return m_count;
    ++node;
  }
  while (node < m_leaves) {
    node *= 2;
    if (!below(m_min[node])) ++node;
  }
  return std::min(node - m_leaves, m_count);
}
