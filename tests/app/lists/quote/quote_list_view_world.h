// A quote list view in a test frame, with the sheet's notifications sent as the sheet sends
// them and pop-up menus read and answered.
#pragma once

#include "app/lists/quote/nquote_list_view.h"
#include "platform/winui/menu.h"
#include "tests/app/lists/quote/quote_list_world.h"

#include <functional>
#include <string>
#include <vector>

namespace quote_list_test {

// One entry of a pop-up menu as it was shown.
struct ShownEntry {
    std::wstring text;
    // For an entry that opens a submenu, GetMenuItemID gives -1, so such an entry has to be found
    // by its text.
    UINT id = 0;
    // The MF_ flags as GetMenuState returns them; for a submenu entry the high byte holds its
    // number of items.
    UINT state = 0;
    std::vector<ShownEntry> popup;
};

// Copies the menu, submenus included, into plain data by calling itself for each submenu, so tests
// can examine it after the menu is gone.
inline std::vector<ShownEntry> ReadMenu(HMENU menu)
{
    std::vector<ShownEntry> entries;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        ShownEntry e;
        // Zeroed so that an entry without text, such as a separator, reads as empty. Text beyond
        // 127 characters is cut.
        wchar_t text[128] = {};
        ::GetMenuString(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        e.text = text;
        e.id = ::GetMenuItemID(menu, i);
        e.state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (HMENU sub = ::GetSubMenu(menu, i)) e.popup = ReadMenu(sub);
        entries.push_back(e);
    }
    return entries;
}

// Searches depth first: an entry is compared before its submenu, and the first match wins. The
// pointer leads into the given vector, so that vector must outlive it.
inline const ShownEntry* FindEntry(const std::vector<ShownEntry>& entries, const std::wstring& text)
{
    for (const ShownEntry& e : entries) {
        if (e.text == text) return &e;
        if (const ShownEntry* inner = FindEntry(e.popup, text)) return inner;
    }
    return nullptr;
}

class QuoteListViewWorld : public QuoteListWorld {
protected:
    void SetUp() override
    {
        QuoteListWorld::SetUp();
        frame = MakeFrame(CSize(700, 500));
        ASSERT_NE(frame, nullptr);
        view = CreateViewOf<CNQuoteListView>(frame, CRect(0, 0, 640, 24 * 12));
        ASSERT_NE(view, nullptr);
        // The menu is recorded before it is answered, and the answer function receives that copy.
        // Zero means that nothing was chosen.
        qen::winui::testing::AnswerPopupMenus([this](HMENU menu, UINT, POINT) {
            shownMenus.push_back(ReadMenu(menu));
            return menuAnswer ? menuAnswer(shownMenus.back()) : 0u;
        });
    }

    // Sends the sheet's notification with its values.
    void Notify(UINT code, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0, int v5 = 0)
    {
        // The structure lives on the stack, which suffices because SendMessage returns after the
        // view has handled it.
        tagSHEETNOTIFYSTR note{};
        note.hdr.hwndFrom = view->GetSheet().m_hWnd;
        note.hdr.idFrom = CNQuoteListView::kSheetId;
        note.hdr.code = code;
        note.nValue1 = v1, note.nValue2 = v2, note.nValue3 = v3, note.nValue4 = v4, note.nValue5 = v5;
        view->SendMessage(WM_NOTIFY, CNQuoteListView::kSheetId, reinterpret_cast<LPARAM>(&note));
    }

    void ClickHeaderOf(unsigned short item) { Notify(SSN_COLUMNCLICK, ColumnOf(item)); }

    int ColumnOf(unsigned short item)
    {
        for (int c = 0; c < view->GetSheet().GetColumnCount(); ++c)
            if (view->GetSheet().GetColumnParam(c) == item) return c;
        // With no such column, ClickHeaderOf passes this -1 on as the clicked column.
        return -1;
    }

    std::vector<unsigned short> ColumnItems()
    {
        std::vector<unsigned short> items;
        for (int c = 0; c < view->GetSheet().GetColumnCount(); ++c)
            items.push_back(static_cast<unsigned short>(view->GetSheet().GetColumnParam(c)));
        return items;
    }

    // Returns the order held by the current source for the whole list, not just the rows in sight;
    // empty while no page has a source.
    std::vector<symbol_info> Shown()
    {
        std::vector<symbol_info> symbols;
        if (CQuoteListSource* source = view->GetCurrentSource()) source->GetSymbols(symbols);
        return symbols;
    }

    // A watch list of the store ("自选股", `name`) holding the symbols, and its page.
    int MakeWatchList(const std::string& name, const std::vector<symbol_info>& members)
    {
        const block_info list{gbk("自选股"), name};
        const int page = MakeBlock(list);
        BlockApi::AddMembers(list, members);
        return page;
    }

    page_test::TestFrame* frame = nullptr;
    CNQuoteListView* view = nullptr;
    std::vector<std::vector<ShownEntry>> shownMenus;
    // May stay unset: menus are then recorded and dismissed without a choice.
    std::function<UINT(const std::vector<ShownEntry>&)> menuAnswer;
};

}  // namespace quote_list_test
