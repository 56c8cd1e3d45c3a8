#include "tools/quote-server/ex_rights.h"

#include <cmath>

#include "base/binstream.h"
#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

double hundredths(double value) { return std::round(value * 100) / 100; }

// The ex-day of a year's payout: a trading day of the company's payout month, which it keeps
// from year to year. The months are spread over the year by code (synthetic: most real
// companies pay in June or July), so that even a short history shows some payouts.
qen::xdate payout_day(seeded_random& random, uint16_t year, uint8_t month)
{
    const auto days = trading_days_between(qen::xdate(year, month, 1),
                                           qen::xdate(year, month, qen::xdate::maxdayofmonth(year, month)));
    return days.empty() ? qen::xdate(year, month, 15) : days[random.below(static_cast<uint32_t>(days.size()))];
}

uint8_t payout_month(const std::string& code)
{
    unsigned long number = 0;
    for (const char c : code)
        if (c >= '0' && c <= '9')
            number = number * 10 + static_cast<unsigned long>(c - '0');
    return static_cast<uint8_t>(1 + number % 12);
}

void put_u32(qen::binwriter& out, uint32_t v) { out.write(v); }

// Shares per ten as the file's tagged ten-thousandths per share (tag 1 in the top four bits).
uint32_t tagged_ratio(double per_10) { return (1u << 28) | static_cast<uint32_t>(std::lround(per_10 * 1000)); }

}  // namespace

std::vector<ex_rights_event> ex_rights_events(uint64_t seed, const listed_security& security)
{
    std::vector<ex_rights_event> events;
    if (security.kind != security_kind::a_share && security.kind != security_kind::b_share)
        return events;
    // The payouts scale with the price the company came to market at, so a yield stays
    // plausible (a few tenths of a percent to about three percent a year).
    const double scale = security.issue_price > 0 ? security.issue_price : 10.0;
    const uint8_t month = payout_month(security.code);
    for (int y = security.listed.get_year() + 1; y <= kCalendarLastYear; ++y) {
        seeded_random random(seed, "ex-rights" + security.code + std::to_string(y));
        ex_rights_event event;
        event.day = payout_day(random, static_cast<uint16_t>(y), month);
        if (random.unit() < 0.7)
            event.cash_per_10 = std::max(0.1, hundredths(scale * random.between(0.03, 0.3)));
        const double shares = random.unit();
        if (shares < 0.04)
            event.bonus_per_10 = 10;  // a split: one more share for every share held
        else if (shares < 0.16)
            event.bonus_per_10 = static_cast<double>(2 + random.below(4));
        if (event.cash_per_10 > 0 || event.bonus_per_10 > 0)
            events.push_back(event);
    }
    return events;
}

double price_after(const ex_rights_event& event, double before)
{
    const double shares = (event.bonus_per_10 + event.rights_per_10) / 10;
    const double cash = (event.cash_per_10 - event.rights_per_10 * event.rights_price) / 10;
    return (before - cash) / (1 + shares);
}

void append_ex_rights_records(std::string& file, const std::string& code, const std::vector<ex_rights_event>& events)
{
    qen::binwriter out;
    const auto number = static_cast<uint32_t>(std::stoul(code));
    for (const auto& e : events) {
        put_u32(out, number);
        put_u32(out, e.day.get_date());
        out.write(static_cast<int32_t>(std::lround(e.cash_per_10 * 1000)));
        put_u32(out, e.bonus_per_10 > 0 ? tagged_ratio(e.bonus_per_10) : 0u);
        put_u32(out, e.rights_per_10 > 0 ? tagged_ratio(e.rights_per_10) : 0u);
        out.write(static_cast<int32_t>(std::lround(e.rights_price * 10000)));
        put_u32(out, 0);
    }
    file.append(reinterpret_cast<const char*>(out.buffer()), out.len());
}

listed_security demo_listing(uint64_t seed, uint8_t market, const std::string& code, double first_price,
                             const qen::xdate& first_day)
{
    seeded_random random(seed, "listed" + std::to_string(market) + code);
    listed_security s;
    s.market = market;
    s.code = code;
    s.kind = security_kind::a_share;
    const int years = 1 + static_cast<int>(random.below(12));
    s.listed = trading_day_on_or_before(
        qen::xdate(static_cast<uint16_t>(std::max<int>(kCalendarFirstYear + 1, first_day.get_year() - years)),
                   first_day.get_month(), 1));
    s.issue_price = first_price;
    return s;
}

}  // namespace quote_server
