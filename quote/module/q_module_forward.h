// The lookup step every handler and read shares: find the market or symbol, hold it for the
// call, forward; 104 when it is missing.
#pragma once

#include <memory>
#include <vector>

#include "base/recordset.h"

#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"

// Turns a market id or symbol into a live object and runs the caller's function on it. The lookups
// fill a local shared_ptr, so the object outlives the call even if the module drops it meanwhile.
// The forwarding templates return a status, the value templates a fallback, and
// rows_of_known_symbols repeats the lookup over a list.
template <class F>
dmresult_t q_module::forward_to_market(uint8_t market, F call)
{
    std::shared_ptr<q_market> m;
    if (!get_market(market, m))
        return q_result::not_found;
    return call(*m);
}

template <class F>
dmresult_t q_module::forward_to_symbol(const symbol_info& symbol, F call) const
{
    std::shared_ptr<q_symbol> found;
    if (!get_symbol(symbol, found))
        return q_result::not_found;
    return call(*found);
}

// T is deduced from `missing`, so the fallback fixes the return type: -1 gives int, false gives
// bool.
template <class T, class F>
T q_module::symbol_value(const symbol_info& symbol, T missing, F read) const
{
    std::shared_ptr<q_symbol> found;
    return get_symbol(symbol, found) ? static_cast<T>(read(*found)) : missing;
}

template <class F>
void q_module::rows_of_known_symbols(const std::vector<symbol_info>& symbols, qen::rs::recordset& rows,
                                     std::vector<symbol_info>& known, F fill) const
{
    known.clear();
    for (const symbol_info& symbol : symbols) {
        std::shared_ptr<q_symbol> found;
        if (!get_symbol(symbol, found))
            continue;
        const int row = static_cast<int>(rows.get_reccount());
        // The symbol is noted only after its row exists, so `known` names no symbol without a row.
        // With A, B, C and B unknown, an empty set ends with rows 0 and 1 and `known` as A, C.
        if (!rows.append(1))
            return;
        rows.set_record_blank(row);
        known.push_back(symbol);
        fill(*found, row);
    }
}

template <class T, class F>
T q_module::market_value(uint8_t market, T missing, F read) const
{
    std::shared_ptr<q_market> found;
    return get_market(market, found) ? static_cast<T>(read(*found)) : missing;
}

// Hands the symbol's store to `call`, 104 when the symbol cannot provide it.
template <class Store, class F>
dmresult_t q_with_store(const std::shared_ptr<Store>& store, F call)
{
    return store ? call(*store) : q_result::not_found;
}
