#include "chan/index_set.h"

#include <bit>

namespace ch {

namespace {
constexpr uint64_t bit(uint32_t i) { return uint64_t{1} << (i & 63); }
int64_t highest(uint64_t word) { return 63 - std::countl_zero(word); }
}  // namespace

bool index_set::reset(uint32_t bound) {
  level_count_ = 0;
  uint64_t slots = bound;
  do {
    const uint32_t words = static_cast<uint32_t>((slots + 63) / 64);
    if (level_count_ == kMaxLevels || !levels_[level_count_].resize_cleared(words == 0 ? 1 : words)) {
      level_count_ = 0;
      return false;
    }
    ++level_count_;
    slots = words;
  } while (slots > 1);
  return true;
}

void index_set::insert(uint32_t i) {
  for (int l = 0; l < level_count_; ++l, i >>= 6) {
    uint64_t& word = levels_[l].items[i >> 6];
    const bool was_empty = word == 0;
    word |= bit(i);
    if (!was_empty) return;  // the levels above already know this word has members
  }
}

void index_set::erase(uint32_t i) {
  for (int l = 0; l < level_count_; ++l, i >>= 6) {
    uint64_t& word = levels_[l].items[i >> 6];
    if (!(word & bit(i))) return;
    word &= ~bit(i);
    if (word != 0) return;  // the word keeps other members: the levels above stay
  }
}

int64_t index_set::last_below(uint32_t i) const {
  // Climb while the word holding i has no member on i's left.
  int l = 0;
  int64_t found = -1;
  for (; l < level_count_; ++l, i >>= 6) {
    const uint64_t left = levels_[l].items[i >> 6] & (bit(i) - 1);
    if (left != 0) {
      found = (static_cast<int64_t>(i >> 6) << 6) | highest(left);
      break;
    }
  }
  if (found < 0) return -1;
  // Descend through the last member of each non-empty word.
  for (; l > 0; --l) found = (found << 6) | highest(levels_[l - 1].items[found]);
  return found;
}

}  // namespace ch
