// Small records that the quote module hands to its callers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/xdate.h"

// Markets whose day begins with a night session and whose open moves after a holiday.
inline bool q_is_futures_market(uint8_t market)
{
    return (market >= 5 && market <= 9) || market == 11;
}
// The market whose day runs from an evening open to the next morning, on its own calendar.
constexpr uint8_t q_overseas_market = 0x10;

struct market_status_t {
    qen::xdate trade_date;
    qen::xtime time;
    uint8_t status = 0;
};

struct market_time_t {
    qen::xtime pre_open;
    qen::xtime open;
    qen::xtime close;
    qen::xtime close_market;
};

struct auction_time_t {
    qen::xtime preopen_begin;
    qen::xtime preopen_end;
    qen::xtime preclose_begin;
    qen::xtime preclose_end;
};

// Trading sessions in order, each (open, close); a 00:00-00:00 entry ends the list.
using section_time_t = std::vector<std::pair<qen::xtime, qen::xtime>>;

struct section_t {
    uint16_t id = 0;
    std::string name;
    std::string abbreviation;
    uint8_t price_digit = 2;
    uint16_t vol_unit = 100;
    uint8_t auction = 0;
    std::string main_code;
    std::string reserved;  // never filled
};

struct holiday_t {
    std::string region;
    uint32_t date = 0;  // yyyymmdd
};

struct profile_t {
    uint64_t key = 0;
    std::string text;
    uint32_t value = 0;
};
