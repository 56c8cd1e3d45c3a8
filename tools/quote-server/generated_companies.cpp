/*
 * Makes a company sheet for each stock the generated market holds and keeps the sheets in a map
 * for lookup. The constructor builds the installation, universe and model from the options, and
 * stock_sheets walks either the universe's securities or, without a universe, the installation's
 * plain stock codes. Both ways end in company_sheet_of, which gets the last close and the symbol's
 * ex-rights events. The map is filled only during construction; find and stocks just read it.
 */
#include "tools/quote-server/generated_companies.h"

#include "base/common/xstr.h"
#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/reference_data.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/universe/security_universe.h"

namespace quote_server {

namespace {

bool company_behind(const listed_security& security)
{
    return security.kind == security_kind::a_share || security.kind == security_kind::b_share;
}

std::string block_name(const security_universe& universe, uint16_t id)
{
    // Id 0 stands for no block and is not looked up; a null result is treated the same, so both
    // give an empty name.
    const universe_block* block = id ? universe.block(id) : nullptr;
    return block ? XStr::GBK2UTF8(block->name) : std::string();
}

// The small market's stocks have no record of their own: their code names them, they listed
// some years before their history begins, and the shares the share structure gives them are all
// tradable.
listed_security small_market_record(const std::string& code, uint64_t seed, const std::vector<qen::xdate>& days,
                                    const qen::xdate& today, double issue_price)
{
    listed_security security;
    security.market = 1;
    security.code = code;
    security.name = security.full_name = code;
    // Without history days, today stands in, so a listing date can still be worked out.
    const qen::xdate first = days.empty() ? today : days.front();
    seeded_random random(seed, "listed" + code);
    // The year falls 3 to 14 years before the first day: a history from 2010 gives 1996 to 2007.
    // Days stop at 28 so that the date exists in every month, February included.
    security.listed = qen::xdate(static_cast<uint16_t>(first.get_year() - 3 - random.below(12)),
                                 static_cast<uint8_t>(1 + random.below(12)), static_cast<uint8_t>(1 + random.below(28)));
    security.total_shares = security.tradable_shares = market_model::tradable_shares(seed, code);
    security.issue_price = issue_price;
    return security;
}

}  // namespace

std::vector<company_sheet> stock_sheets(const quote_fixture::installation& inst, const security_universe* universe,
                                        const market_model& model, uint64_t seed,
                                        const std::vector<qen::xdate>& days, const qen::xdate& today)
{
    std::vector<company_sheet> sheets;
    if (universe) {
        for (const listed_security& security : universe->securities) {
            // A security the model does not hold is passed over before its last bar is asked for.
            if (!company_behind(security) || !model.holds(symbol_info{security.market, security.code}))
                continue;
            const bar_values last = model.last_bar(symbol_info{security.market, security.code});
            const block_names blocks{block_name(*universe, security.industry),
                                     block_name(*universe, security.sub_industry),
                                     block_name(*universe, security.region)};
            // Its payouts are the ex-rights events its history shows.
            sheets.push_back(company_sheet_of(seed, security, last.close,
                                              model.ex_rights(symbol_info{security.market, security.code}), today, blocks));
        }
        return sheets;
    }
    for (const std::string& code : stock_codes(inst)) {
        const auto& bars = model.day_bars(symbol_info{1, code});
        // front and back need at least one bar, so a stock without bars gets no sheet. The first
        // bar's open serves as the issue price.
        if (!bars.empty())
            sheets.push_back(company_sheet_of(seed, small_market_record(code, seed, days, today, bars.front().open),
                                              bars.back().close, model.ex_rights(symbol_info{1, code}), today));
    }
    return sheets;
}

generated_companies::generated_companies(const data_options& options, const qen::xdate& today)
{
    const quote_fixture::installation inst = server_installation(options);
    const auto universe = universe_of(options);
    const auto model = model_of(options, inst, today);
    // A null universe is passed on as it is and selects the small market's way in stock_sheets.
    for (company_sheet& sheet : stock_sheets(inst, universe.get(), *model, options.seed,
                                             trading_days_before(today, options.day_history_days), today)) {
        auto key = std::make_pair(sheet.market, sheet.code);
        // The key has its own copy of the code, so the sheet can be moved in whole. If a key came
        // twice, emplace would keep the first sheet.
        m_sheets.emplace(std::move(key), std::move(sheet));
    }
}

std::optional<company_sheet> generated_companies::find(uint8_t market, const std::string& code) const
{
    const auto found = m_sheets.find({market, code});
    if (found == m_sheets.end())
        return std::nullopt;
    // The caller gets a copy, independent of the map.
    return found->second;
}

std::vector<std::pair<uint8_t, std::string>> generated_companies::stocks() const
{
    std::vector<std::pair<uint8_t, std::string>> out;
    out.reserve(m_sheets.size());
    for (const auto& [key, sheet] : m_sheets)
        out.push_back(key);
    return out;
}

}  // namespace quote_server
