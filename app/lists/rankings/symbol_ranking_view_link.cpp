/*
 * Passes the panel's requests straight to NetApi and QuoApi and turns their status codes into a
 * bool or a date.
 */
#include "app/lists/rankings/symbol_ranking_view_link.h"

#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"

bool SymbolRankingLink::Request(const symbol_info& symbol, const std::vector<std::string>& categories, uint16_t item,
                                const qen::xdate& date)
{
    return NetApi::RequestGetSymbolBlockRanking(symbol, categories, item, date);
}

bool SymbolRankingLink::GetRank(const symbol_info& symbol, const std::string& category, uint16_t item,
                                const qen::xdate& date, uint32_t& rank, uint32_t& total)
{
    // A status below 100 counts as a rank found; rank and total mean something only then.
    return QuoApi::GetSymbolBlockRanking(symbol, category, item, date, rank, total) < 100;
}

qen::xdate SymbolRankingLink::SettlementDate(uint8_t market)
{
    qen::xdate date;
    // Cleared on a status of 100 or more, so the caller gets an empty date whatever the call
    // wrote.
    if (QuoApi::GetMarketSettlementDate(date, market) >= 100) date.clear();
    return date;
}
