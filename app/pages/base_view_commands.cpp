// The view base's commands: the single ids every view offers (watch list, blocks, marks, alert,
// full view, the frame's dialogs) and the ranges that derived views fill; and the two context
// menu builders.
#include "app/blocks/dialogs/add_symbol_mark_dlg.h"
#include "app/blocks/dialogs/delete_self_block_member_dlg.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/blocks/dialogs/under_block_dlg.h"
#include "app/config/config.h"
#include "app/pages/base_view.h"
#include "app/pages/page_owner.h"
#include "app/pages/view_dialogs.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "platform/winui/menu.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// Watch list 0, "自选股", as a block.
block_info self_list_block()
{
    const std::string name = CSymbolManager::GetSelfBlockName(0);
    return block_info(name, name);
}

// Both ends belong to the range.
bool in(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

// Each single id in the switch of OnCommand has to stand here too; OnCmdMsg passes an id missing
// here on to CView without calling OnCommand.
constexpr UINT kSingleIds[] = {1012, 1023, 1103, 1113, 3605, 4201, 4202, 4203, 4204,
                               4205, 4206, 4207, 4208, 4209, 4210, 4213};

// The ids a view answers: its single ids and the ranges of page, drawing, menu and mark commands.
bool is_view_command(UINT id)
{
    return std::find(std::begin(kSingleIds), std::end(kSingleIds), id) != std::end(kSingleIds) ||
           in(id, 4401, 6000) || in(id, 6001, 6900) || in(id, 39001, 40000);
}

// A caption cut to its first `count` characters.
CString cut(const CString& text, int count) { return text.GetLength() > count ? text.Left(count) : text; }

}  // namespace

// An id that is_view_command knows ends here whatever OnCommand returns. 6050, for instance, is
// taken even by a view whose OnCommands6001 does nothing, and is not routed further.
BOOL CBaseView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info)
{
    if (code == CN_COMMAND && is_view_command(id)) {
        // Asked only whether it has a handler (menu items are enabled by that), the view says so.
        if (handler_info) handler_info->pTarget = this;
        else OnCommand(id);
        return TRUE;
    }
    return CView::OnCmdMsg(id, code, extra, handler_info);
}

// Single ids are handled in the switch, ranges after it. The two do not overlap, so a result from
// the switch reaches the end: 4208 gives 1 from OnCommandMaximize, while 6101 passes the switch
// and goes to OnCommands6101. An id in neither gives 0.
int CBaseView::OnCommand(UINT id)
{
    int result = 0;
    switch (id) {
        case 1012: result = OnCommand1012(id); break;
        case 1103: result = PromptStartAlert(); break;
        // SendMessage waits, so the frame's answer becomes the result; lParam tells the frame
        // which view asked. Without an owner window the result stays 0.
        case 1023:
        case 1113:
            // The owner frame opens these windows (1113 with the frame as the target of its changes).
            if (m_ownerFrame && m_ownerFrame->GetSafeHwnd())
                result = static_cast<int>(m_ownerFrame->SendMessage(WM_COMMAND, id, reinterpret_cast<LPARAM>(m_hWnd)));
            break;
        case 3605:
            // The dialog is an installable function; when none is set nothing opens, yet the
            // command counts as handled.
            if (const auto& diary = GetViewDialogs().diary) diary(GetCurrentSymbol(), this);
            result = 1;
            break;
        case 4201: result = PostQuoteListCommand(); break;
        case 4202: result = OnPrevSymbolCommand(); break;
        case 4203: result = OnNextSymbolCommand(); break;
        case 4204: result = AddToSelfSymbols(); break;
        case 4205: result = RemoveFromSelfSymbols(); break;
        case 4206: result = AddToSelfBlockDlg(); break;
        case 4207: result = RemoveFromSelfBlockDlg(); break;
        case 4208: result = OnCommandMaximize(); break;
        case 4209: result = OnCommandRestore(); break;
        case 4210: result = ShowSymbolBlocks(); break;
        case 4213: result = OnCommandDelete(); break;
        default: break;
    }
    if (in(id, 4401, 6000)) return PostViewCommand(id);
    if (in(id, 6001, 6100)) return OnCommands6001(id);
    if (in(id, 6101, 6500)) return OnCommands6101(id);
    if (in(id, 6501, 6800)) return OnCommands6501(id);
    if (in(id, 6801, 6900)) return OnCommands6801(id);
    if (in(id, 39001, 40000)) return OnCommands39001(id);
    return result;
}

// ---- watch list and blocks ----

void CBaseView::AnnounceBlock(const block_info& block)
{
    // Callers change the block first and announce it afterwards, so that whoever reads the block
    // on this message finds the new members.
    XMsgSender(m_ownerFrame).PostBlock(block);
    if (CPageOwner* owner = PageOwnerOf(m_ownerFrame)) owner->BroadcastBlock(block);
}

// AppendCurrentSymbol is virtual, so a derived view may supply several symbols, and an empty view
// none. The result is 1 in either case.
int CBaseView::AddToSelfSymbols()
{
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    bool added = false;
    // The call stands before the "||" on purpose: the other way round, the first success would
    // keep the remaining symbols from being added.
    for (const symbol_info& symbol : symbols) added = single<CSymbolManager>().AddSelfSymbol(symbol, 0) || added;
    if (added) AnnounceBlock(self_list_block());
    return 1;
}

int CBaseView::RemoveFromSelfSymbols()
{
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    CSymbolManager& manager = single<CSymbolManager>();
    bool removed = false;
    for (const symbol_info& symbol : symbols) {
        // Membership is checked first so that the list is announced only if at least one symbol
        // really was in it.
        if (!manager.IsSelfSymbol(symbol, 0)) continue;
        manager.RemoveSelfSymbol(symbol, 0);
        removed = true;
    }
    if (removed) AnnounceBlock(self_list_block());
    return 1;
}

int CBaseView::RemoveFromBlock(const block_info& block)
{
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    for (const symbol_info& symbol : symbols) BlockApi::RemoveMember(block, symbol);
    // The symbol list kept under the block's command id is reset before the announcement, so that
    // receivers do not work with the old one.
    single<CSymbolManager>().ResetSymbolList(GetBlockCmdId(block));
    AnnounceBlock(block);
    return 1;
}

int CBaseView::AddToSelfBlockDlg()
{
    block_info chosen;
    // A cancelled choice changes nothing and still counts as handled.
    if (!ChooseSelfBlock(this, chosen)) return 1;
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    // The list is reset and announced only when the members were added.
    if (AddBlockMembers(chosen, symbols)) {
        single<CSymbolManager>().ResetSymbolList(GetBlockCmdId(chosen));
        AnnounceBlock(chosen);
    }
    return 1;
}

int CBaseView::RemoveFromSelfBlockDlg()
{
    // Works on the single current symbol, not on the list from AppendCurrentSymbol; ShowSymbolMenu
    // therefore grays 4207 unless exactly one symbol is given.
    CDeleteSelfBlockMemberDlg removal(GetCurrentSymbol(), this);
    if (removal.DoModal() != IDOK) return 1;
    for (const block_info& block : removal.GetSelectedBlocks()) AnnounceBlock(block);
    return 1;
}

int CBaseView::ShowSymbolBlocks()
{
    CUnderBlockDlg blocks(m_ownerFrame, GetCurrentSymbol(), this);
    // The owner is looked up once, when the callback is made, and may be null. The symbol is
    // broadcast before the force message, so that frames have the new symbol when they handle the
    // latter.
    blocks.SetSymbolBroadcast([owner = PageOwnerOf(m_ownerFrame)](const symbol_info& shown, unsigned char flag) {
        if (!owner) return;
        owner->BroadcastSymbol(shown, flag);
        owner->BroadcastForce(0);
    });
    blocks.DoModal();
    return 1;
}

// ---- marks ----

int CBaseView::MarkSymbol()
{
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    CAddSymbolMarkDlg mark(this);
    mark.SetSymbols(symbols);
    mark.DoModal();
    return 1;
}

int CBaseView::UnmarkSymbol()
{
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    // Returning here avoids a Save with no change behind it.
    if (symbols.empty()) return 1;
    CSymbolMarkConfig& marks = single<CConfig>().GetSymbolMarkConfig();
    for (const symbol_info& symbol : symbols) {
        SymbolMarkItem none;  // an empty mark text removes the symbol's mark
        none.Market = symbol.market;
        none.Code = symbol.code;
        marks.SetMark(none, false);
    }
    // One Save covers all symbols of the loop.
    marks.Save();
    return 1;
}

// ---- price alert ----

int CBaseView::PromptStartAlert()
{
    // A copy, so that the broadcast below names the symbol the prompt was about even if the view's
    // symbol changes meanwhile.
    const symbol_info symbol = GetCurrentSymbol();
    const auto& prompt = GetViewDialogs().startAlert;
    // With no prompt installed, or one that answers false, no alert lines are shown and nothing is
    // broadcast.
    if (!prompt || !prompt(*this, symbol)) return 1;
    ShowAlertLines(true);
    if (CPageOwner* owner = PageOwnerOf(m_ownerFrame)) owner->BroadcastShowStudy(symbol, 0, std::string());
    return 1;
}

// ---- context menus ----

void CBaseView::ShowSymbolMenu(const symbol_info& symbol, CMenu* menu)
{
    // The list decides whether there is a menu and which entries are gray; the symbol passed in is
    // used only for the block lookup.
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    if (symbols.empty() || !menu) return;
    CSymbolManager& manager = single<CSymbolManager>();
    // Counts the symbols already in watch list 0. With 1 of 3 listed, adding and removing are both
    // enabled; with 3 of 3 adding is gray, with 0 of 3 removing is.
    const auto listed = static_cast<size_t>(std::count_if(
        symbols.begin(), symbols.end(), [&](const symbol_info& s) { return manager.IsSelfSymbol(s, 0); }));
    std::vector<block_info> blocks;
    if (BlockApi::GetSystemBlockListOfSymbol(symbol, blocks) < 100) menu->AppendMenu(MF_STRING, 4210, L"所属板块");
    menu->AppendMenu(MF_STRING | (listed == symbols.size() ? MF_GRAYED : 0), 4204, L"添加自选股");
    menu->AppendMenu(MF_STRING | (listed == 0 ? MF_GRAYED : 0), 4205, L"删除自选股");
    menu->AppendMenu(MF_STRING, 4206, L"添加到自定义板块");
    menu->AppendMenu(MF_STRING | (symbols.size() != 1 ? MF_GRAYED : 0), 4207, L"从自定义板块删除");
    // 4213 ends in OnKeyDelete, as the Del key named in the caption suggests; the base version
    // does nothing, so the removal is left to derived views.
    menu->AppendMenu(MF_STRING, 4213, L"从当前板块中删除\tDel");
}

void CBaseView::ShowMarkMenu(const symbol_info&, CMenu* menu, UINT first_id)
{
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    if (symbols.empty() || !menu) return;
    const CSymbolMarkConfig& marks = single<CConfig>().GetSymbolMarkConfig();
    // Only the answer whether a mark exists counts; one marked symbol is enough to enable removal.
    const bool any_marked = std::any_of(symbols.begin(), symbols.end(), [&](const symbol_info& s) {
        SymbolMarkItem item;
        return marks.FindMark(s, item);
    });
    // Both lists share one id range, recent marks first. With first_id 2000, 3 recent and 5 common
    // marks, the recent ones get 2000 to 2002 and the common ones 2003 to 2007. Code that turns an
    // id back into a mark has to use the same order and the same number of recent marks.
    std::vector<SymbolMarkItem> items, recent;
    marks.GetMarkItems(items);
    marks.GetLastMarks(recent);

    CMenu popup, common;
    popup.CreatePopupMenu();
    common.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 1127, L"设置标记");
    popup.AppendMenu(MF_STRING | (any_marked ? 0 : MF_GRAYED), 1128, L"取消标记");
    popup.AppendMenu(MF_SEPARATOR);
    for (size_t i = 0; i < items.size(); ++i)
        common.AppendMenu(MF_STRING, first_id + static_cast<UINT>(recent.size() + i), cut(XStr::ASC2UNC(items[i].Mark), 20));
    // Detach gives the handle up to the parent menu, which destroys its submenus with itself.
    // Without it the local CMenu would destroy the submenu at the end of this method, while the
    // caller still shows it.
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(common.Detach()), L"常用");
    popup.AppendMenu(MF_SEPARATOR);
    for (size_t i = 0; i < recent.size(); ++i)
        popup.AppendMenu(MF_STRING, first_id + static_cast<UINT>(i), L"标记 " + cut(XStr::ASC2UNC(recent[i].Mark), 20));
    menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"标记当前品种");
}
