/*
 * Builds the fixed table of futures products and looks products up in it by market and code. Each
 * row goes through commodity(), which derives the code style and the main contract's lead from its
 * arguments; financial() calls it too, then overwrites what differs for index and bond futures.
 * make_products() adjusts gold and silver last, because their exceptions replace values the
 * helpers have set. The table is built on the first call of futures_products() and stays constant
 * from then on, so the pointers that products_of() and find_product() return point into storage
 * that lasts as long as the program runs.
 */
#include "tools/quote-server/futures/futures_catalogue.h"

#include <algorithm>
#include <cctype>

namespace quote_server {

namespace {

using H = futures_hours;
using S = code_style;

// Turnovers are written as multiples of a hundred million: 600 * yi is 6e10, and the 0.2 * yi of
// the smallest product is 2e7.
constexpr double yi = 1e8;  // 亿

// One line per product: market, code, names, size and its unit, tick, digits, limit, level,
// daily turnover, hours; the listing rules keep their commodity defaults unless changed below.
futures_product commodity(uint8_t market, const char* code, const char* name, const char* full_name, double size,
                          const char* unit, double tick, int digits, double limit, double level, double turnover,
                          futures_hours hours, month_mask listed = every_month, month_mask main_months = 0)
{
    futures_product p;
    p.market = market;
    p.code = code;
    p.name = name;
    p.full_name = full_name;
    p.contract_size = size;
    p.size_unit = unit;
    p.tick = tick;
    p.digits = digits;
    p.limit = limit;
    p.level = level;
    p.turnover = turnover;
    p.hours = hours;
    // The market settles the style, but the code is stored just as the row spells it, so the row's
    // letter case has to fit: upper case for zhengzhou_futures_market, lower case for the other
    // commodity markets. A market added later gets lower_yymm unless this line names it.
    p.style = market == zhengzhou_futures_market ? S::upper_ymm : S::lower_yymm;
    p.listed = listed;
    p.main_months = main_months;
    // The lead follows from whether the row names main months. rb, with months 1, 5 and 10, gets
    // 1; cu, which leaves the mask at 0, gets 2. A product that needs another lead has to be
    // changed after this function returns, as gold and silver are.
    p.main_lead = main_months ? 1 : 2;
    return p;
}

// The financial futures: index futures list the two nearest months and the next two quarter
// months and trade most in the nearest; bond futures list the three nearest quarter months and
// trade most in the nearer of the next ones.
futures_product financial(const char* code, const char* name, const char* full_name, double size, const char* unit,
                          double tick, int digits, double limit, double level, double turnover, bool bond)
{
    // The overrides have to follow this call. For this market commodity() picks lower_yymm, and
    // with no main months passed it sets a lead of 2; neither holds for financial futures. The
    // quarter months passed here are the listed months of both kinds, and the fields below narrow
    // or widen them.
    futures_product p = commodity(financial_futures_market, code, name, full_name, size, unit, tick, digits, limit,
                                  level, turnover, bond ? H::treasury_bond : H::stock_index, quarter_months);
    p.style = S::upper_yymm;
    p.nearest_months = bond ? 0 : 2;
    // The cap matches the listing rule: 2 nearest months and 2 quarter months make 4 for an index
    // future, and no nearest months and 3 quarter months make 3 for a bond future. Changing
    // nearest_months without this cap would change how many quarter months fit.
    p.most = bond ? 3 : 4;
    p.last_day = bond ? last_day_rule::second_friday : last_day_rule::third_friday;
    p.main_months = 0;
    p.main_lead = 0;
    p.main_roll_days = 5;
    return p;
}

// The order of the rows is the order in which products_of() returns a market's products, so moving
// a row moves it for callers too.
std::vector<futures_product> make_products()
{
    // These names stand for market numbers only. The quoted "SH" in one of the ZZ rows is a
    // product code and has nothing to do with the SH market.
    constexpr uint8_t SH = shanghai_futures_market, DL = dalian_futures_market, ZZ = zhengzhou_futures_market,
                      NY = energy_futures_market, GZ = guangzhou_futures_market;
    const month_mask beans = months({1, 3, 5, 7, 8, 9, 11, 12});
    // Passed as main months, this mask also brings the lead of 1. In the rows that use it, or
    // another main mask, the main months are among the listed ones; beans, for instance, contains
    // 1, 5 and 9. A main month outside the listed mask would name a contract that the product does
    // not list.
    const month_mask crowded_159 = months({1, 5, 9});
    // The numbers of a row depend on each other. The level is a price per size unit, so a cu
    // contract of 5 units at 73000 is worth 365,000, and its turnover of 6e10 comes to about
    // 164,000 contracts a day. That is why jd, priced per 500 kilograms, has a size of 10 such
    // units. The limit is a fraction: 0.07 of 73000 is 5110. The digits have to be enough to show
    // the tick: 0.5 takes one, 0.02 two and 0.005 three.
    std::vector<futures_product> p = {
        // 上海期货交易所
        commodity(SH, "cu", "沪铜", "铜", 5, "吨", 10, 0, 0.07, 73000, 600 * yi, H::night_to_0100),
        commodity(SH, "al", "沪铝", "铝", 5, "吨", 5, 0, 0.07, 19500, 300 * yi, H::night_to_0100),
        commodity(SH, "zn", "沪锌", "锌", 5, "吨", 5, 0, 0.08, 23000, 200 * yi, H::night_to_0100),
        commodity(SH, "pb", "沪铅", "铅", 5, "吨", 5, 0, 0.08, 16800, 40 * yi, H::night_to_0100),
        commodity(SH, "ni", "沪镍", "镍", 1, "吨", 10, 0, 0.10, 132000, 250 * yi, H::night_to_0100),
        commodity(SH, "sn", "沪锡", "锡", 1, "吨", 10, 0, 0.10, 255000, 120 * yi, H::night_to_0100),
        commodity(SH, "ao", "氧化铝", "氧化铝", 20, "吨", 1, 0, 0.09, 3600, 150 * yi, H::night_to_0100),
        commodity(SH, "au", "沪金", "黄金", 1000, "克", 0.02, 2, 0.08, 560, 900 * yi, H::night_to_0230,
                  even_months, even_months),
        commodity(SH, "ag", "沪银", "白银", 15, "千克", 1, 0, 0.09, 7600, 500 * yi, H::night_to_0230,
                  every_month, even_months),
        commodity(SH, "rb", "螺纹", "螺纹钢", 10, "吨", 1, 0, 0.07, 3500, 700 * yi, H::night_to_2300, every_month,
                  months({1, 5, 10})),
        commodity(SH, "hc", "热卷", "热轧卷板", 10, "吨", 1, 0, 0.07, 3650, 300 * yi, H::night_to_2300, every_month,
                  months({1, 5, 10})),
        commodity(SH, "ss", "不锈钢", "不锈钢", 5, "吨", 5, 0, 0.07, 13800, 60 * yi, H::night_to_0100),
        commodity(SH, "wr", "线材", "线材", 10, "吨", 1, 0, 0.07, 3900, 0.2 * yi, H::day_only),
        commodity(SH, "fu", "燃油", "燃料油", 10, "吨", 1, 0, 0.08, 3300, 250 * yi, H::night_to_2300, every_month,
                  months({1, 5, 9})),
        commodity(SH, "bu", "沥青", "石油沥青", 10, "吨", 1, 0, 0.08, 3600, 120 * yi, H::night_to_2300, every_month,
                  months({6, 12})),
        commodity(SH, "ru", "橡胶", "天然橡胶", 10, "吨", 5, 0, 0.08, 14800, 200 * yi, H::night_to_2300,
                  months({1, 3, 4, 5, 6, 7, 8, 9, 10, 11}), crowded_159),
        commodity(SH, "br", "丁二烯胶", "丁二烯橡胶", 5, "吨", 5, 0, 0.08, 13500, 60 * yi, H::night_to_2300),
        commodity(SH, "sp", "纸浆", "漂针浆", 10, "吨", 2, 0, 0.07, 5900, 80 * yi, H::night_to_2300, every_month,
                  crowded_159),
        // 上海国际能源交易中心
        commodity(NY, "sc", "原油", "中质含硫原油", 1000, "桶", 0.1, 1, 0.08, 560, 500 * yi, H::night_to_0230),
        commodity(NY, "lu", "低硫燃油", "低硫燃料油", 10, "吨", 1, 0, 0.08, 4300, 60 * yi, H::night_to_2300),
        commodity(NY, "nr", "20号胶", "20号胶", 10, "吨", 5, 0, 0.08, 12300, 30 * yi, H::night_to_2300),
        commodity(NY, "bc", "国际铜", "国际铜", 5, "吨", 10, 0, 0.07, 65000, 20 * yi, H::night_to_0100),
        commodity(NY, "ec", "集运欧线", "集运指数(欧线)", 50, "元/点", 0.1, 1, 0.18, 2100, 150 * yi, H::day_only,
                  even_months, even_months),
        // 大连商品交易所
        commodity(DL, "a", "豆一", "黄大豆1号", 10, "吨", 1, 0, 0.07, 4600, 40 * yi, H::night_to_2300, odd_months,
                  crowded_159),
        commodity(DL, "b", "豆二", "黄大豆2号", 10, "吨", 1, 0, 0.07, 3800, 30 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(DL, "m", "豆粕", "豆粕", 10, "吨", 1, 0, 0.07, 3050, 400 * yi, H::night_to_2300, beans, crowded_159),
        commodity(DL, "y", "豆油", "豆油", 10, "吨", 2, 0, 0.07, 7800, 250 * yi, H::night_to_2300, beans, crowded_159),
        commodity(DL, "p", "棕榈油", "棕榈油", 10, "吨", 2, 0, 0.08, 7600, 300 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(DL, "c", "玉米", "玉米", 10, "吨", 1, 0, 0.06, 2350, 100 * yi, H::night_to_2300, odd_months,
                  crowded_159),
        commodity(DL, "cs", "淀粉", "玉米淀粉", 10, "吨", 1, 0, 0.06, 2750, 20 * yi, H::night_to_2300, odd_months,
                  crowded_159),
        commodity(DL, "jd", "鸡蛋", "鲜鸡蛋", 10, "500千克", 1, 0, 0.07, 3500, 30 * yi, H::day_only, every_month,
                  crowded_159),
        commodity(DL, "lh", "生猪", "生猪", 16, "吨", 5, 0, 0.08, 15500, 60 * yi, H::day_only, odd_months,
                  crowded_159),
        commodity(DL, "i", "铁矿石", "铁矿石", 100, "吨", 0.5, 1, 0.11, 790, 600 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(DL, "j", "焦炭", "冶金焦炭", 100, "吨", 0.5, 1, 0.11, 2150, 80 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(DL, "jm", "焦煤", "焦煤", 60, "吨", 0.5, 1, 0.11, 1450, 150 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(DL, "l", "塑料", "线型低密度聚乙烯", 5, "吨", 1, 0, 0.07, 8200, 80 * yi, H::night_to_2300,
                  every_month, crowded_159),
        commodity(DL, "v", "PVC", "聚氯乙烯", 5, "吨", 1, 0, 0.07, 5700, 60 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(DL, "pp", "聚丙烯", "聚丙烯", 5, "吨", 1, 0, 0.07, 7500, 70 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(DL, "eg", "乙二醇", "乙二醇", 10, "吨", 1, 0, 0.08, 4550, 90 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(DL, "eb", "苯乙烯", "苯乙烯", 5, "吨", 1, 0, 0.08, 8600, 100 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(DL, "pg", "液化气", "液化石油气", 20, "吨", 1, 0, 0.08, 4500, 70 * yi, H::night_to_2300,
                  every_month, crowded_159),
        // 郑州商品交易所
        commodity(ZZ, "SR", "白糖", "白砂糖", 10, "吨", 1, 0, 0.07, 6300, 100 * yi, H::night_to_2300, odd_months,
                  crowded_159),
        commodity(ZZ, "CF", "棉花", "一号棉花", 5, "吨", 5, 0, 0.07, 15300, 120 * yi, H::night_to_2300, odd_months,
                  crowded_159),
        commodity(ZZ, "TA", "PTA", "精对苯二甲酸", 5, "吨", 2, 0, 0.07, 5800, 250 * yi, H::night_to_2300,
                  every_month, crowded_159),
        commodity(ZZ, "MA", "甲醇", "甲醇", 10, "吨", 1, 0, 0.08, 2550, 250 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(ZZ, "FG", "玻璃", "平板玻璃", 20, "吨", 1, 0, 0.09, 1500, 200 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(ZZ, "SA", "纯碱", "纯碱", 20, "吨", 1, 0, 0.09, 2000, 300 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(ZZ, "RM", "菜粕", "菜籽粕", 10, "吨", 1, 0, 0.07, 2650, 100 * yi, H::night_to_2300,
                  months({1, 3, 5, 7, 8, 9, 11}), crowded_159),
        commodity(ZZ, "OI", "菜油", "菜籽油", 10, "吨", 1, 0, 0.07, 8300, 80 * yi, H::night_to_2300, odd_months,
                  crowded_159),
        commodity(ZZ, "PF", "短纤", "涤纶短纤", 5, "吨", 2, 0, 0.07, 7300, 30 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(ZZ, "SH", "烧碱", "烧碱", 30, "吨", 1, 0, 0.08, 2600, 60 * yi, H::night_to_2300, every_month,
                  crowded_159),
        commodity(ZZ, "PX", "对二甲苯", "对二甲苯", 5, "吨", 2, 0, 0.08, 8500, 60 * yi, H::night_to_2300,
                  every_month, crowded_159),
        commodity(ZZ, "AP", "苹果", "鲜苹果", 10, "吨", 1, 0, 0.09, 7900, 50 * yi, H::day_only,
                  months({1, 3, 4, 5, 10, 11, 12}), months({5, 10})),
        commodity(ZZ, "CJ", "红枣", "干制红枣", 5, "吨", 5, 0, 0.09, 11000, 10 * yi, H::day_only, odd_months,
                  crowded_159),
        commodity(ZZ, "UR", "尿素", "尿素", 20, "吨", 1, 0, 0.08, 2150, 80 * yi, H::day_only, every_month,
                  crowded_159),
        commodity(ZZ, "SF", "硅铁", "硅铁", 5, "吨", 2, 0, 0.08, 6800, 30 * yi, H::day_only, every_month,
                  crowded_159),
        commodity(ZZ, "SM", "锰硅", "锰硅", 5, "吨", 2, 0, 0.08, 6500, 40 * yi, H::day_only, every_month,
                  crowded_159),
        // 中国金融期货交易所
        financial("IF", "沪深", "沪深300股指", 300, "元/点", 0.2, 1, 0.10, 3600, 1000 * yi, false),
        financial("IH", "上证", "上证50股指", 300, "元/点", 0.2, 1, 0.10, 2500, 300 * yi, false),
        financial("IC", "中证", "中证500股指", 200, "元/点", 0.2, 1, 0.10, 5500, 700 * yi, false),
        financial("IM", "中证千", "中证1000股指", 200, "元/点", 0.2, 1, 0.10, 5800, 800 * yi, false),
        financial("TS", "二债", "2年期国债", 20000, "元/点", 0.002, 3, 0.005, 101.5, 300 * yi, true),
        financial("TF", "五债", "5年期国债", 10000, "元/点", 0.005, 3, 0.012, 103.2, 400 * yi, true),
        financial("T", "十债", "10年期国债", 10000, "元/点", 0.005, 3, 0.02, 104.5, 800 * yi, true),
        financial("TL", "三十债", "30年期国债", 10000, "元/点", 0.01, 2, 0.035, 110, 500 * yi, true),
        // 广州期货交易所
        commodity(GZ, "si", "工业硅", "工业硅", 5, "吨", 5, 0, 0.09, 12500, 150 * yi, H::day_only, every_month,
                  crowded_159),
        commodity(GZ, "lc", "碳酸锂", "碳酸锂", 1, "吨", 50, 0, 0.09, 98000, 400 * yi, H::day_only, every_month,
                  crowded_159),
    };
    // Gold lists its three nearest months besides the even ones, up to a year and a month
    // ahead; gold and silver trade most in an even month at least two months out.
    for (auto& product : p) {
        // The rows are picked by code alone, without the market, which works because "au" and "ag"
        // each occur once in the table. A second product with either code would be changed as
        // well.
        if (product.code == "au") {
            product.nearest_months = 3;
            product.horizon = 13;
        }
        // Both rows name main months, so commodity() has given them a lead of 1, which this
        // replaces. ec trades in even months too but keeps its 1.
        if (product.code == "au" || product.code == "ag")
            product.main_lead = 2;
    }
    return p;
}

}  // namespace

// The local static is initialised once, even when several threads make the first call together,
// and later calls return the same vector. Callers get a const reference, so nobody can resize it
// and leave the pointers into it dangling.
const std::vector<futures_product>& futures_products()
{
    static const std::vector<futures_product> products = make_products();
    return products;
}

// The vector belongs to the caller but the products do not: they are entries of the shared table
// and must not be deleted. A market without products gives an empty vector.
std::vector<const futures_product*> products_of(uint8_t market)
{
    std::vector<const futures_product*> out;
    for (const auto& p : futures_products())
        if (p.market == market)
            out.push_back(&p);
    return out;
}

// Both market and code have to match, and the comparison is case-sensitive: "SR" is found in its
// market, "sr" is not. The result is null when nothing matches, so check it before use; otherwise
// it points into the shared table.
const futures_product* find_product(uint8_t market, const std::string& code)
{
    for (const auto& p : futures_products())
        if (p.market == market && p.code == code)
            return &p;
    return nullptr;
}

// Works on a copy, so the product keeps its own spelling: "cu" gives "CU", while a code already in
// upper case, such as "IF", comes back unchanged.
std::string product_abbreviation(const futures_product& product)
{
    std::string text = product.code;
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char can hold. It also avoids passing std::toupper by name, which is ambiguous
    // when its locale overload is visible.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace quote_server
