// The company pages as sections of labelled fields and tables of text cells, every figure
// already written out: the text page of the quote server and the web pages of the web server
// lay out the same cells, so they cannot show different figures.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/quote-server/company_sheet.h"

namespace quote_server {

struct company_table {
    std::string caption;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// Titles are two to six characters: the terminal's text view finds its sections by them.
struct company_section {
    std::string title;
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<company_table> tables;
};

// UTF-8.
std::vector<company_section> company_sections(const company_sheet& sheet);

// How the pages write their figures: amounts in ten thousands of yuan (or shares) with two
// decimals, per-share figures with three, ratios and percentages with two; "--" for a figure
// that is not known.
std::string in_ten_thousands(double value);
std::string per_share(double value);
std::string ratio(double value);

// "每10股派1.50元 送3股 配2股(配股价8.00元)".
std::string distribution_text(const ex_rights_event& event);

}  // namespace quote_server
