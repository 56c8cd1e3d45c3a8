#include "tools/quote-server/company_pages.h"

#include "base/common/xstr.h"

#include <cstdio>
#include <iterator>

namespace quote_server {

namespace {

struct page_section {
    const char* title;
    const char* const* lines;
    int count;
};

const char* const profile_lines[] = {"公司名称: 示例实业股份有限公司", "注册资本: %d 万元", "成立日期: 1998年6月18日",
                                     "上市日期: 2001年3月9日", "主营业务: 制造与销售", "员工人数: %d 人",
                                     "办公地址: 示例市高新区一号路", "董事长: 张某", "董事会秘书: 李某"};
const char* const finance_lines[] = {"营业收入: %d 万元", "净利润: %d 万元", "每股收益: 0.%d 元", "每股净资产: %d.2 元",
                                     "净资产收益率: %d.5%%", "资产负债率: %d.1%%", "经营现金流: %d 万元",
                                     "毛利率: %d.3%%"};
const char* const holder_lines[] = {"股东户数: %d 户", "第一大股东持股: %d.4%%", "前十大股东合计: %d.7%%",
                                    "机构持股: %d.2%%", "流通股东变动: 增加 %d 户", "户均持股: %d 股"};
const char* const dividend_lines[] = {"最近分红: 每10股派 %d 元", "送转方案: 每10股转增 %d 股",
                                      "股权登记日: 2023年7月%d日", "除权除息日: 2023年7月%d日", "累计分红: %d 万元"};
const char* const event_lines[] = {"公告: 第%d届董事会会议决议", "公告: 年度报告摘要", "公告: 股东大会通知",
                                   "公告: 对外投资 %d 万元", "公告: 关联交易", "公告: 业绩预告, 同比增长 %d%%",
                                   "公告: 回购股份进展"};
const char* const industry_lines[] = {"所属行业: 制造业", "行业排名: 第%d名", "行业市盈率: %d.6",
                                      "同行业公司数: %d 家", "主要竞争对手: %d 家"};

const page_section sections[] = {
    {"公司概况", profile_lines, static_cast<int>(std::size(profile_lines))},
    {"财务分析", finance_lines, static_cast<int>(std::size(finance_lines))},
    {"股东研究", holder_lines, static_cast<int>(std::size(holder_lines))},
    {"分红融资", dividend_lines, static_cast<int>(std::size(dividend_lines))},
    {"公司大事", event_lines, static_cast<int>(std::size(event_lines))},
    {"行业分析", industry_lines, static_cast<int>(std::size(industry_lines))},
};

}  // namespace

std::string company_page_text(const std::string& code, uint8_t page, seeded_random& random)
{
    std::string text = XStr::UTF82GBK("公司资料") + " " + code + " page " + std::to_string(page) + "\n";
    for (const page_section& section : sections) {
        text += "\n" + XStr::UTF82GBK(std::string("☆") + section.title + "☆") + "\n";
        for (int i = 0; i < section.count; ++i) {
            // Days, ranks and percentages stay small; amounts and counts may be large.
            const std::string format = section.lines[i];
            const bool small = format.find("日") != std::string::npos || format.find("%%") != std::string::npos ||
                               format.find("名") != std::string::npos || format.find("届") != std::string::npos;
            char line[160];
            std::snprintf(line, sizeof line, section.lines[i], 1 + static_cast<int>(random.below(small ? 28 : 9000)));
            text += "    " + XStr::UTF82GBK(line) + "\n";
        }
    }
    return text;
}

}  // namespace quote_server
