// Everything the company pages tell of one listed company, built once from the seed, its
// record, its last close and its ex-rights events: the quote server's text pages and stored
// financials and the web server's company pages all read it, so they tell the same story.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/xdate.h"
#include "tools/quote-server/company_holders.h"
#include "tools/quote-server/company_profile.h"
#include "tools/quote-server/company_reports.h"
#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

struct company_sheet {
    std::string code;
    uint8_t market = 0;
    double close = 0;
    double total_shares = 0;
    double tradable_shares = 0;
    company_profile profile;
    std::vector<quarter_report> reports;  // oldest first
    shareholder_lists holders;
    std::vector<ex_rights_event> events;  // oldest first
};

// The quarters the reports go back.
inline constexpr int reported_quarters = 12;

company_sheet company_sheet_of(uint64_t seed, const listed_security& security, double close,
                               std::vector<ex_rights_event> events, const qen::xdate& today,
                               const block_names& blocks = {});

// The price-earnings ratio over the trailing year, and the price-to-book ratio over the last
// report; 0 when the figure under them is not known or not positive.
double price_earnings(const company_sheet& sheet);
double price_to_book(const company_sheet& sheet);

}  // namespace quote_server
