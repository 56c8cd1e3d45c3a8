// The blocks a trader knows the market by, as plain tables (UTF-8): the industries in two
// levels with the words their companies' names end in, the provinces, the concepts (grouped by
// the industries whose companies take them up), the styles and the statistics blocks.
#pragma once

#include <string>
#include <vector>

namespace quote_server {

enum class board_fit : unsigned char {
    any,        // companies on every board
    old_line,   // main boards only (banks, brokers, coal, steel...)
    growth,     // leans to the growth and science boards
};

struct industry_spec {
    std::string name;
    std::vector<std::string> children;   // level-2 industries
    std::vector<std::string> endings;    // two-character endings of short names
    std::string full_ending;             // before "股份有限公司"
    std::string single;                  // a one-character ending, for three-character names
    board_fit fit = board_fit::any;
    double weight = 1;                   // its share of the listed companies
    bool value = false;                  // a value industry (banks, utilities...) rather than growth
};

struct concept_group {
    std::vector<std::string> industries;  // level-1 industries whose companies take them up; empty: any
    std::vector<std::string> concepts;
};

const std::vector<industry_spec>& industry_table();
// The 31 provinces, with the share of the listed companies each is home to.
const std::vector<std::pair<std::string, double>>& province_table();
const std::vector<concept_group>& concept_table();
// The styles: size (large, middle, small) by value and growth, in that order.
const std::vector<std::string>& style_table();

}  // namespace quote_server
