/*
 * Builds the sheet in steps that lean on one another: events are ordered and trimmed first, the
 * reports are computed from them, and the holders and head count follow from the last report. The
 * two ratios are worked out on demand from the finished sheet.
 */
#include "tools/quote-server/company_sheet.h"

#include <algorithm>
#include <cmath>

#include "tools/quote-server/seeded_random.h"

namespace quote_server {

company_sheet company_sheet_of(uint64_t seed, const listed_security& security, double close,
                               std::vector<ex_rights_event> events, const qen::xdate& today,
                               const block_names& blocks)
{
    company_sheet sheet;
    sheet.code = security.code;
    sheet.market = security.market;
    sheet.close = close;
    sheet.total_shares = security.total_shares;
    sheet.tradable_shares = security.tradable_shares;
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.day < b.day; });
    // An event of today or later must not count yet: the reports would otherwise divide past share
    // counts by its ratio.
    std::erase_if(events, [&](const ex_rights_event& e) { return e.day >= today; });
    sheet.events = std::move(events);
    sheet.profile = profile_of(seed, security, blocks);
    sheet.reports = quarterly_reports(seed, security, close, sheet.events, today, reported_quarters);
    if (!sheet.reports.empty()) {
        sheet.holders = shareholders(seed, security, sheet.reports.back().end);
        // A head count that fits the business: 0.6 to 3 million yuan of revenue a head.
        const quarter_report& last = sheet.reports.back();
        seeded_random random(seed, "staff" + security.code);
        // Extends the year-to-date revenue to a full year: 300 million after one quarter becomes
        // 1.2 billion, or 600 people at 2 million a head. Fifty is the floor.
        const double year_revenue = last.revenue * 4 / last.period;
        sheet.profile.employees = static_cast<uint32_t>(std::max(50.0, year_revenue / random.between(6e5, 3e6)));
    }
    return sheet;
}

double price_earnings(const company_sheet& sheet)
{
    const double profit = trailing_year_profit(sheet.reports);
    // A loss and an unknown profit both end as 0.
    return profit > 0 && sheet.total_shares > 0 ? sheet.close / (profit / sheet.total_shares) : 0;
}

double price_to_book(const company_sheet& sheet)
{
    if (sheet.reports.empty() || sheet.reports.back().net_assets <= 0)
        return 0;
    // Reports exist only for a positive share count, so neither divisor is zero here.
    return sheet.close / (sheet.reports.back().net_assets / sheet.total_shares);
}

}  // namespace quote_server
