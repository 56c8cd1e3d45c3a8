/*
 * Composes a company's profile from three sources: names, listing date and issue price from the
 * security, industry and region from its blocks, and the rest from word lists by seeded draws. The
 * draws share one generator keyed by the seed and the code, so adding, removing or moving a draw
 * can change the values drawn after it.
 */
#include "tools/quote-server/company_profile.h"

#include <cstring>
#include <iterator>

#include "base/common/xstr.h"
#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

const char* const products[] = {"精密轴承",   "工业传感器", "锂电池隔膜", "光伏组件",   "特种钢材",   "医用敷料",
                                "中成药",     "乳制品",     "智能家电",   "工业软件",   "冷链物流",   "商业物业",
                                "水务运营",   "芯片封装",   "汽车零部件", "复合肥料",   "精细化工品", "市政工程",
                                "功能面料",   "休闲食品",   "电力设备",   "数控机床",   "动物疫苗",   "包装材料",
                                "光学镜片",   "环保设备",   "建筑涂料",   "港口装卸",   "网络安全服务", "调味品"};
const char* const activities[] = {"研发、生产和销售", "设计、制造与销售", "生产与经营", "研发与技术服务"};
const char* const surnames[] = {"王", "李", "赵", "孙", "钱", "吴", "郑", "冯", "陈", "褚", "卫", "蒋"};
const char* const given_names[] = {"国栋", "海燕", "振华", "伟民", "丽君", "晓峰", "春生", "秀英", "建军", "志强"};
const char* const districts[] = {"高新技术产业开发区", "经济技术开发区", "滨江新区", "工业园区", "临港新城"};
const char* const roads[] = {"科创", "新元", "长泰", "和平", "兴业", "锦绣", "望江", "青云"};

// The array's length is deduced, so a list can grow without a count to maintain, though the words
// picked for a given seed may then change.
template <size_t N>
const char* any_of(seeded_random& random, const char* const (&words)[N])
{
    return words[random.below(static_cast<uint32_t>(N))];
}

std::string person(seeded_random& random)
{
    return std::string(any_of(random, surnames)) + any_of(random, given_names);
}

}  // namespace

company_profile profile_of(uint64_t seed, const listed_security& security, const block_names& blocks)
{
    seeded_random random(seed, "profile" + security.code);
    company_profile p;
    // The security's names are in GBK, while the profile holds UTF-8 like the literals here.
    p.short_name = XStr::GBK2UTF8(security.name);
    p.full_name = XStr::GBK2UTF8(security.full_name);
    p.industry = blocks.industry;
    p.region = blocks.region;
    // Only a suffix is cut: "华东板块" becomes "华东", and the word elsewhere in the name stays. This
    // comes before the address, which begins with the shortened region.
    if (const size_t block_word = p.region.rfind("板块");
        block_word != std::string::npos && block_word + std::strlen("板块") == p.region.size())
        p.region.erase(block_word);
    // Both products are drawn even when the sub-industry makes them unneeded. If they are equal,
    // the business text names the product once.
    const char* first = any_of(random, products);
    const char* second = any_of(random, products);
    // What it does follows its industry where the block is known.
    p.business = !blocks.sub_industry.empty()
                     ? "主要从事" + blocks.sub_industry + "相关业务"
                     : std::string("主要从事") + first + (second != first ? std::string("及") + second : "") + "的" +
                           any_of(random, activities);
    p.chairman = person(random);
    p.secretary = person(random);
    p.address = p.region + any_of(random, districts) + any_of(random, roads) + "路" +
                std::to_string(1 + random.below(888)) + "号";
    // The founding date below counts back from this year: a listing in 2010 gives 1995 to 2008.
    // Its day stays within 1 to 28, which exists in every month.
    p.listed = security.listed;
    // Founded two to fifteen years before it listed.
    p.founded = qen::xdate(static_cast<uint16_t>(security.listed.get_year() - 2 - random.below(14)),
                           static_cast<uint8_t>(1 + random.below(12)), static_cast<uint8_t>(1 + random.below(28)));
    p.issue_price = security.issue_price;
    return p;
}

}  // namespace quote_server
