/*
 * Builds one fixed roll of synthetic holders and draws from it the main and tradable shareholder
 * lists of a security. The main list comes first: falling stakes are scaled under a ceiling and
 * turned into percentages. The tradable list then starts from parts of those stakes, is filled up
 * with new holders, sorted and cut to ten. One list of taken roll indexes serves both, so no
 * holder is drawn twice for a security. Entries point into the roll, which lives as long as the
 * program.
 */
#include "tools/quote-server/company_holders.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

constexpr uint64_t first_holder_key = 0x5348'0000'0001ULL;
constexpr size_t listed_holders = 10;

// Invented words only: no holder on the roll is a company that exists.
const char* const house_words[] = {"溯岚", "泽远", "青岚", "拓衡", "景曜", "沐川", "岫澄", "棣川", "朗汀", "启衡",
                                   "砚山", "渝澄", "柘林", "澜屿", "弘泊", "霁川", "岱萃", "珩麓", "汀樾", "棠溪",
                                   "弈川", "璞岩", "逸澜", "峤南"};
struct holder_kind {
    const char* suffix;
    const char* kind;
};
// The order matters: pick() takes a controlling holder from the first three entries only.
const holder_kind institution_kinds[] = {
    {"投资控股有限公司", "境内法人"},      {"实业集团有限公司", "境内法人"},
    {"国有资本运营有限公司", "国有法人"},  {"资产管理有限公司", "境内法人"},
    {"创业投资合伙企业(有限合伙)", "合伙企业"}, {"产业发展基金(有限合伙)", "合伙企业"},
    {"成长混合型证券投资基金", "基金"},    {"价值精选股票型证券投资基金", "基金"},
    {"稳健养老保险产品", "保险产品"},      {"一号私募证券投资基金", "私募基金"},
};
const char* const surnames[] = {"林", "周", "沈", "顾", "韩", "陆", "苏", "程", "方", "唐", "叶", "贺"};
const char* const given_names[] = {"志远", "晓岚", "建峰", "明哲", "雨桐", "海川", "思源", "立群",
                                   "永康", "嘉言", "文博", "若溪"};
constexpr size_t kind_count = std::size(institution_kinds);

std::vector<holder_name> make_roll()
{
    // A holder's key is the first key plus its index, so inserting or reordering words shifts the
    // keys of the holders after them. Institutions must come before persons, as pick() computes
    // their indexes.
    std::vector<holder_name> roll;
    for (size_t w = 0; w < std::size(house_words); ++w)
        for (const holder_kind& k : institution_kinds)
            roll.push_back({first_holder_key + roll.size(), std::string(house_words[w]) + k.suffix, k.kind});
    for (const char* surname : surnames)
        for (const char* given : given_names)
            roll.push_back({first_holder_key + roll.size(), std::string(surname) + given, "自然人"});
    return roll;
}

// A controlling holder is a company of one of the first three kinds; the others may be any.
const holder_name& pick(seeded_random& random, bool controlling, std::vector<size_t>& taken)
{
    const auto& roll = holder_roll();
    // The draw repeats until it hits an unused index. It ends because a security takes at most 14
    // of the 384 holders.
    for (;;) {
        // Each house word owns a run of kind_count entries: word 2 with kind 1 is index 2 * 10 + 1
        // = 21.
        size_t i = controlling ? random.below(std::size(house_words)) * kind_count + random.below(3)
                               : random.below(static_cast<uint32_t>(roll.size()));
        if (std::find(taken.begin(), taken.end(), i) == taken.end()) {
            taken.push_back(i);
            return roll[i];
        }
    }
}

// Scales the holdings down so that together they stay below `ceiling`.
void keep_below(std::vector<shareholder>& list, double ceiling)
{
    double sum = 0;
    for (const shareholder& h : list)
        sum += h.shares;
    // With holdings of 120 in sum and a ceiling of 85, a holding of 60 becomes floor(42.5) = 42.
    // Rounding down keeps the sum within the ceiling, and the order of the list stays.
    if (sum > ceiling)
        for (shareholder& h : list)
            h.shares = std::floor(h.shares * ceiling / sum);
}

void set_percent(std::vector<shareholder>& list, double of)
{
    for (shareholder& h : list)
        h.percent = h.shares / of * 100;
}

}  // namespace

const std::vector<holder_name>& holder_roll()
{
    static const std::vector<holder_name> roll = make_roll();
    return roll;
}

shareholder_lists shareholders(uint64_t seed, const listed_security& security, const qen::xdate& date)
{
    shareholder_lists lists;
    lists.date = date;
    const double total = security.total_shares, tradable = std::min(security.tradable_shares, total);
    if (total <= 0)
        return lists;
    // The date takes no part in the draws, so the same seed, code and share counts give the same
    // lists for another quarter.
    seeded_random random(seed, "holders" + security.code);
    std::vector<size_t> taken;

    // The controlling holder's stake, then each next a fraction of the one before.
    double stake = total * random.between(0.08, 0.55);
    for (size_t i = 0; i < listed_holders; ++i) {
        lists.main.push_back({&pick(random, i == 0, taken), std::floor(stake), 0});
        stake *= random.between(0.4, 0.9);
    }
    // Scaling must precede the percentages, which are taken from the final share counts.
    keep_below(lists.main, total * 0.85);
    set_percent(lists.main, total);

    // Of the main holders the controlling one's shares are often still locked up, and the rest
    // hold tradable shares in part; funds below the main list's smallest fill the list.
    const double locked = total - tradable;
    for (size_t i = 0; i < lists.main.size(); ++i) {
        const shareholder& h = lists.main[i];
        // With 1000 shares in total and 400 tradable, 600 are locked: a controlling stake of 500
        // fits in them and is left out of the tradable list.
        const double part = i == 0 && locked >= h.shares ? 0 : random.between(0.5, 1.0);
        if (part > 0)
            lists.tradable.push_back({h.holder, std::floor(h.shares * part), 0});
    }
    // Starting from the smallest main holding and only shrinking keeps each added holder below the
    // main list.
    double smaller = lists.main.back().shares;
    // Three more than needed are gathered, and the smallest drop out after the sort.
    while (lists.tradable.size() < listed_holders + 3) {
        smaller *= random.between(0.6, 0.95);
        lists.tradable.push_back({&pick(random, false, taken), std::floor(smaller), 0});
    }
    std::sort(lists.tradable.begin(), lists.tradable.end(),
              [](const shareholder& a, const shareholder& b) { return a.shares > b.shares; });
    lists.tradable.resize(listed_holders);
    keep_below(lists.tradable, tradable * 0.9);
    // Without tradable shares the scaling has set each holding to 0, and dividing by the total
    // avoids 0 / 0.
    set_percent(lists.tradable, tradable > 0 ? tradable : total);

    lists.accounts = static_cast<uint32_t>(std::max(200.0, tradable / random.between(4'000, 60'000)));
    return lists;
}

}  // namespace quote_server
