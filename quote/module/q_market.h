// One market held by the quote module: its configuration and field lists, its sections and
// symbols with their tables, its status and the actions that act on it, its holiday calendar
// and the folder tree of its data. The operations are split by family: q_market.cpp (object,
// lookups, lists, paths), q_market_config.cpp, q_market_tables.cpp, q_market_status.cpp,
// q_market_service.cpp (periodic checks, history save, file cleanup) and q_market_files.cpp.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/lock.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"
#include "quote/module/q_trade_clock.h"
#include "quote/module/q_types.h"

class dm_rec_info;
class q_exdata;
class q_holiday;
class q_module;
class q_market_data;
class q_section;
class q_symbol;
namespace qen::rs {
class recordset;
}

// The 25 field lists of a market, in the order the configuration builds them.
enum class q_rec_list : int {
    active_memory, active_memory_i, static_memory, static_memory_i, shr_stru, qua_fin,
    tick, tick_i, min, min_i, auc, his_daily, his_daily_i, his_mult_days, his_mult_days_i,
    his_minute, his_minute_i, tmk, tmk_i, ta_memory, ta_memory_i, ta_his, ta_tmk, ta_his_i, ta_tmk_i,
    count
};

class q_market {
public:
    q_market(uint8_t id, q_module* module);
    virtual ~q_market();
    q_market(const q_market&) = delete;
    q_market& operator=(const q_market&) = delete;

    // Configuration, status, tables and files; only a configuration failure stops it.
    virtual dmresult_t load();
    // Saves the status, then empties the tables; configuration and status stay.
    virtual void unload();
    // False for the overseas market; otherwise the calendar's answer.
    virtual bool is_holiday(const qen::xdate& date, bool check_weekend) const;
    virtual bool get_main_index(std::shared_ptr<q_symbol>& symbol) const;
    virtual bool support_index_count(const std::string& code) const;
    // Removes all but the `keep` newest sub-folders (by name); plain files stay.
    virtual void remove_old_folders(const std::string& folder, size_t keep) const;

    uint8_t get_id() const { return m_id; }
    q_module* get_module() const { return m_module; }
    const std::string& get_short_name() const { return m_short_name; }
    const std::string& get_ex_name() const { return m_ex_name; }
    const std::shared_ptr<q_holiday>& get_holiday() const { return m_holiday; }

    // Lookups: shared pointers copied under the lock.
    bool get_symbol(const std::string& code, std::shared_ptr<q_symbol>& symbol) const;
    bool get_section(uint16_t secid, std::shared_ptr<q_section>& section) const;
    // The share-structure store of the symbol of that code; false for an unknown code.
    bool get_exdata(const std::string& code, std::shared_ptr<q_exdata>& exdata) const;
    void get_symbol_codes(std::vector<std::string>& codes) const;
    size_t get_symbol_count() const;

    // Lists answered for the module.
    bool get_section_info(uint16_t secid, section_t& info) const;
    void get_section_vector(std::vector<section_t>& sections) const;
    symbol_info get_section_main_symbol(uint16_t secid) const;
    void get_main_symbol_vector(std::vector<symbol_info>& symbols) const;
    void get_futures_index_vector(std::vector<symbol_info>& symbols) const;
    void get_continuous_symbol_vector(std::vector<symbol_info>& symbols) const;
    void get_symbol_vector(std::vector<symbol_info>& symbols, uint8_t status_mask) const;
    void get_section_symbol_vector(std::vector<symbol_info>& symbols, uint16_t secid, uint8_t status_mask) const;

    // Status and times.
    qen::xdate get_trade_date() const { return m_clock.date(); }
    qen::xtime get_trade_time() const { return m_clock.time(); }
    uint8_t get_status() const { return m_status.load(std::memory_order_relaxed); }
    market_status_t get_market_status() const;
    const market_time_t& get_market_time() const { return m_times; }
    const auction_time_t& get_auction_time() const { return m_auction; }
    const section_time_t& get_sessions() const { return m_sessions; }
    market_time_t get_other_section_time() const;
    bool get_section_time(uint16_t secid, section_time_t& periods) const;
    qen::xdate get_close_save_date() const { return m_close_save_date.load(); }
    qen::xdate get_close_save_date2() const { return m_close_save_date2.load(); }
    // The trade date, or for the overseas market the next day once its evening open passed.
    qen::xdate get_intraday_date() const;
    bool is_auction_time(const qen::xtime& time) const;
    // Records kept per history type; 0 means no limit.
    uint32_t get_history_save_count(uint16_t history_type) const;
    uint32_t get_tick_keep_days() const { return m_tick_keep_days; }
    uint32_t get_history_cache_count() const { return m_history_cache_count; }
    const std::set<uint16_t>& get_section_filter() const { return m_section_filter; }
    std::vector<std::string> get_index_count_codes() const;
    // A snapshot moved the clock: the time is taken only on the current trade date.
    bool set_trade_time_on(const qen::xdate& date, const qen::xtime& time) { return m_clock.set_time_on(date, time); }
    bool get_rt_check_flag() const { return m_rt_check_flag.load(); }

    // Field lists, each a copy of the shared pointer, possibly empty.
    std::shared_ptr<const dm_rec_info> get_rec_info(q_rec_list list) const;
    std::shared_ptr<const dm_rec_info> get_active_memory_rec_info() const { return get_rec_info(q_rec_list::active_memory); }
    std::shared_ptr<const dm_rec_info> get_active_memory_i_rec_info() const { return get_rec_info(q_rec_list::active_memory_i); }
    std::shared_ptr<const dm_rec_info> get_static_memory_rec_info() const { return get_rec_info(q_rec_list::static_memory); }
    std::shared_ptr<const dm_rec_info> get_static_memory_i_rec_info() const { return get_rec_info(q_rec_list::static_memory_i); }
    std::shared_ptr<const dm_rec_info> get_shr_stru_rec_info() const { return get_rec_info(q_rec_list::shr_stru); }
    std::shared_ptr<const dm_rec_info> get_qua_fin_rec_info() const { return get_rec_info(q_rec_list::qua_fin); }
    std::shared_ptr<const dm_rec_info> get_tick_rec_info() const { return get_rec_info(q_rec_list::tick); }
    std::shared_ptr<const dm_rec_info> get_tick_i_rec_info() const { return get_rec_info(q_rec_list::tick_i); }
    std::shared_ptr<const dm_rec_info> get_min_rec_info() const { return get_rec_info(q_rec_list::min); }
    std::shared_ptr<const dm_rec_info> get_min_i_rec_info() const { return get_rec_info(q_rec_list::min_i); }
    std::shared_ptr<const dm_rec_info> get_auc_rec_info() const { return get_rec_info(q_rec_list::auc); }
    std::shared_ptr<const dm_rec_info> get_his_daily_rec_info() const { return get_rec_info(q_rec_list::his_daily); }
    std::shared_ptr<const dm_rec_info> get_his_daily_i_rec_info() const { return get_rec_info(q_rec_list::his_daily_i); }
    std::shared_ptr<const dm_rec_info> get_his_mult_days_rec_info() const { return get_rec_info(q_rec_list::his_mult_days); }
    std::shared_ptr<const dm_rec_info> get_his_mult_days_i_rec_info() const { return get_rec_info(q_rec_list::his_mult_days_i); }
    std::shared_ptr<const dm_rec_info> get_his_minute_rec_info() const { return get_rec_info(q_rec_list::his_minute); }
    std::shared_ptr<const dm_rec_info> get_his_minute_i_rec_info() const { return get_rec_info(q_rec_list::his_minute_i); }
    std::shared_ptr<const dm_rec_info> get_tmk_rec_info() const { return get_rec_info(q_rec_list::tmk); }
    std::shared_ptr<const dm_rec_info> get_tmk_i_rec_info() const { return get_rec_info(q_rec_list::tmk_i); }
    std::shared_ptr<const dm_rec_info> get_ta_memory_rec_info() const { return get_rec_info(q_rec_list::ta_memory); }
    std::shared_ptr<const dm_rec_info> get_ta_memory_i_rec_info() const { return get_rec_info(q_rec_list::ta_memory_i); }
    std::shared_ptr<const dm_rec_info> get_ta_his_rec_info() const { return get_rec_info(q_rec_list::ta_his); }
    std::shared_ptr<const dm_rec_info> get_ta_his_i_rec_info() const { return get_rec_info(q_rec_list::ta_his_i); }
    std::shared_ptr<const dm_rec_info> get_ta_tmk_rec_info() const { return get_rec_info(q_rec_list::ta_tmk); }
    std::shared_ptr<const dm_rec_info> get_ta_tmk_i_rec_info() const { return get_rec_info(q_rec_list::ta_tmk_i); }

    // Folders of this market's data ("%s/%02X" below the module's folders).
    std::string get_sys_path() const;
    std::string get_his_path() const;
    std::string get_his_type_path(uint16_t history_type) const;
    std::string get_long_ago_his_path() const;
    std::string get_long_ago_his_type_path(uint16_t history_type) const;
    std::string get_mem_path() const;
    std::string get_tmk_path() const;
    std::string get_min_path() const;
    std::string get_tick_path() const;
    std::string get_ta_tmk_path() const;
    std::string get_ta_his_path() const;
    std::string get_ta_his_type_path(uint16_t ta_type) const;
    std::string get_F10_path() const;

    // Periodic and housekeeping work of the service thread.
    void check_rt_data();
    void save_history(bool force);
    void cleanup_market_files();

    // Configuration files of the market's Sys folder.
    dmresult_t load_config();
    dmresult_t load_section_config(std::map<uint16_t, std::shared_ptr<q_section>>& configured);
    // Applied to sections being built, before other threads can see them.
    dmresult_t load_other_section_time(const std::map<uint16_t, std::shared_ptr<q_section>>& sections);
    dmresult_t load_ta_his_symbols();
    void set_rec_info(const std::string& items, q_rec_list list);

    // Status and actions.
    dmresult_t recv_new_market_status(const market_status_broadcast_pkt2& pkt);
    dmresult_t recv_market_status_recovery(const market_status_response_pkt2& pkt);
    dmresult_t recv_market_status_request(const market_status_request_pkt2& req, market_status_response_pkt2& resp) const;
    dmresult_t update_market_status(uint8_t market, const qen::xdate& date, const qen::xtime& time, uint8_t status);
    dmresult_t recv_new_section_status(const section_status_broadcast_pkt2& pkt);
    dmresult_t recv_section_status_recovery(const section_status_response_pkt2& pkt);
    dmresult_t recv_section_status_request(const section_status_request_pkt2& req, section_status_response_pkt2& resp) const;
    dmresult_t update_section_status(uint16_t secid, const qen::xdate& date, const qen::xtime& time, uint8_t status);
    dmresult_t recv_new_market_action(const market_action_broadcast_pkt2& pkt);
    dmresult_t save_status() const;
    dmresult_t load_status();

    // Section and symbol tables.
    dmresult_t request_section_table(section_table_request_pkt2& req) const;
    dmresult_t request_symbol_table(symbol_table_request_pkt2& req) const;
    dmresult_t recv_section_table_request(const section_table_request_pkt2& req, section_table_response_pkt2& resp) const;
    dmresult_t recv_symbol_table_request(const symbol_table_request_pkt2& req, symbol_table_response_pkt2& resp) const;
    dmresult_t recv_section_table_recovery(const section_table_response_pkt2& resp);
    dmresult_t recv_symbol_table_recovery(const symbol_table_response_pkt2& resp);
    dmresult_t read_section_table(qen::rs::recordset& table) const;
    dmresult_t read_symbol_table(qen::rs::recordset& table) const;
    dmresult_t save_section_table(const qen::rs::recordset& table);
    dmresult_t save_symbol_table(const qen::rs::recordset& table);
    dmresult_t load_sections();
    dmresult_t load_symbols();

    // Market data files kept beside the tables.
    void load_symbol_files();
    void save_active_memory_files();
    void save_shr_stru();
    void make_lately_days();
    // The reference data files and their whole-file exchanges (quote/series/q_market_data.h),
    // made on first use.
    q_market_data& data_files();

private:
    std::string market_folder(const std::string& module_folder) const;
    std::string section_table_path() const;
    std::string symbol_table_path() const;
    void make_folders() const;
    void close_symbols(const qen::xtime& close_market);
    void raise_market_action(uint16_t secid, const qen::xdate& date, const qen::xtime& time, uint8_t action) const;
    // Symbols of a section (every symbol for section 0) in table order.
    std::vector<std::shared_ptr<q_symbol>> symbols_of_section(uint16_t secid) const;

    q_module* m_module;
    uint8_t m_id;
    std::string m_short_name;
    std::string m_ex_name;
    std::shared_ptr<q_holiday> m_holiday;

    // Guards the symbols, their order and the index-count codes.
    mutable qen::lock::rwlock m_symbols_lock;
    std::set<uint16_t> m_section_filter;
    std::unordered_map<std::string, std::shared_ptr<q_symbol>> m_symbols;
    std::vector<std::shared_ptr<q_symbol>> m_symbol_order;
    std::vector<std::string> m_index_count_codes;

    // Guards the sections, their order and the other-section times. Never taken before the
    // symbols lock: building the symbols looks sections up while it holds that lock.
    mutable qen::lock::rwlock m_sections_lock;
    std::vector<std::shared_ptr<q_section>> m_section_order;
    std::map<uint16_t, std::shared_ptr<q_section>> m_sections;
    market_time_t m_other_times;

    mutable qen::lock::rwlock m_rec_infos_lock;
    std::array<std::shared_ptr<const dm_rec_info>, static_cast<size_t>(q_rec_list::count)> m_rec_infos;

    // Configuration: written by the load, before other threads can see the market.
    uint32_t m_tick_keep_days = 0;
    uint32_t m_history_cache_count = 0;
    uint32_t m_minute_save_count = 0;
    uint32_t m_1m_save_count = 0;
    uint32_t m_5m_save_count = 0;
    uint32_t m_5s_save_count = 0;
    market_time_t m_times;
    section_time_t m_sessions;
    auction_time_t m_auction;

    // The status record, read by every thread.
    std::atomic<uint8_t> m_status{0};
    q_trade_clock m_clock{0x0FFFFFFFu};
    std::atomic<uint32_t> m_close_save_date{0};
    std::atomic<uint32_t> m_close_save_date2{0};

    std::atomic<bool> m_rt_check_flag{true};
    std::atomic<int64_t> m_last_active_write{0};

    mutable qen::lock::spin_lock m_data_files_lock;
    std::shared_ptr<q_market_data> m_data_files;
};
