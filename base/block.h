// A growable array of plain elements, zero-filled when it grows.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace qen {

template <class T>
class block {
    static_assert(std::is_trivially_copyable_v<T>, "a block holds plain elements");

public:
    block() = default;
    block(const block&) = delete;
    block& operator=(const block&) = delete;
    block(block&& other) noexcept { swap(other); }
    block& operator=(block&& other) noexcept {
        block(std::move(other)).swap(*this);
        return *this;
    }
    virtual ~block() { std::free(m_data); }

    // Within the capacity only the size changes (nothing is cleared); beyond it a new
    // zero-filled array of n elements takes the old elements. False (block unchanged) when
    // the memory cannot be had.
    bool resize(std::size_t n) {
        if (n <= m_capacity) {
            m_size = n;
            return true;
        }
        if (n > SIZE_MAX / sizeof(T)) return false;
        T* data = static_cast<T*>(std::calloc(n, sizeof(T)));
        if (!data) return false;
        if (m_size) std::memcpy(data, m_data, m_size * sizeof(T));
        std::free(m_data);
        m_data = data;
        m_size = m_capacity = n;
        return true;
    }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

    void swap(block& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_size, other.m_size);
    }

private:
    T* m_data = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
};

}  // namespace qen
