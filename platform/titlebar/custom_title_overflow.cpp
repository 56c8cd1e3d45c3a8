// The overflow button's pop-up: what left the band at its width, in the band's order. A menu
// item brings its own pop-up, which the bar's menu keeps owning; a tool or quick button is a
// command item with its check state. A choice reaches the frame as WM_COMMAND, as a press on
// the part itself does.
#include "platform/titlebar/custom_title.h"

#include "platform/winui/menu.h"

namespace {

CString menu_caption(HMENU menu, int position)
{
    CString text;
    CMenu::FromHandle(menu)->GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
    return text;
}

// The state of a pop-up item holds its item count where a separator has its flag.
bool ends_with_separator(HMENU popup)
{
    const int last = ::GetMenuItemCount(popup) - 1;
    return last >= 0 && !::GetSubMenu(popup, last) &&
           (::GetMenuState(popup, static_cast<UINT>(last), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

// A separator, unless the pop-up is empty or ends with one.
void append_separator(HMENU popup)
{
    if (::GetMenuItemCount(popup) > 0 && !ends_with_separator(popup)) ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
}

}  // namespace

void CCustomTitle::ShowOverflowMenu()
{
    Layout();
    const HMENU popup = ::CreatePopupMenu();
    std::vector<int> borrowed;  // positions in the pop-up of the bar's own pop-ups
    for (size_t i = 0; i < m_layout.menus.size(); ++i) {
        if (!m_layout.menus[i].IsRectEmpty()) continue;
        const int position = static_cast<int>(i);
        if (const HMENU sub = ::GetSubMenu(m_menu, position)) {
            borrowed.push_back(::GetMenuItemCount(popup));
            ::AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), menu_caption(m_menu, position));
        } else {
            ::AppendMenu(popup, MF_STRING, ::GetMenuItemID(m_menu, position), menu_caption(m_menu, position));
        }
    }
    const auto append_buttons = [&](const std::vector<Button>& buttons, const std::vector<CRect>& rects) {
        append_separator(popup);
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (!rects[i].IsRectEmpty()) continue;
            const Button& b = buttons[i];
            if (b.id == 0) append_separator(popup);
            else ::AppendMenu(popup, MF_STRING | (b.checked ? MF_CHECKED : 0), b.id, b.name.IsEmpty() ? b.tip : b.name);
        }
    };
    append_buttons(m_tools, m_layout.tools);
    append_buttons(m_quicks, m_layout.quicks);
    if (ends_with_separator(popup)) ::RemoveMenu(popup, static_cast<UINT>(::GetMenuItemCount(popup) - 1), MF_BYPOSITION);

    const HWND hwnd = m_frame->GetSafeHwnd();
    CRect w;
    m_frame->GetWindowRect(&w);
    const CRect chevron = m_layout.overflow;
    ::TrackPopupMenu(popup, TPM_LEFTALIGN, w.left + chevron.left, w.top + chevron.bottom, 0, hwnd, nullptr);
    // The bar's pop-ups go back to the bar alone before the overflow pop-up is destroyed.
    for (auto it = borrowed.rbegin(); it != borrowed.rend(); ++it) ::RemoveMenu(popup, static_cast<UINT>(*it), MF_BYPOSITION);
    ::DestroyMenu(popup);
}
