// A new listing's first days: the exchanges let its price find its level before its daily limit
// applies. Since the registration rules (the science board from its start, the growth board from
// August 2020, the main boards from April 2023) a listing's first five days have no limit; a
// Beijing listing's first day has none; before them a main-board or growth-board listing's
// first day kept within 44 % of its issue price.
#pragma once

#include <cstddef>

#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

// The daily limit that stands for none: a band its price never reaches.
constexpr double no_daily_limit = 10;

struct first_days_rule {
    size_t days = 0;   // the trading days from the listing on with a limit of their own; 0: none
    double limit = 0;  // their limit
};

first_days_rule first_days_of(const listed_security& listing);

}  // namespace quote_server
