// Reads of history, share structure, ex-rights records and company information, through the
// symbol hub; the history save of every market in server mode.
#include <vector>

#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_F10data.h"
#include "quote/series/q_dividen.h"

// Answers questions about one symbol by finding its hub and calling the matching method there.
// Methods that return a status go through forward_to_symbol and report not_found for an unknown
// symbol; those that return a plain value go through symbol_value with a fallback of their own.
// Results in reference parameters stay untouched when the symbol is unknown. save_history stands
// apart: it walks the markets instead of one symbol.
dmresult_t q_module::import_history(const symbol_info& symbol, const qen::rs::recordset& records, uint16_t type)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.import_history(records, type); });
}

int q_module::get_minbase_history_count_preday(const symbol_info& symbol, uint16_t type) const
{
    // The fallback is spelled as an int so that symbol_value deduces int for the count as well. An
    // unknown symbol therefore yields the number of not_found, not -1 as the position reads do.
    return symbol_value(symbol, int{q_result::not_found},
                        [&](q_symbol& s) { return s.get_minbase_history_count_preday(type); });
}

// For an unknown symbol count keeps the caller's value, so look at the result before using it.
dmresult_t q_module::get_history_count(int& count, const symbol_info& symbol, uint16_t type)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_history_count(type, count); });
}

dmresult_t q_module::get_history_by_pos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type, int pos,
                                        int count, const DividenMode& mode)
{
    // This layer passes pos, count and mode as given; what happens at the ends of the series is
    // settled in the hub.
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_history_by_pos(out, type, pos, count, mode); });
}

dmresult_t q_module::get_history_by_date(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                         const qen::xdate& from, const qen::xdate& to, const DividenMode& mode)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_history_by_date(out, type, from, to, mode); });
}

int q_module::get_history_pos_by_date(const symbol_info& symbol, uint16_t type, const qen::xdate& date)
{
    // An unknown symbol gives -1, since a status code returned here could be mistaken for a
    // position.
    return symbol_value(symbol, -1, [&](q_symbol& s) { return s.get_history_pos_by_date(type, date); });
}

// The long-ago methods mirror the plain history ones argument for argument but reach their own
// methods in the hub. A change to the forwarding of one family usually has to be made in the other
// too.
dmresult_t q_module::import_long_ago_history(const symbol_info& symbol, const qen::rs::recordset& records,
                                             uint16_t type)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.import_long_ago_history(records, type); });
}

dmresult_t q_module::get_long_ago_history_count(int& count, const symbol_info& symbol, uint16_t type)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_long_ago_history_count(type, count); });
}

dmresult_t q_module::get_long_ago_history_by_pos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                                 int pos, int count, const DividenMode& mode)
{
    return forward_to_symbol(symbol,
                             [&](q_symbol& s) { return s.get_long_ago_history_by_pos(out, type, pos, count, mode); });
}

dmresult_t q_module::get_long_ago_history_by_date(qen::rs::recordset& out, const symbol_info& symbol, uint16_t type,
                                                  const qen::xdate& from, const qen::xdate& to,
                                                  const DividenMode& mode)
{
    return forward_to_symbol(symbol,
                             [&](q_symbol& s) { return s.get_long_ago_history_by_date(out, type, from, to, mode); });
}

int q_module::get_long_ago_history_pos_by_date(const symbol_info& symbol, uint16_t type, const qen::xdate& date)
{
    return symbol_value(symbol, -1, [&](q_symbol& s) { return s.get_long_ago_history_pos_by_date(type, date); });
}

dmresult_t q_module::get_history_recovery_range(const symbol_info& symbol, uint16_t type, date_range_t& range)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_history_recovery_range(type, range); });
}

bool q_module::history_is_recovered(const symbol_info& symbol, uint16_t type)
{
    // false covers an unknown symbol as well as a series that is not recovered, so a caller that
    // waits for true must know that the symbol exists.
    return symbol_value(symbol, false, [&](q_symbol& s) { return s.history_is_recovered(type); });
}

bool q_module::history_is_finished(const symbol_info& symbol, uint16_t type)
{
    return symbol_value(symbol, false, [&](q_symbol& s) { return s.history_is_finished(type); });
}

bool q_module::is_same_time_group(const symbol_info& symbol, uint16_t type, const qen::xdatetime& a,
                                  const qen::xdatetime& b) const
{
    // An unknown symbol counts as not being in the same group, whatever the two times are, even if
    // they are equal.
    return symbol_value(symbol, false, [&](q_symbol& s) { return s.is_same_time_group(type, a, b); });
}

qen::xtime q_module::get_history_first_time(const symbol_info& symbol, uint16_t type, const qen::xtime& time) const
{
    // A default-constructed time is the answer for an unknown symbol; no status comes with it.
    return symbol_value(symbol, qen::xtime(), [&](q_symbol& s) { return s.get_history_first_time(type, time); });
}

// Saves one series of one symbol. The minute and 5s saves below work alike, so storing all three
// takes three calls, each with its own result to check.
dmresult_t q_module::save_daybase_history_file(const symbol_info& symbol)
{
    return forward_to_symbol(symbol, [](q_symbol& s) { return s.save_daybase_history_file(); });
}

dmresult_t q_module::save_minbase_history_file(const symbol_info& symbol)
{
    return forward_to_symbol(symbol, [](q_symbol& s) { return s.save_minbase_history_file(); });
}

dmresult_t q_module::save_5sbase_history_file(const symbol_info& symbol)
{
    return forward_to_symbol(symbol, [](q_symbol& s) { return s.save_5sbase_history_file(); });
}

void q_module::check_and_repair_history_file(const symbol_info& symbol, uint16_t type)
{
    // The method returns void, so the status is dropped: neither an unknown symbol nor the outcome
    // of the repair reaches the caller.
    forward_to_symbol(symbol, [&](q_symbol& s) { return s.check_and_repair_history_file(type); });
}

dmresult_t q_module::get_symbol_shr_stru_data(const symbol_info& symbol, qen::rs::recordset& out)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_shr_stru(out); });
}

void q_module::get_symbol_dividen_info(const symbol_info& symbol, std::vector<XdrRecord>& out) const
{
    // forward_to_symbol returns whatever the function returns, so the lambda has to supply a
    // status of its own. The caller sees none of it: for an unknown symbol `out` simply stays as
    // it was.
    forward_to_symbol(symbol, [&](q_symbol& s) {
        s.get_dividen_info(out);
        return q_result::done;
    });
}

void q_module::get_symbol_dividen_info(const symbol_info& symbol, std::vector<XdrRecord>& out, const qen::xdate& from,
                                       const qen::xdate& to) const
{
    forward_to_symbol(symbol, [&](q_symbol& s) {
        s.get_dividen_info(out, from, to);
        return q_result::done;
    });
}

// Since true does not tell whether a record exists for the date, a caller who needs to know should
// pass in a cleared record and look at it afterwards.
bool q_module::get_symbol_dividen_info(const symbol_info& symbol, XdrRecord& out, const qen::xdate& date) const
{
    // True once the symbol was found; the record is filled when one is dated that day.
    return symbol_value(symbol, false, [&](q_symbol& s) {
        s.get_dividen_info(out, date);
        return true;
    });
}

dmresult_t q_module::get_F10_content(const symbol_info& symbol, uint8_t page, qen::binbuffer& out)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_F10_content(page, out); });
}

dmresult_t q_module::get_qua_fin_recordset(const symbol_info& symbol, qen::rs::recordset& out)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_qua_fin_recordset(out); });
}

void q_module::clear_shareholder(const symbol_info& symbol)
{
    forward_to_symbol(symbol, [](q_symbol& s) { return s.clear_shareholder(); });
}

dmresult_t q_module::add_main_sharedholder(const symbol_info& symbol, const shareholder_info_t& record)
{
    // The number selects the list: 1 here and 2 in add_cir_sharedholder. request_F10_shareholder
    // accepts the same two values as the kind of a request.
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.set_shareholder(1, record); });
}

dmresult_t q_module::add_cir_sharedholder(const symbol_info& symbol, const shareholder_info_t& record)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.set_shareholder(2, record); });
}

dmresult_t q_module::get_main_sharedholder(const symbol_info& symbol, std::vector<shareholder_info_t>& out)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_main_sharedholder(out); });
}

dmresult_t q_module::get_cir_sharedholder(const symbol_info& symbol, std::vector<shareholder_info_t>& out)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_cir_sharedholder(out); });
}

void q_module::save_history()
{
    // Outside server mode this is a no-op, so callers need not test the mode themselves.
    if (!SVR_MODE())
        return;
    std::vector<uint8_t> markets;
    // The ids are gathered first and each market is looked up again in the loop, so one that has
    // gone in between is skipped.
    get_all_markets(markets);
    for (uint8_t id : markets) {
        // Declared inside the loop, so each market is held only while it is being saved.
        std::shared_ptr<q_market> market;
        if (get_market(id, market))
            market->save_history(true);
    }
}
