// The matrix tabbed view (type 37) over two real matrix lists: its tabs by market and work mode,
// the sort mode of each tab, the futures menu, and an index picked above listing its members below.
#include "app/formulas/matrix/matrix_tabbed_view.h"
#include "app/formulas/matrix/matrix_views.h"
#include "tests/app/formulas/matrix/matrix_list_world.h"

#include <boost/property_tree/ptree.hpp>

namespace matrix_test {
namespace {

class MatrixTabbedViewTest : public MatrixListWorld {
protected:
    void SetUp() override
    {
        MatrixListWorld::SetUp();
        // Registers the real view classes that MakeTabbed and the container need. TearDown removes
        // types again because the view manager outlives the test.
        RegisterMatrixViews();
    }
    void TearDown() override
    {
        MatrixListWorld::TearDown();
        single<CViewManager>().RegisterViewClass(CMatrixListView::kViewType, nullptr);
        single<CViewManager>().RegisterViewClass(CMatrixTabbedView::kViewType, nullptr);
        single<CViewManager>().RegisterViewClass(48, nullptr);
    }

    CMatrixTabbedView* MakeTabbed(int work_mode)
    {
        // Returns null when the view cannot be created, which the tests assert on. The work mode
        // is then passed in as a page layout would bring it, through LoadSettings. ViewType 37
        // goes with it because it has to match the container's own type.
        auto* view = CreateViewOf<CMatrixTabbedView>(frame, CRect(0, 0, 900, 522));
        if (!view) return nullptr;
        boost::property_tree::ptree settings;
        settings.put("<xmlattr>.ViewType", 37);
        settings.put("<xmlattr>.WorkMode", work_mode);
        EXPECT_TRUE(view->LoadSettings(settings));
        // Lets the messages posted while loading arrive, so the caller sees the first tab's page
        // in place.
        qen::winui::testing::Pump();
        return view;
    }
    static std::vector<UINT> TabCodes(CMatrixTabbedView* view)
    {
        // Reads the command ids from left to right, so a comparison checks the order of the tabs
        // as well as their presence.
        std::vector<UINT> codes;
        for (int i = 0; i < view->GetStrip().GetButtonCount(); ++i) {
            UINT id = 0;
            view->GetStrip().GetButtonCmdId(i, id);
            codes.push_back(id);
        }
        return codes;
    }
    void Select(CMatrixTabbedView* view, UINT code)
    {
        view->GetStrip().SetSelectedIndex(view->GetStrip().FindButtonIndex(code), TRUE);
        qen::winui::testing::Pump();
    }
};

TEST_F(MatrixTabbedViewTest, TabsFollowTheMarketsAndTheWorkModeAndIndexTabsSortUnderItsBit)
{
    struct Case {
        int workMode;
        UINT first, page;
    };
    // The work mode changes the first tab and its page: mode 0 starts with tab 1 on page 1231,
    // mode 2 with tab 17 on page 1243. The other fifteen tabs are the same in both.
    for (const Case c : {Case{0, 1, 1231}, Case{2, 17, 1243}}) {
        SCOPED_TRACE(c.workMode);
        CMatrixTabbedView* view = MakeTabbed(c.workMode);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetMatrixList(), nullptr);
        // Markets 1, 2, 5 and 16 exist: every tab.
        EXPECT_EQ(TabCodes(view), (std::vector<UINT>{c.first, 2, 3, 4, 5, 6, 7, 15, 8, 9, 10, 11, 12, 16, 13, 14}));
        EXPECT_EQ(view->GetCurrentTab(), c.first);
        EXPECT_EQ(view->GetMatrixList()->GetPageId(), c.page);
        EXPECT_TRUE(view->IsLowerShown());
        EXPECT_TRUE(view->GetMemberList()->IsMemberMode());
        EXPECT_TRUE(view->GetMatrixList()->IsExpandable());
        EXPECT_FALSE(view->GetMatrixList()->IsSorting()) << "the own index category is never sorted";

        // Tabs 7, 11 and 15 sort in mode 2 but not in mode 0; tabs 2 and 16 sort in neither.
        // Visiting them in this order also shows that sorting is switched off again, as from 7 to
        // 2.
        const struct {
            UINT code;
            bool sorting;
        } tabs[] = {{7, c.workMode != 0}, {2, false}, {11, c.workMode != 0}, {15, c.workMode != 0}, {16, false}};
        for (const auto& t : tabs) {
            Select(view, t.code);
            EXPECT_EQ(view->GetMatrixList()->IsSorting(), t.sorting) << t.code;
            // The expected value comes from the view's own rule for the code, so this checks that
            // the layout follows that rule after each switch.
            EXPECT_EQ(view->IsLowerShown(), CMatrixTabbedView::ShowsMemberList(t.code)) << t.code;
        }
        // Both modes build a view in the same frame and rectangle, so the first is destroyed
        // before the next is made.
        view->DestroyWindow();
    }
}

TEST_F(MatrixTabbedViewTest, TheMainContractsFromTheFuturesMenuHideTheMembersAndLoadTheirPage)
{
    CMatrixTabbedView* view = MakeTabbed(0);
    ASSERT_NE(view, nullptr);
    // Answers with the command id without looking at the menu's entries.
    qen::winui::testing::AnswerPopupMenus([](HMENU, UINT, POINT) { return 1229u; });
    tagTPPOPUPNOTIFY note{};
    note.hdr.hwndFrom = view->GetStrip().m_hWnd;
    note.hdr.idFrom = CMatrixTabbedBase::kStripId;
    note.hdr.code = TPN_POPUP;
    // Tab 12 is the futures drop-down. Its position is looked up because it depends on which tabs
    // the view has.
    note.nIndex = view->GetStrip().FindButtonIndex(12);
    note.info = MakeTabInfo(12, L"期货▼");
    view->SendMessage(WM_NOTIFY, CMatrixTabbedBase::kStripId, reinterpret_cast<LPARAM>(&note));
    qen::winui::testing::Pump();
    EXPECT_FALSE(view->IsLowerShown());
    EXPECT_FALSE(view->GetMemberList()->IsWindowVisible());
    // The pick must leave the drop-down tab marked, even though the page belongs to one of its
    // menu entries.
    EXPECT_EQ(view->GetStrip().GetSelectedIndex(), view->GetStrip().FindButtonIndex(12));
    EXPECT_EQ(view->GetMatrixList()->GetPageId(), 1229u);
}

TEST_F(MatrixTabbedViewTest, AnIndexPickedAboveListsItsConstituentsBelow)
{
    CMatrixTabbedView* view = MakeTabbed(0);
    ASSERT_NE(view, nullptr);
    // The symbol is posted to the container, as a pick in the upper list is announced. The member
    // list must take it as its index and load the sections belonging to it.
    XMsgSender(view).PostSymbol(kGrowthIndex, 0);
    qen::winui::testing::Pump();
    EXPECT_EQ(view->GetMemberList()->GetMemberIndex(), kGrowthIndex);
    EXPECT_EQ(view->GetMemberList()->GetIndexSections(), std::vector<uint16_t>{272});
    EXPECT_EQ(view->GetMatrixList()->GetPageId(), 1231u) << "the upper list keeps its page";
}

}  // namespace
}  // namespace matrix_test
