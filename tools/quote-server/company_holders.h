// The ten largest shareholders of a listed company and the ten largest holders of its tradable
// shares, as a quarter's report lists them. The holders' names come from one fixed synthetic
// roll, each under its own dictionary key, so that a shareholder list names holders by key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/xdate.h"
#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

struct holder_name {
    uint64_t key;      // its key in the profile dictionary
    std::string name;  // UTF-8
    const char* kind;  // UTF-8: 境内法人, 基金, 自然人 ...
};

// The whole roll of holders, the same on every seed.
const std::vector<holder_name>& holder_roll();

struct shareholder {
    const holder_name* holder = nullptr;
    double shares = 0;
    double percent = 0;  // of the total shares (main list) or of the tradable shares (tradable list)
};

struct shareholder_lists {
    qen::xdate date;                 // the list's date: the last quarter end
    std::vector<shareholder> main;   // the largest first
    std::vector<shareholder> tradable;
    uint32_t accounts = 0;           // number of shareholders' accounts
};

// The lists of the security on the quarter end `date`. Together the ten largest hold less than
// the total shares, the tradable list's less than the tradable shares; nobody outside the main
// list holds more than its smallest holder.
shareholder_lists shareholders(uint64_t seed, const listed_security& security, const qen::xdate& date);

}  // namespace quote_server
