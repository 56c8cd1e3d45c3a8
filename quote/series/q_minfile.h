// The one-minute line of one symbol: a record per trading minute of the current day, each
// holding the snapshot's values as they stood at the end of that minute. The current minute
// follows the pushed snapshots, quiet minutes are carried forward by the periodic check and
// missing ones come from the server. Each day is kept in a minute file, which also answers
// reads and responses for earlier days.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"
#include "quote/series/q_reused_event.h"

struct dm_evt_new_min;
struct q_push_moment;
class q_memory_reading;
class q_symbol;

namespace q_minfile_result {
constexpr dmresult_t no_entry = 107;
constexpr dmresult_t open_failed = 108;
constexpr dmresult_t too_long = 109;
constexpr dmresult_t no_snapshot = 111;
constexpr dmresult_t minute_present = 112;
}  // namespace q_minfile_result

class q_minfile {
public:
    explicit q_minfile(q_symbol* owner);
    virtual ~q_minfile();
    q_minfile(const q_minfile&) = delete;
    q_minfile& operator=(const q_minfile&) = delete;

    dmresult_t get_count(int& count, const qen::xdate& date);
    dmresult_t get_by_pos(qen::rs::recordset& out, const qen::xdate& date, int pos, int count, bool per_minute);
    dmresult_t get_by_time(qen::rs::recordset& out, const qen::xdate& date, const qen::xtime& from,
                           const qen::xtime& to, bool per_minute);
    // True when a pushed snapshot carries its time and a price, volume or amount item.
    virtual bool is_minute_update(const qen::rs::recordset& rs) const;
    // The minute of a snapshot pushed at `moment`.
    dmresult_t add_from_memory(const q_push_moment& moment);
    dmresult_t check();
    void clear();
    dmresult_t fill_request(min_request_pkt2& req, bool restart);
    dmresult_t fill_response(const min_request_pkt2& req, min_response_pkt2& resp);
    dmresult_t apply_response(min_response_pkt2& resp);
    // False when the file could not be written (the records stay unsaved).
    bool save();

protected:
    // 1 for the price, volume and amount items, 0 for the others.
    virtual int32_t get_item_kind(uint16_t item) const;

private:
    struct context_t {
        qen::xdate date;
        int32_t count = 0;
    };

    qen::xdate current_day() const;
    std::string path_of(const qen::xdate& date) const;
    void load();
    bool save_locked();
    void change_day_locked();
    void change_day_locked(const qen::xdate& day);
    dmresult_t update_minute(int m, const q_memory_reading& snapshot);
    // The current day for reads: the overseas market names it by its trade date too.
    bool is_today(const qen::xdate& date) const;
    std::shared_ptr<context_t> context_of(const qen::xdate& date);
    // A day's file read whole; 107/108/109 as the reads answer them.
    dmresult_t read_other_day(const qen::xdate& date, qen::rs::recordset& image, dmresult_t unreadable);
    dmresult_t copy_range(qen::rs::recordset& out, const qen::rs::recordset& src, int s, int n, bool per_minute);
    dmresult_t store_other_day(const qen::xdate& date, const qen::rs::recordset& minutes, int s, int n);

    q_symbol* m_owner;
    qen::lock::spin_lock m_lock;
    qen::xdate m_day;
    int32_t m_capacity = 0;
    qen::rs::recordset m_minutes;
    // Fields of a minute written on every push, found once: the layout is the symbol's minute
    // list and never changes. -1 where the layout lacks the item.
    int m_at_position = -1;        // item 10
    int m_at_prices[2] = {-1, -1};  // items 103 and 229
    int32_t m_saved = 0;
    int64_t m_last_save_check = 0;
    int32_t m_known = 0;
    std::map<qen::xdate, std::shared_ptr<context_t>> m_other_days;
    q_reused_event<dm_evt_new_min> m_event;
};
