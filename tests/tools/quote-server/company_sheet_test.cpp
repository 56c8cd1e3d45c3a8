// The company figures hold together as a trader reads them: the price over the earnings and over
// the book at ratios a market pays, revenue above profit, the largest holders within the share
// capital, share counts that follow the bonus issues, and pages with every section and no
// filler text.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/common/xstr.h"
#include "tools/quote-server/company_pages.h"
#include "tools/quote-server/company_sections.h"
#include "tools/quote-server/company_sheet.h"
#include "tools/quote-server/generated_companies.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/universe/security_universe.h"
#include "tools/quote-server/seeded_random.h"

namespace {

using quote_server::company_sheet;
using quote_server::listed_security;

const qen::xdate today(20240515);

// A company of any size and price the market lists, from giants to small caps.
listed_security drawn_security(quote_server::seeded_random& random, int n)
{
    listed_security s;
    s.market = n % 2 ? 1 : 2;
    char code[8];
    std::snprintf(code, sizeof code, "%06d", (n % 2 ? 1000 : 600000) + n);
    s.code = code;
    s.name = XStr::UTF82GBK("衡川科技");
    s.full_name = XStr::UTF82GBK("衡川科技股份有限公司");
    s.listed = qen::xdate(static_cast<uint16_t>(1992 + random.below(31)), 6, 18);
    s.total_shares = std::floor(std::exp(random.between(std::log(4e7), std::log(3e10))));
    s.tradable_shares = std::floor(s.total_shares * random.between(0.2, 1.0));
    s.issue_price = random.between(3, 40);
    return s;
}

// Whether the company's figures hold together; true when it makes a profit over the trailing
// year.
bool expect_holds_together(const company_sheet& sheet)
{
    SCOPED_TRACE(sheet.code + " close " + std::to_string(sheet.close));
    EXPECT_FALSE(sheet.reports.empty());
    if (sheet.reports.empty())
        return false;
    for (const auto& r : sheet.reports) {
        SCOPED_TRACE(r.end.get_date());
        EXPECT_GT(r.revenue, 0);
        EXPECT_GT(r.revenue, r.net_profit);
        EXPECT_GT(r.net_assets, 0);
        EXPECT_GT(r.total_assets, r.net_assets);
        EXPECT_EQ(r.end.get_month() / 3, r.period) << "flows run from the year's start";
        EXPECT_GT(r.revenue_growth, -60);
        EXPECT_LT(r.revenue_growth, 120);
    }
    // The ratio over the trailing year, and the one a terminal works out from the last report
    // extended to a year.
    const auto& last = sheet.reports.back();
    const bool profitable = quote_server::trailing_year_profit(sheet.reports) > 0;
    if (profitable) {
        EXPECT_GE(quote_server::price_earnings(sheet), 8);
        EXPECT_LE(quote_server::price_earnings(sheet), 80);
        // One report extended to a year swings with the season and with the shares an ex-rights
        // day adds: a wider band than the trailing year's.
        const double annualised = sheet.close / quote_server::annualised_earnings_per_share(last);
        EXPECT_GE(annualised, 5);
        EXPECT_LE(annualised, 120);
    } else {
        EXPECT_LT(last.net_profit, 0);
    }
    EXPECT_GE(quote_server::price_to_book(sheet), 0.6);
    EXPECT_LE(quote_server::price_to_book(sheet), 10);

    // The shareholder lists: ten each, the largest first, within the capital.
    const auto& h = sheet.holders;
    EXPECT_EQ(h.main.size(), 10u);
    EXPECT_EQ(h.tradable.size(), 10u);
    double main_sum = 0, tradable_sum = 0;
    std::set<uint64_t> main_keys, tradable_keys;
    for (size_t i = 0; i < h.main.size() && i < h.tradable.size(); ++i) {
        main_sum += h.main[i].shares;
        tradable_sum += h.tradable[i].shares;
        main_keys.insert(h.main[i].holder->key);
        tradable_keys.insert(h.tradable[i].holder->key);
        if (i > 0) {
            EXPECT_LE(h.main[i].shares, h.main[i - 1].shares);
            EXPECT_LE(h.tradable[i].shares, h.tradable[i - 1].shares);
        }
    }
    EXPECT_LT(main_sum, sheet.total_shares);
    EXPECT_LT(tradable_sum, sheet.tradable_shares);
    EXPECT_EQ(main_keys.size(), h.main.size()) << "a holder is listed once";
    EXPECT_EQ(tradable_keys.size(), h.tradable.size());
    for (const auto& t : h.tradable)
        if (!main_keys.count(t.holder->key) && !h.main.empty()) {
            EXPECT_LE(t.shares, h.main.back().shares) << t.holder->name << " would be among the ten largest";
        }
    EXPECT_EQ(h.date, last.end);
    return profitable;
}

TEST(company_sheet, the_figures_of_companies_of_every_size_and_price_hold_together)
{
    quote_server::seeded_random random(7);
    bool saw_loss = false, saw_profit = false;
    for (int n = 0; n < 400; ++n) {
        const listed_security s = drawn_security(random, n);
        const double close = std::exp(random.between(std::log(1.5), std::log(400.0)));
        const bool profitable = expect_holds_together(quote_server::company_sheet_of(1000 + n % 7, s, close, {}, today));
        (profitable ? saw_profit : saw_loss) = true;
    }
    EXPECT_TRUE(saw_profit && saw_loss) << "most companies earn, a few lose";
}

// Every company of the full market, at the close its history ends on.
TEST(company_sheet, the_figures_of_the_full_markets_companies_hold_together)
{
    quote_server::data_options options;
    options.scale = quote_server::market_scale::full;
    options.today = today;
    options.day_history_days = 20;
    const auto universe = quote_server::universe_of(options);
    const auto inst = quote_server::server_installation(options);
    const quote_server::market_model model(options.seed, inst, options.day_history_days, today, universe.get());
    const auto sheets = quote_server::stock_sheets(inst, universe.get(), model, options.seed,
                                                   quote_server::trading_days_before(today, 20), today);
    ASSERT_FALSE(sheets.empty());
    std::set<uint8_t> markets;
    for (const company_sheet& sheet : sheets) {
        expect_holds_together(sheet);
        markets.insert(sheet.market);
        const listed_security* listed = universe->find({sheet.market, sheet.code});
        ASSERT_NE(listed, nullptr) << sheet.code;
        EXPECT_EQ(sheet.profile.short_name, XStr::GBK2UTF8(listed->name));
        if (listed->kind == quote_server::security_kind::a_share) {
            EXPECT_FALSE(sheet.profile.industry.empty()) << sheet.code;
            EXPECT_FALSE(sheet.profile.region.empty()) << sheet.code;
        }
        if (::testing::Test::HasFailure())
            break;  // one company's faults, not five thousand
    }
    EXPECT_EQ(markets, (std::set<uint8_t>{0x01, 0x02, 0x0A})) << "Shenzhen, Shanghai and Beijing";
}

TEST(company_sheet, each_report_divides_by_the_shares_of_its_own_day)
{
    listed_security s;
    s.code = "600100";
    s.total_shares = 2e9;
    s.tradable_shares = 1.5e9;
    // Ten bonus shares for ten after the report of 2023-06-30, three rights shares for ten after
    // the one of 2023-12-31, and a cash dividend that changes no share count.
    const std::vector<quote_server::ex_rights_event> events = {
        {qen::xdate(20240110), 0, 0, 3, 9.5}, {qen::xdate(20230720), 2, 10, 0, 0}, {qen::xdate(20230401), 1.5, 0, 0, 0}};
    const company_sheet sheet = quote_server::company_sheet_of(3, s, 20, events, today);
    const struct {
        uint32_t end;
        double shares;
    } cases[] = {{20230331, 2e9 / 1.3 / 2}, {20230630, 2e9 / 1.3 / 2}, {20230930, 2e9 / 1.3}, {20231231, 2e9 / 1.3},
                 {20240331, 2e9}};
    for (const auto& c : cases) {
        const auto report = std::find_if(sheet.reports.begin(), sheet.reports.end(),
                                         [&](const auto& r) { return r.end.get_date() == c.end; });
        ASSERT_NE(report, sheet.reports.end()) << c.end;
        EXPECT_NEAR(report->shares, c.shares, 1) << c.end;
    }
    ASSERT_EQ(sheet.events.size(), 3u);
    EXPECT_EQ(sheet.events.front().day, qen::xdate(20230401)) << "the dividend table is in order of days";
}

TEST(company_sheet, the_text_page_has_every_section_and_no_filler)
{
    quote_server::seeded_random random(11);
    listed_security s = drawn_security(random, 1);
    const std::vector<quote_server::ex_rights_event> events = {{qen::xdate(20230712), 3.2, 4, 0, 0}};
    const company_sheet sheet = quote_server::company_sheet_of(5, s, 12.34, events, today, {"电子", "半导体", "浙江板块"});
    const std::string text = XStr::GBK2UTF8(quote_server::company_page_text(sheet));

    size_t at = 0;
    for (const char* title : {"☆公司概况☆", "☆财务分析☆", "☆股东研究☆", "☆分红扩股☆", "☆股本结构☆"}) {
        const size_t found = text.find(std::string("\n") + title + "\n", at);
        ASSERT_NE(found, std::string::npos) << title;
        at = found + 1;
    }
    for (const std::string& part :
         {std::string("衡川科技股份有限公司"), std::string("所属行业: 电子"), std::string("所属地区: 浙江\n"),
          std::string("主营业务: 主要从事半导体相关业务"),
          std::string("每10股派3.20元 送转4股"),
          "总股本: " + quote_server::in_ten_thousands(s.total_shares) + "万股",
          std::string("每股收益"), sheet.holders.main.front().holder->name})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const char* filler : {"第1段", "示例", "page 1", "张某"})
        EXPECT_EQ(text.find(filler), std::string::npos) << filler;
    EXPECT_EQ(text.find('\r'), std::string::npos) << "line feeds only";
    EXPECT_EQ(XStr::UTF82GBK(text), quote_server::company_page_text(sheet)) << "the page is code page 936 text";
}

TEST(company_sheet, a_seed_gives_the_same_company_and_another_seed_another)
{
    quote_server::seeded_random random(3);
    const listed_security s = drawn_security(random, 4);
    const std::string first = quote_server::company_page_text(quote_server::company_sheet_of(9, s, 30, {}, today));
    EXPECT_EQ(first, quote_server::company_page_text(quote_server::company_sheet_of(9, s, 30, {}, today)));
    EXPECT_NE(first, quote_server::company_page_text(quote_server::company_sheet_of(10, s, 30, {}, today)));
}

}  // namespace
