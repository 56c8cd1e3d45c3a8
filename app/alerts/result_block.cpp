/*
 * Stores screening results in a named block and tells the frames about it. Callers get the block
 * from GetResultBlock, fill it, then pass it to ShowResultBlock, which reaches the frames through
 * messages and the installed hooks.
 */
#include "app/alerts/result_block.h"

#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"

#include <boost/serialization/singleton.hpp>

namespace {

block_info NamedBlock(const wchar_t* name)
{
    const std::string text = XStr::UNC2ASC(name);
    return block_info{text, text};
}

}  // namespace

const block_info& GetResultBlock(ResultList list)
{
    // Indexed by the enum value, so the order must follow ResultList: kCloud is 1 and gives 云选股.
    // Built once, at the first call, so the returned reference stays valid.
    static const block_info blocks[] = {NamedBlock(L"临时选股"), NamedBlock(L"云选股"), NamedBlock(L"信号云选股"),
                                        NamedBlock(L"云盯盘筛选")};
    return blocks[static_cast<size_t>(list)];
}

// Both hooks are empty until installed, so ShowResultBlock tests each before calling it.
ResultFrameHooks& GetResultFrameHooks()
{
    static ResultFrameHooks hooks;
    return hooks;
}

int FillResultBlock(const block_info& block, const std::vector<symbol_info>& symbols)
{
    // One step, so that a write that fails keeps the last result whole.
    BlockApi::ReplaceMembers(block, symbols);
    return BlockApi::GetMemberCount(block);
}

void ShowResultBlock(CWnd* owner_frame, const block_info& block, const ResultShow& show)
{
    const int id = GetBlockCmdId(block);
    CSymbolManager& manager = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
    manager.ResetSymbolList(id);
    const ResultFrameHooks& hooks = GetResultFrameHooks();
    // Without an owner or a hook, screen 0 is used.
    const int screen = owner_frame && hooks.screenIndex ? hooks.screenIndex(owner_frame) : 0;
    if (show.makeCurrent) manager.SetCurrentPage(id, screen);
    // With no owner nothing is posted, but the broadcast below still goes out.
    if (owner_frame) {
        const XMsgSender sender(owner_frame);
        if (show.pageCommand != 0) sender.PostCommand(show.pageCommand);
        if (show.postListCommand) sender.PostCommand(static_cast<unsigned long>(id));
        sender.PostBlock(block);
    }
    if (hooks.broadcastBlock) hooks.broadcastBlock(owner_frame, block);
}
