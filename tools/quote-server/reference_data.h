// The texts the server hands out besides market data: the system block file (industry,
// region and concept categories, one of them with level-2 blocks), the default private
// blocks of a user, the notifications and the company-information pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/xdate.h"
#include "tools/quote-fixture/quote_fixture.h"

namespace quote_server {

class server_module;

// The block categories of the generated system block file (GBK).
std::vector<std::string> system_block_categories();

// Notification JSON texts, oldest first, one for each of the `count` weekdays before today.
std::vector<std::string> notification_texts(uint64_t seed, const qen::xdate& today, int count);

// Writes the block files, the notifications and the company pages; false on a failed write.
bool write_reference_data(const std::string& root, server_module& module, const quote_fixture::installation& inst,
                          uint64_t seed, const qen::xdate& today);

}  // namespace quote_server
