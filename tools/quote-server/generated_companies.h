// The companies behind the generated market's stocks, priced at their last generated close: the
// data generator writes their files and pages from them, and the web server, which derives
// them from the same seed on its own, answers its company pages from them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/xdate.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/company_sheet.h"
#include "tools/quote-server/market_data_generator.h"

namespace quote_server {

class market_model;
struct security_universe;

// The sheets of the universe's A and B shares, named with their industry and region blocks;
// without a universe (the small market), of the installation's plain stocks of market 1.
// `days` are the days of the generated history.
std::vector<company_sheet> stock_sheets(const quote_fixture::installation& inst, const security_universe* universe,
                                        const market_model& model, uint64_t seed,
                                        const std::vector<qen::xdate>& days, const qen::xdate& today);

class generated_companies {
public:
    // The market the options make as of `today`, as the data generator makes it.
    generated_companies(const data_options& options, const qen::xdate& today);

    std::optional<company_sheet> find(uint8_t market, const std::string& code) const;
    // The market and code of every stock, ordered by market and code.
    std::vector<std::pair<uint8_t, std::string>> stocks() const;

private:
    std::map<std::pair<uint8_t, std::string>, company_sheet> m_sheets;
};

}  // namespace quote_server
