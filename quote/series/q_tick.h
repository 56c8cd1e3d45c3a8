// The ticks (one record per trade) of one symbol for one trading day, in trade-second order:
// a night session's hours after midnight sort after the evening. They grow from the snapshot
// at every trade and from the server's responses, merged around what is held; a server also
// writes them to a tick file per day.
#pragma once

#include <cstdint>

#include "base/bsearch.h"
#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"
#include "quote/series/q_reused_event.h"

struct dm_evt_new_tick;
struct q_push_moment;
class q_symbol;

namespace q_tick_result {
constexpr dmresult_t other_day = 107;  // a response for another day
}

// A tick record set seen as the sorted array of its trade-seconds keys.
class bsearch_recordset_seconds : public qen::bsearch_objs<unsigned int> {
public:
    bsearch_recordset_seconds(const qen::rs::recordset& ticks, const qen::xtime& pre_open,
                              const qen::xtime& close_market);
    bool get_key(int index, unsigned int& key) override;

private:
    const qen::rs::recordset* m_ticks;
    qen::xtime m_pre_open;
    qen::xtime m_close_market;
};

class q_tick {
public:
    explicit q_tick(q_symbol* owner);
    virtual ~q_tick();
    q_tick(const q_tick&) = delete;
    q_tick& operator=(const q_tick&) = delete;

    int get_count();
    dmresult_t get_by_pos(qen::rs::recordset& out, int pos, int count, bool from_end);
    dmresult_t get_by_time(qen::rs::recordset& out, const qen::xtime& from, const qen::xtime& to);
    dmresult_t get_by_date(qen::rs::recordset& out, const qen::xdate& date);
    // One new trade of the snapshot, pushed at `moment`.
    dmresult_t add_from_memory(const q_push_moment& moment);
    dmresult_t check();
    void clear();
    dmresult_t fill_request(tick_request_pkt2& req, bool reset);
    dmresult_t fill_response(const tick_request_pkt2& req, tick_response_pkt2& resp);
    dmresult_t apply_response(tick_response_pkt2& resp);
    // Server mode only; false when the file could not be written.
    bool save();

private:
    std::string path_of(const qen::xdate& date) const;
    void load();
    bool save_locked();
    void renew_locked(const qen::xdate& day);
    // Moves to the market's day when it is another one (see the .cpp).
    void follow_day_locked();
    uint32_t key_of(const qen::xtime& time) const;
    qen::xtime time_at(const qen::rs::recordset& ticks, int index) const;
    // First position whose key is not less than (lower) or greater than (upper) the key.
    int bound(const qen::rs::recordset& ticks, uint32_t key, bool lower) const;
    dmresult_t merge(const qen::rs::recordset& head, const qen::rs::recordset& tail);

    q_symbol* m_owner;
    qen::lock::spin_lock m_lock;
    qen::xdate m_day;
    qen::xtime m_known_first;
    qen::xtime m_known_last;
    uint32_t m_known_count = 0;
    qen::rs::recordset m_ticks;
    uint32_t m_saved_count = 0;
    int64_t m_last_save = 0;
    q_reused_event<dm_evt_new_tick> m_event;
};
