// The operations of the quote facade that add something of their own.
#include "dmc/QuoApi.h"

#include <atomic>
#include <map>

#include "dmc/dmc_QM.h"
#include "dmc/dmc_net.h"

namespace {

std::atomic<bool> default_level_one{true};

dmc_QM& qm()
{
    return dmc_QM::get_mutable_instance();
}

// Must be asked before the quote module wherever a composite symbol has an answer of its own.
bool composite(const symbol_info& symbol)
{
    return symbol.market == QuoApi::composite_market;
}

// The index that an exchange-traded fund follows.
const std::map<symbol_info, symbol_info>& fund_indices()
{
    // Built once, at the first call. Market and code together form the key, and a fund may follow
    // an index of the other market: {1, "159919"} leads to {2, "000300"}.
    static const std::map<symbol_info, symbol_info> table{
        {{2, "510050"}, {2, "000016"}}, {{2, "510300"}, {2, "000300"}}, {{2, "510310"}, {2, "000300"}},
        {{2, "510330"}, {2, "000300"}}, {{2, "510500"}, {2, "000905"}}, {{2, "510850"}, {2, "000016"}},
        {{2, "512500"}, {2, "000905"}}, {{1, "159902"}, {1, "399005"}}, {{1, "159915"}, {1, "399006"}},
        {{1, "159919"}, {2, "000300"}}, {{1, "159922"}, {2, "000905"}}, {{1, "159952"}, {1, "399006"}},
        {{1, "159966"}, {1, "399006"}}, {{1, "159968"}, {2, "000905"}},
    };
    return table;
}

// Sections whose symbols are compared with one index directly.
const std::map<uint16_t, symbol_info>& section_indices()
{
    static const std::map<uint16_t, symbol_info> table{
        {0x105, {1, "399005"}}, {0x110, {1, "399006"}}, {0x804, {2, "000905"}},
        {0x805, {2, "000300"}}, {0x806, {2, "000016"}},
    };
    return table;
}

}  // namespace

void QuoApi::SetDefaultDstShSzL1(bool level_one)
{
    default_level_one = level_one;
}

bool QuoApi::Initialize(const std::string& main_path)
{
    // The path goes in before start(), so that the module already has it when it starts.
    qm().set_main_path(main_path);
    return qm().start();
}

void QuoApi::Uninitialize()
{
    qm().stop();
}

uint8_t QuoApi::GetSymbolPriceDigit(const symbol_info& symbol)
{
    return composite(symbol) ? 2 : qm().get_symbol_price_digit(symbol);
}

uint16_t QuoApi::GetSymbolVolUnit(const symbol_info& symbol)
{
    // Tested first, so that a composite symbol gets 1 and cannot reach the fallback that turns 0
    // into 100.
    if (composite(symbol))
        return 1;
    const uint16_t unit = qm().get_symbol_vol_unit(symbol);
    return unit == 0 ? 100 : unit;
}

bool QuoApi::SymbolIsIndex(const symbol_info& symbol)
{
    return composite(symbol) || qm().symbol_is_index(symbol);
}

bool QuoApi::SymbolIsST(const symbol_info& symbol)
{
    const std::string name = qm().get_symbol_name(symbol);
    // The size counts bytes, not characters: "ST1" has three and is refused, whatever it begins
    // with.
    if (name.size() < 4)
        return false;
    return name.compare(0, 2, "*S") == 0 || name.compare(0, 2, "ST") == 0 || name.compare(0, 4, "S*ST") == 0;
}

bool QuoApi::SymbolIsN(const symbol_info& symbol)
{
    const std::string name = qm().get_symbol_name(symbol);
    // The size test comes first, so name[0] is not read from an empty name.
    return name.size() >= 4 && name[0] == 'N';
}

qen::xtime QuoApi::GetSymbolOpenTime(const symbol_info& symbol)
{
    qen::xtime time;
    qm().get_symbol_open_time(time, symbol);
    return time;
}

symbol_info QuoApi::GetSymbolMainIndex(const symbol_info& symbol)
{
    const auto& funds = fund_indices();
    // An index, composite symbols included, is its own reference. This must precede the lookups,
    // which would otherwise replace it by another index.
    if (composite(symbol) || qm().symbol_is_index(symbol))
        return symbol;
    const auto& sections = section_indices();
    // The section is tried before the fund table, so it wins for a symbol found in both. Section
    // 0x110, for example, gives {1, "399006"} whatever the code.
    if (const auto at = sections.find(qm().get_symbol_secid(symbol)); at != sections.end())
        return at->second;
    if (const auto at = funds.find(symbol); at != funds.end())
        return at->second;
    // Reached when neither table knows the symbol: the main index of its market stands in.
    return qm().get_market_main_index(symbol.market);
}

bool QuoApi::SymbolIsRegistered(const symbol_info& symbol)
{
    return qm().symbol_registrations().holds(symbol);
}

bool QuoApi::HistoryIsRecovered(const symbol_info& symbol, uint16_t type)
{
    // The module is asked only while connected. The answer may turn from true to false after a
    // reconnect, so it should not be cached.
    return !dmc_net::get_mutable_instance().is_connected() || qm().history_is_recovered(symbol, type);
}

bool QuoApi::HistoryIsFinished(const symbol_info& symbol, uint16_t type)
{
    return !dmc_net::get_mutable_instance().is_connected() || qm().history_is_finished(symbol, type);
}
