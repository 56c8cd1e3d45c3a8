// The texts the server hands out besides market data: the system block file (industry,
// region and concept categories, one of them with level-2 blocks), the default private
// blocks of a user, the notifications and the company-information pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "tools/quote-fixture/quote_fixture.h"

namespace quote_server {

class server_module;
struct data_options;

// The plain stocks of the stock market (codes of digits, main board), in table order.
std::vector<std::string> stock_codes(const quote_fixture::installation& inst);

// The market of the block indices (its section 0x020B holds them), and that of the members.
constexpr uint8_t block_index_market = 0x02;
constexpr uint8_t block_member_market = 0x01;

// A block of the generated system block file: GBK name, index code (empty: none), members
// and, for a level-1 block, its level-2 children.
struct generated_block {
    std::string name;
    std::string index;
    std::vector<symbol_info> members;
    std::vector<generated_block> children;
};
struct generated_category {
    std::string name;
    std::vector<generated_block> blocks;
};

// The block categories of the generated system block file (GBK).
std::vector<std::string> system_block_categories();
// The categories with their blocks, the stock codes dealt out over them.
std::vector<generated_category> system_block_tree(const std::vector<std::string>& codes);
// The index codes of every generated block, level-1 blocks before their children.
std::vector<std::string> block_index_codes();
// The block tree the options' market serves: the full market's blocks, or the small market's
// stocks dealt out over the categories above.
std::vector<generated_category> served_block_tree(const data_options& options);

// Notification JSON texts, oldest first, one for each of the `count` weekdays before today.
std::vector<std::string> notification_texts(uint64_t seed, const qen::xdate& today, int count);

// Writes the block files, the notifications and the company pages; false on a failed write.
bool write_reference_data(const std::string& root, server_module& module, const quote_fixture::installation& inst,
                          const data_options& options, const qen::xdate& today);

}  // namespace quote_server
