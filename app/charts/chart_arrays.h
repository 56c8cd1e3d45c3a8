// The growable arrays that hold every data series of the chart objects. Growing allocates exactly
// what is asked (zero-filled, the old values copied); shrinking only changes the size and keeps
// the memory and the values beyond it, so a series refilled with the same or a smaller length
// allocates nothing.
#pragma once

#include <cstdlib>
#include <cstring>
#include <utility>

template <class T>
class XArray {
public:
    XArray() = default;
    ~XArray() { Free(); }
    // One owner only: a copy would free the block twice.
    XArray(const XArray&) = delete;
    XArray& operator=(const XArray&) = delete;
    XArray(XArray&& other) noexcept { Take(other); }
    XArray& operator=(XArray&& other) noexcept {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }

    // False, leaving the array as it was, for a negative size or when memory runs out.
    bool Resize(int n) {
        if (n < 0) return false;
        if (n <= m_capacity) {
            m_size = n;
            return true;
        }
        return Grow(n);
    }
    // Resized to `count` and filled from `values`; emptied when memory runs out.
    bool Assign(const T* values, int count) {
        if (!Resize(count)) {
            m_size = 0;
            return false;
        }
        if (count > 0) std::memcpy(m_data, values, static_cast<size_t>(count) * sizeof(T));
        return true;
    }
    // Resized to `count`, the values before `from` kept and those from `from` on taken from
    // `values` (indexed as the whole series): a live bar changes the end of a long series
    // without copying the rest. As Assign when the array holds fewer than `from` values.
    bool AssignFrom(int from, const T* values, int count) {
        if (from <= 0 || from > m_size || from > count) return Assign(values, count);
        if (!Resize(count)) {
            m_size = 0;
            return false;
        }
        std::memcpy(m_data + from, values + from, static_cast<size_t>(count - from) * sizeof(T));
        return true;
    }
    void Free() {
        std::free(m_data);
        m_data = nullptr;
        m_capacity = m_size = 0;
    }

    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    int Size() const { return m_size; }
    int Capacity() const { return m_capacity; }
    bool Empty() const { return m_size == 0; }
    T& operator[](int i) { return m_data[i]; }
    const T& operator[](int i) const { return m_data[i]; }

private:
    bool Grow(int n);
    void Take(XArray& other) {
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_size = std::exchange(other.m_size, 0);
    }

    T* m_data = nullptr;
    int m_capacity = 0;
    int m_size = 0;
};

// A new block of exactly n zero-filled elements, the old size's values copied in.
template <class T>
bool XArray<T>::Grow(int n) {
    T* block = static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T)));
    if (!block) return false;
    if (m_size > 0) std::memcpy(block, m_data, static_cast<size_t>(m_size) * sizeof(T));
    std::free(m_data);
    m_data = block;
    m_capacity = m_size = n;
    return true;
}

// Built once, in chart_arrays.cpp.
extern template class XArray<double>;
extern template class XArray<unsigned char>;
extern template class XArray<int>;

using XDoubleArray = XArray<double>;
using XByteArray = XArray<unsigned char>;
using XIntArray = XArray<int>;
