// Server levels: a level names a class of markets, and every request goes to the connection of
// its market's level. Level 0 is no level of its own.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/symbol_info.h"

// Markets 1, 2, 10 -> 1; 3, 4 -> 2; 5 to 9 and 11 -> 3; 16 -> 4; any other -> 0.
uint16_t server_level_of_market(uint8_t market);
// Signal groups 1 -> 1, 2 -> 3, 3 -> 4; any other -> 0.
uint16_t server_level_of_ta_group(uint8_t group);
// The symbols by the level of their market, in ascending level, each keeping the symbols' order;
// symbols of level 0 are dropped.
std::map<uint16_t, std::vector<symbol_info>> group_symbols_by_level(const std::vector<symbol_info>& symbols);
