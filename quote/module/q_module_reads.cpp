// Reads of markets, sections and symbols: each finds its market (a section's by the high
// byte of its id) or symbol and answers from it; a missing one gives the documented value.
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"
#include "quote/module/q_section.h"
#include "quote/module/q_symbol.h"

namespace {

// The high byte is the market and the low byte is dropped: 0x0201 gives market 2.
uint8_t market_of_section(uint16_t secid) { return static_cast<uint8_t>(secid >> 8); }

}  // namespace

dmresult_t q_module::get_market_settlement_date(qen::xdate& date, uint8_t market) const
{
    // The settlement date is the trade date here, so a change to get_market_trade_date changes
    // both.
    return get_market_trade_date(date, market);
}

dmresult_t q_module::get_market_trade_time(qen::xtime& time, uint8_t market) const
{
    // The second argument is the result for a market that is not held. The time is written only
    // inside the call, so the caller's value stays as it was when there is no market.
    return market_value(market, q_result::not_found, [&](q_market& m) {
        time = m.get_trade_time();
        return q_result::done;
    });
}

dmresult_t q_module::get_market_status(uint8_t& status, uint8_t market) const
{
    return market_value(market, q_result::not_found, [&](q_market& m) {
        status = m.get_status();
        return q_result::done;
    });
}

dmresult_t q_module::get_market_status(market_status_t& status, uint8_t market) const
{
    // Unlike the overload for a single byte, this one fills the whole status structure from the
    // market. The type of the caller's variable picks between the two.
    return market_value(market, q_result::not_found, [&](q_market& m) {
        status = m.get_market_status();
        return q_result::done;
    });
}

dmresult_t q_module::get_market_time(market_time_t& times, uint8_t market) const
{
    return market_value(market, q_result::not_found, [&](q_market& m) {
        times = m.get_market_time();
        return q_result::done;
    });
}

dmresult_t q_module::get_market_auction_time(auction_time_t& times, uint8_t market) const
{
    return market_value(market, q_result::not_found, [&](q_market& m) {
        times = m.get_auction_time();
        return q_result::done;
    });
}

bool q_module::is_auction_time(const qen::xtime& time, uint8_t market) const
{
    // False stands both for a time outside the auction and for a market that is not held; a caller
    // who must tell them apart has to look up the market first.
    return market_value(market, false, [&](q_market& m) { return m.is_auction_time(time); });
}

void q_module::get_market_symbol_vector(std::vector<symbol_info>& out, uint8_t market, uint8_t status_mask) const
{
    // The bool only gives market_value something to return, and it is dropped. A missing market
    // therefore looks to the caller just like one that added no symbols.
    market_value(market, false, [&](q_market& m) {
        m.get_symbol_vector(out, status_mask);
        return true;
    });
}

symbol_info q_module::get_market_main_index(uint8_t market) const
{
    std::shared_ptr<q_symbol> index;
    // The overload with the pointer does the lookup, and the index is dereferenced only after it
    // has reported success. Otherwise a default symbol_info comes back.
    return get_market_main_index(market, index) ? index->get_symbol_info() : symbol_info{};
}

void q_module::get_market_main_symbol_vector(std::vector<symbol_info>& out, uint8_t market) const
{
    market_value(market, false, [&](q_market& m) {
        m.get_main_symbol_vector(out);
        return true;
    });
}

void q_module::get_market_futures_index_vector(std::vector<symbol_info>& out, uint8_t market) const
{
    market_value(market, false, [&](q_market& m) {
        m.get_futures_index_vector(out);
        return true;
    });
}

void q_module::get_market_continuous_symbol_vector(std::vector<symbol_info>& out, uint8_t market) const
{
    market_value(market, false, [&](q_market& m) {
        m.get_continuous_symbol_vector(out);
        return true;
    });
}

void q_module::get_section_vector(std::vector<section_t>& out) const
{
    // Under the markets lock, so that the set of markets does not change during the read.
    qen::lock::scoped_lock guard(m_markets_lock);
    // One vector goes through all the markets in map order, so a market's get_section_vector has
    // to append and must not clear it. The calls run with the markets lock held, so they must not
    // wait for another thread that needs this lock.
    for (const auto& [id, market] : m_markets)
        market->get_section_vector(out);
}

void q_module::get_market_section_vector(uint8_t market, std::vector<section_t>& out) const
{
    // The same market call as in get_section_vector, but for one market and through a lookup, so
    // the markets lock is not held here by this method.
    market_value(market, false, [&](q_market& m) {
        m.get_section_vector(out);
        return true;
    });
}

dmresult_t q_module::get_section_time(uint16_t secid, section_time_t& periods) const
{
    std::shared_ptr<q_market> m;
    // The order matters: m is set by get_market and may be used only when that succeeds. An
    // unknown market and an unknown section give the same not_found.
    if (!get_market(market_of_section(secid), m) || !m->get_section_time(secid, periods))
        return q_result::not_found;
    return q_result::done;
}

void q_module::get_section_symbol_info_vector(std::vector<symbol_info>& out, uint16_t secid,
                                              uint8_t status_mask) const
{
    // The section id is used twice: its high byte finds the market, and the full id, not just the
    // low byte, is then passed on to it.
    market_value(market_of_section(secid), false, [&](q_market& m) {
        m.get_section_symbol_vector(out, secid, status_mask);
        return true;
    });
}

std::string q_module::get_section_name(uint16_t secid) const
{
    std::shared_ptr<q_market> m;
    section_t info;
    // The name is read only after both lookups succeed. The result is a copy, so it outlives the
    // local section_t.
    return get_market(market_of_section(secid), m) && m->get_section_info(secid, info) ? info.name : std::string();
}

std::string q_module::get_section_abbreviation(uint16_t secid) const
{
    std::shared_ptr<q_market> m;
    section_t info;
    return get_market(market_of_section(secid), m) && m->get_section_info(secid, info) ? info.abbreviation
                                                                                      : std::string();
}

symbol_info q_module::get_section_main_symbol(uint16_t secid) const
{
    std::shared_ptr<q_market> m;
    // The empty value here covers only a missing market; for a section that the market does not
    // know, the answer is whatever the market gives.
    return get_market(market_of_section(secid), m) ? m->get_section_main_symbol(secid) : symbol_info{};
}

dmresult_t q_module::get_symbol_trade_date(qen::xdate& date, const symbol_info& symbol) const
{
    // The lambda runs on the found symbol and its result is passed back. The date is assigned only
    // there, so a failed lookup leaves the caller's date alone.
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        date = s.get_trade_date();
        return q_result::done;
    });
}

dmresult_t q_module::get_symbol_settlement_date(qen::xdate& date, const symbol_info& symbol) const
{
    // As for markets, one date serves as both trade and settlement date.
    return get_symbol_trade_date(date, symbol);
}

dmresult_t q_module::get_symbol_trade_time(qen::xtime& time, const symbol_info& symbol) const
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        time = s.get_trade_time();
        return q_result::done;
    });
}

dmresult_t q_module::get_symbol_open_time(qen::xtime& time, const symbol_info& symbol) const
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        time = s.get_open_time();
        return q_result::done;
    });
}

dmresult_t q_module::get_symbol_market_status(uint8_t& status, const symbol_info& symbol) const
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        status = s.get_market_status();
        return q_result::done;
    });
}

dmresult_t q_module::get_symbol_market_status(market_status_t& status, const symbol_info& symbol) const
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // Filled by position with date, time and status, so a change to the order in
        // market_status_t must be followed here.
        status = market_status_t{s.get_trade_date(), s.get_trade_time(), s.get_market_status()};
        return q_result::done;
    });
}

dmresult_t q_module::get_symbol_min_trade_date(qen::xdate& date, const symbol_info& symbol) const
{
    // The overseas market files its intraday data under its own day, which can be the next one.
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // For a symbol with trade date Monday whose market has Tuesday as its intraday date, the
        // overseas market gives Tuesday and any other market gives Monday.
        date = symbol.market == q_overseas_market ? s.get_market()->get_intraday_date() : s.get_trade_date();
        return q_result::done;
    });
}

dmresult_t q_module::get_symbol_tick_trade_date(qen::xdate& date, const symbol_info& symbol) const
{
    // Ticks and bars take their day from the minute rule, so that the three kinds of intraday data
    // of a symbol are filed under one date.
    return get_symbol_min_trade_date(date, symbol);
}

dmresult_t q_module::get_symbol_tmk_trade_date(qen::xdate& date, const symbol_info& symbol) const
{
    return get_symbol_min_trade_date(date, symbol);
}

// Makes one getter per line. The expression is pasted into the lambda and reaches the symbol
// through the name s, so that parameter cannot be renamed alone. The type is given to symbol_value
// explicitly, because a plain 0 as the missing value would otherwise be an int.
#define QEN_SYMBOL_VALUE(type, name, expr, missing)                          \
    type q_module::name(const symbol_info& symbol) const                     \
    {                                                                        \
        return symbol_value<type>(symbol, missing, [&](q_symbol& s) { return expr; }); \
    }

// The last argument is what an unknown symbol gives. It is empty, zero or false except for the
// price digits, which fall back to 2, so a zero from the others does not prove that the symbol
// exists.
QEN_SYMBOL_VALUE(std::string, get_symbol_name, s.get_name(), std::string())
QEN_SYMBOL_VALUE(std::string, get_symbol_chi_spel, s.get_chi_spel(), std::string())
QEN_SYMBOL_VALUE(uint16_t, get_symbol_secid, s.get_secid(), 0)
QEN_SYMBOL_VALUE(uint8_t, get_symbol_status, s.get_status(), 0)
QEN_SYMBOL_VALUE(uint8_t, get_symbol_price_digit, s.get_price_digit(), 2)
QEN_SYMBOL_VALUE(uint16_t, get_symbol_vol_unit, s.get_vol_unit(), 0)
QEN_SYMBOL_VALUE(bool, symbol_support_auction, s.get_auction() != 0, false)
QEN_SYMBOL_VALUE(bool, symbol_is_index, s.is_index(), false)
QEN_SYMBOL_VALUE(int, get_total_min_count, s.get_total_min_count(), 0)
#undef QEN_SYMBOL_VALUE

std::string q_module::get_symbol_section_name(const symbol_info& symbol) const
{
    // The section is looked up in the symbol's own market by the symbol's section id. An unknown
    // symbol and an unknown section both give an empty string.
    return symbol_value<std::string>(symbol, {}, [](q_symbol& s) {
        section_t info;
        return s.get_market()->get_section_info(s.get_secid(), info) ? info.name : std::string();
    });
}

void q_module::get_symbol_lately_days(const symbol_info& symbol, int count, std::vector<qen::xdate>& out) const
{
    // The days are gathered in a local vector and then appended, so whatever the caller already
    // had is kept: 3 dates in out and 5 found make 8.
    forward_to_symbol(symbol, [&](q_symbol& s) {
        std::vector<qen::xdate> days;
        s.get_lately_days(count, days);
        out.insert(out.end(), days.begin(), days.end());
        return q_result::done;
    });
}

int q_module::get_min_pos_by_trade_time(const symbol_info& symbol, const qen::xtime& time) const
{
    // An unknown symbol gives 0 here, while get_tmk_pos_by_time gives the not_found code.
    return symbol_value(symbol, 0, [&](q_symbol& s) { return s.get_min_pos_by_trade_time(time); });
}

qen::xtime q_module::get_min_trade_time_by_pos(const symbol_info& symbol, int pos) const
{
    return symbol_value(symbol, qen::xtime(), [&](q_symbol& s) { return s.get_min_trade_time_by_pos(pos); });
}

bool q_module::get_min_trade_time_list(const symbol_info& symbol, std::vector<qen::xtime>& times) const
{
    // The result is the symbol's own; false also stands for an unknown symbol, and then the vector
    // is not touched.
    return symbol_value(symbol, false, [&](q_symbol& s) { return s.get_min_trade_time_list(times); });
}

bool q_module::is_in_open_time(const symbol_info& symbol, const qen::xtime& time) const
{
    return symbol_value(symbol, false, [&](q_symbol& s) { return s.is_in_open_time(time); });
}

qen::xtime q_module::get_tmk_time_by_pos(const symbol_info& symbol, int pos) const
{
    // An unknown symbol gives a default-constructed time, as in get_min_trade_time_by_pos.
    return symbol_value(symbol, qen::xtime(), [&](q_symbol& s) { return s.get_tmk_time_by_pos(pos); });
}

int q_module::get_tmk_pos_by_time(const symbol_info& symbol, const qen::xtime& time) const
{
    // The braces make the missing value an int, the type of the positions, and refuse a narrowing
    // conversion. Callers must compare with not_found before using the result as a position.
    return symbol_value(symbol, int{q_result::not_found}, [&](q_symbol& s) { return s.get_tmk_pos_by_time(time); });
}
