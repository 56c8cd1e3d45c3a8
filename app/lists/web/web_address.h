// The addresses of the web views, built from the configured base addresses, the current symbol, the saved account
// and the colour scheme. Values that come from the user or a symbol are sent percent-encoded as UTF-8; the cloud
// key is the digest of the raw values, as the page computes it. Addresses that carry a key are never logged.
#pragma once

#include "base/symbol_info.h"

#include <cstdint>
#include <optional>
#include <string>

namespace web_address {

// The saved account the cloud page signs with (8-bit text in code page 936).
struct Account {
    std::string user;
    std::string password;
};

struct CloudRequest {
    std::string base;    // the "CLOUDWEB" address
    std::string target;  // the layout's target path
    Account account;
    uint64_t moment = 0;  // seconds since 1970, read once per address
    std::optional<symbol_info> symbol;  // set when the page follows the symbol
    std::string scheme;                 // the colour scheme's name
    bool timeStamp = false;
};

// The cloud page: target, user, time and key, then the symbol, the dark theme and the time stamp.
std::string Cloud(const CloudRequest& request);

// The fund-flow page of a symbol, without the theme part.
std::string FundFlow(const std::string& base, const symbol_info& symbol);
// The theme part the embedded fund-flow page gets under a light scheme ("WHITE", "REDWHITE"), else empty.
std::string FundFlowTheme(const std::string& scheme);

// The web company-information page of a symbol; nothing for a market outside 1 to 11 (other than an index).
std::optional<std::wstring> WebF10(const std::string& base, const symbol_info& symbol, bool is_index);

// A value percent-encoded as UTF-8 (the text is code page 936).
std::string Encode(const std::string& text);

}  // namespace web_address
