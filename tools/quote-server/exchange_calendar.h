// The stock exchanges' calendar of the loopback market: the weekdays they stay closed from 1990
// to 2030 and the trading days it leaves. Every history the server makes (day bars, minutes,
// exports), the holiday file of the installation and the server's clock walk the same days, so
// the terminal's calendar and its data agree.
#pragma once

#include <vector>

#include "base/xdate.h"

namespace quote_server {

// The first and last years the calendar knows its holidays of; outside them only weekends close.
constexpr int kCalendarFirstYear = 1990;
constexpr int kCalendarLastYear = 2030;

// The weekdays the exchanges are closed on, 1990 to 2030, in order.
const std::vector<qen::xdate>& exchange_holidays();

// A weekday that is no holiday.
bool is_trading_day(const qen::xdate& day);

// The `count` trading days before `today` (today itself not among them), oldest first.
std::vector<qen::xdate> trading_days_before(const qen::xdate& today, int count);

// The trading days from `first` to `last`, both included, oldest first (none when last < first).
std::vector<qen::xdate> trading_days_between(const qen::xdate& first, const qen::xdate& last);

// `day` when it is a trading day, else the last trading day before it.
qen::xdate trading_day_on_or_before(const qen::xdate& day);

// The first trading day after `day`.
qen::xdate trading_day_after(const qen::xdate& day);

// A weekday the exchanges stay closed on (a weekend is no holiday).
bool is_holiday(const qen::xdate& day);

}  // namespace quote_server
