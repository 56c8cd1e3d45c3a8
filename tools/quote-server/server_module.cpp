/*
 * Turns the base module's lookups, which fill a pointer passed to them, into calls that return it;
 * the result is empty when nothing was filled in.
 */
#include "tools/quote-server/server_module.h"

#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"

namespace quote_server {

std::shared_ptr<q_symbol> server_module::find_symbol(const symbol_info& symbol) const
{
    std::shared_ptr<q_symbol> found;
    get_symbol(symbol, found);
    return found;
}

std::shared_ptr<q_market> server_module::find_market(uint8_t market) const
{
    std::shared_ptr<q_market> found;
    get_market(market, found);
    return found;
}

}  // namespace quote_server
