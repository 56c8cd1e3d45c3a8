// The ex-rights history of the loopback market's stocks: a cash dividend in most years after
// the listing year, now and then bonus shares, and a split (ten for ten) now and then. The raw
// day bars drop on each ex-day, the market's ex-rights file lists the events, so the terminal's
// adjusted views run smooth across them, and the company pages tell the same dividends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

// The security's events, oldest first, from the year after its listing to the calendar's last
// year (the caller keeps those before its day); none for anything but A and B shares.
std::vector<ex_rights_event> ex_rights_events(uint64_t seed, const listed_security& security);

// The price after the event of a price before it: the reference price of the ex-day, which its
// daily limit counts from.
double price_after(const ex_rights_event& event, double before);

// The market's ex-rights file: 28-byte records of code, date, cash, bonus and rights per share
// in ten-thousandths, one for each event.
void append_ex_rights_records(std::string& file, const std::string& code, const std::vector<ex_rights_event>& events);

// A stock of the small generated markets as a listed security: listed years before `first_day`
// (so that its history spans the whole of its days) at about its first price.
listed_security demo_listing(uint64_t seed, uint8_t market, const std::string& code, double first_price,
                             const qen::xdate& first_day);

}  // namespace quote_server
