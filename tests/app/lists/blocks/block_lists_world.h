// The world of the block, composite and related-symbol views: the quote lists' world with a
// market 2 that has block index symbols (section 523) and plain indexes, the views registered
// with the factory, a wide frame, and helpers that pick a row of a list as a click does.
#pragma once

#include "app/lists/blocks/block_list_views.h"
#include "app/lists/quote/quote_list_views.h"
#include "controls/sheet/sheet_wnd.h"
#include "platform/winui/menu.h"
#include "tests/app/lists/quote/quote_list_world.h"

#include <string>
#include <vector>

namespace block_lists_test {

using quote_list_test::gbk;
using page_test::single;

class BlockListsWorld : public quote_list_test::QuoteListWorld {
protected:
    void SetUp() override
    {
        page_test::PageWorld::SetUp();
        auto installation = quote_fixture::three_markets();
        installation.markets[0] = quote_fixture::stock_market(extraStocks);
        installation.markets.push_back(BlockMarket());
        quote_fixture::write_installation(tree.path(), installation);
        ASSERT_TRUE(QuoApi::Initialize(tree.path()));
        for (const auto& m : installation.markets) ASSERT_TRUE(QuoApi::AddMarket(m.id));
        WriteCatalogue("");
        WriteColumns(kDefaultColumns);
        RegisterQuoteListViews();
        RegisterBlockListViews();
        frame = MakeFrame(CSize(800, 500));
        ASSERT_NE(frame, nullptr);
    }

    void TearDown() override
    {
        for (int page = kFirstBlockCmdId; page < kFirstBlockCmdId + 32; ++page) single<CSymbolManager>().ResetSymbolList(page);
        QuoteListWorld::TearDown();
    }

    // Market 2: plain indexes (513), block indexes (523) and a few shares (514).
    static quote_fixture::market_spec BlockMarket()
    {
        quote_fixture::market_spec m = quote_fixture::stock_market(0);
        m.id = 2;
        m.short_name = "SH";
        m.secid_limit = "513,514,523";
        m.index_count_codes = {"000001"};
        m.sections = {{0x0201, "Index", "", "000001", 2, 100, 0},
                      {0x0202, "Shares", "", "600000", 2, 0, 1},
                      {0x020B, "Blocks", "", "880001", 2, 100, 0}};
        m.symbols = {quote_fixture::plain_symbol("000001", "Composite", 0x0201),
                     quote_fixture::plain_symbol("000300", "Hundreds", 0x0201),
                     quote_fixture::plain_symbol("600000", "Bank A", 0x0202),
                     quote_fixture::plain_symbol("600001", "Bank B", 0x0202),
                     quote_fixture::plain_symbol("600002", "Steel C", 0x0202),
                     quote_fixture::plain_symbol("880001", "Banks", 0x020B),
                     quote_fixture::plain_symbol("880002", "Steel", 0x020B),
                     quote_fixture::plain_symbol("880003", "Orphan", 0x020B)};
        m.other_times.clear();
        return m;
    }

    static symbol_info Sh(const char* code) { return symbol_info{2, code}; }

    // A block of the store with an index symbol, members and a page id.
    static int MakeIndexedBlock(const block_info& block, const symbol_info& index, const std::vector<symbol_info>& members)
    {
        const int page = MakeBlock(block);
        BlockApi::SetBlockIndex(block, index);
        BlockApi::AddMembers(block, members);
        return page;
    }

    // Picks the row of the list that shows the symbol, as a click on it does; false when the list
    // does not show it.
    static bool PickRow(CNQuoteListView* list, const symbol_info& symbol)
    {
        std::vector<symbol_info> shown;
        if (CQuoteListSource* source = list->GetCurrentSource()) source->GetSymbols(shown);
        const auto at = std::find(shown.begin(), shown.end(), symbol);
        if (at == shown.end()) return false;
        tagSHEETNOTIFYSTR note{};
        note.hdr.hwndFrom = list->GetSheet().m_hWnd;
        note.hdr.idFrom = CNQuoteListView::kSheetId;
        note.hdr.code = SSN_LBUTTONDOWN;
        note.nValue1 = static_cast<int>(at - shown.begin());
        list->SendMessage(WM_NOTIFY, CNQuoteListView::kSheetId, reinterpret_cast<LPARAM>(&note));
        return true;
    }

    // A window's rectangle in the client coordinates of another.
    static CRect RectIn(CWnd* window, CWnd* in)
    {
        CRect r;
        window->GetWindowRect(&r);
        in->ScreenToClient(&r);
        return r;
    }

    template <class View>
    View* Make(uint16_t type, const CRect& rect)
    {
        auto* view = dynamic_cast<View*>(MakeView(type, frame, frame));
        if (!view) return nullptr;
        view->MoveWindow(rect);
        view->ShowWindow(SW_SHOW);
        qen::winui::testing::Pump();
        return view;
    }

    static void Pump() { qen::winui::testing::Pump(); }

    page_test::TestFrame* frame = nullptr;
};

}  // namespace block_lists_test
