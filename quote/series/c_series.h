// The cloud series of one symbol: the bar arithmetic comes from the symbol's trading
// sessions, and each series remembers its last minute-base and history requests so that
// repeated requests within 30 seconds are held back.
#pragma once

#include <cstdint>
#include <string>

#include "quote/series/c_exdatabase.h"

class q_symbol;

template <class T>
class c_series : public c_exdatabase<T> {
public:
    c_series(q_symbol& owner, std::string name, uint16_t type, bool has_history);

    uint32_t get_trade_date() const override;
    bool same_bar(uint32_t a, uint32_t b) const override;
    int get_minbase(uint16_t type) const override;
    int get_pos_by_time(uint32_t time) const override;
    uint32_t get_time_by_pos(int pos) const override;
    uint32_t get_period_date(uint32_t date) const override;

    // Fills the start position; false within 30 seconds of the previous request.
    bool fill_minbase_request(int16_t& start);
    // Stores the answer and moves the next start back over the bars still forming.
    bool apply_minbase(const qen::binbuffer& records);
    // Fills the held range; false when held data or a recent request already answer it.
    bool fill_history_request(uint32_t count, const qen::xdate& date, qen::xdate& held_first, qen::xdate& held_last,
                              uint32_t& held_count);

protected:
    // Bars still forming that a minute-base answer leaves to be asked for again.
    virtual int16_t bars_to_ask_again(int16_t next) const = 0;

    q_symbol& m_owner;

private:
    int16_t m_next_minbase = 0;
    int64_t m_last_minbase_request = 0;
    int64_t m_last_history_request = 0;
    uint32_t m_last_history_count = 0;
    uint32_t m_last_history_date = 0;
};

// A cloud value: a history only for names ending in ".HIS" after at least one character.
class c_value final : public c_series<dmvalue_t> {
public:
    c_value(q_symbol& owner, std::string name, uint16_t type);
    static bool name_has_history(const std::string& name);

protected:
    int16_t bars_to_ask_again(int16_t next) const override;
};

// An index count: always with a history.
class c_indexcount final : public c_series<dmindexcount_t> {
public:
    c_indexcount(q_symbol& owner, std::string name, uint16_t type);

protected:
    int16_t bars_to_ask_again(int16_t next) const override;
};

extern template class c_series<dmvalue_t>;
extern template class c_series<dmindexcount_t>;
