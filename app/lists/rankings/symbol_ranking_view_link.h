// What the symbol ranking panel asks of the data-manager client: a symbol's ranks within
// categories requested, a stored rank read, and a market's settlement date. The view holds the
// client's own link; tests put in one of their own.
#pragma once

#include "base/symbol_info.h"
#include "base/xdate.h"

#include <cstdint>
#include <string>
#include <vector>

class SymbolRankingLink {
public:
    virtual ~SymbolRankingLink() = default;
    virtual bool Request(const symbol_info& symbol, const std::vector<std::string>& categories, uint16_t item,
                         const qen::xdate& date);
    // False, with rank and total left as they are, when nothing is stored.
    virtual bool GetRank(const symbol_info& symbol, const std::string& category, uint16_t item, const qen::xdate& date,
                         uint32_t& rank, uint32_t& total);
    // Empty when the market is not known.
    virtual qen::xdate SettlementDate(uint8_t market);
};
