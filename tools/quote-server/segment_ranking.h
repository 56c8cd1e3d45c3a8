// Rankings of the market segments (all A shares, one exchange's A shares, B shares, bonds,
// ETFs, the SME and growth boards) over the symbols the server serves, by an item of their
// snapshots, strongest first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/symbol_info.h"

namespace quote_server {

// A symbol as the segments see it: its market, section and code.
struct listed_symbol {
    symbol_info symbol;
    uint16_t secid = 0;
};

// True for a segment code ("SHSZ.AS", "SH.AS", "SZ.AS", "SHSZ.BS", ..., "SZ.SME", "SZ.SUB").
bool is_segment_code(const std::string& category);

// Whether the symbol belongs to the segment: by its section (A shares 258, 514, 527 and the
// boards 261 and 272; B shares 270, 524; bonds 263 to 265, 517 to 519 and the stock market's
// bond section 259; ETFs 267, 520), "SH." codes holding market 2 only, "SZ." codes the other
// markets. The SME and growth boards also hold the Shenzhen A shares of their code ranges.
bool in_segment(const std::string& category, const listed_symbol& s);

struct ranked_symbol {
    symbol_info symbol;
    double value = 0;
};

// The symbols ordered by value, strongest first (ties by market, then code).
void order_ranking(std::vector<ranked_symbol>& ranking);

// The 1-based place of the symbol in the ranking; 0 when it is not ranked.
uint32_t place_in(const std::vector<ranked_symbol>& ranking, const symbol_info& symbol);

}  // namespace quote_server
