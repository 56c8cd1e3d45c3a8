// The sequence numbers of outgoing packets: 1, 2, ..., 1000000000, then 1 again; two threads
// never get the same number.
#pragma once

#include <atomic>
#include <cstdint>

class dmc_sequence {
public:
    static constexpr int32_t limit = 1000000000;

    explicit dmc_sequence(int32_t last = 0) : m_last(last) {}

    int32_t next()
    {
        int32_t last = m_last.load(std::memory_order_relaxed);
        int32_t value;
        do {
            value = last >= limit ? 1 : last + 1;
        } while (!m_last.compare_exchange_weak(last, value, std::memory_order_relaxed));
        return value;
    }

private:
    std::atomic<int32_t> m_last;
};
