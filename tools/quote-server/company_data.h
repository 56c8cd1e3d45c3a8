// The company files of a stock market's Sys folder and its company-information pages, written
// from the companies' sheets: quarterly financials, the main and tradable shareholder lists
// (whose holder names live in the profile dictionary) and page 1 of each company's text.
#pragma once

#include <cstdint>
#include <vector>

#include "base/recordset.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/company_sheet.h"

namespace quote_server {

class server_module;

// The holder names of the shareholder lists, as profile dictionary entries (GBK).
std::vector<quote_fixture::profile> shareholder_profiles();

// The stock markets' static snapshot carries the share capital (tradable 257, total 259) and
// the last report's earnings a share (265), its period in quarters (270), its net assets a share
// (276) and its net profit (348), from which the terminal works out turnover, market value and the
// price-earnings ratio; the hot-spot scatter and the screening conditions read 276 as it is.
void add_company_snapshot_items(quote_fixture::market_spec& market);
void put_company_snapshot(qen::rs::recordset& rs, int row, const company_sheet& sheet);

// Writes the market's financials and shareholder files and the text pages of the sheets of its
// symbols (the others are left out); false on a failed write.
bool write_company_files(server_module& module, uint8_t market, const std::vector<company_sheet>& sheets);

}  // namespace quote_server
