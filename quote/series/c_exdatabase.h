// One cloud series of a symbol: an item name and a period type, today's records (one per
// five-minute bar) and, where the series has one, a history of past periods. The record
// types share their first two words (date, time); the series logic is written once over both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/binbuffer.h"
#include "base/block.h"
#include "base/xdate.h"

#pragma pack(push, 1)
struct dmvalue_t {
    uint32_t date = 0;  // yyyymmdd
    uint32_t time = 0;  // hhmmss
    float value = 0;
};
struct dmindexcount_t {
    uint32_t date = 0;
    uint32_t time = 0;
    uint16_t count1 = 0;  // low half of the third word
    uint16_t count2 = 0;
};
#pragma pack(pop)
static_assert(sizeof(dmvalue_t) == 12 && sizeof(dmindexcount_t) == 12);

// A record is accepted only when its date is later than this.
constexpr uint32_t c_min_record_date = 19000100;

template <class T>
class c_exdatabase {
public:
    c_exdatabase(std::string name, uint16_t type, bool has_history)
        : m_name(std::move(name)), m_type(type), m_has_history(has_history ? 1 : 0) {}
    virtual ~c_exdatabase() = default;
    c_exdatabase(const c_exdatabase&) = delete;
    c_exdatabase& operator=(const c_exdatabase&) = delete;

    // The trade date of the symbol's market, yyyymmdd.
    virtual uint32_t get_trade_date() const = 0;
    // Equal times, or minute positions in one five-minute bar.
    virtual bool same_bar(uint32_t a, uint32_t b) const = 0;
    // Minutes per bar of a history type; -1 for day and longer types.
    virtual int get_minbase(uint16_t type) const = 0;
    virtual int get_pos_by_time(uint32_t time) const = 0;
    virtual uint32_t get_time_by_pos(int pos) const = 0;
    virtual uint32_t get_time_key(uint32_t time) const { return time; }
    // First day of the period of the series' type that holds the date.
    virtual uint32_t get_period_date(uint32_t date) const = 0;

    const std::string& name() const { return m_name; }
    uint16_t type() const { return m_type; }
    bool has_history() const { return m_has_history != 0; }
    const qen::block<T>& latest() const { return m_latest; }
    const qen::block<T>& history() const { return m_history; }

    // A record of a latest-values answer; false when its date is not today's.
    bool put_latest(const T& record);
    // Today's records from a minute-base answer; false when the bytes are no whole records
    // or not today's.
    bool put_minbase(const qen::binbuffer& records);
    // The last `count` history records, completed with the period in progress.
    bool get_history(qen::block<T>& out, size_t count) const;
    // History records from the date on, completed with the period in progress.
    bool get_history_by_date(qen::block<T>& out, uint32_t date) const;
    void clear_history() { qen::block<T>().swap(m_history); }
    // Merges a history answer: head before, tail after the held records.
    bool put_history(bool replace, const qen::binbuffer& head, const qen::binbuffer& tail);

protected:
    bool is_day_type() const;

private:
    // One record per bar of the series' period, each the last of its bar.
    void period_records(qen::block<T>& out) const;
    void complete(qen::block<T>& out) const;
    bool put_head(const T* records, size_t n);
    bool put_tail(const T* records, size_t n);

    std::string m_name;
    uint16_t m_type;
    uint8_t m_has_history;
    qen::block<T> m_latest;
    qen::block<T> m_history;
};

// Reads a byte block as whole 12-byte records: false unless its size is a multiple of 12.
template <class T>
bool c_records_of(const qen::binbuffer& bytes, const T*& records, size_t& count);

extern template class c_exdatabase<dmvalue_t>;
extern template class c_exdatabase<dmindexcount_t>;
