// The item numbers a snapshot merge changed: marked in any order, read out ascending without
// repeats, as the snapshot event lists them. A merge marks some fifty numbers, most of them
// more than once; the catalogue's usual numbers are bits, so that a mark is one store and the
// read-out one pass over a few words.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class q_item_set {
public:
    void insert(uint16_t item)
    {
        if (item < bit_count) {
            const unsigned w = item / 64u;
            m_bits[w] |= uint64_t{1} << (item % 64);
            m_first = w < m_first ? w : m_first;
            m_last = w >= m_last ? w + 1 : m_last;
            return;
        }
        for (auto at = m_rest.begin();; ++at) {
            if (at == m_rest.end() || *at > item) {
                m_rest.insert(at, item);
                return;
            }
            if (*at == item)
                return;
        }
    }

    // Marks every number marked in `other` as well.
    void insert_all(const q_item_set& other)
    {
        for (unsigned w = other.m_first; w < other.m_last; ++w)
            m_bits[w] |= other.m_bits[w];
        m_first = other.m_first < m_first ? other.m_first : m_first;
        m_last = other.m_last > m_last ? other.m_last : m_last;
        for (uint16_t item : other.m_rest)
            insert(item);
    }

    void clear()
    {
        for (unsigned w = m_first; w < m_last; ++w)
            m_bits[w] = 0;
        m_first = bit_count / 64;
        m_last = 0;
        m_rest.clear();
    }

    // The marked numbers into `out`, ascending; the set is empty afterwards.
    void take(std::vector<uint16_t>& out)
    {
        // Counted first so that `out` is sized once: a merge's event takes one allocation, and
        // none when its vector is reused.
        size_t count = m_rest.size();
        for (size_t w = m_first; w < m_last; ++w)
            count += static_cast<size_t>(std::popcount(m_bits[w]));
        out.resize(count);
        size_t at = 0;
        for (size_t w = m_first; w < m_last; ++w) {
            for (uint64_t word = m_bits[w]; word != 0; word &= word - 1)
                out[at++] = static_cast<uint16_t>(w * 64 + static_cast<size_t>(std::countr_zero(word)));
            m_bits[w] = 0;
        }
        m_first = bit_count / 64;
        m_last = 0;
        std::copy(m_rest.begin(), m_rest.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        m_rest.clear();
    }

private:
    static constexpr unsigned bit_count = 2048;
    std::array<uint64_t, bit_count / 64> m_bits{};
    unsigned m_first = bit_count / 64;  // the words marked lie in [m_first, m_last)
    unsigned m_last = 0;
    std::vector<uint16_t> m_rest;  // the numbers past the bits, ascending
};
