// Every handler and read of the module with its market or symbol missing: each gives the
// value callers rely on and touches nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/block.h"
#include "platform/codec/pkt/packets.h"
#include "quote/series/c_exdatabase.h"
#include "quote/series/q_F10data.h"
#include "quote/series/q_dividen.h"
#include "quote/series/q_tamemory.h"
#include "quote_test_support.h"

namespace {

// One row of the tables below: a labelled call and the value it must give when its target is
// absent. The rows are plain aggregates, so a new case is a brace list of label, lambda and value
// in this order. No other code is needed, since the loop in each test runs over its whole table.
struct missing_case {
    // Used in the failure message and nowhere else. Where overloads share a method name, a suffix
    // keeps them apart, as in "get_symbol_dividen_info, all" and "get_symbol_dividen_info, a
    // range"; without it the output would not tell which overload gave the wrong value.
    const char* name;
    // std::function converts what a lambda returns to int64_t: a status, a position, or a bool,
    // where false becomes 0. A plain function pointer of this signature would refuse a lambda
    // whose deduced return type is bool or int. Rows that read text, times or vectors reduce the
    // result to a number themselves, with text_size, get_time() or size(). What a call leaves in
    // its output arguments is not looked at, apart from the vectors whose size is returned.
    std::function<int64_t(q_module&, const symbol_info&)> call;
    // The value is not uniform, so a new row must take it from the contract of its own method.
    // Calls that report a status expect 104. Names expect length 0, yes-or-no questions expect 0,
    // and get_symbol_price_digit falls back to 2. Position lookups differ among themselves:
    // get_history_pos_by_date gives -1, get_min_pos_by_trade_time gives 0 and get_tmk_pos_by_time
    // gives 104. Changing one of these in the module changes what its callers see for an absent
    // symbol.
    int64_t expected;
};

// Builds a packet addressed to one symbol. The packet type appears only in the return type and
// cannot be deduced, so each row names it, as in for_symbol<tick_request_pkt2>(s). Rows that must
// set a further field, such as p.type = 2, or that hand the handler a named object, store the
// result in a local first; the others pass the temporary straight on.
template <class Packet>
Packet for_symbol(const symbol_info& s)
{
    // Fields other than sym keep the values the packet type starts with. A handler that begins to
    // validate another field before it looks up its target could therefore answer with a different
    // code here, and the row would then have to fill that field, as the analysis rows do with
    // type.
    Packet p;
    // The packet type needs a sym member that accepts a symbol_info. Packets that are addressed by
    // a market or group number take another route: the second test fills those by hand, as with
    // p.market = 9 for sta_memory_request_pkt2 and p.group = 9 for ta_signal_request_pkt2.
    p.sym = s;
    return p;
}

// Turns a text result into a number that fits the expected column. An absent name must be the
// empty string, so its rows expect 0; a placeholder such as "?" would give 1 and fail. The cast
// makes the unsigned size signed, to match the type of the column.
int64_t text_size(const std::string& s) { return static_cast<int64_t>(s.size()); }
// Folds both parts of a symbol into one number, so that 0 means market 0 together with an empty
// code. {1, "000001"} gives 1 * 1000 + 6 = 1006, and {1, ""} gives 1000. The second value matters:
// a loaded market answers an unknown section with its own number and an empty code, which a check
// of the code length alone could not tell from the answer for a missing market.
int64_t code_size(const symbol_info& s) { return s.market * 1000 + static_cast<int64_t>(s.code.size()); }

// A value-initialised mode for the history reads that take one. It stands at namespace scope
// because the lambdas in the table capture nothing and could not name a local variable. It has to
// be declared ahead of the table for the same lambdas to see it.
const DividenMode no_adjust{};

// A symbol handler or read: `expected` for both a missing market and a missing symbol.
const missing_case symbol_cases[] = {
    {"recv_new_active_memory", [](q_module& m, const symbol_info& s) { return m.recv_new_active_memory(for_symbol<memory_broadcast_pkt2>(s)); }, 104},
    {"recv_active_memory_recovery", [](q_module& m, const symbol_info& s) { return m.recv_active_memory_recovery(for_symbol<act_memory_response_pkt2>(s)); }, 104},
    {"request_tick", [](q_module& m, const symbol_info& s) { auto p = for_symbol<tick_request_pkt2>(s); return m.request_tick(p, false); }, 104},
    {"recv_tick_recovery", [](q_module& m, const symbol_info& s) { auto p = for_symbol<tick_response_pkt2>(s); return m.recv_tick_recovery(p); }, 104},
    {"request_min", [](q_module& m, const symbol_info& s) { auto p = for_symbol<min_request_pkt2>(s); return m.request_min(p, false); }, 104},
    {"request_auc", [](q_module& m, const symbol_info& s) { auto p = for_symbol<auc_request_pkt2>(s); return m.request_auc(p, false); }, 104},
    {"request_tmk", [](q_module& m, const symbol_info& s) { auto p = for_symbol<tmk_request_pkt2>(s); return m.request_tmk(p, false); }, 104},
    {"request_tmk5s", [](q_module& m, const symbol_info& s) { auto p = for_symbol<tmk5s_request_pkt2>(s); return m.request_tmk5s(p, false); }, 104},
    {"request_hisotry", [](q_module& m, const symbol_info& s) { auto p = for_symbol<history_request_pkt2>(s); return m.request_hisotry(p, false); }, 104},
    {"recv_history_recovery", [](q_module& m, const symbol_info& s) { return m.recv_history_recovery(for_symbol<history_response_pkt2>(s)); }, 104},
    {"download_hisotry", [](q_module& m, const symbol_info& s) { auto p = for_symbol<download_history_request_pkt2>(s); return m.download_hisotry(p, false); }, 104},
    {"recv_history_update_broadcast", [](q_module& m, const symbol_info& s) { return m.recv_history_update_broadcast(for_symbol<history_update_broadcast_pkt2>(s)); }, 104},
    {"request_shr_stru", [](q_module& m, const symbol_info& s) { auto p = for_symbol<shr_stru_request_pkt2>(s); return m.request_shr_stru(p); }, 104},
    {"request_F10file", [](q_module& m, const symbol_info& s) { auto p = for_symbol<F10_request_pkt2>(s); return m.request_F10file(p); }, 104},
    {"request_F10_qua_fin", [](q_module& m, const symbol_info& s) { auto p = for_symbol<F10_qua_fin_request_pkt2>(s); return m.request_F10_qua_fin(p); }, 104},
    {"request_F10_shareholder", [](q_module& m, const symbol_info& s) { auto p = for_symbol<F10_shareholder_request_pkt2>(s); return m.request_F10_shareholder(p); }, 104},
    {"request_ta_memory", [](q_module& m, const symbol_info& s) { auto p = for_symbol<ta_memory_request_pkt2>(s); return m.request_ta_memory(p); }, 104},
    {"recv_ta_memory_recovery", [](q_module& m, const symbol_info& s) { return m.recv_ta_memory_recovery(for_symbol<ta_memory_response_pkt2>(s)); }, 104},
    {"recv_new_ta_memory", [](q_module& m, const symbol_info& s) { return m.recv_new_ta_memory(for_symbol<ta_memory_broadcast_pkt2>(s)); }, 104},
    {"request_ta_tmk", [](q_module& m, const symbol_info& s) { auto p = for_symbol<ta_tmk_request_pkt2>(s); p.type = 2; return m.request_ta_tmk(p, false); }, 104},
    {"request_ta_hisotry", [](q_module& m, const symbol_info& s) { auto p = for_symbol<ta_history_request_pkt2>(s); p.type = 2; return m.request_ta_hisotry(p, false); }, 104},
    {"download_ta_hisotry", [](q_module& m, const symbol_info& s) { auto p = for_symbol<ta_download_history_request_pkt2>(s); p.type = 2; return m.download_ta_hisotry(p, false); }, 104},
    {"request_value_history", [](q_module& m, const symbol_info& s) { auto p = for_symbol<get_cvalue_history_request_pkt3>(s); return m.request_value_history(p, false); }, 104},
    {"recv_new_indexcount_minbase_recovery", [](q_module& m, const symbol_info& s) { return m.recv_new_indexcount_minbase_recovery(for_symbol<get_new_cindexcount_minbase_response_pkt3>(s)); }, 104},
    // The answering and storing sides of the same exchanges.
    {"recv_active_memory_request", [](q_module& m, const symbol_info& s) { act_memory_response_pkt2 r; return m.recv_active_memory_request(for_symbol<act_memory_request_pkt2>(s), r); }, 104},
    {"set_memory_state", [](q_module& m, const symbol_info& s) { return m.set_memory_state(s, 1); }, 104},
    {"recv_tick_request", [](q_module& m, const symbol_info& s) { tick_response_pkt2 r; return m.recv_tick_request(for_symbol<tick_request_pkt2>(s), r); }, 104},
    {"recv_min_request", [](q_module& m, const symbol_info& s) { min_response_pkt2 r; return m.recv_min_request(for_symbol<min_request_pkt2>(s), r); }, 104},
    {"recv_min_recovery", [](q_module& m, const symbol_info& s) { auto p = for_symbol<min_response_pkt2>(s); return m.recv_min_recovery(p); }, 104},
    {"recv_auc_request", [](q_module& m, const symbol_info& s) { auc_response_pkt2 r; return m.recv_auc_request(for_symbol<auc_request_pkt2>(s), r); }, 104},
    {"recv_auc_recovery", [](q_module& m, const symbol_info& s) { auto p = for_symbol<auc_response_pkt2>(s); return m.recv_auc_recovery(p); }, 104},
    {"recv_tmk_request", [](q_module& m, const symbol_info& s) { tmk_response_pkt2 r; return m.recv_tmk_request(for_symbol<tmk_request_pkt2>(s), r); }, 104},
    {"recv_tmk_recovery", [](q_module& m, const symbol_info& s) { auto p = for_symbol<tmk_response_pkt2>(s); return m.recv_tmk_recovery(p); }, 104},
    {"recv_tmk5s_request", [](q_module& m, const symbol_info& s) { tmk5s_response_pkt2 r; return m.recv_tmk5s_request(for_symbol<tmk5s_request_pkt2>(s), r); }, 104},
    {"recv_tmk5s_recovery", [](q_module& m, const symbol_info& s) { auto p = for_symbol<tmk5s_response_pkt2>(s); return m.recv_tmk5s_recovery(p); }, 104},
    {"recv_history_request", [](q_module& m, const symbol_info& s) { auto p = for_symbol<history_request_pkt2>(s); history_response_pkt2 r; return m.recv_history_request(p, r); }, 104},
    {"recv_download_history_request", [](q_module& m, const symbol_info& s) { download_history_response_pkt2 r; return m.recv_download_history_request(for_symbol<download_history_request_pkt2>(s), r); }, 104},
    {"recv_download_history_recovery", [](q_module& m, const symbol_info& s) { return m.recv_download_history_recovery(for_symbol<download_history_response_pkt2>(s)); }, 104},
    {"recv_shr_stru_request", [](q_module& m, const symbol_info& s) { shr_stru_response_pkt2 r; return m.recv_shr_stru_request(for_symbol<shr_stru_request_pkt2>(s), r); }, 104},
    {"recv_shr_stru_recovery", [](q_module& m, const symbol_info& s) { return m.recv_shr_stru_recovery(for_symbol<shr_stru_response_pkt2>(s)); }, 104},
    {"recv_F10file_request", [](q_module& m, const symbol_info& s) { F10_response_pkt2 r; return m.recv_F10file_request(for_symbol<F10_request_pkt2>(s), r); }, 104},
    {"recv_F10file_recovery", [](q_module& m, const symbol_info& s) { return m.recv_F10file_recovery(for_symbol<F10_response_pkt2>(s)); }, 104},
    {"recv_F10_qua_fin_request", [](q_module& m, const symbol_info& s) { F10_qua_fin_response_pkt2 r; return m.recv_F10_qua_fin_request(for_symbol<F10_qua_fin_request_pkt2>(s), r); }, 104},
    {"recv_F10_qua_fin_recovery", [](q_module& m, const symbol_info& s) { return m.recv_F10_qua_fin_recovery(for_symbol<F10_qua_fin_response_pkt2>(s)); }, 104},
    {"recv_F10_shareholder_request", [](q_module& m, const symbol_info& s) { F10_shareholder_response_pkt2 r; return m.recv_F10_shareholder_request(for_symbol<F10_shareholder_request_pkt2>(s), r); }, 104},
    {"recv_F10_shareholder_recovery", [](q_module& m, const symbol_info& s) { return m.recv_F10_shareholder_recovery(for_symbol<F10_shareholder_response_pkt2>(s)); }, 104},
    {"recv_ta_memory_request", [](q_module& m, const symbol_info& s) { ta_memory_response_pkt2 r; return m.recv_ta_memory_request(for_symbol<ta_memory_request_pkt2>(s), r); }, 104},
    {"recv_ta_tmk_request", [](q_module& m, const symbol_info& s) { auto p = for_symbol<ta_tmk_request_pkt2>(s); p.type = 2; ta_tmk_response_pkt2 r; return m.recv_ta_tmk_request(p, r); }, 104},
    {"recv_ta_tmk_recovery", [](q_module& m, const symbol_info& s) { auto p = for_symbol<ta_tmk_response_pkt2>(s); p.type = 2; return m.recv_ta_tmk_recovery(p); }, 104},
    {"recv_ta_history_request", [](q_module& m, const symbol_info& s) { auto p = for_symbol<ta_history_request_pkt2>(s); p.type = 2; ta_history_response_pkt2 r; return m.recv_ta_history_request(p, r); }, 104},
    {"recv_ta_history_recovery", [](q_module& m, const symbol_info& s) { auto p = for_symbol<ta_history_response_pkt2>(s); p.type = 2; return m.recv_ta_history_recovery(p); }, 104},
    {"recv_download_ta_history_request", [](q_module& m, const symbol_info& s) { auto p = for_symbol<ta_download_history_request_pkt2>(s); p.type = 2; ta_download_history_response_pkt2 r; return m.recv_download_ta_history_request(p, r); }, 104},
    {"recv_download_ta_history_recovery", [](q_module& m, const symbol_info& s) { auto p = for_symbol<ta_download_history_response_pkt2>(s); p.type = 2; return m.recv_download_ta_history_recovery(p); }, 104},
    {"recv_value_history_recovery", [](q_module& m, const symbol_info& s) { return m.recv_value_history_recovery(for_symbol<get_cvalue_history_response_pkt3>(s)); }, 104},
    {"request_new_value_minbase", [](q_module& m, const symbol_info& s) { auto p = for_symbol<get_new_cvalue_minbase_request_pkt3>(s); return m.request_new_value_minbase(p); }, 104},
    {"recv_new_value_minbase_recovery", [](q_module& m, const symbol_info& s) { return m.recv_new_value_minbase_recovery(for_symbol<get_new_cvalue_minbase_response_pkt3>(s)); }, 104},
    {"request_indexcount_history", [](q_module& m, const symbol_info& s) { auto p = for_symbol<get_cindexcount_history_request_pkt3>(s); return m.request_indexcount_history(p); }, 104},
    {"recv_indexcount_history_recovery", [](q_module& m, const symbol_info& s) { return m.recv_indexcount_history_recovery(for_symbol<get_cindexcount_history_response_pkt3>(s)); }, 104},
    {"request_new_indexcount_minbase", [](q_module& m, const symbol_info& s) { auto p = for_symbol<get_new_cindexcount_minbase_request_pkt3>(s); return m.request_new_indexcount_minbase(p); }, 104},
    // Reads.
    {"get_symbol_trade_date", [](q_module& m, const symbol_info& s) { qen::xdate d; return m.get_symbol_trade_date(d, s); }, 104},
    {"get_symbol_min_trade_date", [](q_module& m, const symbol_info& s) { qen::xdate d; return m.get_symbol_min_trade_date(d, s); }, 104},
    {"get_symbol_market_status", [](q_module& m, const symbol_info& s) { market_status_t st; return m.get_symbol_market_status(st, s); }, 104},
    {"get_symbol_name", [](q_module& m, const symbol_info& s) { return text_size(m.get_symbol_name(s)); }, 0},
    {"get_symbol_section_name", [](q_module& m, const symbol_info& s) { return text_size(m.get_symbol_section_name(s)); }, 0},
    {"get_symbol_secid", [](q_module& m, const symbol_info& s) { return m.get_symbol_secid(s); }, 0},
    {"get_symbol_price_digit", [](q_module& m, const symbol_info& s) { return m.get_symbol_price_digit(s); }, 2},
    {"get_symbol_vol_unit", [](q_module& m, const symbol_info& s) { return m.get_symbol_vol_unit(s); }, 0},
    {"symbol_is_index", [](q_module& m, const symbol_info& s) { return m.symbol_is_index(s); }, 0},
    {"get_memory_recordset", [](q_module& m, const symbol_info& s) { auto rs = q_module::create_recordset({103}, 1); return m.get_memory_recordset(rs, s); }, 104},
    {"get_memory_recordset without fields", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_memory_recordset(rs, s); }, 114},
    {"need_request_memory_itemno", [](q_module& m, const symbol_info& s) { return m.need_request_memory_itemno(s, 103); }, 0},
    {"get_memory_state", [](q_module& m, const symbol_info& s) { return m.get_memory_state(s); }, 0},
    {"get_tick_count", [](q_module& m, const symbol_info& s) { int n = 0; return m.get_tick_count(s, n); }, 104},
    {"get_total_min_count", [](q_module& m, const symbol_info& s) { return m.get_total_min_count(s); }, 0},
    {"get_min_pos_by_trade_time", [](q_module& m, const symbol_info& s) { return m.get_min_pos_by_trade_time(s, qen::xtime(100000)); }, 0},
    {"get_min_trade_time_by_pos", [](q_module& m, const symbol_info& s) { return m.get_min_trade_time_by_pos(s, 3).get_time(); }, 0},
    {"get_tmk_time_by_pos", [](q_module& m, const symbol_info& s) { return m.get_tmk_time_by_pos(s, 3).get_time(); }, 0},
    {"get_tmk_pos_by_time", [](q_module& m, const symbol_info& s) { return m.get_tmk_pos_by_time(s, qen::xtime(100000)); }, 104},
    {"get_min_count", [](q_module& m, const symbol_info& s) { int n = 0; return m.get_min_count(s, n, qen::xdate(20240105)); }, 104},
    {"get_history_count", [](q_module& m, const symbol_info& s) { int n = 0; return m.get_history_count(n, s, 101); }, 104},
    {"get_history_by_pos", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_history_by_pos(rs, s, 101, 0, 5, no_adjust); }, 104},
    {"get_history_pos_by_date", [](q_module& m, const symbol_info& s) { return m.get_history_pos_by_date(s, 101, qen::xdate(20240105)); }, -1},
    {"get_long_ago_history_pos_by_date", [](q_module& m, const symbol_info& s) { return m.get_long_ago_history_pos_by_date(s, 101, qen::xdate(20240105)); }, -1},
    {"get_minbase_history_count_preday", [](q_module& m, const symbol_info& s) { return m.get_minbase_history_count_preday(s, 2); }, 104},
    {"history_is_recovered", [](q_module& m, const symbol_info& s) { return m.history_is_recovered(s, 101); }, 0},
    {"is_same_time_group", [](q_module& m, const symbol_info& s) { return m.is_same_time_group(s, 1, {20240105, 100000}, {20240105, 100000}); }, 0},
    {"get_history_first_time", [](q_module& m, const symbol_info& s) { return m.get_history_first_time(s, 2, qen::xtime(100300)).get_time(); }, 0},
    {"get_symbol_dividen_info", [](q_module& m, const symbol_info& s) { XdrRecord r{}; return m.get_symbol_dividen_info(s, r, qen::xdate(20240105)); }, 0},
    {"get_F10_content", [](q_module& m, const symbol_info& s) { qen::binbuffer b; return m.get_F10_content(s, 1, b); }, 104},
    {"get_main_sharedholder", [](q_module& m, const symbol_info& s) { std::vector<shareholder_info_t> v; return m.get_main_sharedholder(s, v); }, 104},
    {"get_ta_memory_recordset", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_ta_memory_recordset(s, rs); }, 104},
    {"get_ta_tmk_data_count", [](q_module& m, const symbol_info& s) { int32_t n = 0; return m.get_ta_tmk_data_count(s, 2, n); }, 104},
    {"get_ta_history_count", [](q_module& m, const symbol_info& s) { int32_t n = 0; return m.get_ta_history_count(n, s, 2); }, 104},
    {"get_latest_value", [](q_module& m, const symbol_info& s) { dmvalue_t v{}; return m.get_latest_value(s, "A", 1, v); }, 104},
    {"get_indexcount_history", [](q_module& m, const symbol_info& s) { qen::block<dmindexcount_t> b; return m.get_indexcount_history(s, "A", 1, b, 5); }, 104},
    {"get_symbol_settlement_date", [](q_module& m, const symbol_info& s) { qen::xdate d; return m.get_symbol_settlement_date(d, s); }, 104},
    {"get_symbol_trade_time", [](q_module& m, const symbol_info& s) { qen::xtime t; return m.get_symbol_trade_time(t, s); }, 104},
    {"get_symbol_open_time", [](q_module& m, const symbol_info& s) { qen::xtime t; return m.get_symbol_open_time(t, s); }, 104},
    {"get_symbol_market_status byte", [](q_module& m, const symbol_info& s) { uint8_t st = 0; return m.get_symbol_market_status(st, s); }, 104},
    {"get_symbol_tick_trade_date", [](q_module& m, const symbol_info& s) { qen::xdate d; return m.get_symbol_tick_trade_date(d, s); }, 104},
    {"get_symbol_tmk_trade_date", [](q_module& m, const symbol_info& s) { qen::xdate d; return m.get_symbol_tmk_trade_date(d, s); }, 104},
    {"get_symbol_chi_spel", [](q_module& m, const symbol_info& s) { return text_size(m.get_symbol_chi_spel(s)); }, 0},
    {"get_symbol_status", [](q_module& m, const symbol_info& s) { return m.get_symbol_status(s); }, 0},
    {"symbol_support_auction", [](q_module& m, const symbol_info& s) { return m.symbol_support_auction(s); }, 0},
    {"get_memory_recordset_by_itemno", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_memory_recordset_by_itemno(rs, s, {103}); }, 104},
    {"active_memory_maybe_timeout", [](q_module& m, const symbol_info& s) { return m.active_memory_maybe_timeout(s); }, 0},
    {"get_tick_by_pos", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_tick_by_pos(s, rs, 0, 5, true); }, 104},
    {"get_tick_by_time", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_tick_by_time(s, rs, qen::xtime(93000), qen::xtime(150000)); }, 104},
    {"get_tick_by_date", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_tick_by_date(s, rs, qen::xdate(20240105)); }, 104},
    {"get_min_trade_time_list", [](q_module& m, const symbol_info& s) { std::vector<qen::xtime> t; return m.get_min_trade_time_list(s, t); }, 0},
    {"is_in_open_time", [](q_module& m, const symbol_info& s) { return m.is_in_open_time(s, qen::xtime(100000)); }, 0},
    {"get_min_by_pos", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_min_by_pos(s, rs, qen::xdate(20240105), 0, 5, false); }, 104},
    {"get_min_by_time", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_min_by_time(s, rs, qen::xdate(20240105), qen::xtime(93000), qen::xtime(150000), false); }, 104},
    {"get_auc_count", [](q_module& m, const symbol_info& s) { int n = 0; return m.get_auc_count(s, n, qen::xdate(20240105)); }, 104},
    {"get_auc", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_auc(s, rs, qen::xdate(20240105)); }, 104},
    {"get_tmk_count", [](q_module& m, const symbol_info& s) { int n = 0; return m.get_tmk_count(s, n, 1); }, 104},
    {"get_tmk_by_pos", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_tmk_by_pos(s, rs, 1, 0, 5); }, 104},
    {"get_tmk5s_count", [](q_module& m, const symbol_info& s) { int n = 0; return m.get_tmk5s_count(s, n, 201); }, 104},
    {"get_tmk5s_by_pos", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_tmk5s_by_pos(s, rs, 201, 0, 5); }, 104},
    {"import_history", [](q_module& m, const symbol_info& s) { return m.import_history(s, q_module::create_recordset({102}, 1), 101); }, 104},
    {"get_history_by_date", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_history_by_date(rs, s, 101, qen::xdate(), qen::xdate(), no_adjust); }, 104},
    {"import_long_ago_history", [](q_module& m, const symbol_info& s) { return m.import_long_ago_history(s, q_module::create_recordset({102}, 1), 101); }, 104},
    {"get_long_ago_history_count", [](q_module& m, const symbol_info& s) { int n = 0; return m.get_long_ago_history_count(n, s, 101); }, 104},
    {"get_long_ago_history_by_pos", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_long_ago_history_by_pos(rs, s, 101, 0, 5, no_adjust); }, 104},
    {"get_long_ago_history_by_date", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_long_ago_history_by_date(rs, s, 101, qen::xdate(), qen::xdate(), no_adjust); }, 104},
    {"get_history_recovery_range", [](q_module& m, const symbol_info& s) { date_range_t r; return m.get_history_recovery_range(s, 101, r); }, 104},
    {"history_is_finished", [](q_module& m, const symbol_info& s) { return m.history_is_finished(s, 101); }, 0},
    {"save_daybase_history_file", [](q_module& m, const symbol_info& s) { return m.save_daybase_history_file(s); }, 104},
    {"save_minbase_history_file", [](q_module& m, const symbol_info& s) { return m.save_minbase_history_file(s); }, 104},
    {"save_5sbase_history_file", [](q_module& m, const symbol_info& s) { return m.save_5sbase_history_file(s); }, 104},
    {"get_symbol_shr_stru_data", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_symbol_shr_stru_data(s, rs); }, 104},
    {"get_qua_fin_recordset", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_qua_fin_recordset(s, rs); }, 104},
    {"add_main_sharedholder", [](q_module& m, const symbol_info& s) { return m.add_main_sharedholder(s, shareholder_info_t{}); }, 104},
    {"add_cir_sharedholder", [](q_module& m, const symbol_info& s) { return m.add_cir_sharedholder(s, shareholder_info_t{}); }, 104},
    {"get_cir_sharedholder", [](q_module& m, const symbol_info& s) { std::vector<shareholder_info_t> v; return m.get_cir_sharedholder(s, v); }, 104},
    {"get_ta_memory_recordset of a type", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_ta_memory_recordset(s, rs, 2); }, 104},
    {"get_ta_memory_recordset_stored", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_ta_memory_recordset_stored(s, rs, 2); }, 104},
    {"get_ta_tmk_data_by_pos", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_ta_tmk_data_by_pos(s, 2, rs, 0, 5); }, 104},
    {"get_ta_history_by_pos", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_ta_history_by_pos(rs, s, 2, 0, 5); }, 104},
    {"get_ta_history_by_date", [](q_module& m, const symbol_info& s) { qen::rs::recordset rs; return m.get_ta_history_by_date(rs, s, 2, qen::xdate(), qen::xdate()); }, 104},
    {"get_value_history", [](q_module& m, const symbol_info& s) { qen::block<dmvalue_t> b; return m.get_value_history(s, "A.HIS", 101, b, 5); }, 104},
    {"get_value_history_by_date", [](q_module& m, const symbol_info& s) { qen::block<dmvalue_t> b; return m.get_value_history_by_date(s, "A.HIS", 101, b, 20240101); }, 104},
    {"get_latest_indexcount", [](q_module& m, const symbol_info& s) { dmindexcount_t v{}; return m.get_latest_indexcount(s, "A", 1, v); }, 104},
    {"get_indexcount_history_by_date", [](q_module& m, const symbol_info& s) { qen::block<dmindexcount_t> b; return m.get_indexcount_history_by_date(s, "A", 1, b, 20240101); }, 104},
    // Reads that append to the caller's vector append nothing: one element was there before.
    {"get_symbol_lately_days", [](q_module& m, const symbol_info& s) { std::vector<qen::xdate> v(1); m.get_symbol_lately_days(s, 20, v); return static_cast<int64_t>(v.size()); }, 1},
    {"get_symbol_dividen_info, all", [](q_module& m, const symbol_info& s) { std::vector<XdrRecord> v(1); m.get_symbol_dividen_info(s, v); return static_cast<int64_t>(v.size()); }, 1},
    {"get_symbol_dividen_info, a range", [](q_module& m, const symbol_info& s) { std::vector<XdrRecord> v(1); m.get_symbol_dividen_info(s, v, qen::xdate(), qen::xdate()); return static_cast<int64_t>(v.size()); }, 1},
};

// Gives each test a module with three loaded markets and an empty event record. The test framework
// constructs a new fixture object for every TEST_F, so whatever the calls of one test might leave
// in the module cannot reach the other. Within one test, however, all rows share the same module.
class missing_targets : public ::testing::Test {
protected:
    // Runs before each test body. Loading real markets matters: against an empty module every
    // lookup would already fail at the market, and the path where the market is found but the
    // symbol or section is not would go untested.
    void SetUp() override
    {
        // Loads markets 1, 5 and 0x10. The absent targets used below are chosen against this set:
        // 9, 0x0C and 2 are not among the market numbers, and 777777 is not a code of market 1. A
        // fixture that gained one of them would make the matching rows meaningless.
        load_installation(module, tree, quote_fixture::three_markets());
        // Discards what the load itself recorded. The tests end by requiring an empty record, so
        // events left over from here would be blamed on the calls under test.
        module.take_events();
    }
    // Declared before the module, so it is constructed first and destroyed last: the module goes
    // away while the tree object it was loaded from still exists. Swapping the two members would
    // reverse that.
    quote_tree tree;
    // Records the events the module raises, and take_events hands them over. The tests use this to
    // show that a call on an absent target announces nothing, which its return value alone could
    // not prove.
    recording_module module;
};

// Runs the whole table on one module, so the order of the rows adds a check of its own.
// set_memory_state is followed later by get_memory_state, which still expects 0, and
// add_cir_sharedholder by get_cir_sharedholder, which still expects 104. A storing call that
// quietly created the symbol would make such later reads answer differently. Rows that store
// should therefore stay ahead of the reads that would notice it.
TEST_F(missing_targets, symbol_handlers_and_reads)
{
    // Two ways to be absent. {9, "000001"} fails at the market, although the same code exists in
    // market 1, so a lookup that ignored the market number would be noticed. {1, "777777"} passes
    // the market lookup and fails at the symbol. Both have to give the same value, so a handler
    // that tests for one of the two and forgets the other fails in just one of the passes.
    for (const symbol_info& absent : {symbol_info{9, "000001"}, symbol_info{1, "777777"}}) {
        // The checks are not fatal, so one run reports all wrong rows. The message joins market
        // and code without a gap: the two targets print as 9000001 and 1777777. The cast to int
        // matters there, since a one-byte integer would be streamed as a character, and 9 is the
        // tab character.
        for (const auto& c : symbol_cases)
            EXPECT_EQ(c.call(module, absent), c.expected) << c.name << " for " << int(absent.market) << absent.code;
    }
    // Checked once after both passes, so a failure says that some call raised an event but not
    // which one; the recorded events have to tell. It covers the request calls in particular: with
    // no target to ask for, nothing may be announced, even though the module has other markets
    // loaded.
    EXPECT_TRUE(module.take_events().empty());
}

// Covers the calls addressed by something other than a symbol: a market number, a section id, a
// group, or a ranking. Some rows have nothing missing in the market tables:
// get_symbol_block_ranking asks about the existing symbol 000001 and still expects 104, because no
// ranking was stored. After the table come reads of several symbols at once and of an unknown
// item, which do not fit its one-target form.
TEST_F(missing_targets, market_section_and_module_reads)
{
    // The lambdas leave their symbol parameter unnamed and write the absent target into the call.
    // Section ids carry the market in the high byte: 0x0901 is section 1 of the absent market 9,
    // while 0x0177 is section 0x77 of market 1, which is loaded but has no such section. Rows that
    // start with a vector of one element expect 1, which rules out both appending and clearing;
    // get_market_symbol_vector starts empty and expects 0. The type of the local picks the
    // overload, as with uint8_t and market_status_t for get_market_status.
    const missing_case cases[] = {
        {"get_market_trade_date", [](q_module& m, const symbol_info&) { qen::xdate d; return m.get_market_trade_date(d, 9); }, 104},
        {"get_market_trade_time", [](q_module& m, const symbol_info&) { qen::xtime t; return m.get_market_trade_time(t, 9); }, 104},
        {"get_market_status", [](q_module& m, const symbol_info&) { uint8_t st = 0; return m.get_market_status(st, 9); }, 104},
        {"get_market_time", [](q_module& m, const symbol_info&) { market_time_t t; return m.get_market_time(t, 9); }, 104},
        {"get_market_auction_time", [](q_module& m, const symbol_info&) { auction_time_t t; return m.get_market_auction_time(t, 9); }, 104},
        {"is_auction_time", [](q_module& m, const symbol_info&) { return m.is_auction_time(qen::xtime(92000), 9); }, 0},
        {"get_market_main_index", [](q_module& m, const symbol_info&) { return code_size(m.get_market_main_index(9)); }, 0},
        {"get_market_symbol_vector", [](q_module& m, const symbol_info&) { std::vector<symbol_info> v; m.get_market_symbol_vector(v, 9, 0xFF); return static_cast<int64_t>(v.size()); }, 0},
        {"get_section_time of a missing market", [](q_module& m, const symbol_info&) { section_time_t t; return m.get_section_time(0x0901, t); }, 104},
        {"get_section_time of a missing section", [](q_module& m, const symbol_info&) { section_time_t t; return m.get_section_time(0x0177, t); }, 104},
        {"get_section_name", [](q_module& m, const symbol_info&) { return text_size(m.get_section_name(0x0177)); }, 0},
        {"get_section_main_symbol", [](q_module& m, const symbol_info&) { return code_size(m.get_section_main_symbol(0x0901)); }, 0},
        {"get_market_sys_path", [](q_module& m, const symbol_info&) { return text_size(m.get_market_sys_path(9)); }, 0},
        {"request_static_memory", [](q_module& m, const symbol_info&) { sta_memory_request_pkt2 p; p.market = 9; return m.request_static_memory(p); }, 104},
        {"recv_sta_memory_recovery", [](q_module& m, const symbol_info&) { sta_memory_response_pkt2 p; p.market = 9; return m.recv_sta_memory_recovery(p); }, 104},
        {"request_lately_days", [](q_module& m, const symbol_info&) { lately_days_request_pkt2 p; p.market = 9; return m.request_lately_days(p); }, 104},
        {"recv_download_file_recovery", [](q_module& m, const symbol_info&) { download_file_response_pkt1 p; p.market = 9; return m.recv_download_file_recovery(p); }, 104},
        {"get_ta_signal_count", [](q_module& m, const symbol_info&) { int32_t n = 0; return m.get_ta_signal_count(9, n); }, 104},
        {"request_ta_signal", [](q_module& m, const symbol_info&) { ta_signal_request_pkt2 p; p.group = 9; return m.request_ta_signal(p); }, 104},
        {"recv_new_ta_signal for a market without a list", [](q_module& m, const symbol_info&) { ta_signal_broadcast_pkt2 p; p.sym = {0x0C, "1"}; return m.recv_new_ta_signal(p); }, 104},
        {"get_block_ranking_top_recordset", [](q_module& m, const symbol_info&) { qen::rs::recordset rs; return m.get_block_ranking_top_recordset(rs, "c", 1, qen::xdate(20240105), 5, 1); }, 104},
        {"get_symbol_block_ranking", [](q_module& m, const symbol_info&) { uint32_t a = 5, b = 5; return m.get_symbol_block_ranking({1, "000001"}, "c", 1, qen::xdate(20240105), a, b); }, 104},
        {"request_get_block_ranking_top without market 2", [](q_module& m, const symbol_info&) { get_block_ranking_top_request_pkt2 p; return m.request_get_block_ranking_top(p); }, 100},
        {"select_ta_memory without conditions", [](q_module& m, const symbol_info&) { std::vector<symbol_info> v; return m.select_ta_memory(nullptr, 0, 1, v); }, 100},
        {"get_market_settlement_date", [](q_module& m, const symbol_info&) { qen::xdate d; return m.get_market_settlement_date(d, 9); }, 104},
        {"get_market_status of three values", [](q_module& m, const symbol_info&) { market_status_t st; return m.get_market_status(st, 9); }, 104},
        {"get_section_abbreviation", [](q_module& m, const symbol_info&) { return text_size(m.get_section_abbreviation(0x0901)); }, 0},
        {"recv_static_memory_request", [](q_module& m, const symbol_info&) { sta_memory_request_pkt2 p; p.market = 9; sta_memory_response_pkt2 r; return m.recv_static_memory_request(p, r); }, 104},
        {"recv_lately_days_request", [](q_module& m, const symbol_info&) { lately_days_request_pkt2 p; p.market = 9; lately_days_response_pkt2 r; return m.recv_lately_days_request(p, r); }, 104},
        {"recv_lately_days_recovery", [](q_module& m, const symbol_info&) { lately_days_response_pkt2 p; p.market = 9; return m.recv_lately_days_recovery(p); }, 104},
        {"request_download_file", [](q_module& m, const symbol_info&) { download_file_request_pkt1 p; p.market = 9; p.kind = 257; return m.request_download_file(p); }, 104},
        {"recv_download_file_request", [](q_module& m, const symbol_info&) { download_file_request_pkt1 p; p.market = 9; p.kind = 257; download_file_response_pkt1 r; r.market = 9; return m.recv_download_file_request(p, r); }, 104},
        {"get_ta_signal_recordset", [](q_module& m, const symbol_info&) { qen::rs::recordset rs; return m.get_ta_signal_recordset(9, rs, 0, 5); }, 104},
        {"recv_ta_signal_request", [](q_module& m, const symbol_info&) { ta_signal_request_pkt2 p; p.group = 9; ta_signal_response_pkt2 r; return m.recv_ta_signal_request(p, r); }, 104},
        {"recv_ta_signal_recovery", [](q_module& m, const symbol_info&) { ta_signal_response_pkt2 p; p.group = 9; return m.recv_ta_signal_recovery(p); }, 104},
        // Reads that append to the caller's vector append nothing: one element was there before.
        {"get_market_main_symbol_vector", [](q_module& m, const symbol_info&) { std::vector<symbol_info> v(1); m.get_market_main_symbol_vector(v, 9); return static_cast<int64_t>(v.size()); }, 1},
        {"get_market_futures_index_vector", [](q_module& m, const symbol_info&) { std::vector<symbol_info> v(1); m.get_market_futures_index_vector(v, 9); return static_cast<int64_t>(v.size()); }, 1},
        {"get_market_continuous_symbol_vector", [](q_module& m, const symbol_info&) { std::vector<symbol_info> v(1); m.get_market_continuous_symbol_vector(v, 9); return static_cast<int64_t>(v.size()); }, 1},
        {"get_market_section_vector", [](q_module& m, const symbol_info&) { std::vector<section_t> v(1); m.get_market_section_vector(9, v); return static_cast<int64_t>(v.size()); }, 1},
        {"get_section_symbol_info_vector", [](q_module& m, const symbol_info&) { std::vector<symbol_info> v(1); m.get_section_symbol_info_vector(v, 0x0901, 0xFF); return static_cast<int64_t>(v.size()); }, 1},
    };
    // The braces pass a default symbol_info to fill the shared signature; no lambda in this table
    // reads it. As above, a wrong row is reported and the loop goes on to the next one.
    for (const auto& c : cases)
        EXPECT_EQ(c.call(module, {}), c.expected) << c.name;
    // Reading snapshots of three symbols, the middle one missing: three rows, the middle blank.
    auto rs = q_module::create_recordset({101, 103}, 3);
    // The overload for several symbols treats an absent one differently from the overload for a
    // single symbol: it returns 0 where the single read of the same 777777 expects 104. A caller
    // therefore cannot learn from the status that one of its symbols was missing. The absent
    // symbol stands in the middle so that the read has to carry on past it to reach 000002.
    EXPECT_EQ(module.get_memory_recordset(rs, std::vector<symbol_info>{{1, "000001"}, {1, "777777"}, {1, "000002"}}), 0);
    // One row per requested symbol, the absent one included. Dropping it would give 2 and move
    // 000002 up into the second row, so a caller that matches rows to its request by position
    // would read the wrong symbol.
    EXPECT_EQ(rs.get_reccount(), 3u);
    // Here the symbol exists and the item does not, so the answer is 114 and not the 104 that the
    // table expects for item 103 of an absent symbol. It is the same value get_memory_recordset
    // gives for a recordset without fields, and there it takes precedence over the missing target.
    // The recordset of the previous read is passed in again, so it already has fields and rows
    // when the call is made.
    EXPECT_EQ(module.get_memory_recordset_by_itemno(rs, {1, "000001"}, {65000}), 114);
    // Covers the table and the three snapshot checks together. The reads of existing symbols are
    // included, so reading a loaded symbol must not raise an event either.
    EXPECT_TRUE(module.take_events().empty());
}

}  // namespace
