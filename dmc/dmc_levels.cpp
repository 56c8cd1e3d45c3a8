/*
 * Maps markets and selection groups to server levels, with 0 for those that have none, and uses
 * the market mapping to split a symbol list by level.
 */
#include "dmc/dmc_levels.h"

uint16_t server_level_of_market(uint8_t market)
{
    switch (market) {
    case 1:
    case 2:
    case 10:
        return 1;
    case 3:
    case 4:
        return 2;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
        return 3;
    case 16:
        return 4;
    default:
        return 0;
    }
}

uint16_t server_level_of_ta_group(uint8_t group)
{
    switch (group) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 0;
    }
}

std::map<uint16_t, std::vector<symbol_info>> group_symbols_by_level(const std::vector<symbol_info>& symbols)
{
    std::map<uint16_t, std::vector<symbol_info>> groups;
    for (const auto& symbol : symbols) {
        const uint16_t level = server_level_of_market(symbol.market);
        // Symbols without a level are left out. Markets 1, 3, 2 and 12 give level 1 with the
        // symbols of 1 and 2, in that order, and level 2 with that of 3; 12 is dropped.
        if (level != 0)
            groups[level].push_back(symbol);
    }
    return groups;
}
