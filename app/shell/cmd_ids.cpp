/*
 * Holds the process-wide two-way maps between run-time keys (sections, blocks, user periods) and
 * integer ids, and fills them from the data interfaces or the configured periods. The Build
 * functions reset a dictionary and then add keys in source order, so an id depends on that order
 * and may mean another key after a rebuild. The look-ups for one key set an empty result first and
 * leave it so when nothing is found. Locking is per dictionary call, so a look-up between two
 * calls of a rebuild sees a partly filled dictionary.
 */
#include "app/shell/cmd_ids.h"

#include "app/shell/short_text.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_types.h"

#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

std::size_t combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

}  // namespace

// The name is compared first because siblings share parent and category. The result has to agree
// with block_info's own ==, which the other overload uses, or a view and a stored block would find
// different entries.
bool BlockKeyEqual::operator()(const BlockKeyView& a, const block_info& b) const {
    using qen::short_text::same;
    return same(a.name, b.name) && same(a.parent, b.parent) && same(a.category, b.category);
}

std::size_t BlockKeyView::GroupHash(std::string_view category_name, std::string_view parent_name) {
    return combine(qen::short_text::hash(category_name), qen::short_text::hash(parent_name));
}

// Relies on group_hash being GroupHash of the view's own category and parent. The index compares
// hashes before texts, so a wrong value misses a stored block even when its texts are equal.
std::size_t BlockKeyHash::operator()(const BlockKeyView& key) const {
    return combine(key.group_hash, qen::short_text::hash(key.name));
}

// Goes through the view's hash, so a stored block and a view of the same texts land on the same
// slot.
std::size_t BlockKeyHash::operator()(const block_info& block) const {
    return (*this)(BlockKeyView{block.category, block.parent, block.name,
                                BlockKeyView::GroupHash(block.category, block.parent)});
}

// Number and name both belong to the key: two periods with one number but different names are
// separate entries.
std::size_t UserCycleKeyHash::operator()(const UserCycleKey& key) const {
    return combine(std::hash<std::int32_t>()(key.number), qen::short_text::hash(key.name));
}

// A function-local static is built at the first call, so static initialisers elsewhere can use it
// whatever their order.
CmdIdDictionary<std::uint16_t>& SectionCmdIds() {
    static CmdIdDictionary<std::uint16_t> ids(kFirstSectionCmdId);
    return ids;
}

CmdIdDictionary<block_info, BlockKeyHash, BlockKeyEqual>& BlockCmdIds() {
    static CmdIdDictionary<block_info, BlockKeyHash, BlockKeyEqual> ids(kFirstBlockCmdId);
    return ids;
}

CmdIdDictionary<UserCycleKey, UserCycleKeyHash>& UserCycleCmdIds() {
    static CmdIdDictionary<UserCycleKey, UserCycleKeyHash> ids(kFirstUserCycleCmdId);
    return ids;
}

// The dictionaries exist before the start-up runs.
static const bool g_dictionaries_built = (SectionCmdIds(), BlockCmdIds(), UserCycleCmdIds(), true);

// The mask makes 65537 (0x10001) look up section 1.
int GetSectionCmdId(int section_id) {
    std::int32_t id = 0;
    SectionCmdIds().FindId(static_cast<std::uint16_t>(section_id & 0xFFFF), id);
    return id;
}

int GetSectionByCmdId(int cmd_id) {
    std::uint16_t section = 0;
    SectionCmdIds().FindKey(cmd_id, section);
    return section;
}

int GetBlockCmdId(const block_info& block) {
    std::int32_t id = 0;
    BlockCmdIds().FindId(block, id);
    return id;
}

block_info GetBlockByCmdId(int cmd_id) {
    block_info block;
    BlockCmdIds().FindKey(cmd_id, block);
    return block;
}

// Adding a block again moves it to a new id: after 10001 and then 10002, GetBlockCmdId gives
// 10002, while GetBlockByCmdId finds the block under both.
bool AddBlockCmdId(const block_info& block) { return BlockCmdIds().Add(block); }

// Drops the block's current id; ids from earlier adds go on resolving to it.
void RemoveBlockCmdId(const block_info& block) { BlockCmdIds().Remove(block); }

void AddBlockChildrenCmdIds(const block_info& block) {
    if (BlockApi::GetBlockChildrenSize(block) < 1) return;
    std::vector<block_info> children;
    // A non-zero result counts as failure and adds nothing.
    if (BlockApi::GetBlockChildren(block, children) != 0) return;
    for (const block_info& child : children) BlockCmdIds().Add(child);
}

void GetBlockChildrenCmdIds(const block_info& block, std::span<const std::string_view> names,
                            std::vector<std::int32_t>& ids) {
    // A child's parent is the block's name.
    const std::size_t group = BlockKeyView::GroupHash(block.category, block.name);
    // The view borrows the texts of block and names, which outlive the FindIds call that uses it.
    const auto key = [&](std::size_t i) { return BlockKeyView{block.category, block.name, names[i], group}; };
    BlockCmdIds().FindIds(names.size(), key, ids);
}

int GetUserCycleCmdId(const UserCycleKey& key) {
    std::int32_t id = 0;
    UserCycleCmdIds().FindId(key, id);
    return id;
}

UserCycleKey GetUserCycleByCmdId(int cmd_id) {
    UserCycleKey key;
    UserCycleCmdIds().FindKey(cmd_id, key);
    return key;
}

bool AddUserCycleCmdId(const UserCycleKey& key) {
    std::int32_t id = 0;
    UserCycleKey stored;
    // Unlike a block added again, the period loses its current id: a key held as 6400 with 6401
    // next is removed, then entered as 6401, and 6400 finds nothing.
    if (UserCycleCmdIds().FindId(key, id) && UserCycleCmdIds().FindKey(id, stored)) UserCycleCmdIds().Remove(stored);
    return UserCycleCmdIds().Add(key);
}

void RemoveUserCycleCmdId(const UserCycleKey& key) { UserCycleCmdIds().Remove(key); }

void BuildSectionCmdIds() {
    SectionCmdIds().Reset(kFirstSectionCmdId);
    std::vector<section_t> sections;
    QuoApi::GetSectionVector(sections);
    for (const section_t& s : sections) SectionCmdIds().Add(s.id);
}

void BuildBlockCmdIds() {
    BlockCmdIds().Reset(kFirstBlockCmdId);
    std::vector<std::string> categories;
    BlockApi::GetCategoryList(categories);
    for (const std::string& category : categories) {
        // Level-1 blocks followed by all their children, so each child is entered twice:
        // after its parent and again in the appended run; the later id is the current one.
        std::vector<block_info> blocks;
        BlockApi::GetBlockList(category, blocks, true);
        // For a list of parent P and its childless child C, P gets 10001, C gets 10002 as a child
        // and then 10003 from its own turn in the list.
        for (const block_info& block : blocks) {
            BlockCmdIds().Add(block);
            AddBlockChildrenCmdIds(block);
        }
    }
    std::vector<block_info> priv;
    BlockApi::GetPrivBlockList(priv);
    for (const block_info& block : priv) BlockCmdIds().Add(block);
}

// The parsed number is part of the key, not the id handed out, which counts from 6400. Text that
// does not start with a number parses as 0.
void BuildUserCycleCmdIds(const std::vector<UserCycleSource>& cycles) {
    UserCycleCmdIds().Reset(kFirstUserCycleCmdId);
    for (const UserCycleSource& c : cycles)
        UserCycleCmdIds().Add({static_cast<std::int32_t>(std::strtol(c.cmd_id.c_str(), nullptr, 10)), c.name});
}
