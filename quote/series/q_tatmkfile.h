// The day's analysis bars of one symbol and one bar type (5, 15, 30 or 60 minutes): one
// record per bar holding the analysis values at the bar's end. Filled from bar answers and
// from the pushed analysis snapshots (each written into the current bar, gaps filled with
// the previous bar); read by position for charts. In server mode the bars of a day are also
// kept in a file and answer other parties' bar requests.
#pragma once

#include <cstdint>
#include <string>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"

class q_symbol;
class q_tahistory;

class q_tatmkfile {
public:
    // Minutes per bar of a bar type, 0 for a type without bars.
    static int minutes_of_type(uint16_t bar_type);
    static const char* extension_of_type(uint16_t bar_type);

    q_tatmkfile(uint16_t bar_type, q_tahistory& owner);
    virtual ~q_tatmkfile();
    q_tatmkfile(const q_tatmkfile&) = delete;
    q_tatmkfile& operator=(const q_tatmkfile&) = delete;

    uint16_t get_type() const { return m_type; }
    int32_t get_count();
    dmresult_t get_by_pos(int32_t first, int32_t count, qen::rs::recordset& out);
    dmresult_t write_ta_memory();
    dmresult_t check_rt_data();
    dmresult_t fill_request(ta_tmk_request_pkt2& req, bool restart);
    dmresult_t fill_response(const ta_tmk_request_pkt2& req, ta_tmk_response_pkt2& resp);
    dmresult_t recv_recovery(const ta_tmk_response_pkt2& resp);
    bool save();
    void load();

    // "<market bar folder>/%08d/<code>.<extension>" of the store's date.
    std::string file_path() const;

private:
    // All called with the lock held.
    bool save_locked();
    void load_locked();
    void clear_bars();
    void change_day();
    qen::xtime bar_time(int32_t pos) const;
    int32_t bar_pos_of_bar_time(const qen::xtime& time) const;
    int32_t bar_pos_of_live_time(const qen::xtime& time) const;
    dmresult_t write_bar(int32_t pos);
    void date_records(qen::rs::recordset& out) const;

    q_tahistory& m_owner;
    q_symbol& m_symbol;
    uint16_t m_type;
    qen::lock::spin_lock m_lock;
    qen::xdate m_date;
    int32_t m_capacity = 0;
    int32_t m_minutes = 0;
    qen::rs::recordset m_bars;
    int32_t m_saved_count = 0;
    int64_t m_last_save = 0;
    int32_t m_last_complete = -1;
    uint32_t m_next_request = 0;
    int64_t m_request_clock = 0;
};
