// A small block store of the range tree's tests: 申万行业 with bank (members 1, 2; index 801780)
// and its level-2 blocks city (member 2; index 851911) and town (member 1), coal (members 2, 3; no index); 统计指数
// (never shown); 自定义 with mine (member 9).
#pragma once

#include "app/alerts/sig_range_tree.h"

#include <set>
#include <string>
#include <vector>

namespace staring_test {

// Answers the range tree's questions about categories, blocks, members and symbols from fixed
// data, so that tests need no block files. Blocks are told apart by name, and level-2 blocks point
// to their parent by name too. GrownSource reuses all answers and changes only the order of the
// blocks. The category names are written as bytes, which keeps them independent of the encoding of
// the source.
inline const std::string kSw = "\xC9\xEA\xCD\xF2\xD0\xD0\xD2\xB5";    // 申万行业
inline const std::string kUser = "\xD7\xD4\xB6\xA8\xD2\xE5";          // 自定义 (not a stock category)
inline const std::string kStats = "\xCD\xB3\xBC\xC6\xD6\xB8\xCA\xFD";  // 统计指数 (never shown)
inline const std::string kPageRoot = "\xBB\xA6\xC9\xEE\xB7\xD6\xC0\xE0";
inline const std::string kIndexRoot = "\xB0\xE5\xBF\xE9\xD6\xB8\xCA\xFD";
inline const std::string kFuturesRoot = "\xD6\xD0\xB9\xFA\xC6\xDA\xBB\xF5";
inline const std::string kDigitalRoot = "\xCA\xFD\xD7\xD6\xBB\xF5\xB1\xD2";
// The letter A is written as an escape too, since a hexadecimal escape takes in every hex digit
// after it and a plain A would become part of the preceding byte.
inline const std::string kShanghaiA = "\xC9\xCF\xD6\xA4\x41\xB9\xC9";  // 上证A股

inline symbol_info S(const std::string& code, uint8_t market = 2) { return symbol_info{market, code}; }

class FakeSource : public SigRangeSource {
public:
    // Public and changeable, so a test can take a market away before it builds the tree.
    std::set<uint8_t> markets{2, 5, 16};
    bool userListsOnly = false;

    bool MarketExist(uint8_t market) const override { return markets.count(market) != 0; }
    bool UserListsOnly() const override { return userListsOnly; }
    std::vector<std::string> Categories() const override { return {kSw, kStats, kUser}; }
    std::vector<block_info> Blocks(const std::string& category, bool with_children) const override
    {
        if (category == kSw) {
            std::vector<block_info> out{{kSw, "bank"}, {kSw, "coal"}};
            // The children go in right behind their parent, ahead of the next block: bank, city,
            // town, coal. Without children the answer is bank, coal.
            if (with_children) out.insert(out.begin() + 1, {child("city"), child("town")});
            return out;
        }
        if (category == kUser) return {{kUser, "mine"}};
        return {};
    }
    std::vector<block_info> Children(const block_info& block) const override
    {
        return block.name == "bank" ? std::vector<block_info>{child("city"), child("town")} : std::vector<block_info>{};
    }
    std::vector<symbol_info> Members(const block_info& block) const override
    {
        // Bank's members are those of city and town together. Symbol 2 is also in coal, so a range
        // built from several blocks meets the same symbol more than once.
        if (block.name == "bank") return {S("1"), S("2")};
        if (block.name == "city") return {S("2")};
        if (block.name == "town") return {S("1")};
        if (block.name == "coal") return {S("2"), S("3")};
        if (block.name == "mine") return {S("9")};
        return {};
    }
    symbol_info BlockIndex(const block_info& block) const override
    {
        if (block.name == "bank") return S("801780");
        if (block.name == "city") return S("851911");
        // Town, coal and mine get an empty symbol, the case of a block without an index.
        return {};
    }
    std::vector<symbol_info> PageSymbols(int page) const override
    {
        return page == 1215 ? std::vector<symbol_info>{S("600000")} : std::vector<symbol_info>{};
    }
    // The market number is part of the code, as in F5 for market 5, so symbols of different
    // markets stay distinct.
    std::vector<symbol_info> MarketSymbols(uint8_t market) const override { return {S("F" + std::to_string(market), market)}; }

private:
    static block_info child(const std::string& name)
    {
        block_info b{kSw, name};
        b.parent = "bank";
        return b;
    }
};

// The same store after a block "acid" came in front of bank: every later block number moves.
class GrownSource : public FakeSource {
public:
    std::vector<block_info> Blocks(const std::string& category, bool with_children) const override
    {
        std::vector<block_info> out = FakeSource::Blocks(category, with_children);
        // Inserted after the base has placed the children, so bank moves from position 0 to 1 and
        // its children still follow it. The new block has no members, children or index, since the
        // base answers do not know its name.
        if (category == kSw) out.insert(out.begin(), block_info{kSw, "acid"});
        return out;
    }
};

}  // namespace staring_test
