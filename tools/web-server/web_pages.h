// The pages the terminal's web views show, generated on request: the company information of a symbol under
// "/F10", the fund flow under "/FUNFLOW", the cloud pages under "/CLOUDWEB" and one page each under
// "/INVESTMENTVIEW", "/LIVE", "/LIVESCHOOL" and "/MARKETFLASH". Each page's title names what it shows, so a
// client can tell which page it has.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tools/quote-server/company_sheet.h"

namespace httplib {
class Server;
}

namespace web_server {

// The seven base addresses the terminal's network configuration names, under the server's address.
struct page_address {
    const char* name;  // the configuration's element
    const char* path;
};
inline constexpr page_address kPageAddresses[] = {
    {"F10", "/F10"},           {"FUNFLOW", "/FUNFLOW"}, {"CLOUDWEB", "/CLOUDWEB"}, {"INVESTMENTVIEW", "/INVESTMENTVIEW"},
    {"LIVE", "/LIVE"},         {"LIVESCHOOL", "/LIVESCHOOL"}, {"MARKETFLASH", "/MARKETFLASH"},
};

// The title of the company-information page of a code, as the page carries it.
std::string f10_title(const std::string& code);

using company_source = std::function<std::optional<quote_server::company_sheet>(uint8_t market, const std::string& code)>;

void add_web_pages(httplib::Server& http, company_source companies);

}  // namespace web_server
