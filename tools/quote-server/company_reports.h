// A listed company's quarterly financial statements, drawn from the seed but held to the
// market's view of it: the earnings a share put the price at a price-earnings ratio a trader
// would believe, the net assets a share at a believable price-to-book ratio, the revenue above
// the profit in every report.
#pragma once

#include <cstdint>
#include <vector>

#include "base/xdate.h"
#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

// One report as published: the flows (revenue, profit, cash) add up from the start of the year
// to the quarter end, the stocks (assets) stand at the quarter end. Amounts in yuan.
struct quarter_report {
    qen::xdate end;
    int period = 0;  // quarters the flows cover: 1 first quarter ... 4 the year
    double revenue = 0;
    double net_profit = 0;  // negative: a loss
    double operating_cash = 0;
    double net_assets = 0;  // equity of the shareholders
    double total_assets = 0;
    double shares = 0;  // total shares at the quarter end
    // Against the same period of the year before, in percent; 0 when that report is not known.
    double revenue_growth = 0;
    double profit_growth = 0;

    double earnings_per_share() const { return net_profit / shares; }
    double assets_per_share() const { return net_assets / shares; }
    double return_on_equity() const { return net_profit / net_assets * 100; }
    double debt_ratio() const { return (1 - net_assets / total_assets) * 100; }
};

// The last `count` quarter ends before `today`, oldest first.
std::vector<qen::xdate> quarter_ends_before(const qen::xdate& today, int count);

// The reports of the last `count` quarter ends before `today`, oldest first. The price is the
// last close; the ex-rights events say how the share count grew (bonus and rights shares), so
// that each report divides by the shares of its own day.
std::vector<quarter_report> quarterly_reports(uint64_t seed, const listed_security& security, double close,
                                              const std::vector<ex_rights_event>& events, const qen::xdate& today,
                                              int count);

// The profit of the last four quarters (the trailing year) from the year-to-date reports: the
// last report, plus the whole year before, less that year's same period; 0 when those reports
// are not among them.
double trailing_year_profit(const std::vector<quarter_report>& reports);

// The last report's earnings a share extended to a whole year (a first quarter's times four).
double annualised_earnings_per_share(const quarter_report& report);

}  // namespace quote_server
