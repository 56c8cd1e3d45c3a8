// One history file: the bars of one symbol for one stored type (1-minute, 5-minute, day, week,
// month or 5-second bars) in the main or the long-ago tree. It answers the local reads, also
// of the types derived from its bars, applies the ex-rights mode asked for, merges received
// records into the file and writes it back whole through a temporary file, and keeps the
// ranges of the exchange with the history server and the tail cache of server mode.
// The work is split by family: q_hisfile.cpp (file, summary, loads, reads), q_hisfile_merge.cpp
// (merge, save, repair), q_hisfile_exchange.cpp and q_hisfile_close.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/pkt/date_range.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"
#include "quote/series/q_dividen.h"

class dm_rec_info;
class q_history;
enum class q_day_file_state;
class q_symbol;
class q_module;

class q_hisfile {
public:
    q_hisfile(uint16_t type, bool long_ago, q_history* owner);
    ~q_hisfile();
    q_hisfile(const q_hisfile&) = delete;
    q_hisfile& operator=(const q_hisfile&) = delete;

    uint16_t get_type() const { return m_type; }
    bool is_long_ago() const { return m_long_ago; }
    const std::string& get_path() const { return m_path; }

    // Reads; the requested type and multiplier come from q_history::get_real_type.
    dmresult_t get_count(int& count, uint16_t type, int multiplier);
    dmresult_t get_by_pos(qen::rs::recordset& out, uint16_t type, int multiplier, int pos, int count,
                          const DividenMode& mode);
    dmresult_t get_by_date(qen::rs::recordset& out, uint16_t type, int multiplier, const qen::xdate& begin,
                           const qen::xdate& end, const DividenMode& mode);
    int get_pos_by_date(uint16_t type, int multiplier, const qen::xdate& date);

    void clear_cache();
    dmresult_t import_records(const qen::rs::recordset& records);
    dmresult_t check_and_repair();

    bool is_recovered();
    date_range_t get_recovered_range();
    bool is_finished();

    // Exchange with the history server: the client side fills requests and stores
    // responses, the server side answers from the file.
    dmresult_t request_history(history_request_pkt2& req, bool restart);
    dmresult_t recv_history_recovery(const history_response_pkt2& resp);
    dmresult_t download_history(download_history_request_pkt2& req, bool restart);
    dmresult_t recv_download_history_recovery(const download_history_response_pkt2& resp);
    dmresult_t recv_history_request(const history_request_pkt2& req, history_response_pkt2& resp);
    dmresult_t recv_download_history_request(const download_history_request_pkt2& req,
                                             download_history_response_pkt2& resp);
    dmresult_t recv_history_update_broadcast(const history_update_broadcast_pkt2& pkt);

    // Closing writes from the symbol's real-time stores.
    dmresult_t save_day_from_memory();
    dmresult_t rebuild_from_days();
    dmresult_t save_minute_bars();
    dmresult_t save_5s_bars();

private:
    q_symbol& symbol() const;
    q_module& module() const;
    bool svr_mode() const;
    bool is_intraday_file() const { return m_type == 1 || m_type == 2 || m_type == 201; }
    qen::rs::recordset empty_set(bool with_day_count = false) const;

    // File and summary.
    q_day_file_state load_whole(qen::rs::recordset& records) const;
    void remove_if_malformed(q_day_file_state state) const;
    void convert_old_layout();
    void merge_side_file();
    dmresult_t load_summary();
    void ensure_summary();
    void reset();
    void clear_ranges();
    void restart_from_scratch();
    bool save_file(const std::string& path, const qen::rs::recordset& records) const;

    // Loads: the whole file or, in server mode, the tail cache.
    void load_cache();
    void drop_cache();
    qen::rs::recordset load_from_pos(int& pos);
    qen::rs::recordset load_from_date(const qen::xdate& date);

    // Reads.
    void apply_dividen_mode(qen::rs::recordset& bars, const DividenMode& mode);
    void finish_read(qen::rs::recordset& out, uint16_t type, int multiplier, const DividenMode& mode);
    int scale_by_days(int n, uint16_t type) const;
    bool copy_range(qen::rs::recordset& out, const qen::rs::recordset& from, int first, int last) const;

    // Merges.
    dmresult_t merge_records(const qen::rs::recordset& received, qen::rs::recordset& file, bool truncate) const;
    dmresult_t merge_and_save(const qen::rs::recordset& first, const qen::rs::recordset& second);
    // Records that all lie after the file's last period are appended in place; false when
    // they do not, or the file is not in the current layout (the caller then rewrites it).
    bool append_after_end(const qen::rs::recordset& received, dmresult_t& result);
    void raise_recovery();

    // Closing writes.
    dmresult_t write_intraday_bars(bool five_seconds);
    dmresult_t load_for_close(qen::rs::recordset& records, bool need_time) const;
    void finish_close();
    void trim_front(qen::rs::recordset& records, uint32_t keep) const;
    void start_period_bar(qen::rs::recordset& bars, int bar, const qen::rs::recordset& days, int day) const;
    void add_day_to_period_bar(qen::rs::recordset& bars, int bar, const qen::rs::recordset& days, int day) const;

    q_history* m_owner;
    uint16_t m_type;
    std::shared_ptr<const dm_rec_info> m_layout;
    bool m_long_ago;
    std::string m_path;
    qen::lock::spin_lock m_lock;

    date_range_t m_summary;
    date_range_t m_cache_range;
    date_range_t m_quarter_range;
    date_range_t m_year_range;
    date_range_t m_half_year_range;
    date_range_t m_server_range;
    date_range_t m_recovered_range;
    bool m_recovered = false;
    qen::rs::recordset m_cache;

    // The last history request sent, for the one-second repeat filter.
    uint8_t m_last_mode = 0;
    int32_t m_last_count = 0;
    qen::xdate m_last_date;
    int64_t m_last_time = 0;
};
