// A trade date and time that change together: both live in one atomic word, so that a reader
// on another thread never pairs the date of one update with the time of another.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "base/xdate.h"

class q_trade_clock {
public:
    explicit q_trade_clock(uint32_t time = 0xFFFFFFFFu) : m_word(pack(0, time)) {}

    std::pair<qen::xdate, qen::xtime> get() const
    {
        const uint64_t w = m_word.load(std::memory_order_acquire);
        return {qen::xdate(static_cast<uint32_t>(w >> 32)), qen::xtime(static_cast<uint32_t>(w))};
    }
    qen::xdate date() const { return get().first; }
    qen::xtime time() const { return get().second; }

    void set(const qen::xdate& d, const qen::xtime& t) { m_word.store(pack(d, t), std::memory_order_release); }
    void set_date(const qen::xdate& d) { update([&](uint64_t w) { return pack(d, static_cast<uint32_t>(w)); }); }
    void set_time(const qen::xtime& t) { update([&](uint64_t w) { return pack(static_cast<uint32_t>(w >> 32), t); }); }

    // Takes the date and time unless the date is older than the one held (then nothing
    // changes); an equal or newer date replaces both.
    void advance(const qen::xdate& d, const qen::xtime& t)
    {
        uint64_t w = m_word.load(std::memory_order_acquire);
        while (d.get_date() >= static_cast<uint32_t>(w >> 32)) {
            if (m_word.compare_exchange_weak(w, pack(d, t), std::memory_order_acq_rel))
                return;
        }
    }
    // Takes the time when the held date is `d`; false (nothing changes) otherwise.
    bool set_time_on(const qen::xdate& d, const qen::xtime& t)
    {
        uint64_t w = m_word.load(std::memory_order_acquire);
        while (static_cast<uint32_t>(w >> 32) == d.get_date()) {
            if (m_word.compare_exchange_weak(w, pack(d, t), std::memory_order_acq_rel))
                return true;
        }
        return false;
    }

private:
    static uint64_t pack(const qen::xdate& d, const qen::xtime& t)
    {
        return (uint64_t{d.get_date()} << 32) | t.get_time();
    }
    template <class F>
    void update(F make)
    {
        uint64_t w = m_word.load(std::memory_order_acquire);
        while (!m_word.compare_exchange_weak(w, make(w), std::memory_order_acq_rel)) {
        }
    }

    std::atomic<uint64_t> m_word;
};
