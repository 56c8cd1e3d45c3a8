/*
 * Lays a company sheet out as five titled sections, one builder function for each, joined in page
 * order by the entry point at the end. Every builder only reads the sheet, so they share no state
 * and could run in any order. Numbers pass through a few small formatters, which set the decimals
 * and put "--" where a value is missing. Reports and events arrive oldest first and are walked
 * backwards, so the newest row tops its table.
 */
#include "tools/quote-server/company_sections.h"

#include <cstdio>

namespace quote_server {

namespace {

// The format must take exactly one double. snprintf cuts text beyond 63 characters rather than
// overrunning the buffer.
std::string printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string day_text(const qen::xdate& day)
{
    if (day.isempty())
        return "--";
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", day.get_year(), day.get_month(), day.get_day());
    return text;
}

std::string or_unknown(const std::string& text) { return text.empty() ? "--" : text; }

company_section profile_section(const company_sheet& sheet)
{
    // Price and head count use zero for "not known", so zero becomes "--"; the head count stays
    // unset here when the sheet has no reports.
    const company_profile& p = sheet.profile;
    return {"公司概况",
            {{"公司全称", or_unknown(p.full_name)},
             {"证券简称", or_unknown(p.short_name)},
             {"证券代码", sheet.code},
             {"上市日期", day_text(p.listed)},
             {"发行价格", p.issue_price > 0 ? printed("%.2f元", p.issue_price) : "--"},
             {"成立日期", day_text(p.founded)},
             {"所属行业", or_unknown(p.industry)},
             {"所属地区", or_unknown(p.region)},
             {"主营业务", p.business},
             {"董事长", p.chairman},
             {"董事会秘书", p.secretary},
             {"员工人数", p.employees ? std::to_string(p.employees) + "人" : "--"},
             {"注册资本", in_ten_thousands(sheet.total_shares) + "万元"},
             {"办公地址", p.address}},
            {}};
}

company_section finance_section(const company_sheet& sheet)
{
    company_section s{"财务分析", {}, {}};
    const double pe = price_earnings(sheet), pb = price_to_book(sheet);
    // The ratio is positive only for a trailing profit, so any other value takes the loss wording
    // instead of a number.
    s.fields = {{"最新收盘价", printed("%.2f元", sheet.close)},
                {"市盈率(TTM)", pe > 0 ? ratio(pe) : "亏损"},
                {"市净率", ratio(pb)}};
    company_table t{"主要财务指标",
                    {"报告期", "营业收入(万元)", "净利润(万元)", "每股收益(元)", "每股净资产(元)", "净资产收益率(%)",
                     "营收同比(%)", "净利同比(%)", "资产负债率(%)", "经营现金流(万元)"},
                    {}};
    // Each row must keep the order and number of the header's ten cells, as nothing else ties a
    // cell to its column. A growth of 0, which also stands for a missing earlier report, comes out
    // as "--".
    for (auto r = sheet.reports.rbegin(); r != sheet.reports.rend(); ++r)
        t.rows.push_back({day_text(r->end), in_ten_thousands(r->revenue), in_ten_thousands(r->net_profit),
                          per_share(r->earnings_per_share()), per_share(r->assets_per_share()),
                          ratio(r->return_on_equity()), ratio(r->revenue_growth), ratio(r->profit_growth),
                          ratio(r->debt_ratio()), in_ten_thousands(r->operating_cash)});
    s.tables.push_back(std::move(t));
    return s;
}

// Ranks are simply positions in the list, counted from 1, so the list must come sorted. The caller
// names the percent column because the two tables measure against different totals: all shares or
// tradable ones.
company_table holder_table(const char* caption, const char* share_of, const std::vector<shareholder>& list)
{
    company_table t{caption, {"名次", "股东名称", "持股数(万股)", share_of, "股东性质"}, {}};
    int rank = 0;
    for (const shareholder& h : list)
        t.rows.push_back({std::to_string(++rank), h.holder->name, in_ten_thousands(h.shares), ratio(h.percent),
                          h.holder->kind});
    return t;
}

company_section holder_section(const company_sheet& sheet)
{
    const shareholder_lists& h = sheet.holders;
    return {"股东研究",
            {{"截止日期", day_text(h.date)}, {"股东户数", h.accounts ? std::to_string(h.accounts) + "户" : "--"}},
            {holder_table("十大股东", "占总股本(%)", h.main), holder_table("十大流通股东", "占流通股(%)", h.tradable)}};
}

company_section dividend_section(const company_sheet& sheet)
{
    company_section s{"分红扩股", {}, {}};
    // Without events the section carries one field saying so and no table.
    if (sheet.events.empty()) {
        s.fields.emplace_back("分红送配", "上市以来暂无分红送配");
        return s;
    }
    company_table t{"历年分红送配", {"除权除息日", "方案"}, {}};
    for (auto e = sheet.events.rbegin(); e != sheet.events.rend(); ++e)
        t.rows.push_back({day_text(e->day), distribution_text(*e)});
    s.tables.push_back(std::move(t));
    return s;
}

company_section capital_section(const company_sheet& sheet)
{
    const double total = sheet.total_shares, tradable = sheet.tradable_shares;
    return {"股本结构",
            {{"总股本", in_ten_thousands(total) + "万股"},
             {"流通股", in_ten_thousands(tradable) + "万股"},
             {"限售股", in_ten_thousands(total - tradable) + "万股"},
             {"流通比例", total > 0 ? ratio(tradable / total * 100) + "%" : "--"},
             {"总市值", in_ten_thousands(total * sheet.close) + "万元"},
             {"流通市值", in_ten_thousands(tradable * sheet.close) + "万元"}},
            {}};
}

}  // namespace

std::string in_ten_thousands(double value) { return printed("%.2f", value / 1e4); }

std::string per_share(double value) { return printed("%.3f", value); }

// Only an exact zero counts as unknown; 0.001 still prints as "0.00".
std::string ratio(double value) { return value == 0 ? "--" : printed("%.2f", value); }

std::string distribution_text(const ex_rights_event& e)
{
    std::string parts;
    // Puts a space before every part but the first. Cash 1.5 and bonus 3 give "每10股派1.50元 送转3股";
    // %g drops trailing zeros, so 3 stays "3" and 2.5 stays "2.5".
    const auto add = [&](const std::string& part) { parts += (parts.empty() ? "" : " ") + part; };
    if (e.cash_per_10 > 0)
        add(printed("派%.2f元", e.cash_per_10));
    if (e.bonus_per_10 > 0)
        add(printed("送转%g股", e.bonus_per_10));
    if (e.rights_per_10 > 0)
        add(printed("配%g股", e.rights_per_10) + printed("(配股价%.2f元)", e.rights_price));
    return "每10股" + parts;
}

std::vector<company_section> company_sections(const company_sheet& sheet)
{
    return {profile_section(sheet), finance_section(sheet), holder_section(sheet), dividend_section(sheet),
            capital_section(sheet)};
}

}  // namespace quote_server
