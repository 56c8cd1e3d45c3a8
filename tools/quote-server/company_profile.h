// The profile of a listed company: who it is, since when, where and what it does, in invented
// words drawn from the seed around the record the market lists it by.
#pragma once

#include <cstdint>
#include <string>

#include "base/xdate.h"
#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

// The names of the blocks a security's record refers to by id (UTF-8; empty when unknown).
struct block_names {
    std::string industry;
    std::string sub_industry;
    std::string region;  // a province, with or without the word "板块" after it
};

struct company_profile {
    // UTF-8 throughout.
    std::string short_name;
    std::string full_name;
    std::string industry;
    std::string region;
    std::string business;  // the main business in a sentence
    std::string chairman;
    std::string secretary;
    std::string address;
    qen::xdate founded;
    qen::xdate listed;
    double issue_price = 0;
    uint32_t employees = 0;
};

company_profile profile_of(uint64_t seed, const listed_security& security, const block_names& blocks);

}  // namespace quote_server
