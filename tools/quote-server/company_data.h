// The company files of a stock market's Sys folder and its company-information pages, written
// from the companies' sheets: quarterly financials, the main and tradable shareholder lists
// (whose holder names live in the profile dictionary) and page 1 of each company's text.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/company_sheet.h"

namespace quote_server {

class server_module;

// The holder names of the shareholder lists, as profile dictionary entries (GBK).
std::vector<quote_fixture::profile> shareholder_profiles();

// Writes the market's financials and shareholder files and the sheets' text pages; false on a
// failed write. Every sheet is of a symbol of that market.
bool write_company_files(server_module& module, uint8_t market, const std::vector<company_sheet>& sheets);

}  // namespace quote_server
