// The history series of one symbol: the vocabulary of history types (stored types with files,
// derived types built from a stored type on every read), their periods and bars per day, and
// the set of the symbol's history files (main tree and long-ago tree), made on first use,
// through which every history call of the symbol reaches the right file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/xdate.h"
#include "platform/codec/pkt/date_range.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"
#include "quote/module/q_types.h"
#include "quote/series/q_dividen.h"

namespace qen::rs {
class recordset;
}
class q_symbol;
class q_hisfile;

namespace q_his_result {
constexpr dmresult_t no_file = 101;        // the file object of a type cannot be had
constexpr dmresult_t not_server = 107;     // a server answer outside server mode
constexpr dmresult_t no_date_item = 103;
constexpr dmresult_t missing_store = 111;  // a real-time store of the symbol is missing
constexpr dmresult_t incomplete_day = 113;
constexpr dmresult_t past_end = 114;
constexpr dmresult_t no_data = 115;
constexpr dmresult_t unknown_type = 116;
}  // namespace q_his_result

class q_history {
public:
    explicit q_history(q_symbol* owner);
    ~q_history();
    q_history(const q_history&) = delete;
    q_history& operator=(const q_history&) = delete;

    q_symbol* get_symbol() const { return m_owner; }

    // ---- Types ----
    // Base (stored) type and multiplier; false for an unknown type (multiplier 0 for 1000
    // and 2000, 1 for the others).
    static bool get_real_type(uint16_t type, int& multiplier, uint16_t& base_type);
    // Minutes per bar: 1, 5, 15, 30, 60, 120 for types 1 to 6, N for 1000+N, -1 otherwise.
    static int get_minbase_of_type(uint16_t type);
    static bool is_stored_type(uint16_t type);
    static bool is_minute_type(uint16_t type) { return (type >= 1 && type <= 6) || (type >= 1000 && type <= 1999); }
    static bool is_5s_type(uint16_t type) { return type >= 201 && type <= 204; }
    static bool is_nday_type(uint16_t type) { return type >= 2000 && type <= 2999; }
    static bool is_period_type(uint16_t type) { return type >= 104 && type <= 106; }
    // Bars of a trading day of `total_minutes` minutes; 0 for types without intraday bars.
    static int minute_bars_per_day(int total_minutes, uint16_t type);
    static int five_second_bars_per_day(int total_minutes, uint16_t type);
    static int get_minute_bars_per_day(const q_symbol& symbol, uint16_t type);
    static int get_5s_bars_per_day(const q_symbol& symbol, uint16_t type);
    // Periods of day (101), week (102, Sunday to Saturday), month (103), quarter (104),
    // year (105) and half-year (106); any other type is the date itself.
    static qen::xdate get_first_date_by_type(uint16_t type, const qen::xdate& date);
    static qen::xdate get_last_date_by_type(uint16_t type, const qen::xdate& date);
    static bool is_same_date_group(uint16_t type, const qen::xdate& a, const qen::xdate& b);

    // ---- Derived bars ----
    // Extends bar a by bar b.
    static void join_bars(qen::rs::recordset& bars, int a, int b);
    // Builds the bars of the requested type in place from bars of the file's type.
    static void build_derived_bars(qen::rs::recordset& bars, uint16_t type, int multiplier, uint16_t file_type,
                                   const market_time_t& times);

    // ---- Reads and imports (results as dmresult_t) ----
    dmresult_t get_count(int& count, uint16_t type);
    dmresult_t get_by_pos(qen::rs::recordset& out, uint16_t type, int pos, int count, const DividenMode& mode);
    dmresult_t get_by_date(qen::rs::recordset& out, uint16_t type, const qen::xdate& begin, const qen::xdate& end,
                           const DividenMode& mode);
    int get_pos_by_date(uint16_t type, const qen::xdate& date);
    dmresult_t import(const qen::rs::recordset& records, uint16_t stored_type);
    dmresult_t get_long_ago_count(int& count, uint16_t type);
    dmresult_t get_long_ago_by_pos(qen::rs::recordset& out, uint16_t type, int pos, int count,
                                   const DividenMode& mode);
    dmresult_t get_long_ago_by_date(qen::rs::recordset& out, uint16_t type, const qen::xdate& begin,
                                    const qen::xdate& end, const DividenMode& mode);
    int get_long_ago_pos_by_date(uint16_t type, const qen::xdate& date);
    dmresult_t import_long_ago(const qen::rs::recordset& records, uint16_t stored_type);

    dmresult_t get_recovery_range(date_range_t& range, uint16_t type);
    bool is_recovered(uint16_t type);
    bool is_finished(uint16_t type);
    dmresult_t check_and_repair_history_file(uint16_t stored_type);
    // Empties the tail caches of the files already made (a new trading day).
    void clear_cache();

    // ---- Closing writes ----
    dmresult_t save_daybase_history_file();
    dmresult_t save_minbase_history_file();
    dmresult_t save_5sbase_history_file();
    dmresult_t save_all();

    // ---- Exchange ----
    dmresult_t request_history(history_request_pkt2& req, bool restart);
    dmresult_t recv_history_recovery(const history_response_pkt2& resp);
    dmresult_t recv_history_request(history_request_pkt2& req, history_response_pkt2& resp);
    dmresult_t download_history(download_history_request_pkt2& req, bool restart);
    dmresult_t recv_download_history_request(const download_history_request_pkt2& req,
                                             download_history_response_pkt2& resp);
    dmresult_t recv_download_history_recovery(const download_history_response_pkt2& resp);
    dmresult_t recv_history_update_broadcast(const history_update_broadcast_pkt2& pkt);

    // The file of a stored type, made on first use; false for a type that is not stored.
    bool get_hisfile(uint16_t stored_type, std::shared_ptr<q_hisfile>& file);
    bool get_long_ago_hisfile(uint16_t stored_type, std::shared_ptr<q_hisfile>& file);

private:
    using file_slots = std::array<std::shared_ptr<q_hisfile>, 6>;
    bool lookup(file_slots& slots, bool long_ago, uint16_t stored_type, std::shared_ptr<q_hisfile>& file);
    // Maps a requested type to its base file: 116 for an unknown type, 101 without a file.
    dmresult_t mapped_file(bool long_ago, uint16_t type, std::shared_ptr<q_hisfile>& file, int& multiplier);
    dmresult_t count_in(bool long_ago, int& count, uint16_t type);
    dmresult_t by_pos_in(bool long_ago, qen::rs::recordset& out, uint16_t type, int pos, int count,
                         const DividenMode& mode);
    dmresult_t by_date_in(bool long_ago, qen::rs::recordset& out, uint16_t type, const qen::xdate& begin,
                          const qen::xdate& end, const DividenMode& mode);
    int pos_by_date_in(bool long_ago, uint16_t type, const qen::xdate& date);
    bool closing_write_done(const char* what, dmresult_t result) const;
    dmresult_t import_in(bool long_ago, const qen::rs::recordset& records, uint16_t stored_type);

    q_symbol* m_owner;
    file_slots m_files;
    file_slots m_long_ago_files;
};
