#include "tools/quote-server/company_reports.h"

#include <algorithm>
#include <cmath>

#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

// The share of a year's business that falls into each quarter: the last one is the busiest.
constexpr double season[4] = {0.23, 0.25, 0.25, 0.27};

// Growth needs the same period of the year before, and a year-to-date figure up to four
// quarters before that: the reports shown rest on eight quarters more.
constexpr int quarters_before_shown = 8;

int quarter_of(const qen::xdate& end) { return end.get_month() / 3; }

// The shares before each later bonus or rights issue were fewer by its ratio.
double shares_on(const listed_security& security, const std::vector<ex_rights_event>& events, const qen::xdate& day)
{
    double shares = security.total_shares;
    for (const ex_rights_event& e : events)
        if (e.day > day)
            shares /= 1 + (e.bonus_per_10 + e.rights_per_10) / 10;
    return std::floor(shares);
}

double year_to_date(const std::vector<double>& quarters, size_t last, int period)
{
    double sum = 0;
    for (int k = 0; k < period; ++k)
        sum += quarters[last - k];
    return sum;
}

double growth_percent(double now, double before)
{
    return before == 0 ? 0 : (now - before) / std::fabs(before) * 100;
}

}  // namespace

std::vector<qen::xdate> quarter_ends_before(const qen::xdate& today, int count)
{
    std::vector<qen::xdate> ends;
    int year = today.get_year();
    int quarter = (today.get_month() - 1) / 3;  // the last quarter that ended before today's
    for (; static_cast<int>(ends.size()) < count; --quarter) {
        if (quarter == 0) {
            quarter = 4;
            --year;
        }
        const uint8_t month = static_cast<uint8_t>(quarter * 3);
        ends.emplace_back(static_cast<uint16_t>(year), month, static_cast<uint8_t>(month == 3 || month == 12 ? 31 : 30));
    }
    return {ends.rbegin(), ends.rend()};
}

std::vector<quarter_report> quarterly_reports(uint64_t seed, const listed_security& security, double close,
                                              const std::vector<ex_rights_event>& events, const qen::xdate& today,
                                              int count)
{
    if (count <= 0 || security.total_shares <= 0 || close <= 0)
        return {};
    seeded_random random(seed, "reports" + security.code);
    const std::vector<qen::xdate> ends = quarter_ends_before(today, count + quarters_before_shown);
    const size_t n = ends.size();

    // The market values the company at the close: a profitable one at 11 to 55 times its
    // trailing year's profit (so that the ratio a terminal shows, off one report extended to a
    // year, stays within about 8 to 80), a loss-making one at a multiple of its revenue. Its
    // book follows from the return on equity, kept to 0.7 to 9.5 times book.
    const double market_value = close * security.total_shares;
    const bool loss = random.below(100) < 8;
    const double margin = loss ? random.between(0.03, 0.25) : random.between(0.04, 0.28);
    const double price_earnings = random.between(11, 55);
    const double year_profit = loss ? -market_value / random.between(0.8, 6) * margin : market_value / price_earnings;
    const double year_revenue = std::fabs(year_profit) / margin;
    const double price_book =
        loss ? random.between(0.8, 4) : std::clamp(price_earnings * random.between(0.04, 0.2), 0.7, 9.5);
    const double yearly_growth = random.between(-0.25, 0.45);
    const double leverage = random.between(1.3, 3.2);
    const double retained = random.between(0.5, 0.9);

    // Single quarters, the last at level 1 and each before it a quarter's growth lower.
    std::vector<double> revenue(n), profit(n);
    double level = 1;
    for (size_t i = n; i-- > 0;) {
        revenue[i] = level * season[quarter_of(ends[i]) - 1] * random.between(0.95, 1.05);
        profit[i] = revenue[i] * random.between(0.8, 1.2);
        level /= 1 + yearly_growth / 4;
    }
    // Scaled so that the last four quarters make the year the price says. A quarter's margin
    // stays below 0.28 * 1.2 / 0.8, so the revenue is always the larger.
    double revenue_of_year = 0, profit_of_year = 0;
    for (size_t i = n - 4; i < n; ++i) {
        revenue_of_year += revenue[i];
        profit_of_year += profit[i];
    }
    for (size_t i = 0; i < n; ++i) {
        revenue[i] *= year_revenue / revenue_of_year;
        profit[i] *= year_profit / profit_of_year;
    }

    // The equity stood lower before each profit that was kept (higher before each loss).
    std::vector<double> equity(n);
    equity[n - 1] = market_value / price_book;
    for (size_t i = n - 1; i-- > 0;)
        equity[i] = std::max(equity[i + 1] - profit[i + 1] * (profit[i + 1] > 0 ? retained : 1), equity[n - 1] * 0.25);

    std::vector<quarter_report> reports;
    for (size_t i = quarters_before_shown; i < n; ++i) {
        quarter_report r;
        r.end = ends[i];
        r.period = quarter_of(r.end);
        r.revenue = std::round(year_to_date(revenue, i, r.period));
        r.net_profit = std::round(year_to_date(profit, i, r.period));
        r.operating_cash = std::round(loss ? r.revenue * random.between(-0.1, 0.05)
                                           : r.net_profit * random.between(0.6, 1.4));
        r.net_assets = std::round(equity[i]);
        r.total_assets = std::round(equity[i] * leverage * random.between(0.97, 1.03));
        r.shares = shares_on(security, events, r.end);
        r.revenue_growth = growth_percent(r.revenue, year_to_date(revenue, i - 4, r.period));
        r.profit_growth = growth_percent(r.net_profit, year_to_date(profit, i - 4, r.period));
        reports.push_back(r);
    }
    return reports;
}

double trailing_year_profit(const std::vector<quarter_report>& reports)
{
    if (reports.empty())
        return 0;
    const quarter_report& last = reports.back();
    if (last.period == 4)
        return last.net_profit;
    const auto find = [&](uint16_t year, int period) -> const quarter_report* {
        for (const quarter_report& r : reports)
            if (r.end.get_year() == year && r.period == period)
                return &r;
        return nullptr;
    };
    const quarter_report* year_before = find(static_cast<uint16_t>(last.end.get_year() - 1), 4);
    const quarter_report* same_period = find(static_cast<uint16_t>(last.end.get_year() - 1), last.period);
    return year_before && same_period ? last.net_profit + year_before->net_profit - same_period->net_profit : 0;
}

double annualised_earnings_per_share(const quarter_report& report)
{
    return report.period ? report.earnings_per_share() * 4 / report.period : 0;
}

}  // namespace quote_server
