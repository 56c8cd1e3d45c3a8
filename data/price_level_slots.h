// Scaled price levels (positive integers) to slot numbers, for summing many ticks by price: an
// open-addressed table sized to the levels, so a tick costs one hash probe instead of a
// search through the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class price_level_slots {
public:
    // The slot of `level` (which must be above 0); `fresh` numbers a level met the first time,
    // and is then counted up.
    uint32_t find_or_add(int32_t level, uint32_t& fresh)
    {
        if (2 * (m_used + 1) > m_keys.size())
            grow();
        size_t at = probe_start(level);
        while (m_keys[at] != 0) {
            if (m_keys[at] == level)
                return m_slots[at];
            at = (at + 1) & (m_keys.size() - 1);
        }
        m_keys[at] = level;
        m_slots[at] = fresh;
        ++m_used;
        return fresh++;
    }

private:
    size_t probe_start(int32_t level) const
    {
        // Neighbouring levels spread over the table (Fibonacci hashing of the 32 bits).
        return static_cast<size_t>((static_cast<uint32_t>(level) * 2654435769u) >> m_shift) & (m_keys.size() - 1);
    }

    void grow()
    {
        std::vector<int32_t> keys = std::move(m_keys);
        std::vector<uint32_t> slots = std::move(m_slots);
        const size_t size = keys.empty() ? 64 : keys.size() * 2;
        m_keys.assign(size, 0);
        m_slots.assign(size, 0);
        m_shift = 32;
        for (size_t s = size; s > 1; s /= 2)
            --m_shift;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k] == 0)
                continue;
            size_t at = probe_start(keys[k]);
            while (m_keys[at] != 0)
                at = (at + 1) & (m_keys.size() - 1);
            m_keys[at] = keys[k];
            m_slots[at] = slots[k];
        }
    }

    std::vector<int32_t> m_keys;  // 0 marks a free place: levels are above 0
    std::vector<uint32_t> m_slots;
    size_t m_used = 0;
    int m_shift = 32;
};
