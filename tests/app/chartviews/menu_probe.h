// Pop-up menus as the tests read them: every menu a view shows is recorded as a tree of lines
// (id, text, tick, grey, sub-menu) and answered with the id the test chose.
#pragma once

#include "platform/winui/menu.h"

#include <string>
#include <vector>

namespace ta_view_test {

struct MenuLine {
    UINT id = 0;  // 0 for separators and sub-menus
    std::wstring text;
    bool checked = false, grayed = false;
    std::vector<MenuLine> sub;
};
using MenuLines = std::vector<MenuLine>;

MenuLines ReadMenu(HMENU menu);
// The line with that text or id, in the menu or any sub-menu; null when there is none.
const MenuLine* FindText(const MenuLines& lines, const std::wstring& text);
const MenuLine* FindId(const MenuLines& lines, UINT id);
// The ids of the lines in order, separators as 0 and sub-menus left out.
std::vector<UINT> ItemIds(const MenuLines& lines);
// The captions of the sub-menus in order.
std::vector<std::wstring> SubMenuTexts(const MenuLines& lines);

// Records the menus shown while it lives and answers each with `answer` (0: dismissed).
class MenuProbe {
public:
    MenuProbe();
    ~MenuProbe();
    MenuProbe(const MenuProbe&) = delete;
    MenuProbe& operator=(const MenuProbe&) = delete;

    UINT answer = 0;
    std::vector<MenuLines> shown;
    const MenuLines& Last() const;
};

}  // namespace ta_view_test
