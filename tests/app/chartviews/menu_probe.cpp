/*
 * Turns a live pop-up menu into plain data and searches that data. Constructing a MenuProbe
 * installs the callback that answers pop-up menus; each menu shown is copied into a tree before
 * the chosen id is returned, so a test can inspect it after the menu is gone. The find functions
 * return pointers into the tree they are given, which must outlive them.
 */
#include "tests/app/chartviews/menu_probe.h"

#include "platform/winui/testing.h"

namespace ta_view_test {

MenuLines ReadMenu(HMENU handle)
{
    MenuLines lines;
    CMenu* menu = CMenu::FromHandle(handle);
    if (!menu) return lines;
    for (int pos = 0; pos < static_cast<int>(menu->GetMenuItemCount()); ++pos) {
        MenuLine line;
        const UINT state = menu->GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION);
        CString text;
        menu->GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
        line.text = std::wstring(text.GetString());
        line.checked = (state & MF_CHECKED) != 0;
        line.grayed = (state & (MF_GRAYED | MF_DISABLED)) != 0;
        // The sub-menu test has to come first: for such an entry Win32 returns the item count in
        // the high byte of the state, so eight items would read as MF_SEPARATOR (0x800).
        if (CMenu* sub = menu->GetSubMenu(pos)) {
            line.sub = ReadMenu(sub->GetSafeHmenu());
        } else if ((state & MF_SEPARATOR) == 0) {
            line.id = menu->GetMenuItemID(pos);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

template <class Match>
const MenuLine* find_line(const MenuLines& lines, const Match& match)
{
    for (const MenuLine& line : lines) {
        if (match(line)) return &line;
        // A line is tried before its sub-menu, and the sub-menu before the next line, so the first
        // match in that order wins among duplicates.
        if (const MenuLine* found = find_line(line.sub, match)) return found;
    }
    return nullptr;
}

}  // namespace

const MenuLine* FindText(const MenuLines& lines, const std::wstring& text)
{
    return find_line(lines, [&](const MenuLine& l) { return l.text == text; });
}

const MenuLine* FindId(const MenuLines& lines, UINT id)
{
    return find_line(lines, [&](const MenuLine& l) { return l.id == id && l.sub.empty(); });
}

std::vector<UINT> ItemIds(const MenuLines& lines)
{
    std::vector<UINT> ids;
    for (const MenuLine& line : lines)
        if (line.sub.empty()) ids.push_back(line.id);
    return ids;
}

std::vector<std::wstring> SubMenuTexts(const MenuLines& lines)
{
    std::vector<std::wstring> texts;
    for (const MenuLine& line : lines)
        if (!line.sub.empty()) texts.push_back(line.text);
    return texts;
}

MenuProbe::MenuProbe()
{
    // The callback holds `this`, so the destructor has to replace it. `answer` is read at each
    // showing and may change between menus.
    qen::winui::testing::AnswerPopupMenus([this](HMENU menu, UINT, POINT) -> UINT {
        shown.push_back(ReadMenu(menu));
        return answer;
    });
}

MenuProbe::~MenuProbe() { qen::winui::testing::AnswerPopupMenus({}); }

const MenuLines& MenuProbe::Last() const
{
    static const MenuLines none;
    return shown.empty() ? none : shown.back();
}

}  // namespace ta_view_test
