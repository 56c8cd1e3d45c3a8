// Reads of analysis data, signal lists and cloud items, and the symbol selection over the
// analysis snapshots: each finds its target and forwards; 104 when it is missing.
#include "base/block.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"
#include "quote/module/q_symbol.h"
#include "quote/series/c_cloud.h"
#include "quote/series/q_tahisfile.h"
#include "quote/series/q_tamemory.h"
#include "quote/series/q_tasignal.h"
#include "quote/series/q_tatmkfile.h"

namespace {

constexpr uint8_t listed_symbols = 1;  // the status mask of the selection

}  // namespace

dmresult_t q_module::get_market_trade_date(qen::xdate& date, uint8_t market) const
{
    std::shared_ptr<q_market> m;
    // The date is written only after the market is found, so on not_found the caller's value
    // stays.
    if (!get_market(market, m))
        return q_result::not_found;
    date = m->get_trade_date();
    return q_result::done;
}

dmresult_t q_module::get_ta_memory_recordset(const symbol_info& symbol, qen::rs::recordset& out)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // Two steps, as in the reads below: the symbol is found first, then q_with_store makes the
        // inner call on the store that the symbol gives. The code of the inner call is the result.
        return q_with_store(s.get_tamemory(true), [&](q_tamemory& m) { return m.get_recordset(out); });
    });
}

dmresult_t q_module::get_ta_memory_recordset(const symbol_info& symbol, qen::rs::recordset& out, uint16_t ta_type)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // The overload with a type asks the same store for that type only; leaving out the last
        // argument gives the other read without a compiler error.
        return q_with_store(s.get_tamemory(true), [&](q_tamemory& m) { return m.get_type_recordset(ta_type, out); });
    });
}

dmresult_t q_module::get_ta_memory_recordset_stored(const symbol_info& symbol, qen::rs::recordset& out,
                                                    uint16_t ta_type)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // Same store and arguments as the typed read above, but through copy_type_record in place
        // of get_type_recordset. Keep the two apart when changing one of them.
        return q_with_store(s.get_tamemory(true), [&](q_tamemory& m) { return m.copy_type_record(ta_type, out); });
    });
}

dmresult_t q_module::get_ta_tmk_data_count(const symbol_info& symbol, uint16_t bar_type, int32_t& count)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        return q_with_store(s.get_tatmkfile(true, bar_type), [&](q_tatmkfile& f) {
            // This file returns its count directly, so the count is stored here and done is
            // returned; the history file in get_ta_history_count fills the parameter and gives a
            // code itself.
            count = f.get_count();
            return q_result::done;
        });
    });
}

dmresult_t q_module::get_ta_tmk_data_by_pos(const symbol_info& symbol, uint16_t bar_type, qen::rs::recordset& out,
                                            int32_t pos, int32_t count)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // The store is chosen by bar type. Its read takes position, count and output in that
        // order, while the history file takes the output first.
        return q_with_store(s.get_tatmkfile(true, bar_type),
                            [&](q_tatmkfile& f) { return f.get_by_pos(pos, count, out); });
    });
}

dmresult_t q_module::get_ta_history_count(int32_t& count, const symbol_info& symbol, uint16_t ta_type)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // The history file is chosen by analysis type alone, so each type has its own count and
        // its own positions.
        return q_with_store(s.get_tahisfile(ta_type), [&](q_tahisfile& f) { return f.get_count(count); });
    });
}

dmresult_t q_module::get_ta_history_by_pos(qen::rs::recordset& out, const symbol_info& symbol, uint16_t ta_type,
                                           int32_t pos, int32_t count)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        return q_with_store(s.get_tahisfile(ta_type), [&](q_tahisfile& f) { return f.get_by_pos(out, pos, count); });
    });
}

dmresult_t q_module::get_ta_history_by_date(qen::rs::recordset& out, const symbol_info& symbol, uint16_t ta_type,
                                            const qen::xdate& from, const qen::xdate& to)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // Both dates go on as given; whether the ends belong to the range, and what a reversed
        // range gives, is settled in the history file.
        return q_with_store(s.get_tahisfile(ta_type), [&](q_tahisfile& f) { return f.get_by_date(out, from, to); });
    });
}

dmresult_t q_module::get_ta_signal_count(uint8_t group, int32_t& count) const
{
    std::shared_ptr<q_tasignal> signals;
    // The pointer is used only when the group was found. An unknown group gives not_found, a known
    // one the code of its own list.
    return get_tasignal(group, signals) ? signals->get_count(count) : q_result::not_found;
}

dmresult_t q_module::get_ta_signal_recordset(uint8_t group, qen::rs::recordset& out, int32_t pos,
                                             int32_t count) const
{
    std::shared_ptr<q_tasignal> signals;
    return get_tasignal(group, signals) ? signals->get_recordset(out, pos, count) : q_result::not_found;
}

dmresult_t q_module::select_ta_memory(const taselect_t* conditions, int count, uint8_t mode,
                                      std::vector<symbol_info>& out) const
{
    // No conditions is an error and not a selection of everything: a null pointer or a count of 0
    // gives failed and leaves out untouched.
    if (!conditions || count <= 0)
        return q_result::failed;
    std::vector<uint8_t> markets;
    get_all_markets(markets);
    for (uint8_t id : markets) {
        std::shared_ptr<q_market> market;
        // The ids were copied before the loop, so a market may be gone by now; it is skipped and
        // the selection goes on.
        if (!get_market(id, market))
            continue;
        std::vector<symbol_info> symbols;
        // A fresh list for each market, so symbols of the market before are not tested again.
        market->get_symbol_vector(symbols, listed_symbols);
        for (const symbol_info& symbol : symbols) {
            std::shared_ptr<q_symbol> found;
            // The lookup comes first because it sets the pointer. Mode is reduced to a bool, so 1
            // and 2 select alike. Matches are appended to out, which is not cleared, so results of
            // an earlier call remain in it.
            if (market->get_symbol(symbol.code, found) && found->select_ta_memory(conditions, count, mode != 0))
                out.push_back(symbol);
        }
    }
    // Reached also when nothing matched; callers must look at the vector to see whether there are
    // results.
    return q_result::done;
}

namespace {

// Turns the bool of a cloud read into a result code. For these reads failed thus means that the
// symbol was found but its cloud gave no answer, while a missing symbol gives 104. The cloud is
// dereferenced directly, so get_cloud has to return one for each symbol.
template <class F>
dmresult_t with_cloud(q_symbol& s, F call)
{
    return call(*s.get_cloud()) ? q_result::done : q_result::failed;
}

}  // namespace

dmresult_t q_module::get_latest_value(const symbol_info& symbol, const std::string& name, uint16_t type,
                                      dmvalue_t& out)
{
    // The single value goes on as a pointer to the caller's variable, while the history reads pass
    // their block by reference.
    return forward_to_symbol(symbol,
                             [&](q_symbol& s) { return with_cloud(s, [&](c_cloud& c) { return c.get_latest_value(name, type, &out); }); });
}

dmresult_t q_module::get_value_history(const symbol_info& symbol, const std::string& name, uint16_t type,
                                       qen::block<dmvalue_t>& out, uint32_t count)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // The last argument is a number of entries here and a date in get_value_history_by_date.
        // Both are uint32_t, so mixing up the two methods compiles.
        return with_cloud(s, [&](c_cloud& c) { return c.get_value_history(name, type, out, count); });
    });
}

dmresult_t q_module::get_value_history_by_date(const symbol_info& symbol, const std::string& name, uint16_t type,
                                               qen::block<dmvalue_t>& out, uint32_t date)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        return with_cloud(s, [&](c_cloud& c) { return c.get_value_history_by_date(name, type, out, date); });
    });
}

dmresult_t q_module::get_latest_indexcount(const symbol_info& symbol, const std::string& name, uint16_t type,
                                           dmindexcount_t& out)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // Follows get_latest_value with another value type; name and type are passed on unchanged
        // and identify the item within the symbol's cloud.
        return with_cloud(s, [&](c_cloud& c) { return c.get_latest_indexcount(name, type, &out); });
    });
}

dmresult_t q_module::get_indexcount_history(const symbol_info& symbol, const std::string& name, uint16_t type,
                                            qen::block<dmindexcount_t>& out, uint32_t count)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        return with_cloud(s, [&](c_cloud& c) { return c.get_indexcount_history(name, type, out, count); });
    });
}

dmresult_t q_module::get_indexcount_history_by_date(const symbol_info& symbol, const std::string& name,
                                                    uint16_t type, qen::block<dmindexcount_t>& out, uint32_t date)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // As with the values, the last number is a date here and a count in
        // get_indexcount_history.
        return with_cloud(s, [&](c_cloud& c) { return c.get_indexcount_history_by_date(name, type, out, date); });
    });
}
