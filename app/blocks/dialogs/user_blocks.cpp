/*
 * Creates, renames, removes and announces the user's own blocks for the dialogs that edit them. A
 * block exists in several places: the block store, the command id table and the CHotKey search
 * entries, and CreateUserBlock fills them in that order. The Ask functions wrap it with a name
 * dialog. None of them announces the change, so callers use Announce afterwards.
 */
#include "app/blocks/dialogs/user_blocks.h"

#include "app/blocks/dialogs/add_new_block_dlg.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/hot_key.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "dmc/BlockApi.h"
#include "platform/winui/dialog.h"

#include <boost/serialization/singleton.hpp>

namespace user_blocks {

const std::string& Category()
{
    static const std::string name = qen::text::wide_to_gbk(L"自选板块");
    return name;
}

block_info Block(const std::string& name) { return block_info(Category(), name); }

std::wstring Wide(const std::string& gbk) { return qen::text::gbk_to_wide(gbk); }

std::string Gbk(const CString& text) { return qen::text::wide_to_gbk(text.GetString()); }

// Joins the readings without a separator: {"AB", "C"} gives "ABC", and no readings give an empty
// string.
std::string Initials(const std::string& name)
{
    std::vector<std::string> readings;
    boost::serialization::singleton<CHotKey>::get_mutable_instance().ExpandPinyin(name, readings);
    std::string initials;
    for (const std::string& r : readings)
        initials += r;
    return initials;
}

std::vector<block_info> TabBlocks(int tab)
{
    std::vector<block_info> blocks;
    if (tab == 0) {
        // Tab 0 is a fixed set of eleven blocks, 0 to 10; the name of block 0 also serves as the
        // category of them all.
        for (int i = 0; i <= 10; ++i)
            blocks.emplace_back(CSymbolManager::GetSelfBlockName(0), CSymbolManager::GetSelfBlockName(i));
    } else {
        BlockApi::GetBlockList(Category(), blocks, false);
    }
    return blocks;
}

// Tells the user about a duplicate or a failed creation itself, so callers only need to stop on
// false.
bool CreateUserBlock(const std::string& name, const std::string& short_name)
{
    const block_info block = Block(name);
    if (BlockApi::Has(block)) {
        AfxMessageBox(L"该板块已经存在，请重新输入！", MB_OK);
        return false;
    }
    if (BlockApi::Create(Category(), name) >= 100) {
        AfxMessageBox(L"新建自定义板块失败！", MB_OK);
        return false;
    }
    // The command id must be registered first, because the search entry below is filed under it.
    AddBlockCmdId(block);
    auto& wizard = boost::serialization::singleton<CHotKey>::get_mutable_instance();
    wizard.AddBlock(GetBlockCmdId(block), qen::text::wide_to_gbk(L"板块"),
                    name + "[" + qen::text::wide_to_gbk(L"自定义板块") + "]", short_name);
    wizard.SortItems();
    return true;
}

bool AskNewUserBlock(CWnd* parent, std::string& name)
{
    CAddNewBlockDlg ask(parent);
    if (ask.DoModal() != IDOK)
        return false;
    // The name is set before creation is tried, so after a false result it may hold a rejected
    // name.
    name = Gbk(ask.GetName());
    return CreateUserBlock(name, Gbk(ask.GetShortName()));
}

// Renaming means creating a new block, copying the members and removing the old one. Confirming
// the unchanged name therefore ends at the duplicate check, with the old block untouched.
bool AskRenameUserBlock(CWnd* parent, const std::string& old_name, std::string& new_name)
{
    CAddNewBlockDlg ask(parent);
    ask.SetName(CString(Wide(old_name).c_str()));
    ask.SetShortName(CString(Wide(Initials(old_name)).c_str()));
    if (ask.DoModal() != IDOK)
        return false;
    new_name = Gbk(ask.GetName());
    if (!CreateUserBlock(new_name, Gbk(ask.GetShortName())))
        return false;
    std::vector<symbol_info> members;
    BlockApi::GetMemberList(Block(old_name), members);
    BlockApi::AddMembers(Block(new_name), members);
    RemoveUserBlock(old_name);
    return true;
}

namespace {

std::function<void(CWnd*, const block_info&)>& Broadcaster()
{
    static std::function<void(CWnd*, const block_info&)> broadcaster;
    return broadcaster;
}

}  // namespace

void Announce(const block_info& block, CWnd* owner)
{
    // The cached list is reset before anyone is notified, so a frame that reads it again on the
    // message does not get the old members.
    boost::serialization::singleton<CSymbolManager>::get_mutable_instance().ResetSymbolList(GetBlockCmdId(block));
    if (owner)
        XMsgSender(owner).PostBlock(block);
    // The owner was already told directly and is passed as the window to skip.
    if (Broadcaster())
        Broadcaster()(owner, block);
}

void SetBroadcaster(std::function<void(CWnd* skip, const block_info& block)> broadcaster)
{
    Broadcaster() = std::move(broadcaster);
}

void RemoveUserBlock(const std::string& name)
{
    const block_info block = Block(name);
    BlockApi::Remove(block);
    RemoveBlockCmdId(block);
}

}  // namespace user_blocks
