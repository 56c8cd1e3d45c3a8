// A block's sub-menu: each child that has a page shows its own name with its own page, also
// after children without one, whose names must not shift onto the next entries, and after a
// child has been renamed.
#include "app/shell/block_menus.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "dmc/dmc_basemodule.h"
#include "platform/winui/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Entry {
    std::wstring text;
    UINT id = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::vector<Entry> Entries(HMENU menu)
{
    std::vector<Entry> entries;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        ::GetMenuString(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        entries.push_back({text, ::GetMenuItemID(menu, i)});
    }
    return entries;
}

class BlockMenusTest : public ::testing::Test {
protected:
    void SetUp() override { BlockCmdIds().Reset(kFirstBlockCmdId); }
    void TearDown() override
    {
        dmc_BM::get_mutable_instance().clear();
        BlockCmdIds().Reset(kFirstBlockCmdId);
    }
};

TEST_F(BlockMenusTest, EachChildWithAPageShowsItsOwnName)
{
    const block_info parent(XStr::UTF82GBK("行业"), XStr::UTF82GBK("煤炭"));
    auto& store = dmc_BM::get_mutable_instance();
    store.create_block(parent.category, parent.name);
    AddBlockCmdId(parent);
    const struct {
        const char* name;  // UTF-8
        bool page;
    } children[] = {{"煤炭开采", true}, {"无页", false}, {"焦炭加工", true}, {"煤炭开采洗选加工", true}, {"无页二", false}, {"煤化工", true}};
    std::vector<Entry> expected = {{L"煤炭", static_cast<UINT>(GetBlockCmdId(parent))}, {L"", 0}};
    for (const auto& c : children) {
        const block_info child(parent.category, parent.name, XStr::UTF82GBK(c.name));
        store.create_block(child.category, child.parent, child.name);
        if (!c.page) continue;
        AddBlockCmdId(child);
        expected.push_back({XStr::ASC2UNC(child.name).GetString(), static_cast<UINT>(GetBlockCmdId(child))});
    }
    CMenu menu;
    menu.CreatePopupMenu();
    ASSERT_TRUE(AppendBlockChildrenMenu(parent, &menu));
    EXPECT_EQ(Entries(menu.m_hMenu), expected);

    // A child renamed (as the block dialogs do: removed, made anew) shows its new name the next
    // time the sub-menu is built.
    const block_info old_name(parent.category, parent.name, XStr::UTF82GBK("焦炭加工"));
    const block_info new_name(parent.category, parent.name, XStr::UTF82GBK("焦化"));
    store.remove_block(old_name);
    RemoveBlockCmdId(old_name);
    store.create_block(new_name.category, new_name.parent, new_name.name);
    AddBlockCmdId(new_name);
    expected.erase(expected.begin() + 3);
    expected.push_back({L"焦化", static_cast<UINT>(GetBlockCmdId(new_name))});
    CMenu again;
    again.CreatePopupMenu();
    ASSERT_TRUE(AppendBlockChildrenMenu(parent, &again));
    EXPECT_EQ(Entries(again.m_hMenu), expected);

    // A block the store does not have gives no entries.
    CMenu other;
    other.CreatePopupMenu();
    EXPECT_FALSE(AppendBlockChildrenMenu(block_info(parent.category, "absent"), &other));
    EXPECT_TRUE(Entries(other.m_hMenu).empty());
}

}  // namespace
