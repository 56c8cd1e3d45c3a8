// The text of a symbol's company-information page as the loopback server stores it: code page
// 936, line feeds only, in sections that each open with a title between stars ("☆公司概况☆"),
// long enough that a terminal pages through it.
#pragma once

#include "tools/quote-server/seeded_random.h"

#include <cstdint>
#include <string>

namespace quote_server {

std::string company_page_text(const std::string& code, uint8_t page, seeded_random& random);

}  // namespace quote_server
