// The root object of the quote module library: it owns the markets of one data folder, the
// holiday list, the profile dictionary, a queue of service tasks and the service thread that
// checks real-time data, saves history and runs the queued tasks. It is built to be derived
// from: push_event, pop_event, SVR_MODE and process_serv_thread are the seams where a client
// attaches its event queue and its own service work.
// The operations are split by family: q_module.cpp (life, paths, flags, markets),
// q_module_service.cpp, q_module_holiday.cpp (holidays and profiles), q_module_texts.cpp and
// q_module_market_handlers.cpp (tables, status and actions).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/lock.h"
#include "base/symbol_info.h"
#include "quote/module/q_result.h"
#include "quote/module/q_types.h"

namespace qen::evt {
class evtbase;
}
class q_market;
class q_symbol;
class q_taskbase;
class q_taskque;
class q_tasignal;
class q_ranking;
class market_status_broadcast_pkt2;
class market_status_request_pkt2;
class market_status_response_pkt2;
class section_status_broadcast_pkt2;
class section_status_request_pkt2;
class section_status_response_pkt2;
class market_action_broadcast_pkt2;
class section_table_request_pkt2;
class section_table_response_pkt2;
class symbol_table_request_pkt2;
class symbol_table_response_pkt2;
class memory_broadcast_pkt2;
class act_memory_request_pkt2;
class act_memory_response_pkt2;
class tick_request_pkt2;
class tick_response_pkt2;
class min_request_pkt2;
class min_response_pkt2;
class auc_request_pkt2;
class auc_response_pkt2;
class tmk_request_pkt2;
class tmk_response_pkt2;
class tmk5s_request_pkt2;
class tmk5s_response_pkt2;
class ta_memory_request_pkt2;
class ta_memory_response_pkt2;
class ta_memory_broadcast_pkt2;
class ta_item_memory_request_pkt2;
class ta_item_memory_response_pkt2;
class ta_tmk_request_pkt2;
class ta_tmk_response_pkt2;
class ta_history_request_pkt2;
class ta_history_response_pkt2;
class ta_download_history_request_pkt2;
class ta_download_history_response_pkt2;
class ta_signal_request_pkt2;
class ta_signal_response_pkt2;
class ta_signal_broadcast_pkt2;
class get_cvalue_history_request_pkt3;
class get_cvalue_history_response_pkt3;
class get_new_cvalue_minbase_request_pkt3;
class get_new_cvalue_minbase_response_pkt3;
class get_cindexcount_history_request_pkt3;
class get_cindexcount_history_response_pkt3;
class get_new_cindexcount_minbase_request_pkt3;
class get_new_cindexcount_minbase_response_pkt3;
class get_new_cvalue_response_pkt3;
class get_new_cindexcount_response_pkt3;
class get_block_ranking_top_request_pkt2;
class get_block_ranking_top_response_pkt2;
class get_symbol_block_ranking_request_pkt2;
class get_symbol_block_ranking_response_pkt2;
struct taselect_t;
struct dmvalue_t;
struct dmindexcount_t;
namespace qen {
template <class T>
class block;
}
namespace qen::rs {
class recordset;
}

// The signal-list group of a market: 1 and 2 for the two domestic families, 3 overseas, 0 any other.
uint8_t q_market_group(uint8_t market);

class q_module {
public:
    q_module();
    virtual ~q_module();
    q_module(const q_module&) = delete;
    q_module& operator=(const q_module&) = delete;

    // Life.
    virtual bool start();
    virtual void stop();
    virtual bool SVR_MODE() const { return false; }
    virtual bool add_market(uint8_t market);
    virtual bool load_holiday_file();
    virtual bool check_symbol(uint16_t secid, const symbol_info& symbol) { return true; }

    // Events and tasks. The base drops events.
    virtual bool push_event(const std::shared_ptr<qen::evt::evtbase>& event) { return false; }
    virtual bool pop_event(std::vector<std::shared_ptr<qen::evt::evtbase>>& events, int max_count) { return false; }
    virtual bool pop_event(std::shared_ptr<qen::evt::evtbase>& event) { return false; }
    // False for an empty task or one whose key is already queued.
    virtual bool push_task(const std::shared_ptr<q_taskbase>& task);

    // Tables, status and actions, forwarded to the market (104 when it is not added).
    virtual dmresult_t request_section_table(section_table_request_pkt2& req);
    virtual dmresult_t recv_section_table_request(const section_table_request_pkt2& req, section_table_response_pkt2& resp);
    virtual dmresult_t recv_section_table_recovery(const section_table_response_pkt2& resp);
    virtual dmresult_t request_symbol_table(symbol_table_request_pkt2& req);
    virtual dmresult_t recv_symbol_table_request(const symbol_table_request_pkt2& req, symbol_table_response_pkt2& resp);
    virtual dmresult_t recv_symbol_table_recovery(const symbol_table_response_pkt2& resp);
    virtual dmresult_t recv_market_status_recovery(const market_status_response_pkt2& resp);
    virtual dmresult_t recv_market_status_request(const market_status_request_pkt2& req, market_status_response_pkt2& resp);
    virtual dmresult_t recv_new_market_status(const market_status_broadcast_pkt2& pkt);
    virtual dmresult_t recv_section_status_recovery(const section_status_response_pkt2& resp);
    virtual dmresult_t recv_section_status_request(const section_status_request_pkt2& req, section_status_response_pkt2& resp);
    virtual dmresult_t recv_new_section_status(const section_status_broadcast_pkt2& pkt);
    virtual dmresult_t recv_new_market_action(const market_action_broadcast_pkt2& pkt);

    // Real-time data (q_module_realtime.cpp): snapshot, ticks, one-minute line, auction, minute
    // and 5-second bars; each finds the symbol (104 when missing) and hands it the packet.
    dmresult_t recv_new_active_memory(const memory_broadcast_pkt2& pkt);
    dmresult_t recv_active_memory_request(const act_memory_request_pkt2& req, act_memory_response_pkt2& resp);
    dmresult_t recv_active_memory_recovery(const act_memory_response_pkt2& resp);
    dmresult_t set_memory_state(const symbol_info& symbol, int32_t state);
    int32_t get_memory_state(const symbol_info& symbol) const;
    dmresult_t request_tick(tick_request_pkt2& req, bool restart);
    dmresult_t recv_tick_request(const tick_request_pkt2& req, tick_response_pkt2& resp);
    dmresult_t recv_tick_recovery(tick_response_pkt2& resp);
    dmresult_t get_tick_count(const symbol_info& symbol, int& count);
    dmresult_t get_tick_by_pos(const symbol_info& symbol, qen::rs::recordset& out, int pos, int count, bool from_end);
    dmresult_t get_tick_by_time(const symbol_info& symbol, qen::rs::recordset& out, const qen::xtime& from,
                                const qen::xtime& to);
    dmresult_t get_tick_by_date(const symbol_info& symbol, qen::rs::recordset& out, const qen::xdate& date);
    dmresult_t request_min(min_request_pkt2& req, bool restart);
    dmresult_t recv_min_request(const min_request_pkt2& req, min_response_pkt2& resp);
    dmresult_t recv_min_recovery(min_response_pkt2& resp);
    dmresult_t get_min_count(const symbol_info& symbol, int& count, const qen::xdate& date);
    dmresult_t get_min_by_pos(const symbol_info& symbol, qen::rs::recordset& out, const qen::xdate& date, int pos,
                              int count, bool per_minute);
    dmresult_t get_min_by_time(const symbol_info& symbol, qen::rs::recordset& out, const qen::xdate& date,
                               const qen::xtime& from, const qen::xtime& to, bool per_minute);
    dmresult_t request_auc(auc_request_pkt2& req, bool restart);
    dmresult_t recv_auc_request(const auc_request_pkt2& req, auc_response_pkt2& resp);
    dmresult_t recv_auc_recovery(auc_response_pkt2& resp);
    dmresult_t get_auc_count(const symbol_info& symbol, int& count, const qen::xdate& date);
    dmresult_t get_auc(const symbol_info& symbol, qen::rs::recordset& out, const qen::xdate& date);
    dmresult_t request_tmk(tmk_request_pkt2& req, bool restart);
    dmresult_t recv_tmk_request(const tmk_request_pkt2& req, tmk_response_pkt2& resp);
    dmresult_t recv_tmk_recovery(tmk_response_pkt2& resp);
    dmresult_t get_tmk_count(const symbol_info& symbol, int& count, uint16_t bar_type);
    dmresult_t get_tmk_by_pos(const symbol_info& symbol, qen::rs::recordset& out, uint16_t bar_type, int pos, int count);
    dmresult_t request_tmk5s(tmk5s_request_pkt2& req, bool restart);
    dmresult_t recv_tmk5s_request(const tmk5s_request_pkt2& req, tmk5s_response_pkt2& resp);
    dmresult_t recv_tmk5s_recovery(tmk5s_response_pkt2& resp);
    dmresult_t get_tmk5s_count(const symbol_info& symbol, int& count, uint16_t bar_type);
    dmresult_t get_tmk5s_by_pos(const symbol_info& symbol, qen::rs::recordset& out, uint16_t bar_type, int pos,
                                int count);
    // Rebuilds one-minute day files from the one-minute history from `from` on, for one market
    // or, with market 0, for all; index sections 0x101 and 0x201 are left out.
    void convert_min_from_history(uint8_t market, const qen::xdate& from);

    // Analysis data, signal lists, cloud items and rankings (q_module_ta_requests.cpp,
    // q_module_cloud_requests.cpp, q_module_ranking.cpp): handlers that find the symbol,
    // signal list or ranking store and forward (104 when it is missing).
    dmresult_t request_ta_memory(ta_memory_request_pkt2& req);
    dmresult_t recv_ta_memory_request(const ta_memory_request_pkt2& req, ta_memory_response_pkt2& resp);
    dmresult_t recv_ta_memory_recovery(const ta_memory_response_pkt2& resp);
    dmresult_t recv_new_ta_memory(const ta_memory_broadcast_pkt2& pkt);
    dmresult_t recv_ta_item_memory_request(const ta_item_memory_request_pkt2& req, ta_item_memory_response_pkt2& resp);
    dmresult_t recv_ta_item_memory_recovery(const ta_item_memory_response_pkt2& resp);
    dmresult_t request_ta_tmk(ta_tmk_request_pkt2& req, bool restart);
    dmresult_t recv_ta_tmk_request(const ta_tmk_request_pkt2& req, ta_tmk_response_pkt2& resp);
    dmresult_t recv_ta_tmk_recovery(const ta_tmk_response_pkt2& resp);
    dmresult_t request_ta_hisotry(ta_history_request_pkt2& req, bool restart);
    dmresult_t recv_ta_history_request(const ta_history_request_pkt2& req, ta_history_response_pkt2& resp);
    dmresult_t recv_ta_history_recovery(const ta_history_response_pkt2& resp);
    dmresult_t download_ta_hisotry(ta_download_history_request_pkt2& req, bool restart);
    dmresult_t recv_download_ta_history_request(const ta_download_history_request_pkt2& req,
                                                ta_download_history_response_pkt2& resp);
    dmresult_t recv_download_ta_history_recovery(const ta_download_history_response_pkt2& resp);
    dmresult_t request_ta_signal(ta_signal_request_pkt2& req);
    dmresult_t recv_ta_signal_request(const ta_signal_request_pkt2& req, ta_signal_response_pkt2& resp);
    dmresult_t recv_ta_signal_recovery(const ta_signal_response_pkt2& resp);
    dmresult_t recv_new_ta_signal(const ta_signal_broadcast_pkt2& pkt);
    // The refresh flag drops the held history first.
    dmresult_t request_value_history(get_cvalue_history_request_pkt3& req, bool refresh);
    dmresult_t recv_value_history_recovery(const get_cvalue_history_response_pkt3& resp);
    dmresult_t request_new_value_minbase(get_new_cvalue_minbase_request_pkt3& req);
    dmresult_t recv_new_value_minbase_recovery(const get_new_cvalue_minbase_response_pkt3& resp);
    dmresult_t request_indexcount_history(get_cindexcount_history_request_pkt3& req);
    dmresult_t recv_indexcount_history_recovery(const get_cindexcount_history_response_pkt3& resp);
    dmresult_t request_new_indexcount_minbase(get_new_cindexcount_minbase_request_pkt3& req);
    dmresult_t recv_new_indexcount_minbase_recovery(const get_new_cindexcount_minbase_response_pkt3& resp);
    dmresult_t recv_new_value_recovery(const get_new_cvalue_response_pkt3& resp);
    dmresult_t recv_new_indexcount_recovery(const get_new_cindexcount_response_pkt3& resp);
    virtual dmresult_t request_get_block_ranking_top(get_block_ranking_top_request_pkt2& req);
    dmresult_t recv_get_block_ranking_top_recovery(const get_block_ranking_top_response_pkt2& resp);
    virtual dmresult_t request_get_symbol_block_ranking(get_symbol_block_ranking_request_pkt2& req) { return 0; }
    dmresult_t recv_get_symbol_block_ranking_recovery(const get_symbol_block_ranking_response_pkt2& resp);

    // Reads of analysis data, signal lists, cloud items and rankings (q_module_ta_reads.cpp).
    dmresult_t get_market_trade_date(qen::xdate& date, uint8_t market) const;
    dmresult_t get_ta_memory_recordset(const symbol_info& symbol, qen::rs::recordset& out);
    dmresult_t get_ta_memory_recordset(const symbol_info& symbol, qen::rs::recordset& out, uint16_t ta_type);
    dmresult_t get_ta_memory_recordset_stored(const symbol_info& symbol, qen::rs::recordset& out, uint16_t ta_type);
    dmresult_t get_ta_tmk_data_count(const symbol_info& symbol, uint16_t bar_type, int32_t& count);
    dmresult_t get_ta_tmk_data_by_pos(const symbol_info& symbol, uint16_t bar_type, qen::rs::recordset& out,
                                      int32_t pos, int32_t count);
    dmresult_t get_ta_history_count(int32_t& count, const symbol_info& symbol, uint16_t ta_type);
    dmresult_t get_ta_history_by_pos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t ta_type,
                                     int32_t pos, int32_t count);
    dmresult_t get_ta_history_by_date(qen::rs::recordset& out, const symbol_info& symbol, uint16_t ta_type,
                                      const qen::xdate& from, const qen::xdate& to);
    dmresult_t get_ta_signal_count(uint8_t group, int32_t& count) const;
    dmresult_t get_ta_signal_recordset(uint8_t group, qen::rs::recordset& out, int32_t pos, int32_t count) const;
    // 100 without conditions; otherwise the symbols (status mask 1) whose snapshot meets them.
    dmresult_t select_ta_memory(const taselect_t* conditions, int count, uint8_t mode,
                                std::vector<symbol_info>& out) const;
    dmresult_t get_latest_value(const symbol_info& symbol, const std::string& name, uint16_t type, dmvalue_t& out);
    dmresult_t get_value_history(const symbol_info& symbol, const std::string& name, uint16_t type,
                                 qen::block<dmvalue_t>& out, uint32_t count);
    dmresult_t get_value_history_by_date(const symbol_info& symbol, const std::string& name, uint16_t type,
                                         qen::block<dmvalue_t>& out, uint32_t date);
    dmresult_t get_latest_indexcount(const symbol_info& symbol, const std::string& name, uint16_t type,
                                     dmindexcount_t& out);
    dmresult_t get_indexcount_history(const symbol_info& symbol, const std::string& name, uint16_t type,
                                      qen::block<dmindexcount_t>& out, uint32_t count);
    dmresult_t get_indexcount_history_by_date(const symbol_info& symbol, const std::string& name, uint16_t type,
                                              qen::block<dmindexcount_t>& out, uint32_t date);
    dmresult_t get_block_ranking_top_recordset(qen::rs::recordset& out, const std::string& category, uint16_t item,
                                               const qen::xdate& date, uint32_t count, uint8_t flag);
    dmresult_t get_symbol_block_ranking(const symbol_info& symbol, const std::string& category, uint16_t item,
                                        const qen::xdate& date, uint32_t& value29, uint32_t& value30);

    // Paths: the data root and the folders below it.
    void set_main_path(const std::string& path);
    std::string get_main_path() const;
    std::string get_sys_path() const;
    std::string get_dat_path() const;
    std::string get_his_path() const;
    std::string get_long_ago_his_path() const;
    std::string get_mem_path() const;
    std::string get_tmk_path() const;
    std::string get_min_path() const;
    std::string get_tick_path() const;
    std::string get_ta_path() const;
    std::string get_ta_his_path() const;
    std::string get_ta_tmk_path() const;
    std::string get_ta_signal_path() const;
    std::string get_F10_path() const;
    // The market's folders; empty text for a market not added.
    std::string get_market_sys_path(uint8_t market) const;
    std::string get_market_his_path(uint8_t market) const;
    std::string get_market_his_path(uint8_t market, uint16_t history_type) const;
    std::string get_market_long_ago_his_path(uint8_t market) const;
    std::string get_market_long_ago_his_path(uint8_t market, uint16_t history_type) const;
    std::string get_market_mem_path(uint8_t market) const;
    std::string get_market_tmk_path(uint8_t market) const;
    std::string get_market_min_path(uint8_t market) const;
    std::string get_market_tick_path(uint8_t market) const;
    std::string get_market_ta_his_path(uint8_t market, uint16_t ta_type) const;
    std::string get_market_ta_tmk_path(uint8_t market) const;

    // Markets.
    bool market_exist(uint8_t market) const;
    void get_all_markets(std::vector<uint8_t>& markets) const;
    std::string get_market_short_name(uint8_t market) const;

    // Processing flags, all 1 after construction; the stores read them.
    void set_proc_tick_flag(uint8_t flag) { m_proc_tick = flag; }
    void set_proc_min_flag(uint8_t flag) { m_proc_min = flag; }
    void set_proc_history_flag(uint8_t flag) { m_proc_history = flag; }
    void set_proc_ta_memory_flag(uint8_t flag) { m_proc_ta_memory = flag; }
    uint8_t get_proc_tick_flag() const { return m_proc_tick; }
    uint8_t get_proc_min_flag() const { return m_proc_min; }
    uint8_t get_proc_history_flag() const { return m_proc_history; }
    uint8_t get_proc_ta_memory_flag() const { return m_proc_ta_memory; }

    // Holidays and profiles.
    void get_holiday_vector(std::vector<holiday_t>& holidays) const;
    void add_profile(const profile_t& profile);
    bool get_profile(uint64_t key, profile_t& profile) const;

    // Display texts of the analysis snapshot items and the signal codes (code page 936).
    static std::string get_ta_memory_name(uint16_t item);
    static std::string get_ta_memory_string(uint16_t item, int32_t value);
    static std::string get_ta_signal_name(uint16_t type);
    static std::string get_ta_signal_string(uint16_t code);

    // Work of the service tasks.
    void check_rt_data(const symbol_info& symbol);
    void cleanup_market_files(uint8_t market);

protected:
    virtual void process_serv_thread();
    void check_rt_data();
    void check_save_history();
    bool load_profile();

    bool get_market(uint8_t market, std::shared_ptr<q_market>& out) const;
    bool get_symbol(const symbol_info& symbol, std::shared_ptr<q_symbol>& out) const;
    bool get_market_main_index(uint8_t market, std::shared_ptr<q_symbol>& out) const;
    bool support_index_count(const symbol_info& symbol) const;
    bool get_tasignal(uint8_t group, std::shared_ptr<q_tasignal>& out) const;
    // Made on first use, once even when two threads ask at the same time.
    bool get_ranking(std::shared_ptr<q_ranking>& out);

private:
    class serv_thread;
    // Runs `check` when more than 120 seconds passed since `last`; the first call only stamps.
    template <class F>
    void run_when_due(std::atomic<int64_t>& last, F check);
    std::string sub_path(const char* folder) const;
    template <class F>
    std::string market_path(uint8_t market, F path) const;
    template <class F>
    dmresult_t forward_to_market(uint8_t market, F call);
    // Finds the symbol (104 when missing) and calls `call(q_symbol&)` (q_module_forward.h).
    template <class F>
    dmresult_t forward_to_symbol(const symbol_info& symbol, F call) const;

    mutable qen::lock::spin_lock m_path_lock;
    std::string m_main_path;

    std::atomic<uint8_t> m_proc_tick{1};
    std::atomic<uint8_t> m_proc_min{1};
    std::atomic<uint8_t> m_proc_history{1};
    std::atomic<uint8_t> m_proc_ta_memory{1};

    std::unique_ptr<q_taskque> m_tasks;

    mutable qen::lock::spin_lock m_markets_lock;
    std::map<uint8_t, std::shared_ptr<q_market>> m_markets;
    std::map<uint8_t, std::shared_ptr<q_tasignal>> m_signals;

    mutable qen::lock::spin_lock m_ranking_lock;
    std::shared_ptr<q_ranking> m_ranking;

    mutable qen::lock::spin_lock m_holiday_lock;
    std::vector<holiday_t> m_holidays;

    mutable qen::lock::rwlock m_profile_lock;
    std::map<uint64_t, profile_t> m_profiles;

    std::unique_ptr<serv_thread> m_serv_thread;
    std::atomic<int64_t> m_last_rt_check{0};
    std::atomic<int64_t> m_last_save_check{0};
};
