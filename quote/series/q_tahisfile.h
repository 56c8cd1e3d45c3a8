// One analysis history series of one symbol (5-, 15-, 30-, 60-minute bars, days or weeks) in
// a record-set file: reads by position and by date; the client side of the ranged exchange
// (the request names what is held, the answer carries the missing head and tail, merged by
// period) and of downloads; the server side answers them and, at the history save, extends
// the file from the day's analysis bars or from the analysis snapshot.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/pkt/date_range.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"

class q_symbol;
class q_tahistory;

class q_tahisfile {
public:
    q_tahisfile(uint16_t ta_type, q_tahistory& owner);
    virtual ~q_tahisfile() = default;
    q_tahisfile(const q_tahisfile&) = delete;
    q_tahisfile& operator=(const q_tahisfile&) = delete;

    uint16_t get_type() const { return m_type; }
    const std::string& get_path() const { return m_path; }
    dmresult_t get_count(int32_t& count);
    // A negative position reads the last `count` records.
    dmresult_t get_by_pos(qen::rs::recordset& out, int32_t pos, int32_t count);
    // Every record of the days from `from` to `to`; an empty date leaves that end open.
    dmresult_t get_by_date(qen::rs::recordset& out, const qen::xdate& from, const qen::xdate& to);
    dmresult_t fill_request(ta_history_request_pkt2& req, bool restart);
    dmresult_t fill_response(const ta_history_request_pkt2& req, ta_history_response_pkt2& resp);
    dmresult_t recv_recovery(const ta_history_response_pkt2& resp);
    dmresult_t fill_download_request(ta_download_history_request_pkt2& req, bool restart);
    dmresult_t fill_download_response(const ta_download_history_request_pkt2& req,
                                      ta_download_history_response_pkt2& resp);
    dmresult_t recv_download_recovery(const ta_download_history_response_pkt2& resp);
    dmresult_t write_daily();
    dmresult_t write_min_base();

private:
    struct last_request {
        uint8_t mode = 0;
        int32_t count = 0;
        qen::xdate date;
        int64_t clock = 0;  // 0: none
    };

    // All called with the lock held.
    bool is_minute_type() const;
    dmresult_t refresh();
    void refresh_when_empty();
    bool read_file(qen::rs::recordset& records) const;
    // A file that cannot be read is deleted with its ranges.
    bool read_or_drop(qen::rs::recordset& records);
    void drop_file();
    uint32_t first_of_day(uint32_t pos) const;
    qen::xdate period_first(const qen::xdate& date) const;
    qen::xdate period_last(const qen::xdate& date) const;
    dmresult_t merge(const qen::rs::recordset& head, const qen::rs::recordset& tail);
    bool replace_with(const qen::rs::recordset& records) const;
    void raise_recovery() const;
    qen::rs::recordset new_records(uint32_t capacity) const;
    void check_format();

    q_tahistory& m_owner;
    q_symbol& m_symbol;
    uint16_t m_type;
    qen::lock::spin_lock m_lock;
    std::string m_path;
    date_range_t m_file_range;
    date_range_t m_server_range;
    date_range_t m_received_range;
    std::vector<std::pair<qen::xdate, uint32_t>> m_day_index;  // minute types
    last_request m_last;
};
