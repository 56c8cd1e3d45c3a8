// The contracts a product lists on a day: their codes by the exchange's convention, their
// names, their last trading days, which one is the main contract, and the product's
// continuous contract ("RBL8", following the main one) and index ("RBL9", over all of them).
#pragma once

#include <string>
#include <vector>

#include "base/xdate.h"
#include "tools/quote-server/futures/futures_catalogue.h"

namespace quote_server {

struct futures_contract {
    std::string code;    // "rb2505", "IF2504", "MA505"
    std::string name;    // UTF-8: "螺纹2505", "甲醇505"
    int year = 0;        // of the delivery month
    int month = 0;
    qen::xdate last_day;  // its last trading day
    bool main = false;   // the contract trading crowds into
};

// The contracts listed on `day`, nearest delivery month first; exactly one is the main one.
std::vector<futures_contract> listed_contracts(const futures_product& product, const qen::xdate& day);

// The code of a contract for a delivery month by the product's style.
std::string contract_code(const futures_product& product, int year, int month);

// The product's derived symbols: its continuous contract and its index.
std::string continuous_code(const futures_product& product);  // "RBL8"
std::string index_code(const futures_product& product);       // "RBL9"
std::string continuous_name(const futures_product& product);  // UTF-8 "螺纹主连"
std::string index_name(const futures_product& product);       // UTF-8 "螺纹指数"

// The last trading day of a delivery month by the product's rule.
qen::xdate last_trading_day(const futures_product& product, int year, int month);

}  // namespace quote_server
