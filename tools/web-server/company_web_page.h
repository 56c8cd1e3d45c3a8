// The body of a company's web information page: the sections of the company pages as headed
// tables, the same cells the quote server's text page lays out (UTF-8 HTML).
#pragma once

#include <string>

#include "tools/quote-server/company_sheet.h"

namespace web_server {

std::string html_escaped(const std::string& text);

std::string company_page_body(const quote_server::company_sheet& sheet);

}  // namespace web_server
