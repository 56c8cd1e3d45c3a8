// The intraday bars of one symbol for its trading day: q_tmkfile one bar per trading minute,
// q_tmkfile5s one per five seconds. Bars follow the snapshot, quiet positions are filled by
// the periodic check and missing ones come from the server; the day is kept in a bar file,
// and reads give any longer period built from the stored bars.
#pragma once

#include <cstdint>
#include <string>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"
#include "quote/series/q_reused_event.h"

struct dm_evt_new_tmk;
class q_symbol;
class q_memory_reading;
struct q_push_moment;

// The date a bar of `symbol`'s trading day `day` carries at `time`: the day itself, but for the
// evening of a session that crosses midnight, which carries the day it falls on (an overseas
// market's, the day before; a night session's, the last working day before). Minute histories
// carry it too, so that the day's bars follow them in order.
qen::xdate q_minute_bar_date(const q_symbol& symbol, const qen::xdate& day, const qen::xtime& time);
// The other way: the trading day of a bar that carries `date` at `time`.
qen::xdate q_minute_trading_day(const q_symbol& symbol, const qen::xdate& date, const qen::xtime& time);

namespace q_tmkfile_result {
constexpr dmresult_t unknown_type = 107;
constexpr dmresult_t not_trading = 111;
constexpr dmresult_t bar_present = 112;
}  // namespace q_tmkfile_result

class q_tmkfile {
public:
    explicit q_tmkfile(q_symbol* owner);
    virtual ~q_tmkfile();
    q_tmkfile(const q_tmkfile&) = delete;
    q_tmkfile& operator=(const q_tmkfile&) = delete;

    dmresult_t get_count(int& out, uint16_t type);
    dmresult_t get_by_pos(qen::rs::recordset& out, uint16_t type, int pos, int count);
    // The bar of a snapshot pushed at `moment`.
    dmresult_t add_from_memory(const q_push_moment& moment);
    dmresult_t check();
    void clear();
    // The request and response of both stores share the bar request's layout.
    template <class Request>
    dmresult_t fill_request(Request& req, bool reset) { return fill_request_fields(req.date, req.pos, reset); }
    template <class Request, class Response>
    dmresult_t fill_response(const Request& req, Response& resp)
    {
        return fill_response_fields(req.date, req.pos, resp.date, resp.rs);
    }
    template <class Response>
    dmresult_t apply_response(Response& resp) { return apply_response_fields(resp.date, resp.rs); }
    // True when the market status is not 1 or the record set has a volume field.
    virtual bool has_volume_fields(const qen::rs::recordset& rs) const;
    // False when the bar file could not be written (the bars stay unsaved).
    bool save();

protected:
    // The 5-second store: positions are five-second slots.
    q_tmkfile(q_symbol* owner, bool five_seconds);

public:
    // The day's bar file: ".tmk", or ".tmk5s" for the 5-second store.
    virtual std::string get_path() const;

private:
    dmresult_t fill_request_fields(qen::xdate& date, int32_t& pos, bool reset);
    dmresult_t fill_response_fields(const qen::xdate& req_date, int32_t start, qen::xdate& date,
                                    qen::rs::recordset& bars);
    dmresult_t apply_response_fields(const qen::xdate& date, const qen::rs::recordset& bars);

    qen::xdate current_day() const;
    void load();
    bool save_locked();
    void renew_locked(const qen::xdate& day);
    int position_of(const qen::xtime& time) const;  // the position holding a snapshot time
    qen::xtime bar_time(int pos) const;             // the stamp of a bar: the end of its slot
    int position_of_bar_time(const qen::xtime& time) const;
    int opening_position() const;
    int bars_per_output(uint16_t type) const;  // 0 for an unknown type
    dmresult_t update_bar(int a, const q_memory_reading& snapshot);
    void fill_gap(const q_memory_reading& snapshot, int from, int to, float reference);
    // Bar `a`, in view as `bar`.
    void write_bar(const q_memory_reading& snapshot, const qen::rs::record& bar, int a, const qen::xtime& stamp,
                   bool is_new, float price, float open, float high, float low);
    // Item 102 of read bars: the trading day each bar belongs to.
    void write_dates(qen::rs::recordset& out, int count) const;

    q_symbol* m_owner;
    const bool m_five_seconds;
    qen::lock::spin_lock m_lock;
    qen::xdate m_day;
    int32_t m_capacity = 0;
    qen::rs::recordset m_bars;
    // Where the bar items lie in a bar record (-1: not in the layout). The layout is the
    // symbol's bar list and never changes; every push reads and writes these.
    struct bar_fields {
        int time = -1, open = -1, close = -1, high = -1, low = -1, volume = -1, interest = -1;
    } m_at;
    // The stamp and the start of the bar the pushes last went to: a bar takes every push of its
    // slot, and working the times out walks the sessions. Forgotten when the day changes.
    struct slot_times {
        int pos = -1;
        qen::xtime stamp;
        qen::xtime start;  // empty until asked for
    } m_slot;
    const slot_times& times_of_slot(int pos);
    // The positions of the day's high and low times last asked for: each push asks for both,
    // and they move far less often than pushes come.
    struct known_position {
        qen::xtime time;
        int pos = -1;
    };
    known_position m_known_positions[2];
    int position_of_known(known_position& known, const qen::xtime& time);
    int32_t m_saved_from = 0;
    int64_t m_first_unsaved = 0;
    int32_t m_next_request = 0;
    int64_t m_last_request = 0;  // monotonic milliseconds
    q_reused_event<dm_evt_new_tmk> m_event;
};

class q_tmkfile5s : public q_tmkfile {
public:
    explicit q_tmkfile5s(q_symbol* owner) : q_tmkfile(owner, true) {}
};
