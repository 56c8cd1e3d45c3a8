// The three id dictionaries of the shell: market sections (from 1501), blocks (from 10001) and
// user-defined K-line periods (from 6400). Section and block ids are the command ids of their
// menu entries and the page ids of their symbol lists. 0 is never an id: lookups that find
// nothing give 0, an empty block or an empty period key.
#pragma once

#include "app/shell/cmd_id_dictionary.h"
#include "modules/block/block_info.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A block's key viewed in place, to look blocks up without copying their texts. Siblings share
// the hash of their category and parent, which is taken once for them all.
struct BlockKeyView {
    std::string_view category;
    std::string_view parent;
    std::string_view name;
    std::size_t group_hash;  // GroupHash of category and parent

    static std::size_t GroupHash(std::string_view category_name, std::string_view parent_name);
};

// Hash and equality of block keys, stored or viewed alike.
struct BlockKeyHash {
    using is_transparent = void;
    std::size_t operator()(const BlockKeyView& key) const;
    std::size_t operator()(const block_info& block) const;
};
struct BlockKeyEqual {
    using is_transparent = void;
    bool operator()(const BlockKeyView& a, const block_info& b) const;
    bool operator()(const block_info& a, const block_info& b) const { return a == b; }
};

// A user period: its command-id number and its name.
struct UserCycleKey {
    std::int32_t number = 0;
    std::string name;
    friend auto operator<=>(const UserCycleKey&, const UserCycleKey&) = default;
};

struct UserCycleKeyHash {
    std::size_t operator()(const UserCycleKey& key) const;
};

// A user period as the configuration lists it: the command-id text and the name.
struct UserCycleSource {
    std::string cmd_id;
    std::string name;
};

constexpr std::int32_t kFirstSectionCmdId = 1501;
constexpr std::int32_t kFirstBlockCmdId = 10001;
constexpr std::int32_t kFirstUserCycleCmdId = 6400;

CmdIdDictionary<std::uint16_t>& SectionCmdIds();
CmdIdDictionary<block_info, BlockKeyHash, BlockKeyEqual>& BlockCmdIds();
CmdIdDictionary<UserCycleKey, UserCycleKeyHash>& UserCycleCmdIds();

// Only the low 16 bits of the section id are the key.
int GetSectionCmdId(int section_id);
int GetSectionByCmdId(int cmd_id);

int GetBlockCmdId(const block_info& block);
block_info GetBlockByCmdId(int cmd_id);
bool AddBlockCmdId(const block_info& block);
void RemoveBlockCmdId(const block_info& block);
// Adds each level-2 child of the block, when it has any.
void AddBlockChildrenCmdIds(const block_info& block);
// The ids of the block's children of these names in one look-up, in their order; 0 for a child
// without one.
void GetBlockChildrenCmdIds(const block_info& block, std::span<const std::string_view> names,
                            std::vector<std::int32_t>& ids);

int GetUserCycleCmdId(const UserCycleKey& key);
UserCycleKey GetUserCycleByCmdId(int cmd_id);
// A key already present is removed first, so it always receives a fresh id.
bool AddUserCycleCmdId(const UserCycleKey& key);
void RemoveUserCycleCmdId(const UserCycleKey& key);

// Rebuild one dictionary: the sections of every market; each category's blocks with their
// children, then the private blocks; the configured user periods in their order.
void BuildSectionCmdIds();
void BuildBlockCmdIds();
void BuildUserCycleCmdIds(const std::vector<UserCycleSource>& cycles);
