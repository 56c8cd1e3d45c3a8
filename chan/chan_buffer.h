// Growable array of plain records that never shrinks its memory, so that repeated
// evaluations allocate only when the bar count grows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>

namespace ch {

template <class T>
struct chan_buffer {
  T* items = nullptr;
  uint32_t capacity = 0;
  uint32_t size = 0;

  chan_buffer() = default;
  chan_buffer(const chan_buffer&) = delete;
  chan_buffer& operator=(const chan_buffer&) = delete;
  ~chan_buffer() { delete[] items; }

  // Keeps the memory and old contents when large enough; otherwise moves them into a new
  // zero-filled block. False (and nothing changed) when the allocation fails.
  bool resize(uint32_t n) {
    if (capacity >= n) {
      size = n;
      return true;
    }
    T* fresh = new (std::nothrow) T[n]();
    if (!fresh) return false;
    if (items) std::copy_n(items, size, fresh);
    delete[] items;
    items = fresh;
    capacity = n;
    size = n;
    return true;
  }

  // Resizes and zero-fills the first n records.
  bool resize_cleared(uint32_t n) {
    if (!resize(n)) return false;
    std::fill_n(items, n, T{});
    return true;
  }
};

}  // namespace ch
