// The full market's universe: its boards and code ranges, its names and their pinyin initials,
// share capital, daily limits and listings, the members of its indexes and blocks, and that the
// seed alone decides it. The universe is built once for the whole program.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "base/common/xstr.h"
#include "tools/quote-server/universe/chinese_names.h"
#include "tools/quote-server/universe/security_universe.h"

namespace {

using quote_server::listed_security;
using quote_server::security_kind;
using quote_server::security_universe;

// Both shared_universe and build_universe get this same day, so the universes compared in the seed
// test can differ by seed only. The listing checks count back from it too.
const qen::xdate today(2026, 12, 18);

// Gives every test the same universe object. Pointers to its securities may therefore be kept and
// compared by address across calls.
const security_universe& universe()
{
    // The local static is built on the first call and holds what shared_universe returned until
    // the program ends, which keeps the returned reference valid. A test must not change it, since
    // the tests after it read the same object.
    static const auto built = quote_server::shared_universe(7, today);
    return *built;
}

// The literals in this source are UTF-8 while the universe keeps its texts in GBK, so a literal
// must pass through here before it is compared with a name, or the bytes would not match.
std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

int32_t day_number(const qen::xdate& d)
{
    // Jul_fromDate writes the day number into its first argument. Two such numbers can be
    // subtracted to get calendar days, over month and year ends as well.
    int32_t n = 0;
    qen::xdate::Jul_fromDate(n, d);
    return n;
}

// The Chinese characters of a GBK text, two bytes each; the ASCII bytes before them apart.
std::vector<std::string> gbk_characters(const std::string& text, std::string* ascii = nullptr)
{
    // For "*ST" followed by two Chinese characters, 7 bytes in all, the result holds 2 entries and
    // "*ST" is appended to the caller's text, which is not cleared first.
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a byte at the start of a character is tested here. The second byte of a GBK
        // character can itself lie below 0x80, so testing each byte alone would take half a
        // character for ASCII.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            if (ascii)
                *ascii += text[i];
            continue;
        }
        // The pair is taken whole, and the extra step of i below passes over its second byte. If
        // the text ended in a lone first byte, substr would give one byte and not throw.
        out.push_back(text.substr(i, 2));
        ++i;
    }
    return out;
}

// Every initial each character of the shipped pinyin table may have.
const std::map<std::string, std::string>& shipped_initials()
{
    // The file is read once, on the first call, and the table is kept for the later ones. If the
    // file cannot be opened the table stays empty, and the names test stops at its first Chinese
    // character with "has no pinyin".
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> out;
        // Binary mode keeps the GBK bytes as they stand in the file, because they are the keys
        // that names are looked up by.
        std::ifstream in(std::string(QEN_SOURCE_DIR) + "/app/install/Sys/py.dt", std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string character, reading;
            words >> character;
            // A line holds a character and then its readings, of which only the first letter is
            // kept, in upper case. Readings "zhong" and "chong" give "ZC". A letter may occur
            // twice, which does no harm as the string is only searched.
            while (words >> reading)
                out[character] += static_cast<char>(std::toupper(static_cast<unsigned char>(reading[0])));
        }
        return out;
    }();
    return table;
}

TEST(security_universe, every_board_holds_its_code_ranges_in_realistic_numbers)
{
    namespace sec = quote_server::universe_section;
    // Each row names one section of one market, the code prefixes allowed in it, the kind it
    // holds, and the fewest and most securities, both ends included. A new section in the universe
    // needs a row here, or its securities fail as being in an unknown section.
    const struct {
        uint8_t market;
        uint16_t section;
        std::vector<const char*> prefixes;
        security_kind kind;
        int fewest, most;
    } boards[] = {
        {2, sec::shanghai_main, {"600", "601", "603", "605"}, security_kind::a_share, 1600, 1800},
        {2, sec::shanghai_science, {"688"}, security_kind::a_share, 540, 620},
        {1, sec::shenzhen_main, {"000", "001"}, security_kind::a_share, 450, 600},
        {1, sec::shenzhen_sme, {"002", "003"}, security_kind::a_share, 900, 1050},
        {1, sec::shenzhen_growth, {"300", "301"}, security_kind::a_share, 1300, 1400},
        {0x0A, sec::beijing_main, {"83", "87", "920"}, security_kind::a_share, 220, 280},
        {2, sec::shanghai_b, {"900"}, security_kind::b_share, 20, 60},
        {1, sec::shenzhen_b, {"200"}, security_kind::b_share, 20, 60},
        {2, sec::shanghai_funds, {"510", "512", "515", "588"}, security_kind::etf, 100, 400},
        {1, sec::shenzhen_funds, {"159", "16"}, security_kind::etf, 100, 400},
        {2, sec::shanghai_bonds, {"110", "113"}, security_kind::convertible_bond, 100, 250},
        {1, sec::shenzhen_bonds, {"123", "127", "128"}, security_kind::convertible_bond, 100, 250},
        {2, sec::shanghai_reits, {"508"}, security_kind::reit, 5, 40},
        {1, sec::shenzhen_reits, {"180"}, security_kind::reit, 5, 40},
        {2, sec::shanghai_index, {"000"}, security_kind::index, 5, 10},
        {1, sec::shenzhen_index, {"399"}, security_kind::index, 3, 10},
        {2, sec::block_indexes, {"880"}, security_kind::block_index, 400, 999},
    };
    // Filled while the rows are checked, then used in the second loop to catch securities whose
    // section has no row; the first loop passes over those without a word.
    std::set<std::pair<uint8_t, uint16_t>> known;
    for (const auto& board : boards) {
        known.insert({board.market, board.section});
        int count = 0;
        for (const auto& s : universe().securities) {
            if (s.market != board.market || s.section != board.section)
                continue;
            ++count;
            EXPECT_EQ(s.code.size(), 6u) << s.code;
            EXPECT_TRUE(std::any_of(board.prefixes.begin(), board.prefixes.end(),
                                    [&](const char* p) { return s.code.starts_with(p); }))
                << s.code << " in section " << board.section;
            // A fund section holds the listed open-end funds beside the exchange-traded ones.
            const bool lof = board.kind == security_kind::etf && s.kind == security_kind::lof && s.code.starts_with("16");
            EXPECT_TRUE(s.kind == board.kind || lof) << s.code;
            // The high byte of a section number is its market: sections of market 2 lie from
            // 0x0200 to 0x02FF, those of market 0x0A from 0x0A00 to 0x0AFF.
            EXPECT_EQ(s.section >> 8, s.market) << s.code;
        }
        EXPECT_GE(count, board.fewest) << "section " << board.section;
        EXPECT_LE(count, board.most) << "section " << board.section;
    }
    // A code is unique only within its market. The prefix 000 is used by the Shanghai indexes and
    // by the Shenzhen main board, so the market has to be part of the key.
    std::set<std::pair<uint8_t, std::string>> codes;
    for (const auto& s : universe().securities) {
        EXPECT_TRUE(known.count({s.market, s.section})) << s.code << " in unknown section " << s.section;
        EXPECT_TRUE(codes.insert({s.market, s.code}).second) << s.code << " listed twice";
        // The addresses are compared, so find must lead to the very element of the securities list
        // and not to a copy or to another entry with the same code.
        EXPECT_EQ(universe().find({s.market, s.code}), &s);
    }
}

TEST(security_universe, names_are_unique_chinese_and_their_initials_are_the_wizards)
{
    // One set serves all kinds except block indexes, so a fund may not share its name with a
    // company either.
    std::set<std::string> names;
    for (const auto& s : universe().securities) {
        std::string ascii;
        const auto characters = gbk_characters(s.name, &ascii);
        ASSERT_FALSE(characters.empty()) << s.code;
        if (s.kind == security_kind::a_share) {
            EXPECT_GE(characters.size(), 2u) << s.code;
            EXPECT_LE(characters.size(), 4u) << s.code;
            // A treated stock's only ASCII is its mark, "*ST" or "ST", chosen by the first byte of
            // the name; an untreated one has none at all.
            EXPECT_EQ(ascii, s.special_treatment ? (s.name[0] == '*' ? "*ST" : "ST") : "") << s.code;
            // An exchange's short name holds 8 bytes: a treated name gives up characters to its mark.
            EXPECT_LE(s.name.size(), 8u) << s.code << " " << XStr::GBK2UTF8(s.name);
            EXPECT_TRUE(s.full_name.ends_with(gbk("股份有限公司"))) << s.code;
            // The brand, the name's first two characters, is never a plain word.
            EXPECT_FALSE(quote_server::denied_brand(XStr::GBK2UTF8(characters[0] + characters[1]))) << s.code;
        }
        EXPECT_FALSE(s.full_name.empty()) << s.code;
        // The symbol table keeps a name in 31 bytes and its initials in 15.
        EXPECT_LT(s.name.size(), 32u) << s.code;
        // The limit of 16 leaves one byte for the end of the string in a 16-byte field.
        EXPECT_LT(s.pinyin.size(), 16u) << s.code;
        // Block indexes of one industry stand in several categories under the same name.
        if (s.kind != security_kind::block_index)
            EXPECT_TRUE(names.insert(s.name).second) << s.code << " " << XStr::GBK2UTF8(s.name);

        // Every Chinese character gives one of its initials, every ASCII letter and digit itself.
        std::string expected_ascii;
        for (const char c : ascii)
            if (std::isalnum(static_cast<unsigned char>(c)))
                expected_ascii += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The place in the initials, moved on by one for each letter, digit or Chinese character
        // of the name. Signs such as '*' do not move it: "*ST" and two characters use up four
        // initials.
        size_t at = 0;
        std::string letters;
        for (size_t i = 0; i < s.name.size(); ++i) {
            const auto c = static_cast<unsigned char>(s.name[i]);
            if (c < 0x80) {
                if (std::isalnum(c)) {
                    // This must stop the test and not just report, since the next line reads the
                    // initials at this place.
                    ASSERT_LT(at, s.pinyin.size()) << s.code;
                    EXPECT_EQ(s.pinyin[at++], std::toupper(c)) << s.code;
                }
                continue;
            }
            // The i++ here and the loop's own ++i together pass over both bytes of the character.
            const std::string character = s.name.substr(i++, 2);
            const auto found = shipped_initials().find(character);
            ASSERT_NE(found, shipped_initials().end()) << s.code << ": " << XStr::GBK2UTF8(character) << " has no pinyin";
            ASSERT_LT(at, s.pinyin.size()) << s.code;
            // A character with several readings may stand under the initial of any one of them, so
            // the letter only has to be among those of the table.
            EXPECT_NE(found->second.find(s.pinyin[at++]), std::string::npos)
                << s.code << " " << XStr::GBK2UTF8(s.name) << " " << s.pinyin;
        }
        // Catches initials that are too long; the loop itself only notices when they are too
        // short.
        EXPECT_EQ(at, s.pinyin.size()) << s.code << " " << s.pinyin;
    }
}

TEST(security_universe, share_capital_fits_the_board_and_tradable_never_exceeds_total)
{
    double largest_bank = 0, largest_small = 0;
    for (const auto& s : universe().securities) {
        // Indexes have no daily limit, and they leave the loop here because the checks on shares
        // and issue price below are for securities that are themselves issued.
        if (s.kind == security_kind::index || s.kind == security_kind::block_index) {
            EXPECT_EQ(s.limit, 0) << s.code;
            continue;
        }
        EXPECT_GT(s.tradable_shares, 0) << s.code;
        EXPECT_LE(s.tradable_shares, s.total_shares) << s.code;
        EXPECT_GT(s.issue_price, 0) << s.code;
        if (s.kind != security_kind::a_share)
            continue;
        // The record holds the number of its industry block, not a pointer, and the lookup may
        // give null, so it is checked before the name is read.
        const auto* industry = universe().block(s.industry);
        ASSERT_NE(industry, nullptr) << s.code;
        if (industry->name == gbk("银行") && s.market == 2)
            largest_bank = std::max(largest_bank, s.total_shares);
        // Of the growth board only the 301 codes count as small here; the 300 codes may hold
        // larger companies and are left out of the upper bound.
        if (s.code.starts_with("688") || s.code.starts_with("301") || s.market == 0x0A)
            largest_small = std::max(largest_small, s.total_shares);
        EXPECT_GE(s.total_shares, 2e7) << s.code;
        EXPECT_LE(s.total_shares, 4e11) << s.code;
    }
    // At least one Shanghai bank must reach 50 billion shares, while no company counted as small
    // may pass 2 billion. Together they show that size follows industry and board.
    EXPECT_GE(largest_bank, 5e10);
    EXPECT_LE(largest_small, 2e9);
}

TEST(security_universe, daily_limits_follow_board_and_treatment_and_listings_reach_today)
{
    // A set of limits for each group shows a stray value beside the right one, which a check of
    // one sample would miss.
    std::map<std::string, std::set<double>> limits;  // board and treatment -> limits seen
    int new_listings = 0, suspended = 0, treated = 0;
    for (const auto& s : universe().securities) {
        // Strictly before: no security may have today as its listing day.
        EXPECT_LT(s.listed, today) << s.code;
        EXPECT_TRUE(s.listed.isvalid()) << s.code;
        if (s.kind != security_kind::a_share)
            continue;
        const int32_t day = day_number(s.listed);
        EXPECT_NE(qen::xdate::Jul_getWeekDay(day), 0) << s.code;
        EXPECT_NE(qen::xdate::Jul_getWeekDay(day), 6) << s.code;
        // The comparison counts as 1 or 0. With today on 18 December, a listing from 4 December on
        // is new.
        new_listings += day_number(today) - day <= 14;
        suspended += s.suspended;
        treated += s.special_treatment;
        // The prefix "30" covers both 300 and 301. Whatever is neither Beijing, growth nor science
        // falls to "main", Shenzhen's 002 and 003 codes included.
        const std::string board = s.market == 0x0A ? "bj" : s.code.starts_with("30") || s.code.starts_with("688") ? "growth" : "main";
        limits[board + (s.special_treatment ? " st" : "")].insert(s.limit);
    }
    // The maps must be equal, so every group has to occur and to hold exactly one limit. There is
    // no "bj st" entry: a treated Beijing stock would fail the test. Treatment halves the main
    // board's limit but leaves that of the growth group at 0.20.
    const std::map<std::string, std::set<double>> expected = {
        {"main", {0.10}}, {"main st", {0.05}}, {"growth", {0.20}}, {"growth st", {0.20}}, {"bj", {0.30}}};
    EXPECT_EQ(limits, expected);
    EXPECT_GE(new_listings, 5);
    EXPECT_GE(suspended, 2);
    EXPECT_GE(treated, 60);
    EXPECT_LE(treated, 300);
}

TEST(security_universe, each_index_holds_the_members_its_rule_picks_weighted_by_share_capital)
{
    // Returning a set drops repeated members, so an index that listed a stock twice would come out
    // short in the count check below. An unknown index is reported and gives an empty set.
    auto members_of = [](uint8_t market, const char* code) {
        const auto* index = universe().index_of({market, code});
        EXPECT_NE(index, nullptr) << code;
        std::set<symbol_info> out;
        if (index)
            for (const auto& m : index->members) {
                EXPECT_GT(m.shares, 0) << code;
                out.insert(m.symbol);
            }
        return out;
    };
    // The composite's rule is rebuilt from the securities themselves: all Shanghai A and B shares,
    // the suspended and the specially treated ones too, unlike the selected indexes below.
    std::set<symbol_info> shanghai;
    for (const auto& s : universe().securities)
        if (s.market == 2 && (s.kind == security_kind::a_share || s.kind == security_kind::b_share))
            shanghai.insert({s.market, s.code});
    EXPECT_EQ(members_of(2, "000001"), shanghai);

    const struct {
        uint8_t market;
        const char* code;
        size_t count;
        const char* prefixes;  // the prefixes members may have, blank-separated
        double level_low, level_high;
    } selected[] = {
        {2, "000300", 300, "60 688 00 30", 3000, 5000}, {2, "000905", 500, "60 688 00 30", 4000, 8000},
        {2, "000016", 50, "60 688", 2000, 3500},        {2, "000688", 50, "688", 700, 1500},
        {1, "399001", 500, "00 30", 8000, 13000},       {1, "399006", 100, "30", 1500, 3000},
        {1, "399005", 100, "002 003", 5000, 8000},
    };
    for (const auto& c : selected) {
        const auto members = members_of(c.market, c.code);
        EXPECT_EQ(members.size(), c.count) << c.code;
        // The text is split at its blanks. The prefix "00" takes in the whole Shenzhen main board
        // and the 002 and 003 codes, whereas "002 003" allows only the latter.
        std::istringstream words(c.prefixes);
        std::vector<std::string> prefixes{std::istream_iterator<std::string>(words), {}};
        for (const auto& m : members) {
            const listed_security* s = universe().find(m);
            ASSERT_NE(s, nullptr) << c.code;
            EXPECT_EQ(s->kind, security_kind::a_share) << c.code << " " << m.code;
            EXPECT_FALSE(s->special_treatment) << c.code << " " << m.code;
            EXPECT_TRUE(std::any_of(prefixes.begin(), prefixes.end(), [&](const auto& p) { return m.code.starts_with(p); }))
                << c.code << " " << m.code;
        }
        const double level = universe().index_of({c.market, c.code})->level;
        EXPECT_GE(level, c.level_low) << c.code;
        EXPECT_LE(level, c.level_high) << c.code;
    }
    // The 300 are the largest: no stock left out of both 300 and 500 outweighs a member of the
    // 300, and the 500 are the next tier, apart from the 300.
    const auto top = members_of(2, "000300"), next = members_of(2, "000905");
    // Each start value lies beyond any real share count, so the first member replaces it.
    double smallest_top = 1e300, largest_next = 0;
    for (const auto& m : top) {
        smallest_top = std::min(smallest_top, universe().find(m)->total_shares);
        EXPECT_FALSE(next.count(m)) << m.code;
    }
    for (const auto& m : next)
        largest_next = std::max(largest_next, universe().find(m)->total_shares);
    // Size here means total shares, not market value. Equal counts on the border are allowed,
    // since either stock may then be picked.
    EXPECT_LE(largest_next, smallest_top);
}

TEST(security_universe, blocks_cover_industries_in_two_levels_provinces_overlapping_concepts_and_styles)
{
    std::map<std::string, int> per_category;
    std::set<std::string> index_codes;
    for (const auto& block : universe().blocks) {
        // Only blocks without a parent, marked by 0, count under their category's name; the others
        // are gathered under "level 2". So the 31 expected below for an industry category is its
        // number of first-level blocks.
        per_category[XStr::GBK2UTF8(block.category)] += block.parent == 0 ? 1 : 0;
        if (block.parent != 0)
            per_category["level 2"]++;
        EXPECT_TRUE(index_codes.insert(block.index_code).second) << block.index_code;
        // Every block has an index that is itself a security of market 2, found by the block's
        // index code, with the same name and as many members as the block.
        const listed_security* index = universe().find({2, block.index_code});
        ASSERT_NE(index, nullptr) << block.index_code;
        EXPECT_EQ(index->section, quote_server::universe_section::block_indexes);
        EXPECT_EQ(index->name, block.name);
        ASSERT_NE(universe().index_of({2, block.index_code}), nullptr);
        EXPECT_EQ(universe().index_of({2, block.index_code})->members.size(), block.members.size());
        EXPECT_FALSE(block.members.empty()) << XStr::GBK2UTF8(block.name);
        // A level-2 industry's stocks are its parent's.
        if (block.parent != 0) {
            const auto& parent = universe().block(block.parent)->members;
            for (const auto& m : block.members)
                EXPECT_NE(std::find(parent.begin(), parent.end(), m), parent.end()) << m.code;
        }
    }
    EXPECT_EQ(per_category["申万行业"], 31);
    EXPECT_GE(per_category["level 2"], 90);
    EXPECT_LE(per_category["level 2"], 130);
    EXPECT_EQ(per_category["区域板块"], 31);
    EXPECT_GE(per_category["概念板块"], 200);
    EXPECT_EQ(per_category["风格板块"], 6);
    // This category must have one block for each second-level industry, so the two counts change
    // together.
    EXPECT_EQ(per_category["行业板块"], per_category["level 2"]);
    EXPECT_EQ(per_category["QEN行业"], 31);

    // Each stock is a member of the blocks its record names, and of several concepts.
    std::map<std::pair<uint16_t, symbol_info>, bool> membership;
    // Turns the member lists round into a lookup by block number and stock. Only the presence of a
    // key matters; the value is not read.
    for (const auto& block : universe().blocks)
        for (const auto& m : block.members)
            membership[{block.id, m}] = true;
    for (const auto& s : universe().securities) {
        if (s.kind != security_kind::a_share)
            continue;
        const symbol_info key{s.market, s.code};
        EXPECT_GE(s.concepts.size(), 2u) << s.code;
        // The other direction of the link: a stock's record names its blocks, and each of them
        // must list the stock. A change to one side alone fails here.
        for (const uint16_t id : {s.industry, s.sub_industry, s.region, s.style})
            EXPECT_TRUE(membership.count({id, key})) << s.code << " not in block " << id;
        for (const uint16_t id : s.concepts) {
            EXPECT_TRUE(membership.count({id, key})) << s.code << " not in concept " << id;
            EXPECT_EQ(XStr::GBK2UTF8(universe().block(id)->category), "概念板块");
        }
    }
}

TEST(security_universe, the_seed_alone_decides_it)
{
    // Built directly and not through universe(), so that a second full run is compared with the
    // shared one.
    const security_universe again = quote_server::build_universe(7, today);
    const security_universe other = quote_server::build_universe(8, today);
    // The loop reads both lists by the same position, so unequal sizes must end the test before
    // it.
    ASSERT_EQ(again.securities.size(), universe().securities.size());
    size_t same_names = 0;
    for (size_t i = 0; i < again.securities.size(); ++i) {
        const auto& a = again.securities[i];
        const auto& b = universe().securities[i];
        // Order counts as well: the same security must stand at the same place, and its concepts
        // must come in the same order.
        EXPECT_EQ(std::tie(a.code, a.name, a.pinyin, a.listed, a.total_shares, a.tradable_shares, a.concepts),
                  std::tie(b.code, b.name, b.pinyin, b.listed, b.total_shares, b.tradable_shares, b.concepts));
        // The two universes need not hold the same codes, so a code the other seed did not give is
        // null and counts as no match.
        const listed_security* elsewhere = other.find({b.market, b.code});
        same_names += elsewhere && elsewhere->name == b.name && b.kind == security_kind::a_share;
    }
    // Another seed gives other companies.
    EXPECT_LT(same_names, 50u);
}

}  // namespace
