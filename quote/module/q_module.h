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
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"
#include "quote/module/q_types.h"

namespace qen::evt {
// Named but not defined, which is enough for references and smart pointers in declarations. A
// source file that uses the members must include the definition itself.
class evtbase;
}
class q_exdata;
class q_market;
class q_symbol;
class q_taskbase;
class q_taskque;
class q_tasignal;
class q_ranking;
struct DividenMode;
struct XdrRecord;
struct shareholder_info_t;
struct date_range_t;
namespace qen {
class binbuffer;
}
struct taselect_t;
struct dmvalue_t;
struct dmindexcount_t;
namespace qen {
// Has to agree with the real template, one type parameter, or the two declarations clash.
template <class T>
class block;
}
namespace qen::rs {
class recordset;
}

// The signal-list group of a market: 1 and 2 for the two domestic families, 3 overseas, 0 any other.
uint8_t q_market_group(uint8_t market);

// add_market hands each market and signal list a plain pointer to this object, so it has to
// outlive them. Code that keeps a shared_ptr to a market longer than the module keeps one that
// points back to a destroyed object.
class q_module {
public:
    // Defined in a source file, since the unique_ptr members hold types that are incomplete here
    // and cannot be destroyed without their definitions.
    q_module();
    // Virtual because the class is meant as a base. The body must stand where q_taskque and
    // serv_thread are complete, so it cannot be defaulted in this header.
    virtual ~q_module();
    // A copy would share markets that point back to the first object. With the copy operations
    // deleted there is no implicit move either.
    q_module(const q_module&) = delete;
    q_module& operator=(const q_module&) = delete;

    // Life.
    virtual bool start();
    // A derived class whose process_serv_thread uses its own members must stop the service thread
    // before those members are destroyed; in the base destructor the derived part is already gone.
    virtual void stop();
    // False here, so server work such as save_history stays off until a derived class returns
    // true.
    virtual bool SVR_MODE() const { return false; }
    // True both for a new market and for one already there, false when the market object cannot be
    // allocated. An override that adds work should call this version, which fills the market map
    // and the signal list of the group.
    virtual bool add_market(uint8_t market);
    // Called by add_market for as long as the holiday list is empty. If a load leaves the list
    // empty, the next add_market tries again.
    virtual bool load_holiday_file();
    // A filter asked by load_symbols for records that have a known section and a code not yet
    // taken. Returning false leaves the symbol out of the new table. load_symbols holds none of
    // its own locks during the call.
    virtual bool check_symbol(uint16_t secid, const symbol_info& symbol) { return true; }

    // Events and tasks. The base drops events.
    virtual bool push_event(const std::shared_ptr<qen::evt::evtbase>& event) { return false; }
    // Returns false and leaves the vector alone, as no event is kept here. A class that overrides
    // push_event to keep events needs both pop forms too.
    virtual bool pop_event(std::vector<std::shared_ptr<qen::evt::evtbase>>& events, int max_count) { return false; }
    // The two pop forms share a name: a derived class that overrides one hides the other from
    // callers of the derived type, unless it overrides both or adds a using declaration.
    virtual bool pop_event(std::shared_ptr<qen::evt::evtbase>& event) { return false; }
    // False for an empty task or one whose key is already queued.
    virtual bool push_task(const std::shared_ptr<q_taskbase>& task);

    // Tables, status and actions, forwarded to the market (104 when it is not added).
    virtual dmresult_t request_section_table(section_table_request_pkt2& req);
    // The middle step of three. The requester fills count and checksum from its own file, the
    // server compares them here and fills the response, and the requester applies that with the
    // recovery method.
    virtual dmresult_t recv_section_table_request(const section_table_request_pkt2& req, section_table_response_pkt2& resp);
    // Apply the section table before the symbol table, because load_symbols skips records whose
    // section is not known yet.
    virtual dmresult_t recv_section_table_recovery(const section_table_response_pkt2& resp);
    // Succeeds for an added market even without a readable local file. The packet then has count 0
    // and checksum 0, and the answer brings the whole table.
    virtual dmresult_t request_symbol_table(symbol_table_request_pkt2& req);
    // With 5000 records and equal non-zero checksums on both sides the response has flag 1 and no
    // table. With any difference it has flag 0 and the table. If the server cannot read its file,
    // flag 128 stays and the error is returned.
    virtual dmresult_t recv_symbol_table_request(const symbol_table_request_pkt2& req, symbol_table_response_pkt2& resp);
    // Whatever the result, the market pushes its event, raises a market action and queues the
    // clean-up of its files, so a failed exchange is visible to listeners as well.
    virtual dmresult_t recv_symbol_table_recovery(const symbol_table_response_pkt2& resp);
    virtual dmresult_t recv_market_status_recovery(const market_status_response_pkt2& resp);
    virtual dmresult_t recv_market_status_request(const market_status_request_pkt2& req, market_status_response_pkt2& resp);
    // A broadcast answers no request, so the recv_new_ methods take a packet and give back nothing
    // but a result code.
    virtual dmresult_t recv_new_market_status(const market_status_broadcast_pkt2& pkt);
    virtual dmresult_t recv_section_status_recovery(const section_status_response_pkt2& resp);
    virtual dmresult_t recv_section_status_request(const section_status_request_pkt2& req, section_status_response_pkt2& resp);
    virtual dmresult_t recv_new_section_status(const section_status_broadcast_pkt2& pkt);
    virtual dmresult_t recv_new_market_action(const market_action_broadcast_pkt2& pkt);

    // Real-time data (q_module_realtime.cpp): snapshot, ticks, one-minute line, auction, minute
    // and 5-second bars; each finds the symbol (104 when missing) and hands it the packet.
    dmresult_t recv_new_active_memory(const memory_broadcast_pkt2& pkt);
    // The request is read only and the response is filled in place, so the caller keeps ownership
    // of both packets.
    dmresult_t recv_active_memory_request(const act_memory_request_pkt2& req, act_memory_response_pkt2& resp);
    dmresult_t recv_active_memory_recovery(const act_memory_response_pkt2& resp);
    dmresult_t set_memory_state(const symbol_info& symbol, int32_t state);
    int32_t get_memory_state(const symbol_info& symbol) const;
    dmresult_t request_tick(tick_request_pkt2& req, bool restart);
    dmresult_t recv_tick_request(const tick_request_pkt2& req, tick_response_pkt2& resp);
    // The response is not const, unlike the one of the snapshot recovery above. The call may
    // change it, so a caller that needs its contents afterwards must keep a copy.
    dmresult_t recv_tick_recovery(tick_response_pkt2& resp);
    // Counts come back by reference because the return value is the result code. Check that code
    // before using the number.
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
    // Not virtual, although the matching request is: a derived class can change how the request is
    // made, but a call through q_module applies the answer with this version.
    dmresult_t recv_get_block_ranking_top_recovery(const get_block_ranking_top_response_pkt2& resp);
    // Returns 0 and leaves the packet as it was. A class that sends such requests must override it
    // to fill the packet.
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
    // The output comes first in the ta_history reads but after the symbol in the ta_memory and
    // ta_tmk reads, so look at the order when copying a call from one family to another.
    dmresult_t get_ta_history_count(int32_t& count, const symbol_info& symbol, uint16_t ta_type);
    dmresult_t get_ta_history_by_pos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t ta_type,
                                     int32_t pos, int32_t count);
    dmresult_t get_ta_history_by_date(qen::rs::recordset& out, const symbol_info& symbol, uint16_t ta_type,
                                      const qen::xdate& from, const qen::xdate& to);
    // Takes a group as q_market_group returns it, not a market number: for market 5 pass 2, and
    // for market 3 pass 1.
    dmresult_t get_ta_signal_count(uint8_t group, int32_t& count) const;
    dmresult_t get_ta_signal_recordset(uint8_t group, qen::rs::recordset& out, int32_t pos, int32_t count) const;
    // 100 without conditions; otherwise the symbols (status mask 1) whose snapshot meets them.
    dmresult_t select_ta_memory(const taselect_t* conditions, int count, uint8_t mode,
                                std::vector<symbol_info>& out) const;
    // Gives one value through out, where the two history reads below fill a block of them.
    dmresult_t get_latest_value(const symbol_info& symbol, const std::string& name, uint16_t type, dmvalue_t& out);
    dmresult_t get_value_history(const symbol_info& symbol, const std::string& name, uint16_t type,
                                 qen::block<dmvalue_t>& out, uint32_t count);
    // The date is a plain uint32_t here, not the qen::xdate that the ta_history reads take, so the
    // two cannot be passed on unchanged.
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
    // Two separate results come back by reference, so they mean something only when the result
    // code reports success.
    dmresult_t get_symbol_block_ranking(const symbol_info& symbol, const std::string& category, uint16_t item,
                                        const qen::xdate& date, uint32_t& value29, uint32_t& value30);

    // Static snapshots, recent trade days and whole files of a market (q_module_files.cpp);
    // market 0 names the module's own files, of which Profile.bin (kind 263) is known.
    virtual dmresult_t request_static_memory(sta_memory_request_pkt2& req);
    virtual dmresult_t recv_static_memory_request(const sta_memory_request_pkt2& req, sta_memory_response_pkt2& resp);
    virtual dmresult_t recv_sta_memory_recovery(const sta_memory_response_pkt2& resp);
    virtual dmresult_t request_lately_days(lately_days_request_pkt2& req);
    virtual dmresult_t recv_lately_days_request(const lately_days_request_pkt2& req, lately_days_response_pkt2& resp);
    virtual dmresult_t recv_lately_days_recovery(const lately_days_response_pkt2& resp);
    virtual dmresult_t request_download_file(download_file_request_pkt1& req);
    // The caller copies the request's kind, market and name into the response first.
    virtual dmresult_t recv_download_file_request(const download_file_request_pkt1& req,
                                                  download_file_response_pkt1& resp);
    virtual dmresult_t recv_download_file_recovery(const download_file_response_pkt1& resp);

    // History, share structure, company information and snapshot items
    // (q_module_history_requests.cpp): each finds the symbol (104 when missing) and forwards.
    virtual dmresult_t request_hisotry(history_request_pkt2& req, bool restart);
    // Unlike recv_download_history_request, the request is not const and may be changed by the
    // call. Copy it first if the original is needed later.
    virtual dmresult_t recv_history_request(history_request_pkt2& req, history_response_pkt2& resp);
    virtual dmresult_t recv_history_recovery(const history_response_pkt2& resp);
    virtual dmresult_t download_hisotry(download_history_request_pkt2& req, bool restart);
    virtual dmresult_t recv_download_history_request(const download_history_request_pkt2& req,
                                                     download_history_response_pkt2& resp);
    virtual dmresult_t recv_download_history_recovery(const download_history_response_pkt2& resp);
    virtual dmresult_t recv_history_update_broadcast(const history_update_broadcast_pkt2& pkt);
    // Not virtual, like the other share-structure and company information methods below. A method
    // of the same name in a derived class hides it, but calls through q_module still come here.
    dmresult_t request_shr_stru(shr_stru_request_pkt2& req);
    dmresult_t recv_shr_stru_request(const shr_stru_request_pkt2& req, shr_stru_response_pkt2& resp);
    dmresult_t recv_shr_stru_recovery(const shr_stru_response_pkt2& resp);
    dmresult_t request_F10file(F10_request_pkt2& req);
    dmresult_t recv_F10file_request(const F10_request_pkt2& req, F10_response_pkt2& resp);
    dmresult_t recv_F10file_recovery(const F10_response_pkt2& resp);
    dmresult_t request_F10_qua_fin(F10_qua_fin_request_pkt2& req);
    dmresult_t recv_F10_qua_fin_request(const F10_qua_fin_request_pkt2& req, F10_qua_fin_response_pkt2& resp);
    dmresult_t recv_F10_qua_fin_recovery(const F10_qua_fin_response_pkt2& resp);
    dmresult_t request_F10_shareholder(F10_shareholder_request_pkt2& req);
    dmresult_t recv_F10_shareholder_request(const F10_shareholder_request_pkt2& req,
                                            F10_shareholder_response_pkt2& resp);
    dmresult_t recv_F10_shareholder_recovery(const F10_shareholder_response_pkt2& resp);
    // Snapshot items of many symbols: unknown symbols are skipped.
    virtual dmresult_t recv_active_item_memory_request(const act_item_memory_request_pkt2& req,
                                                       act_item_memory_response_pkt2& resp);
    virtual dmresult_t recv_active_item_memory_recovery(const act_item_memory_response_pkt2& resp);

    // Reads of markets, sections and symbols (q_module_reads.cpp); the missing values are
    // those callers rely on: 104, empty texts, market 0 and empty code, price digits 2.
    dmresult_t get_market_settlement_date(qen::xdate& date, uint8_t market) const;
    dmresult_t get_market_trade_time(qen::xtime& time, uint8_t market) const;
    dmresult_t get_market_status(uint8_t& status, uint8_t market) const;
    // The type of the first argument picks the overload: a byte for the plain status,
    // market_status_t for the full record.
    dmresult_t get_market_status(market_status_t& status, uint8_t market) const;
    dmresult_t get_market_time(market_time_t& times, uint8_t market) const;
    dmresult_t get_market_auction_time(auction_time_t& times, uint8_t market) const;
    bool is_auction_time(const qen::xtime& time, uint8_t market) const;
    // Has no result code, so an empty list does not tell a market without matching symbols from
    // one that was not added. Ask market_exist when the difference matters.
    void get_market_symbol_vector(std::vector<symbol_info>& out, uint8_t market, uint8_t status_mask) const;
    // Gives the plain symbol_info, while the protected method of the same name gives the q_symbol
    // object. Test the code for emptiness, since no result code reports a miss.
    symbol_info get_market_main_index(uint8_t market) const;
    void get_market_main_symbol_vector(std::vector<symbol_info>& out, uint8_t market) const;
    void get_market_futures_index_vector(std::vector<symbol_info>& out, uint8_t market) const;
    void get_market_continuous_symbol_vector(std::vector<symbol_info>& out, uint8_t market) const;
    void get_section_vector(std::vector<section_t>& out) const;
    void get_market_section_vector(uint8_t market, std::vector<section_t>& out) const;
    // Sections are asked for by id alone, without a market, so an id must mean the same section
    // whichever markets are added.
    dmresult_t get_section_time(uint16_t secid, section_time_t& periods) const;
    void get_section_symbol_info_vector(std::vector<symbol_info>& out, uint16_t secid, uint8_t status_mask) const;
    std::string get_section_name(uint16_t secid) const;
    std::string get_section_abbreviation(uint16_t secid) const;
    symbol_info get_section_main_symbol(uint16_t secid) const;
    dmresult_t get_symbol_trade_date(qen::xdate& date, const symbol_info& symbol) const;
    dmresult_t get_symbol_settlement_date(qen::xdate& date, const symbol_info& symbol) const;
    dmresult_t get_symbol_trade_time(qen::xtime& time, const symbol_info& symbol) const;
    dmresult_t get_symbol_open_time(qen::xtime& time, const symbol_info& symbol) const;
    dmresult_t get_symbol_market_status(uint8_t& status, const symbol_info& symbol) const;
    dmresult_t get_symbol_market_status(market_status_t& status, const symbol_info& symbol) const;
    dmresult_t get_symbol_min_trade_date(qen::xdate& date, const symbol_info& symbol) const;
    dmresult_t get_symbol_tick_trade_date(qen::xdate& date, const symbol_info& symbol) const;
    dmresult_t get_symbol_tmk_trade_date(qen::xdate& date, const symbol_info& symbol) const;
    // load_symbols takes no record with an empty name, so an empty text points to a symbol that is
    // not loaded.
    std::string get_symbol_name(const symbol_info& symbol) const;
    // Set while the symbol table is loaded, and only if that table has item 22. An empty text is
    // therefore possible for a known symbol.
    std::string get_symbol_chi_spel(const symbol_info& symbol) const;
    // load_symbols refuses section id 0, so a symbol it built has another number here.
    uint16_t get_symbol_secid(const symbol_info& symbol) const;
    // Starts from item 13 of the symbol table, with 1 for a value that is missing or cannot be
    // read.
    uint8_t get_symbol_status(const symbol_info& symbol) const;
    std::string get_symbol_section_name(const symbol_info& symbol) const;
    // The 2 for a missing symbol is also what load_sections uses for digits it cannot read. A
    // known symbol uses its own item 6 first and then the digits of its section.
    uint8_t get_symbol_price_digit(const symbol_info& symbol) const;
    // Comes from the section, not from the symbol table. load_sections turns 0 into 100, so a
    // symbol built from those sections does not start with unit 0.
    uint16_t get_symbol_vol_unit(const symbol_info& symbol) const;
    // The symbol takes this from item 12 of its section, so symbols of one section start with the
    // same answer.
    bool symbol_support_auction(const symbol_info& symbol) const;
    bool symbol_is_index(const symbol_info& symbol) const;
    void get_symbol_lately_days(const symbol_info& symbol, int count, std::vector<qen::xdate>& out) const;
    int get_total_min_count(const symbol_info& symbol) const;
    int get_min_pos_by_trade_time(const symbol_info& symbol, const qen::xtime& time) const;
    qen::xtime get_min_trade_time_by_pos(const symbol_info& symbol, int pos) const;
    bool get_min_trade_time_list(const symbol_info& symbol, std::vector<qen::xtime>& times) const;
    bool is_in_open_time(const symbol_info& symbol, const qen::xtime& time) const;
    qen::xtime get_tmk_time_by_pos(const symbol_info& symbol, int pos) const;
    int get_tmk_pos_by_time(const symbol_info& symbol, const qen::xtime& time) const;

    // Snapshot reads (q_module_memory_reads.cpp): the caller's record set decides the fields.
    dmresult_t get_memory_recordset(qen::rs::recordset& out, const symbol_info& symbol);
    dmresult_t get_memory_recordset(qen::rs::recordset& out, const std::vector<symbol_info>& symbols);
    // The item list names the wanted fields here, in place of the fields of the caller's record
    // set.
    dmresult_t get_memory_recordset_by_itemno(qen::rs::recordset& out, const symbol_info& symbol,
                                              const std::vector<uint16_t>& items);
    dmresult_t get_memory_recordset_by_itemno(qen::rs::recordset& out, const std::vector<symbol_info>& symbols,
                                              const std::vector<uint16_t>& items);
    bool need_request_memory_itemno(const symbol_info& symbol, uint16_t item) const;
    bool active_memory_maybe_timeout(const symbol_info& symbol) const;
    // A new empty record set of those item numbers (in that order) with room for `capacity`.
    static qen::rs::recordset create_recordset(const std::vector<uint16_t>& items, uint32_t capacity);
    // Static, so it can be asked before a module exists. Type and size are of use only when it
    // returns true.
    static bool get_itemno_type_info(uint16_t item, uint8_t& type, uint8_t& size);

    // Reads of history, share structure, ex-rights and company information
    // (q_module_history_reads.cpp).
    dmresult_t import_history(const symbol_info& symbol, const qen::rs::recordset& records, uint16_t type);
    int get_minbase_history_count_preday(const symbol_info& symbol, uint16_t type) const;
    // Not const, unlike the reads of markets and symbols above, so it cannot be called through a
    // const q_module and may change what the module holds.
    dmresult_t get_history_count(int& count, const symbol_info& symbol, uint16_t type);
    dmresult_t get_history_by_pos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type, int pos,
                                  int count, const DividenMode& mode);
    dmresult_t get_history_by_date(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                   const qen::xdate& from, const qen::xdate& to, const DividenMode& mode);
    int get_history_pos_by_date(const symbol_info& symbol, uint16_t type, const qen::xdate& date);
    dmresult_t import_long_ago_history(const symbol_info& symbol, const qen::rs::recordset& records, uint16_t type);
    dmresult_t get_long_ago_history_count(int& count, const symbol_info& symbol, uint16_t type);
    dmresult_t get_long_ago_history_by_pos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                           int pos, int count, const DividenMode& mode);
    dmresult_t get_long_ago_history_by_date(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                            const qen::xdate& from, const qen::xdate& to, const DividenMode& mode);
    int get_long_ago_history_pos_by_date(const symbol_info& symbol, uint16_t type, const qen::xdate& date);
    dmresult_t get_history_recovery_range(const symbol_info& symbol, uint16_t type, date_range_t& range);
    bool history_is_recovered(const symbol_info& symbol, uint16_t type);
    bool history_is_finished(const symbol_info& symbol, uint16_t type);
    bool is_same_time_group(const symbol_info& symbol, uint16_t type, const qen::xdatetime& a,
                            const qen::xdatetime& b) const;
    qen::xtime get_history_first_time(const symbol_info& symbol, uint16_t type, const qen::xtime& time) const;
    dmresult_t save_daybase_history_file(const symbol_info& symbol);
    dmresult_t save_minbase_history_file(const symbol_info& symbol);
    dmresult_t save_5sbase_history_file(const symbol_info& symbol);
    void check_and_repair_history_file(const symbol_info& symbol, uint16_t type);
    dmresult_t get_symbol_shr_stru_data(const symbol_info& symbol, qen::rs::recordset& out);
    void get_symbol_dividen_info(const symbol_info& symbol, std::vector<XdrRecord>& out) const;
    void get_symbol_dividen_info(const symbol_info& symbol, std::vector<XdrRecord>& out, const qen::xdate& from,
                                 const qen::xdate& to) const;
    // Finds a single record for one date and reports a miss by false, whereas the two vector forms
    // return nothing and leave an empty result to speak for itself.
    bool get_symbol_dividen_info(const symbol_info& symbol, XdrRecord& out, const qen::xdate& date) const;
    dmresult_t get_F10_content(const symbol_info& symbol, uint8_t page, qen::binbuffer& out);
    dmresult_t get_qua_fin_recordset(const symbol_info& symbol, qen::rs::recordset& out);
    void clear_shareholder(const symbol_info& symbol);
    dmresult_t add_main_sharedholder(const symbol_info& symbol, const shareholder_info_t& record);
    dmresult_t add_cir_sharedholder(const symbol_info& symbol, const shareholder_info_t& record);
    dmresult_t get_main_sharedholder(const symbol_info& symbol, std::vector<shareholder_info_t>& out);
    dmresult_t get_cir_sharedholder(const symbol_info& symbol, std::vector<shareholder_info_t>& out);
    // Server mode only: every market saves its history now.
    void save_history();
    // History type and ex-rights helpers without a symbol, as the history series give them.
    static bool get_real_history_type(uint16_t type, uint16_t& base_type, int& multiplier);
    // Minutes per bar of a minute type (1, 5, 15, 30, 60, 120 for 1 to 6, N for 1000 + N); -1 otherwise.
    static int get_minbase_of_history_type(uint16_t type);
    // Static like its neighbours: it reads no market, path or flag, and its result depends on no
    // module instance.
    static qen::xdate get_first_date_by_type(uint16_t type, const qen::xdate& date);
    static qen::xdate get_last_date_by_type(uint16_t type, const qen::xdate& date);
    static bool is_same_date_group(uint16_t type, const qen::xdate& a, const qen::xdate& b);
    // Takes one price and returns the adjusted one, leaving its arguments alone. The record set
    // form of the same name works on whole bars.
    static float div_backward(const qen::xdate& date, float price, const std::vector<XdrRecord>& events);
    static float div_forward(const qen::xdate& date, float price, const std::vector<XdrRecord>& events);
    static float undiv_backward(const qen::xdate& date, float price, const std::vector<XdrRecord>& events);
    static float undiv_forward(const qen::xdate& date, float price, const std::vector<XdrRecord>& events);
    // Changes the bars in place and returns nothing, so a caller that still needs the prices as
    // they were must copy the record set first.
    static void div_backward(qen::rs::recordset& bars, const std::vector<XdrRecord>& events);
    static void div_forward(qen::rs::recordset& bars, const std::vector<XdrRecord>& events);
    static void undiv_from_multi_day(qen::rs::recordset& bars, const std::vector<XdrRecord>& events);
    // The extra position limits the work to a place in the record set, where the form above has
    // only the bars and the events.
    static void undiv_from_multi_day(qen::rs::recordset& bars, int pos, const std::vector<XdrRecord>& events);

    // Paths: the data root and the folders below it.
    void set_main_path(const std::string& path);
    // A copy made under the lock. Two calls may give different roots if set_main_path runs between
    // them, so keep one result when several paths must belong together.
    std::string get_main_path() const;
    // Folder paths have no slash at the end: with the root /data this gives /data/Sys, and the
    // caller adds the separator before a file name. The other folder methods of the module follow
    // the same rule.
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
    // The second argument selects the folder of one history type; without it the call gives the
    // market's history folder itself.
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
    // An empty text for a market that was not added, as with the folder methods.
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
    // Copies the entry into the caller's variable, so it stays valid when the dictionary changes
    // later.
    bool get_profile(uint64_t key, profile_t& profile) const;

    // Display texts of the analysis snapshot items and the signal codes (code page 936).
    static std::string get_ta_memory_name(uint16_t item);
    // Needs the item as well as the value, because what a number stands for depends on the item.
    // The bytes returned must be converted before they are used as UTF-8.
    static std::string get_ta_memory_string(uint16_t item, int32_t value);
    static std::string get_ta_signal_name(uint16_t type);
    static std::string get_ta_signal_string(uint16_t code);

    // Work of the service tasks.
    void check_rt_data(const symbol_info& symbol);
    // Queued by the market after each symbol table recovery through q_task_cleanup_market_files,
    // which keeps the file work away from the thread that receives the packet.
    void cleanup_market_files(uint8_t market);

protected:
    // Runs on the service thread, so an override shares the module's data with the callers'
    // threads and must use the locks. It should call this version if the base's checks and queued
    // tasks are still wanted.
    virtual void process_serv_thread();
    // The form without a symbol belongs to the service thread, and m_last_rt_check spaces its
    // runs. The public form does the work for one symbol.
    void check_rt_data();
    // Has its own stamp, m_last_save_check, so its timing does not depend on that of the real-time
    // check.
    void check_save_history();
    // add_market calls it each time, even for a market already present, so it must bear being run
    // again while other threads read profiles.
    bool load_profile();

    // Protected on purpose of use: derived classes and the module's own methods work with the
    // object, whereas the public reads give out values. Holding the shared_ptr keeps the market
    // alive without the lock.
    bool get_market(uint8_t market, std::shared_ptr<q_market>& out) const;
    // Finds the market first and then the code within it, so the same code in two markets names
    // two different symbols.
    bool get_symbol(const symbol_info& symbol, std::shared_ptr<q_symbol>& out) const;
    // The share-structure store of the symbol, made on first use.
    bool get_exdata(const symbol_info& symbol, std::shared_ptr<q_exdata>& out) const;
    // False both when the market is not added and when the market itself reports no main index.
    bool get_market_main_index(uint8_t market, std::shared_ptr<q_symbol>& out) const;
    bool support_index_count(const symbol_info& symbol) const;
    // Takes a group number. add_market makes the list with the first market of a group, so before
    // that there is nothing to find.
    bool get_tasignal(uint8_t group, std::shared_ptr<q_tasignal>& out) const;
    // Made on first use, once even when two threads ask at the same time.
    bool get_ranking(std::shared_ptr<q_ranking>& out);

private:
    // Only declared here, which keeps the threading details out of the header but requires
    // constructor and destructor to be defined where the class is complete.
    class serv_thread;
    // Runs `check` when more than 120 seconds passed since `last`; the first call only stamps.
    template <class F>
    void run_when_due(std::atomic<int64_t>& last, F check);
    std::string sub_path(const char* folder) const;
    // The body stands in q_module.cpp, so other source files cannot use it. To share it, move the
    // body to a header, as is done with the helpers of q_module_forward.h.
    template <class F>
    std::string market_path(uint8_t market, F path) const;
    template <class F>
    dmresult_t forward_to_market(uint8_t market, F call);
    // Finds the symbol (104 when missing) and calls `call(q_symbol&)` (q_module_forward.h).
    template <class F>
    dmresult_t forward_to_symbol(const symbol_info& symbol, F call) const;
    // `read(q_symbol&)` of the symbol, or `missing` without one (q_module_forward.h).
    template <class T, class F>
    T symbol_value(const symbol_info& symbol, T missing, F read) const;
    // `read(q_market&)` of the market, or `missing` without one (q_module_forward.h).
    template <class T, class F>
    T market_value(uint8_t market, T missing, F read) const;
    // One blank row of `rows` per known symbol, in order, each listed in `known` and filled
    // by `fill(q_symbol&, row)`; unknown symbols are skipped (q_module_forward.h).
    template <class F>
    void rows_of_known_symbols(const std::vector<symbol_info>& symbols, qen::rs::recordset& rows,
                               std::vector<symbol_info>& known, F fill) const;

    // Guards m_main_path and is held just long enough to copy or replace the text. It is mutable
    // because the const path methods take it.
    mutable qen::lock::spin_lock m_path_lock;
    // Store it without a slash at the end, since sub_path puts one between root and folder.
    std::string m_main_path;

    // Atomic, so one thread may change the flag while others read it without a lock. The four
    // flags are independent: when two are changed in a row, a reader may see the first change
    // without the second.
    std::atomic<uint8_t> m_proc_tick{1};
    std::atomic<uint8_t> m_proc_min{1};
    std::atomic<uint8_t> m_proc_history{1};
    std::atomic<uint8_t> m_proc_ta_memory{1};

    // push_task uses the queue without testing the pointer, so it must exist from construction
    // until the last task has been pushed.
    std::unique_ptr<q_taskque> m_tasks;

    // Guards both maps below. Hold it for the lookup or insertion only and call into a market
    // after releasing it, as other threads spin while it is held.
    mutable qen::lock::spin_lock m_markets_lock;
    // Ordered by market number, which gives get_all_markets its ascending result. The shared_ptr
    // lets a caller go on using a market after the lock is released.
    std::map<uint8_t, std::shared_ptr<q_market>> m_markets;
    // Keyed by group, not by market: after markets 1, 2 and 5 are added it has the two entries 1
    // and 2.
    std::map<uint8_t, std::shared_ptr<q_tasignal>> m_signals;

    // Must cover both the test for an existing store and its creation, or two threads could each
    // make one.
    mutable qen::lock::spin_lock m_ranking_lock;
    // Empty until get_ranking is first called, so other code should go through that method and not
    // read the pointer directly.
    std::shared_ptr<q_ranking> m_ranking;

    // add_market takes it to look at the list and releases it before loading the file. Keep to
    // that order when adding calls.
    mutable qen::lock::spin_lock m_holiday_lock;
    // Being empty is the sign that add_market should load the file. A new market is given a copy
    // of the list, so a later change here does not reach it by itself.
    std::vector<holiday_t> m_holidays;

    // Separate read and write sides let several get_profile calls run at once. Mutable, because
    // that method is const.
    mutable qen::lock::rwlock m_profile_lock;
    std::map<uint64_t, profile_t> m_profiles;

    // Declared after the queue, the markets and the locks that the service work uses. Members are
    // destroyed in reverse order, so the thread object goes before them; keep it below when adding
    // members.
    std::unique_ptr<serv_thread> m_serv_thread;
    // 0 until the first run_when_due, which only stamps. With a stamp at second 1000 the check is
    // not yet due at 1120 but is at 1121.
    std::atomic<int64_t> m_last_rt_check{0};
    std::atomic<int64_t> m_last_save_check{0};
};
