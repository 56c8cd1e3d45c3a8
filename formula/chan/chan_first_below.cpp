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
  return std::min(Descend(1, 0, m_leaves, from, x, strict), m_count);
}

// Node `node` covers positions [lo, hi); parts wholly before `from` or whose minimum is not
// below x are passed over whole.
size_t TAF_ChanFirstBelow::Descend(size_t node, size_t lo, size_t hi, size_t from, float x, bool strict) const {
  if (hi <= from) return m_count;
  const float least = m_min[node];
  if (strict ? !(least < x) : !(least <= x)) return m_count;
  if (hi - lo == 1) return lo;
  const size_t mid = lo + (hi - lo) / 2;
  const size_t left = Descend(2 * node, lo, mid, from, x, strict);
  return left != m_count ? left : Descend(2 * node + 1, mid, hi, from, x, strict);
}
