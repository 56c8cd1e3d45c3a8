// The text of a company's information page as the loopback server stores it: code page 936,
// line feeds only, in sections that each open with a title between stars ("☆公司概况☆"),
// long enough that a terminal pages through it.
#pragma once

#include <string>

#include "tools/quote-server/company_sheet.h"

namespace quote_server {

std::string company_page_text(const company_sheet& sheet);

}  // namespace quote_server
