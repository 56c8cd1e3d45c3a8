// Synthetic Chinese names of the loopback market's companies and funds. A company's brand is two
// characters from a table of rare name characters, in an order drawn from the seed, never a
// plain word (the deny-list holds the pairs that read as one) and never given twice, so that no
// real company's name is likely to come out. The short and full names build on the brand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quote_server {

// `count` distinct two-character brands (UTF-8), the same for the same seed; fewer when the
// table cannot give as many.
std::vector<std::string> company_brands(uint64_t seed, size_t count);

// True when a brand reads as a plain word, which a real company may well have taken.
bool denied_brand(const std::string& utf8);

}  // namespace quote_server
