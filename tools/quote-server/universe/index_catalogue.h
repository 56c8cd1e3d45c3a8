// The exchange indexes of the full market and the rule that picks each one's members: where
// it lists, its name, the level of the order of the real index it stands for, the stocks it
// may take, how many of the largest of them (0: all) and the share capital it weights them by.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

enum class index_pool : uint8_t {
    shanghai,         // every Shanghai stock: main board, science board and B shares
    shanghai_a,       // Shanghai A shares
    science_board,
    shenzhen_a,       // Shenzhen A shares of every board
    growth_board,
    sme_board,        // the Shenzhen codes 002 and 003
    both_exchanges_a, // the A shares of Shanghai and Shenzhen
};

struct index_rule {
    uint8_t market;
    const char* code;
    const char* name;  // UTF-8
    double level;
    index_pool pool;
    int largest = 0;    // the largest this many of the pool by share capital; 0 every one
    int skip = 0;       // leaving out the largest this many first (the next tier of a family)
    bool total_shares = false;  // weighted by total shares (a composite), else tradable shares
};

const std::vector<index_rule>& index_rules();

// Whether a security may belong to the pool. A selected index (largest > 0) also leaves out
// stocks under special treatment, suspended ones and those listed within its last year.
bool in_pool(index_pool pool, const listed_security& security);

}  // namespace quote_server
