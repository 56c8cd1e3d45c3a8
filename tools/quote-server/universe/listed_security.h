// What the loopback server knows of every security it lists on the full market: where it trades,
// its names, when it came to market, its share capital and the blocks it belongs to; and the
// ex-rights events (cash dividends, bonus shares, splits) of its history. Everything is drawn
// from the seed, so that the quote server and the web server, each on its own, tell the same
// story of a company.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/xdate.h"

namespace quote_server {

enum class security_kind : uint8_t {
    index,             // an exchange index computed from its members
    block_index,       // the index of an industry, region, concept or style block
    a_share,
    b_share,
    etf,
    lof,
    convertible_bond,
    reit,
};

struct listed_security {
    uint8_t market = 0;          // 1 Shenzhen, 2 Shanghai (also the block indexes), 0x0A Beijing
    uint16_t section = 0;        // the section of the symbol table (high byte: the market)
    std::string code;            // six digits
    std::string name;            // short name, GBK: two to four Chinese characters, "ST"/"*ST" before it
    std::string pinyin;          // the initials of the short name, upper case
    std::string full_name;       // the company's (or fund's, bond's) full name, GBK
    security_kind kind = security_kind::a_share;
    qen::xdate listed;           // its first trading day
    bool special_treatment = false;  // ST or *ST: a 5 % daily limit
    bool suspended = false;      // suspended today: no trade, last close kept
    double limit = 0.10;         // daily limit as a share of the previous close; 0: none
    double tick = 0.01;          // the price step
    double total_shares = 0;     // shares, not lots; tradable_shares <= total_shares
    double tradable_shares = 0;
    double free_float = 0;       // an A share: the share of its capital that trades once its lock-ups end
    double float_draw = 0;       // an A share: where its float stands within its age's range (0 to 1)
    double issue_price = 0;      // the price it listed at
    uint16_t industry = 0;       // level-1 industry block id (0: none)
    uint16_t sub_industry = 0;   // level-2 industry block id
    uint16_t region = 0;         // region block id
    std::vector<uint16_t> concepts;  // concept block ids, overlapping
    uint16_t style = 0;          // style block id
};

// An ex-rights day of a stock: per ten shares held, the cash paid (yuan), the bonus and
// converted shares given, and the rights shares offered at a price.
struct ex_rights_event {
    qen::xdate day;
    double cash_per_10 = 0;
    double bonus_per_10 = 0;
    double rights_per_10 = 0;
    double rights_price = 0;
};

}  // namespace quote_server
