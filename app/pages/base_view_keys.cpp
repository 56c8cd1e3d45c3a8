// The view base's keys: the configured hot keys first, then the Ctrl combinations and the plain
// keys, each to its own handler; and the paging through the screen's symbol list.
#include "app/config/config.h"
#include "app/pages/base_view.h"
#include "app/shell/symbol_manager.h"

#include <boost/serialization/singleton.hpp>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// GetKeyState is negative while the key is down. It reports the state as of the keyboard message
// being processed, not the physical state at this instant, so the modifiers fit the key press in
// hand.
bool pressed(int vk) { return ::GetKeyState(vk) < 0; }

}  // namespace

// A handler's nonzero result ends the message here: it is neither translated to a character nor
// dispatched to a window. With 0 it continues to CView. The WM_SYSKEY messages are needed too,
// because F10 and keys pressed with Alt arrive as those.
BOOL CBaseView::PreTranslateMessage(MSG* msg)
{
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && OnKeyDown(msg) != 0) return TRUE;
    if ((msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) && OnKeyUp(msg) != 0) return TRUE;
    return CView::PreTranslateMessage(msg);
}

// Three stages run in a fixed order, and the first that applies decides: configured hot keys, the
// Ctrl table, the plain table. A configured key therefore overrides the built-in meaning of the
// same key.
int CBaseView::OnKeyDown(const MSG* msg)
{
    const int key = static_cast<int>(msg->wParam);
    const bool alt = pressed(VK_MENU), ctrl = pressed(VK_CONTROL), shift = pressed(VK_SHIFT);
    for (const HotKeyItem& item : single<CConfig>().GetHotKeyConfig().GetHotKeys()) {
        // All three modifiers must match exactly, so an entry for Ctrl+K does not fire on
        // Ctrl+Shift+K. Char is compared with the virtual-key code, which for a letter is its
        // capital. If two entries are equal, the first in the list wins.
        if (item.Char != key || item.Alt != alt || item.Ctrl != ctrl || item.Shift != shift) continue;
        // A page takes precedence: when an entry has both a PageId and a CmdId, the command is not
        // run.
        if (item.PageId != 0) {
            // The result is not used. A page id outside 4401 to 6000 posts no page command, yet
            // the entry's symbol is still sent and the key is still consumed.
            PostViewCommand(static_cast<UINT>(item.PageId));
            if (!item.SymbolId.empty()) {
                // The page command is already posted at this point; the symbol follows and the
                // force message comes last, the same order as in show_index_intraday.
                PostSymbolToGroup(symbol_info{item.SvcId, item.SymbolId}, 0);
                PostForceToGroup(0);
            }
        } else if (item.CmdId != 0) {
            OnCommand(static_cast<UINT>(item.CmdId));
        }
        return 1;  // a configured key is consumed even when it names nothing
    }
    // Every path in this block returns, so with Ctrl held the plain table is never reached:
    // Ctrl+F5 gives 0 and goes on to CView. The arrows share their handlers with the plain keys.
    // Shift is not tested, so Ctrl+Shift+R also runs OnKeyCtrlR.
    if (ctrl) {
        // Only the letters: 113, 119 and 122 are F2, F8 and F11, not Q, W and Z.
        switch (key) {
            case VK_LEFT: return OnKeyLeft();
            case VK_UP: return OnKeyArrowUp();
            case VK_RIGHT: return OnKeyRight();
            case VK_DOWN: return OnKeyArrowDown();
            case 'R': return OnKeyCtrlR();
            case 'Z': return OnKeyCtrlZ();
            case 'Q': return OnKeyCtrlQ();
            case 'W': return OnKeyCtrlW();
            default: return 0;
        }
    }
    // Shift is not tested here either: unless a hot key claims the combination, Shift+F3 acts like
    // F3.
    switch (key) {
        case VK_F1: return OnKeyF1();
        case VK_F2: return OnKeyF2();
        case VK_F3: return OnKeyF3();
        case VK_F4: return OnKeyF4();
        case VK_F5: return OnKeyF5();
        case VK_F6: return OnKeyF6();
        case VK_F7: return OnKeyF7();
        case VK_F8: return OnKeyF8();
        case VK_F9: return OnKeyF9();
        case VK_F10: return OnKeyF10();
        case VK_F11: return OnKeyF11();
        case VK_F12: return OnKeyF12();
        case VK_ESCAPE: return OnKeyEscape();
        case VK_RETURN: return OnKeyEnter();
        case VK_TAB: return OnKeyTab();
        case VK_SHIFT: return OnKeyShift();
        case VK_MENU: return OnKeyAlt();
        case VK_PAUSE: return OnKeyPause();
        case VK_CAPITAL: return OnKeyCapsLock();
        case VK_DELETE: return OnKeyDelete();
        // Page Up and Page Down always count as consumed, because the paging functions return 1
        // even when the list has no neighbour to offer.
        case VK_PRIOR: return PrevSymbol();
        case VK_NEXT: return NextSymbol();
        case VK_LEFT: return OnKeyLeft();
        case VK_RIGHT: return OnKeyRight();
        case VK_UP: return OnKeyArrowUp();
        case VK_DOWN: return OnKeyArrowDown();
        case VK_HOME: return OnKeyHome();
        case VK_END: return OnKeyEnd();
        default: return 0;
    }
}

// Releases look neither at the hot keys nor at the modifiers. A key whose press was consumed by a
// configured entry still reaches its release handler here.
int CBaseView::OnKeyUp(const MSG* msg)
{
    switch (static_cast<int>(msg->wParam)) {
        case VK_F1: return OnKeyF1Released();
        case VK_F2: return OnKeyF2Released();
        case VK_F3: return OnKeyF3Released();
        case VK_F4: return OnKeyF4Released();
        case VK_F5: return OnKeyF5Released();
        case VK_F6: return OnKeyF6Released();
        case VK_F7: return OnKeyF7Released();
        case VK_F8: return OnKeyF8Released();
        case VK_F9: return OnKeyF9Released();
        case VK_F10: return OnKeyF10Released();
        case VK_F11: return OnKeyF11Released();
        case VK_F12: return OnKeyF12Released();
        case VK_ESCAPE: return OnKeyEscapeReleased();
        case VK_TAB: return OnKeyTabReleased();
        case VK_SHIFT: return OnKeyShiftReleased();
        case VK_MENU: return OnKeyAltReleased();
        case VK_PAUSE: return OnKeyPauseReleased();
        case VK_CAPITAL: return OnKeyCapsLockReleased();
        case VK_DELETE: return OnKeyDeleteReleased();
        case VK_PRIOR: return OnKeyPageUpReleased();
        case VK_NEXT: return OnKeyPageDownReleased();
        case VK_LEFT: return OnKeyLeftReleased();
        case VK_RIGHT: return OnKeyRightReleased();
        case VK_UP: return OnKeyArrowUpReleased();
        case VK_DOWN: return OnKeyArrowDownReleased();
        case VK_HOME: return OnKeyHomeReleased();
        case VK_END: return OnKeyEndReleased();
        default: return 0;
    }
}

// ---- the function keys' pages ----

int CBaseView::OnKeyF1() { return PostViewCommand(4407); }
int CBaseView::OnKeyF2() { return PostViewCommand(4408); }

namespace {

// The intraday page of an index for the view's group.
int show_index_intraday(CBaseView& view, const symbol_info& index)
{
    // This is the page command that F5 posts too. It goes ahead of the symbol and the force
    // message, and its result is ignored because the function always reports the key as consumed.
    view.PostViewCommand(4402);
    view.PostSymbolToGroup(index, 0);
    view.PostForceToGroup(0);
    return 1;
}

}  // namespace

// The first value is the service id and the second the symbol, the same pair a hot key entry
// supplies through SvcId and SymbolId.
int CBaseView::OnKeyF3() { return show_index_intraday(*this, symbol_info{2, "000001"}); }
int CBaseView::OnKeyF4() { return show_index_intraday(*this, symbol_info{1, "399001"}); }

int CBaseView::OnKeyF5() { return PostViewCommand(4402); }
int CBaseView::OnKeyF6() { return PostViewCommand(5410); }

int CBaseView::OnKeyF10()
{
    // This command number is outside PostViewCommand's range and so is posted directly. It has
    // nothing to do with the event kind 1123 in DispatchEvent, which is a separate numbering.
    XMsgSender(m_ownerFrame).PostCommand(1123);
    return 1;
}

int CBaseView::OnKeyEscape() { return PostQuoteListCommand(); }
int CBaseView::OnKeyCtrlR() { return ShowSymbolBlocks(); }

// ---- paging through the screen's symbols ----

namespace {

// The symbol before or after `from` in the screen's page list.
bool neighbour(const symbol_info& from, bool next, int screen, symbol_info& out)
{
    CSymbolManager& symbols = single<CSymbolManager>();
    return next ? symbols.GetNextSymbol(from, out, screen) : symbols.GetPrevSymbol(from, out, screen);
}

// From the screen's current symbol (keys and wheel): the neighbour to the group.
int page_from_screen(CBaseView& view, bool next)
{
    const int screen = view.GetScreenIndex();
    symbol_info found;
    // The starting point is the symbol manager's current symbol for the screen, not the view's
    // own. Without a neighbour nothing is posted. No force message is sent here; OnMouseWheel adds
    // one after its last step.
    if (neighbour(single<CSymbolManager>().GetCurrentSymbol(screen), next, screen, found)) view.PostSymbolToGroup(found, 0);
    return 1;
}

// From the view's own symbol (commands): a different neighbour to the group, refreshed.
int page_from_own(CBaseView& view, bool next)
{
    const symbol_info own = view.GetCurrentSymbol();
    symbol_info found;
    // The lookup may succeed and still return the symbol it started from; the comparison then
    // avoids posting an unchanged symbol and forcing a refresh for it.
    if (neighbour(own, next, view.GetScreenIndex(), found) && !(found == own)) {
        view.PostSymbolToGroup(found, 0);
        view.PostForceToGroup(0);
    }
    return 1;
}

}  // namespace

int CBaseView::PrevSymbol() { return page_from_screen(*this, false); }
int CBaseView::NextSymbol() { return page_from_screen(*this, true); }
int CBaseView::OnPrevSymbolCommand() { return page_from_own(*this, false); }
int CBaseView::OnNextSymbolCommand() { return page_from_own(*this, true); }
