// The three id dictionaries of the shell: market sections (from 1501), blocks (from 10001) and
// user-defined K-line periods (from 6400). Section and block ids are the command ids of their
// menu entries and the page ids of their symbol lists. 0 is never an id: lookups that find
// nothing give 0, an empty block or an empty period key.
#pragma once

#include "app/shell/cmd_id_dictionary.h"
#include "modules/block/block_info.h"

#include <compare>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

struct BlockInfoLess {
    bool operator()(const block_info& a, const block_info& b) const {
        return std::tie(a.category, a.parent, a.name) < std::tie(b.category, b.parent, b.name);
    }
};

// A user period: its command-id number and its name.
struct UserCycleKey {
    std::int32_t number = 0;
    std::string name;
    friend auto operator<=>(const UserCycleKey&, const UserCycleKey&) = default;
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
CmdIdDictionary<block_info, BlockInfoLess>& BlockCmdIds();
CmdIdDictionary<UserCycleKey>& UserCycleCmdIds();

// Only the low 16 bits of the section id are the key.
int GetSectionCmdId(int section_id);
int GetSectionByCmdId(int cmd_id);

int GetBlockCmdId(const block_info& block);
block_info GetBlockByCmdId(int cmd_id);
bool AddBlockCmdId(const block_info& block);
void RemoveBlockCmdId(const block_info& block);
// Adds each level-2 child of the block, when it has any.
void AddBlockChildrenCmdIds(const block_info& block);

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
