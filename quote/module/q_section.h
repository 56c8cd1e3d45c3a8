// One section (board) of a market: its day times, sessions and auction windows, and a trade
// clock and status of its own that may differ from the market's. The descriptive fields are
// filled while the market builds its sections, before any other thread can see the object;
// the clock and status change later and are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "base/xdate.h"
#include "quote/module/q_trade_clock.h"
#include "quote/module/q_types.h"

class q_market;

class q_section {
public:
    q_section(uint16_t id, q_market* market) : m_market(market), m_id(id) {}
    virtual ~q_section() = default;

    uint16_t get_id() const { return m_id; }
    q_market* get_market() const { return m_market; }

    void set_market_time(const market_time_t& times) { day_times = times; }
    void set_auction_time(const auction_time_t& times) { auction_times = times; }

    // False for an empty or invalid date or an invalid time; an older date than the one held
    // is ignored (true, nothing changes).
    bool set_trade_datetime(const qen::xdate& date, const qen::xtime& time);
    std::pair<qen::xdate, qen::xtime> get_trade_datetime() const { return m_clock.get(); }
    qen::xdate get_trade_date() const { return m_clock.date(); }
    qen::xtime get_trade_time() const { return m_clock.time(); }
    uint8_t get_status() const { return m_status.load(std::memory_order_relaxed); }
    void set_status(uint8_t status) { m_status.store(status, std::memory_order_relaxed); }

    section_t get_info() const;

    std::string name;
    std::string abbreviation;
    std::string main_code;
    uint8_t price_digit = 2;
    uint16_t vol_unit = 100;
    uint8_t auction = 0;  // item 12
    market_time_t day_times;
    section_time_t periods;
    auction_time_t auction_times;
    qen::xtime open_time{0xFFFFFFFFu};  // the day's open when the table gives one

private:
    q_market* m_market;
    uint16_t m_id;
    q_trade_clock m_clock;
    std::atomic<uint8_t> m_status{0};
};
