#include "tools/quote-server/generated_companies.h"

#include "tools/quote-server/market_model.h"
#include "tools/quote-server/reference_data.h"

namespace quote_server {

std::vector<company_sheet> stock_sheets(const quote_fixture::installation& inst, const market_model& model,
                                        uint64_t seed, const std::vector<qen::xdate>& days, const qen::xdate& today)
{
    std::vector<company_sheet> sheets;
    for (const std::string& code : stock_codes(inst)) {
        const auto& bars = model.day_bars(symbol_info{1, code});
        if (bars.empty())
            continue;
        listed_security security;
        security.market = 1;
        security.code = code;
        security.name = security.full_name = code;
        security.listed = days.empty() ? today : days.front();
        security.total_shares = security.tradable_shares = market_model::tradable_shares(seed, code);
        security.issue_price = bars.front().open;
        sheets.push_back(company_sheet_of(seed, security, bars.back().close, {}, today));
    }
    return sheets;
}

generated_companies::generated_companies(const data_options& options, const qen::xdate& today)
{
    const quote_fixture::installation inst = server_installation(options);
    const market_model model(options.seed, inst, options.day_history_days);
    for (company_sheet& sheet :
         stock_sheets(inst, model, options.seed, weekdays_before(today, options.day_history_days), today)) {
        auto key = std::make_pair(sheet.market, sheet.code);
        m_sheets.emplace(std::move(key), std::move(sheet));
    }
}

std::optional<company_sheet> generated_companies::find(uint8_t market, const std::string& code) const
{
    const auto found = m_sheets.find({market, code});
    if (found == m_sheets.end())
        return std::nullopt;
    return found->second;
}

}  // namespace quote_server
