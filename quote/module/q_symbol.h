// The per-symbol hub: a symbol's attributes, its trading-time arithmetic, its small lists,
// and the slots of its data stores, which the hub makes on first demand and hands out.
// The operations are split by family: q_symbol.cpp (identity, field lists, lists),
// q_symbol_time.cpp (trading time), q_symbol_day.cpp (day change, checks, closes); each store
// family forwards from a file of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/lock.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"
#include "quote/module/q_types.h"
#include "quote/series/q_dividen.h"

class dm_rec_info;
class q_market;
class q_section;
namespace qen::rs {
class recordset;
}

// The stores a hub owns; each is defined with its series.
class q_memory;
class q_tmkfile;
class q_tmkfile5s;
class q_tick;
class q_minfile;
class q_history;
class q_aucfile;
class q_exdata;
class q_tamemory;
class q_tahistory;
class q_tatmkfile;
class q_tahisfile;
struct taselect_t;
class c_cloud;
class q_F10data;
class q_F10file;

struct shareholder_info_t;
struct DividenMode;
struct date_range_t;
namespace qen {
class binbuffer;
}

class q_symbol {
public:
    q_symbol(std::string code, q_market* market, std::string name, uint16_t secid, uint8_t status,
             uint16_t vol_unit, uint8_t price_digit, uint8_t auction);
    virtual ~q_symbol();
    q_symbol(const q_symbol&) = delete;
    q_symbol& operator=(const q_symbol&) = delete;

    // Identity and attributes. The market writes the attributes while it builds its table,
    // before the hub is visible to other threads; the analysis-history mark may change later.
    symbol_info get_symbol_info() const;
    q_market* get_market() const { return m_market; }
    const std::string& get_code() const { return m_code; }
    const std::string& get_name() const { return m_name; }
    const std::string& get_chi_spel() const { return m_chi_spel; }
    void set_chi_spel(std::string text) { m_chi_spel = std::move(text); }
    uint16_t get_secid() const { return m_secid; }
    uint8_t get_status() const { return m_status; }
    uint16_t get_vol_unit() const { return m_vol_unit; }
    uint8_t get_price_digit() const { return m_price_digit; }
    uint8_t get_auction() const { return m_auction; }
    uint8_t get_ta_his() const { return m_ta_his.load(std::memory_order_relaxed); }
    void set_ta_his(uint8_t mark) { m_ta_his.store(mark, std::memory_order_relaxed); }

    static bool is_index_section(uint16_t secid);
    bool is_index() const { return is_index_section(m_secid); }
    // 229 for index symbols, 103 for the others.
    virtual uint16_t get_price_itemno() const;

    // Field lists: the market's lists, the index ("_I") variant for index symbols.
    std::shared_ptr<const dm_rec_info> get_active_memory_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_static_memory_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_shr_stru_rec_info() const;  // none for indexes
    std::shared_ptr<const dm_rec_info> get_qua_fin_rec_info() const;   // none for indexes
    std::shared_ptr<const dm_rec_info> get_tick_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_min_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_auc_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_his_daily_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_his_mult_days_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_his_minute_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_tmk_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_ta_memory_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_ta_his_rec_info() const;
    std::shared_ptr<const dm_rec_info> get_ta_tmk_rec_info() const;
    // Daily for 101, multi-day for 102 to 106 and 2000 to 2999, minute for the rest.
    std::shared_ptr<const dm_rec_info> get_history_rec_info(uint16_t history_type) const;
    // False for items 2, 3, 14 and 15; else true when the static list lacks the item.
    bool need_request_memory_itemno(uint16_t item) const;

    // Recent trade days.
    void set_lately_days(const std::vector<qen::xdate>& days);
    // The last count-1 listed days and the current trade date, ascending, without repeats.
    void get_lately_days(int count, std::vector<qen::xdate>& days) const;

    // Trading time: the section's clock and sessions, else the market's.
    market_time_t get_market_time() const;
    qen::xdate get_trade_date() const;
    qen::xtime get_trade_time() const;
    uint8_t get_market_status() const;
    qen::xtime get_open_time() const;
    int get_open_min_pos() const;
    int get_total_min_count() const;
    int get_min_pos_by_trade_time(const qen::xtime& time) const;
    qen::xtime get_min_trade_time_by_pos(int pos) const;
    bool get_min_trade_time_list(std::vector<qen::xtime>& times) const;
    qen::xtime get_tmk_time_by_pos(int pos) const;
    int get_tmk_pos_by_time(const qen::xtime& time) const;
    int get_tmk5s_pos_by_time(const qen::xtime& time) const;
    qen::xtime get_tmk5s_time_by_pos(int pos) const;
    bool is_in_open_time(const qen::xtime& time) const;
    bool is_same_time_group(uint16_t history_type, const qen::xdatetime& a, const qen::xdatetime& b) const;
    qen::xtime get_history_first_time(uint16_t history_type, const qen::xtime& time) const;
    // Minutes of the clock, 1440 more for the part of the day after midnight.
    uint16_t get_trade_minute(const market_time_t& times, const qen::xtime& time) const;
    // Seconds of the day, 216000 more for the part of the day after midnight.
    uint32_t get_trade_seconds(const qen::xtime& time) const;
    // Moves the market and section clocks from a snapshot record (items 101 and 102).
    dmresult_t update_trade_clock(const qen::rs::recordset& snapshot) const;

    // Analysis snapshot, analysis bars and history, cloud items (q_symbol_ta.cpp).
    // The analysis stores exist only while the module's analysis flag is on; the history set
    // only for symbols marked as having analysis history with a TA_HIS list.
    std::shared_ptr<q_tamemory> get_tamemory(bool create);
    std::shared_ptr<q_tahistory> get_tahistory(bool create);
    std::shared_ptr<q_tatmkfile> get_tatmkfile(bool create, uint16_t bar_type);
    std::shared_ptr<q_tahisfile> get_tahisfile(uint16_t ta_type);
    std::shared_ptr<c_cloud> get_cloud();
    // Stores the pushed analysis snapshot, then writes the current analysis bar of its type.
    dmresult_t recv_new_ta_memory(const ta_memory_broadcast_pkt2& pkt);
    bool select_ta_memory(const taselect_t* conditions, int count, bool all);
    // The day checks of the analysis bars that exist (types 2 to 5).
    void check_ta_tmk_data();
    // Server mode: the analysis history save of the symbol.
    dmresult_t save_ta_history();
    // At a day change: lets go of the company-information page objects, made again on demand,
    // so that a long-running process does not keep every page ever opened.
    void release_F10_pages();

    // Real-time stores: snapshot, ticks, one-minute line, auction, minute and 5-second bars,
    // and the routing of their requests, responses and pushes (q_symbol_realtime.cpp).
    // Ticks need the tick flag, the minute line and auction the minute flag (the auction
    // also a symbol with a call auction), the bars the history flag (5-second bars not on
    // markets 1 to 4, 10 and 0x10). Without its store an operation answers 104.
    std::shared_ptr<q_memory> get_memory(bool create);
    std::shared_ptr<q_tick> get_tick(bool create);
    std::shared_ptr<q_minfile> get_minfile(bool create);
    std::shared_ptr<q_aucfile> get_aucfile(bool create);
    std::shared_ptr<q_tmkfile> get_tmkfile(bool create);
    std::shared_ptr<q_tmkfile5s> get_tmkfile5s(bool create);
    int32_t get_memory_state();
    void set_memory_state(int32_t state);
    bool active_memory_maybe_timeout();
    dmresult_t fill_memory_row(qen::rs::recordset& rs, int row);
    dmresult_t recv_active_memory_request(qen::rs::recordset& rs);
    dmresult_t recv_active_memory_recovery(const qen::rs::recordset& rs);
    dmresult_t set_active_memory(const qen::rs::recordset& rs, int row);
    dmresult_t set_static_memory(const qen::rs::recordset& rs, int row);
    // A pushed snapshot: moves the trade clock, merges it and feeds the other real-time stores.
    dmresult_t recv_new_active_memory(const qen::rs::recordset& rs);
    dmresult_t request_tick(tick_request_pkt2& req, bool restart);
    dmresult_t recv_tick_request(const tick_request_pkt2& req, tick_response_pkt2& resp);
    dmresult_t recv_tick_recovery(tick_response_pkt2& resp);
    dmresult_t get_tick_count(int& count);
    dmresult_t get_tick_by_pos(qen::rs::recordset& out, int pos, int count, bool from_end);
    dmresult_t get_tick_by_time(qen::rs::recordset& out, const qen::xtime& from, const qen::xtime& to);
    dmresult_t get_tick_by_date(qen::rs::recordset& out, const qen::xdate& date);
    dmresult_t request_min(min_request_pkt2& req, bool restart);
    dmresult_t recv_min_request(const min_request_pkt2& req, min_response_pkt2& resp);
    dmresult_t recv_min_recovery(min_response_pkt2& resp);
    dmresult_t get_min_count(int& count, const qen::xdate& date);
    dmresult_t get_min_by_pos(qen::rs::recordset& out, const qen::xdate& date, int pos, int count, bool per_minute);
    dmresult_t get_min_by_time(qen::rs::recordset& out, const qen::xdate& date, const qen::xtime& from,
                               const qen::xtime& to, bool per_minute);
    dmresult_t request_auc(auc_request_pkt2& req, bool restart);
    dmresult_t recv_auc_request(const auc_request_pkt2& req, auc_response_pkt2& resp);
    dmresult_t recv_auc_recovery(auc_response_pkt2& resp);
    dmresult_t get_auc_count(int& count, const qen::xdate& date);
    dmresult_t get_auc(qen::rs::recordset& out, const qen::xdate& date);
    dmresult_t request_tmk(tmk_request_pkt2& req, bool restart);
    dmresult_t recv_tmk_request(const tmk_request_pkt2& req, tmk_response_pkt2& resp);
    dmresult_t recv_tmk_recovery(tmk_response_pkt2& resp);
    dmresult_t get_tmk_count(int& count, uint16_t bar_type);
    dmresult_t get_tmk_by_pos(qen::rs::recordset& out, uint16_t bar_type, int pos, int count);
    dmresult_t request_tmk5s(tmk5s_request_pkt2& req, bool restart);
    dmresult_t recv_tmk5s_request(const tmk5s_request_pkt2& req, tmk5s_response_pkt2& resp);
    dmresult_t recv_tmk5s_recovery(tmk5s_response_pkt2& resp);
    dmresult_t get_tmk5s_count(int& count, uint16_t bar_type);
    dmresult_t get_tmk5s_by_pos(qen::rs::recordset& out, uint16_t bar_type, int pos, int count);
    // The day-change reset and the periodic checks of the real-time stores that exist.
    void clear_rt_stores();
    void check_rt_stores();
    // Rebuilds the one-minute day files from the one-minute history, from `from` on.
    dmresult_t convert_min_from_history(const qen::xdate& from);

    // History, ex-rights records, share structure and company information
    // (q_symbol_history.cpp). The history set exists only while the module's history flag is
    // on; the share-structure, financial and page stores are made on first use. The
    // forwarding operations answer 104 without their store.
    std::shared_ptr<q_history> get_history(bool create);
    std::shared_ptr<q_exdata> get_exdata();
    std::shared_ptr<q_F10file> get_F10file(uint8_t page);
    std::shared_ptr<q_F10data> get_F10data();
    // Ex-rights records, ascending by date, under one lock of all symbols. The range form
    // appends those dated from begin to end, an empty date leaving that side open.
    void get_dividen_info(std::vector<XdrRecord>& records) const;
    void get_dividen_info(std::vector<XdrRecord>& records, const qen::xdate& begin, const qen::xdate& end) const;
    bool get_dividen_info(XdrRecord& record, const qen::xdate& date) const;
    void set_dividen_info(const std::vector<XdrRecord>& records);
    dmresult_t request_hisotry(history_request_pkt2& req, bool restart);
    dmresult_t recv_history_request(history_request_pkt2& req, history_response_pkt2& resp);
    dmresult_t recv_history_recovery(const history_response_pkt2& resp);
    dmresult_t download_hisotry(download_history_request_pkt2& req, bool restart);
    dmresult_t recv_download_history_request(const download_history_request_pkt2& req,
                                             download_history_response_pkt2& resp);
    dmresult_t recv_download_history_recovery(const download_history_response_pkt2& resp);
    dmresult_t recv_history_update_broadcast(const history_update_broadcast_pkt2& pkt);
    dmresult_t import_history(const qen::rs::recordset& records, uint16_t type);
    int get_minbase_history_count_preday(uint16_t type) const;
    dmresult_t get_history_count(uint16_t type, int& count);
    dmresult_t get_history_by_pos(qen::rs::recordset& out, uint16_t type, int pos, int count, const DividenMode& mode);
    dmresult_t get_history_by_date(qen::rs::recordset& out, uint16_t type, const qen::xdate& begin,
                                   const qen::xdate& end, const DividenMode& mode);
    int get_history_pos_by_date(uint16_t type, const qen::xdate& date);
    dmresult_t import_long_ago_history(const qen::rs::recordset& records, uint16_t type);
    dmresult_t get_long_ago_history_count(uint16_t type, int& count);
    dmresult_t get_long_ago_history_by_pos(qen::rs::recordset& out, uint16_t type, int pos, int count,
                                           const DividenMode& mode);
    dmresult_t get_long_ago_history_by_date(qen::rs::recordset& out, uint16_t type, const qen::xdate& begin,
                                            const qen::xdate& end, const DividenMode& mode);
    int get_long_ago_history_pos_by_date(uint16_t type, const qen::xdate& date);
    dmresult_t get_history_recovery_range(uint16_t type, date_range_t& range);
    bool history_is_recovered(uint16_t type);
    bool history_is_finished(uint16_t type);
    dmresult_t save_daybase_history_file();
    dmresult_t save_minbase_history_file();
    dmresult_t save_5sbase_history_file();
    dmresult_t check_and_repair_history_file(uint16_t type);
    dmresult_t request_shr_stru(shr_stru_request_pkt2& req);
    dmresult_t recv_shr_stru_request(const shr_stru_request_pkt2& req, shr_stru_response_pkt2& resp);
    dmresult_t recv_shr_stru_recovery(const shr_stru_response_pkt2& resp);
    dmresult_t get_shr_stru(qen::rs::recordset& out);
    dmresult_t request_F10file(F10_request_pkt2& req);
    dmresult_t recv_F10file_request(const F10_request_pkt2& req, F10_response_pkt2& resp);
    dmresult_t recv_F10file_recovery(const F10_response_pkt2& resp);
    dmresult_t get_F10_content(uint8_t page, qen::binbuffer& content);
    dmresult_t request_F10_qua_fin();
    dmresult_t recv_F10_qua_fin_request(const F10_qua_fin_request_pkt2& req, F10_qua_fin_response_pkt2& resp);
    dmresult_t set_qua_fin(const qen::rs::recordset& records, uint32_t first, uint32_t count);
    dmresult_t get_qua_fin_recordset(qen::rs::recordset& out);
    dmresult_t request_F10_shareholder(uint8_t kind);
    dmresult_t recv_F10_shareholder_request(const F10_shareholder_request_pkt2& req,
                                            F10_shareholder_response_pkt2& resp);
    dmresult_t recv_F10_shareholder_recovery(const F10_shareholder_response_pkt2& resp);
    dmresult_t clear_shareholder();
    dmresult_t set_shareholder(uint8_t kind, const shareholder_info_t& record);
    dmresult_t get_main_sharedholder(std::vector<shareholder_info_t>& out);
    dmresult_t get_cir_sharedholder(std::vector<shareholder_info_t>& out);

    // Day change and periodic checks.
    void clear();
    void check_rt_data();
    dmresult_t close_history();
    dmresult_t close_ta_history();

private:
    std::shared_ptr<q_section> find_section() const;

    q_market* m_market;
    std::string m_code;
    std::string m_name;
    std::string m_chi_spel;
    uint16_t m_secid;
    uint8_t m_status;
    uint16_t m_vol_unit;
    uint8_t m_price_digit;
    uint8_t m_auction;
    std::atomic<uint8_t> m_ta_his{0};

    // Guards the recent trade days, the store slots and the F10 pages.
    mutable qen::lock::spin_lock m_lock;
    std::vector<qen::xdate> m_lately_days;

    std::shared_ptr<q_memory> m_memory;
    std::shared_ptr<q_tmkfile> m_tmkfile;
    std::shared_ptr<q_tmkfile5s> m_tmkfile5s;
    std::shared_ptr<q_tick> m_tick;
    std::shared_ptr<q_minfile> m_minfile;
    std::shared_ptr<q_history> m_history;
    std::shared_ptr<q_aucfile> m_aucfile;
    std::shared_ptr<q_exdata> m_exdata;
    std::shared_ptr<q_tamemory> m_tamemory;
    std::shared_ptr<q_tahistory> m_tahistory;
    std::shared_ptr<c_cloud> m_cloud;
    std::shared_ptr<q_F10data> m_F10data;
    std::vector<std::shared_ptr<q_F10file>> m_F10files;
    // Guarded by the lock of all symbols' ex-rights records, not by m_lock.
    std::vector<XdrRecord> m_dividends;
};
