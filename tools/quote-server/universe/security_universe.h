// The full market of the loopback server, drawn from the seed: every listed security of the
// Shanghai (2), Shenzhen (1) and Beijing (0x0A) exchanges with its names, board, listing day
// and share capital; the exchange indexes and their members; the blocks (two levels of
// industries, provinces, concepts, styles, statistics), each with its block index on market 2.
// The seed alone decides every listing: a security listed before a day is the same whichever later
// day the universe is built for, and the listings of that day and after are not in it yet.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

// A member of an index and the share capital its price is weighted by.
struct universe_member {
    symbol_info symbol;
    double shares = 0;
};

// An index computed from its members: its value is sum(shares x price) scaled so that on the
// last day of its history it stands at `level`.
struct universe_index {
    symbol_info symbol;
    double level = 0;
    std::vector<universe_member> members;
};

struct universe_block {
    uint16_t id = 0;          // the id a listed_security names it by
    std::string category;     // GBK, as the block file names it
    std::string name;         // GBK
    std::string index_code;   // its index on market 2, section 0x020B
    uint16_t parent = 0;      // a level-2 industry: its level-1 block
    std::vector<symbol_info> members;
};

// The block categories of the full market (UTF-8): industries of two levels, the same
// industries flat at each level, provinces, concepts, styles and statistics.
namespace block_category {
constexpr const char* two_levels = "申万行业";
constexpr const char* level_two = "行业板块";
constexpr const char* level_one = "QEN行业";
constexpr const char* regions = "区域板块";
constexpr const char* concepts = "概念板块";
constexpr const char* styles = "风格板块";
constexpr const char* statistics = "统计指数";
}  // namespace block_category

struct security_universe {
    // Indexes, block indexes, stocks, funds and bonds, by market, section and code.
    std::vector<listed_security> securities;
    std::vector<universe_block> blocks;     // level-1 industries before their children
    std::vector<universe_index> indexes;    // the exchange indexes, then the block indexes

    const listed_security* find(const symbol_info& symbol) const;
    const universe_index* index_of(const symbol_info& symbol) const;
    const universe_block* block(uint16_t id) const;

    std::map<symbol_info, size_t> security_positions;
    std::map<symbol_info, size_t> index_positions;
};

// The sections of the full market, as the terminal's lists ask for them.
namespace universe_section {
constexpr uint16_t shenzhen_index = 0x0101, shenzhen_main = 0x0102, shenzhen_sme = 0x0105,
                   shenzhen_growth = 0x0110, shenzhen_b = 0x010E, shenzhen_funds = 0x010B,
                   shenzhen_bonds = 0x0108, shenzhen_reits = 0x0112;
constexpr uint16_t shanghai_index = 0x0201, shanghai_main = 0x0202, shanghai_science = 0x020F,
                   shanghai_b = 0x020C, shanghai_funds = 0x0208, shanghai_bonds = 0x0206,
                   shanghai_reits = 0x0210, block_indexes = 0x020B;
constexpr uint16_t beijing_main = 0x0A02;
}  // namespace universe_section

// The share of an A share's capital that trades `days_listed` calendar days after its listing:
// small in its first year, most of it later, all of `free_float` from its fourth year on; `draw`
// (0 to 1) places it within its age's range.
double float_share(int32_t days_listed, double free_float, double draw);
// The shares of the security that traded on `day`: an A share's float as it grew with its age
// (its record's tradable shares on the day the universe is built for), any other's as listed.
double tradable_shares_on(const listed_security& security, const qen::xdate& day);

// Builds the universe for the trading day `today`: the securities listed before it.
security_universe build_universe(uint64_t seed, const qen::xdate& today);

// The universe of that seed and day, built on first use and kept for the next callers.
std::shared_ptr<const security_universe> shared_universe(uint64_t seed, const qen::xdate& today);

}  // namespace quote_server
