// The composite list (type 47) over the composites of ComboSymbol.xml: the quick bar and its
// commands, picking a composite, reactivation and the "Block" message.
#include "app/blocks/combo_blocks.h"
#include "app/lists/blocks/combo_symbol_list_view.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "tests/app/lists/blocks/block_lists_world.h"

#include <filesystem>

namespace block_lists_test {
namespace {

// The category's name, converted once on first use. It is also the block name in the message that
// names the category as a whole.
const std::string& Combos()
{
    static const std::string name = gbk("自定义组合商品");
    return name;
}

class ComboSymbolListTest : public BlockListsWorld {
protected:
    // The order matters: the XML must be in the user folder before it is loaded, and the blocks
    // get their command ids before the view is made, since a picked composite is shown as the page
    // GetBlockCmdId gives for it.
    void SetUp() override
    {
        BlockListsWorld::SetUp();
        std::filesystem::create_directories(XPath::GetUserPath());
        std::filesystem::copy_file(std::string(QEN_SOURCE_DIR) + "/tests/app/lists/blocks/ComboSymbol.xml",
                                   XPath::CombinePath(XPath::GetUserPath(), "ComboSymbol.xml"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(LoadComboSymbolFile());
        std::vector<block_info> combos;
        ASSERT_TRUE(GetComboBlockList(combos));
        ASSERT_EQ(combos.size(), 2u);
        for (const block_info& combo : combos) AddBlockCmdId(combo);
        view = Make<CComboSymbolListView>(47, CRect(0, 0, 500, 300));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetIndexList(), nullptr);
        Pump();
    }

    // Rows as the list's current source gives them, in display order; empty when the list has no
    // source.
    std::vector<symbol_info> IndexRows()
    {
        std::vector<symbol_info> rows;
        if (CQuoteListSource* source = view->GetIndexList()->GetCurrentSource()) source->GetSymbols(rows);
        return rows;
    }

    // Plays both halves of a pick: the click notification on the row, then the symbol change that
    // follows it. The second alone is not enough, as a ChangeSymbol for a symbol that was not
    // clicked leaves the members as they are.
    void PickBank()
    {
        ASSERT_TRUE(PickRow(view->GetIndexList(), bank));
        view->ChangeSymbol(bank);
        Pump();
    }

    // Keeps only the frame's deliveries with code 1, as text and in order of arrival, so other
    // traffic does not disturb the exact comparisons.
    std::vector<std::string> FrameCommands() const
    {
        std::vector<std::string> commands;
        for (const page_test::Delivered& d : frame->delivered)
            if (d.code == 1) commands.push_back(d.first);
        return commands;
    }

    // These must agree with the index symbols in the copied ComboSymbol.xml.
    const symbol_info bank{254, "ZH0001"}, steel{254, "ZH0002"};
    CComboSymbolListView* view = nullptr;
};

// The frame's record is not cleared after SetUp, so the 1126 seen here was sent while the view was
// made. It is the same command the 刷新 entry posts.
TEST_F(ComboSymbolListTest, TheIndexListShowsTheCompositesAndCreationAsksForTheirRecomputation)
{
    EXPECT_EQ(view->GetIndexList()->GetCurrentPage(), 1237);
    EXPECT_EQ(IndexRows(), (std::vector<symbol_info>{bank, steel}));
    EXPECT_EQ(FrameCommands(), std::vector<std::string>{"1126"});
}

TEST_F(ComboSymbolListTest, TheQuickBarIsAsWideAsItsCaptionsBetweenTheStripAndTheSplit)
{
    for (const int width : {500, 801}) {
        SCOPED_TRACE(width);
        view->MoveWindow(0, 0, width, 300);
        Pump();
        CClientDC dc(view);
        XFontSelector font(&dc, XGetFont(CComboSymbolListView::kBarFont));
        // Measured with the bar's own font, since the text widths depend on it; the 12 pixels are
        // added once for both captions together.
        const int captions = dc.GetTextExtent(CString(L"刷新")).cx + dc.GetTextExtent(CString(L"设置")).cx + 12;
        // Integer division: 500 gives 300 and 801 gives 480. The member side starts at split + 1,
        // which leaves one pixel column between the panes.
        const int split = width * 3 / 5;
        const CRect bar(*view->GetQuickBar().GetRect());
        EXPECT_EQ(bar, CRect(split - captions, 0, split, 22));
        EXPECT_EQ(RectIn(&view->GetStrip(), view), CRect(0, 0, split - captions, 22));
        EXPECT_EQ(view->GetTitleRect(), CRect(split + 1, 0, width, 22));
        EXPECT_EQ(RectIn(view->GetIndexList(), view), CRect(0, 22, split, 300));
        EXPECT_EQ(RectIn(view->GetMemberList(), view), CRect(split + 1, 22, width, 300));
    }
}

TEST_F(ComboSymbolListTest, EachQuickBarEntryPostsItsCommandToTheFrame)
{
    const std::pair<const wchar_t*, const char*> cases[] = {{L"设置", "1125"}, {L"刷新", "1126"}};
    for (const auto& [caption, command] : cases) {
        SCOPED_TRACE(testing::Message() << command);
        // Drops the 1126 from the view's creation, and then the previous case's command, so that
        // exactly one command is expected below.
        frame->Forget();
        const XQuickBarItem* entry = nullptr;
        for (const XQuickBarItem& item : view->GetQuickBar().GetItems())
            if (item.caption == CString(caption)) entry = &item;
        ASSERT_NE(entry, nullptr);
        CRect cell(entry->cell);
        // Cells are kept relative to the bar, while the mouse message needs the view's client
        // coordinates.
        cell.OffsetRect(view->GetQuickBar().GetRect()->left, view->GetQuickBar().GetRect()->top);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
        Pump();
        EXPECT_EQ(FrameCommands(), std::vector<std::string>{command});
        // Only the button press was sent, yet no entry may stay in a pressed look afterwards.
        for (const XQuickBarItem& item : view->GetQuickBar().GetItems()) EXPECT_EQ(item.state, XWQuickBar::kNormal);
    }
}

TEST_F(ComboSymbolListTest, APickedCompositeShowsItsMembersAndReactivationEmptiesOnlyTheTitle)
{
    PickBank();
    EXPECT_EQ(view->GetPickedSymbol(), bank);
    EXPECT_EQ(view->GetTitleText(), CString(L"银行组合"));
    EXPECT_EQ(view->GetMemberCount(), 2);
    const int members_page = GetBlockCmdId({Combos(), gbk("银行组合")});
    EXPECT_EQ(view->GetMemberList()->GetCurrentPage(), members_page);

    // A symbol of another view of the group changes nothing.
    view->ChangeSymbol(steel);
    Pump();
    EXPECT_EQ(view->GetTitleText(), CString(L"银行组合"));

    // Reactivation clears the title and the member count, but the member list keeps the
    // composite's page.
    view->Deactivate();
    view->Activate();
    Pump();
    EXPECT_TRUE(view->GetTitleText().IsEmpty());
    EXPECT_EQ(view->GetMemberCount(), 0);
    EXPECT_EQ(view->GetMemberList()->GetCurrentPage(), members_page);
}

TEST_F(ComboSymbolListTest, ABlockMessageNamingTheCategoryReloadsTheListAndOneCompositeDoesNot)
{
    // A composite added after the list was built shows only once the whole list is reloaded.
    const block_info added{Combos(), gbk("新组合")};
    MakeIndexedBlock(added, symbol_info{254, "ZH0003"}, {Sh("600000")});
    struct Case {
        const char* what;
        block_info block;
        size_t rows;
    };
    // The cases share one view, so the reloading one must come last: after it the list holds three
    // rows for good. The third case has the category's name as its block name only, which shows
    // that both fields must match.
    const Case cases[] = {
        {"one composite", {Combos(), gbk("银行组合")}, 2},
        {"a composite without an index", {Combos(), gbk("无此组合")}, 2},
        {"another category", {gbk("行业板块"), Combos()}, 2},
        {"the category itself", {Combos(), Combos()}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->OnBlockChanged(c.block);
        Pump();
        EXPECT_EQ(IndexRows().size(), c.rows);
    }
}

}  // namespace
}  // namespace block_lists_test
