#include "tools/quote-server/futures/futures_contracts.h"

#include <cstdio>

namespace quote_server {

namespace {

int32_t day_number(const qen::xdate& day)
{
    int32_t n = 0;
    qen::xdate::Jul_fromDate(n, day);
    return n;
}

// The n-th given weekday (0 Sunday) of a month.
qen::xdate nth_weekday(int year, int month, int weekday, int n)
{
    const int32_t first = day_number(qen::xdate(static_cast<uint32_t>(year * 10000 + month * 100 + 1)));
    const int offset = (weekday - qen::xdate::Jul_getWeekDay(first) + 7) % 7;
    qen::xdate day;
    qen::xdate::Jul_toDate(first + offset + 7 * (n - 1), day);
    return day;
}

bool listed_month(const futures_product& p, int month) { return (p.listed >> month) & 1; }
bool main_month(const futures_product& p, int month) { return p.main_months == 0 || ((p.main_months >> month) & 1); }

}  // namespace

qen::xdate last_trading_day(const futures_product& product, int year, int month)
{
    switch (product.last_day) {
    case last_day_rule::second_friday: return nth_weekday(year, month, 5, 2);
    case last_day_rule::third_friday: return nth_weekday(year, month, 5, 3);
    case last_day_rule::fifteenth: break;
    }
    return qen::xdate(static_cast<uint32_t>(year * 10000 + month * 100 + 15));
}

std::string contract_code(const futures_product& product, int year, int month)
{
    char digits[8];
    if (product.style == code_style::upper_ymm)
        std::snprintf(digits, sizeof digits, "%d%02d", year % 10, month);
    else
        std::snprintf(digits, sizeof digits, "%02d%02d", year % 100, month);
    return product.code + digits;
}

std::string continuous_code(const futures_product& product) { return product_abbreviation(product) + "L8"; }
std::string index_code(const futures_product& product) { return product_abbreviation(product) + "L9"; }
std::string continuous_name(const futures_product& product) { return product.name + "主连"; }
std::string index_name(const futures_product& product) { return product.name + "指数"; }

std::vector<futures_contract> listed_contracts(const futures_product& product, const qen::xdate& day)
{
    std::vector<futures_contract> out;
    // A month whose last trading day has passed is no longer listed: the window starts at the
    // current month while it trades, else at the next.
    int year = day.get_year(), month = day.get_month();
    if (last_trading_day(product, year, month) < day && ++month > 12) {
        month = 1;
        ++year;
    }
    for (int ahead = 0; ahead < product.horizon && static_cast<int>(out.size()) < product.most; ++ahead) {
        const int m = (month - 1 + ahead) % 12 + 1;
        const int y = year + (month - 1 + ahead) / 12;
        if (ahead >= product.nearest_months && !listed_month(product, m))
            continue;
        futures_contract c;
        c.code = contract_code(product, y, m);
        c.name = product.name + c.code.substr(product.code.size());
        c.year = y;
        c.month = m;
        c.last_day = last_trading_day(product, y, m);
        out.push_back(c);
    }
    // Trading crowds into the first of its months at least the lead ahead of today's month
    // that has some weeks left to trade (the financial futures: days); failing one, into the
    // furthest contract.
    const int today_index = day.get_year() * 12 + day.get_month();
    futures_contract* main = nullptr;
    for (auto& c : out)
        if (!main && c.year * 12 + c.month - today_index >= product.main_lead && main_month(product, c.month) &&
            day_number(c.last_day) - day_number(day) >= product.main_roll_days)
            main = &c;
    if (!main && !out.empty())
        main = &out.back();
    if (main)
        main->main = true;
    return out;
}

}  // namespace quote_server
