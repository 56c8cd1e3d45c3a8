#include "tools/quote-server/universe/chinese_names.h"

#include <algorithm>

#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

// Characters seldom at the head of a listed company's name, each with one reading in the
// terminal's pinyin table.
const char* const brand_characters =
    "澜沣翎珩琨屹崧沅翊骁砺焱淼芮朔湛峪霁珏岚泓睿晟昱炜煜瀚璞琪瑜钧铎锐楠桦枫榕桐禾穗舟帆"
    "航驰骏鹏鸿雁鹭鹤麒麟凯祺禧瑞嘉迈拓锦绣纬璐瑾瑶琳珂玮琦瑛峰岳崇嵩峻涛浩渊沛溪汀洲渚霖雯霏"
    "晖曦旭昊晔晗烨熠灿耀铭钰锋莘蓁苒芸茗荟蔺萱堇槿棠樾杉栎柘梧橡";

// Pairs that read as one word; a brand must not be one.
const char* const denied_pairs[] = {
    "鸿雁", "麒麟", "锦绣", "瑞雪", "嘉禾", "浩瀚", "凯旋", "鹏程", "峰岳", "崇峻", "溪涛", "灿烂",
    "曦晖", "晖曦", "旭昊", "锐锋", "锋锐", "瑾瑜", "琳琅", "苒苒", "杉桐", "梧桐", "海棠", "芸萱",
    "鸿鹄", "骏驰", "驰骏", "熠耀", "耀熠", "雯霏", "霏雯", "洲渚", "渚洲", "禧瑞", "瑞禧", "钰铭",
};

std::vector<std::string> characters_of(const std::string& utf8)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(utf8.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace

bool denied_brand(const std::string& utf8)
{
    return std::any_of(std::begin(denied_pairs), std::end(denied_pairs),
                       [&](const char* pair) { return utf8 == pair; });
}

std::vector<std::string> company_brands(uint64_t seed, size_t count)
{
    const std::vector<std::string> characters = characters_of(brand_characters);
    std::vector<std::string> pairs;
    for (const auto& first : characters)
        for (const auto& second : characters)
            if (first != second && !denied_brand(first + second))
                pairs.push_back(first + second);
    // Fisher-Yates with the seeded generator: the same order on every machine.
    seeded_random random(seed, "brands");
    for (size_t i = pairs.size(); i > 1; --i)
        std::swap(pairs[i - 1], pairs[random.below(static_cast<uint32_t>(i))]);
    pairs.resize(std::min(count, pairs.size()));
    return pairs;
}

}  // namespace quote_server
