// The company figures of the stock market's plain stocks: quarterly financials and the main and
// circulating shareholder lists, whose holder names live in the profile dictionary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/xdate.h"
#include "tools/quote-fixture/quote_fixture.h"

namespace quote_server {

class server_module;

// The holder names of the shareholder lists, as profile dictionary entries (GBK).
std::vector<quote_fixture::profile> shareholder_profiles();

// The last `count` quarter ends before `today`, oldest first.
std::vector<qen::xdate> quarter_ends_before(const qen::xdate& today, int count);

// Writes the market's financials and shareholder files into its Sys folder for the codes;
// false on a failed write.
bool write_company_files(server_module& module, uint8_t market, const std::vector<std::string>& codes,
                         uint64_t seed, const qen::xdate& today);

}  // namespace quote_server
