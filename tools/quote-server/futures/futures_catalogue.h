// The futures products of the six exchanges as the loopback server lists them: where each
// trades, its names, its contract size, price step, daily limit and price level, its trading
// sessions, which delivery months it lists and which of them trading crowds into.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace quote_server {

// The terminal's futures markets, one per exchange.
constexpr uint8_t shanghai_futures_market = 0x05;  // 上海期货交易所
constexpr uint8_t dalian_futures_market = 0x06;    // 大连商品交易所
constexpr uint8_t zhengzhou_futures_market = 0x07; // 郑州商品交易所
constexpr uint8_t financial_futures_market = 0x08; // 中国金融期货交易所
constexpr uint8_t energy_futures_market = 0x09;    // 上海国际能源交易中心
constexpr uint8_t guangzhou_futures_market = 0x0B; // 广州期货交易所

// The trading day of a product. The night session belongs to the next trading day and
// opens it; the financial futures trade in the stock market's hours.
enum class futures_hours : uint8_t {
    day_only,        // 09:00-10:15, 10:30-11:30, 13:30-15:00
    night_to_2300,   // 21:00-23:00 before the day sessions
    night_to_0100,   // 21:00-01:00
    night_to_0230,   // 21:00-02:30
    stock_index,     // 09:30-11:30, 13:00-15:00
    treasury_bond,   // 09:30-11:30, 13:00-15:15
};

// How a contract's code writes its delivery month: "rb2505" (lower case, year and month), "IF2504"
// (upper case), "MA505" (upper case, the last digit of the year and the month).
enum class code_style : uint8_t { lower_yymm, upper_yymm, upper_ymm };

// The last trading day of a contract in its delivery month.
enum class last_day_rule : uint8_t { fifteenth, second_friday, third_friday };

// Bit (1 << m) set for each delivery month m (1 to 12).
using month_mask = uint16_t;
constexpr month_mask every_month = 0x1FFE;
constexpr month_mask odd_months = (1 << 1) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 9) | (1 << 11);
constexpr month_mask even_months = (1 << 2) | (1 << 4) | (1 << 6) | (1 << 8) | (1 << 10) | (1 << 12);
constexpr month_mask quarter_months = (1 << 3) | (1 << 6) | (1 << 9) | (1 << 12);
constexpr month_mask months(std::initializer_list<int> list)
{
    month_mask mask = 0;
    for (const int m : list)
        mask = static_cast<month_mask>(mask | (1 << m));
    return mask;
}

struct futures_product {
    uint8_t market = 0;
    std::string code;        // as the exchange writes it: "rb", "MA", "IF"
    std::string name;        // short name, UTF-8: "螺纹"
    std::string full_name;   // the product, UTF-8: "螺纹钢"
    double contract_size = 0;   // units of the price per lot: 10 tonnes, 300 yuan a point
    std::string size_unit;      // UTF-8: "吨", "元/点"
    double tick = 1;            // the price step
    int digits = 0;             // decimals shown
    double limit = 0.07;        // the daily limit as a share of the previous settlement
    double level = 0;           // a price of its real order
    double turnover = 0;        // yuan traded a day across its contracts, of the real order
    futures_hours hours = futures_hours::day_only;
    code_style style = code_style::lower_yymm;
    month_mask listed = every_month;
    int nearest_months = 0;     // the nearest months listed whatever `listed` says
    int horizon = 12;           // months ahead within which contracts are listed
    int most = 12;              // contracts listed at most
    last_day_rule last_day = last_day_rule::fifteenth;
    month_mask main_months = 0; // the months trading crowds into; 0: any
    int main_lead = 1;          // the main contract lies at least this many months ahead
    int main_roll_days = 30;    // and has at least this many days left to trade
};

// Every product, exchange by exchange, in the order the lists show them.
const std::vector<futures_product>& futures_products();
// The products of one market, in catalogue order; empty for a market without futures.
std::vector<const futures_product*> products_of(uint8_t market);
// The product of a market by its code as the exchange writes it; nullptr when unknown.
const futures_product* find_product(uint8_t market, const std::string& code);

// The product code upper-cased: the section's abbreviation, before "L8" (the continuous
// contract of the main month) and "L9" (the product's index).
std::string product_abbreviation(const futures_product& product);

}  // namespace quote_server
