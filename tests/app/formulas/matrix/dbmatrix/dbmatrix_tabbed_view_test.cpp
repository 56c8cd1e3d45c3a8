// The two-period matrix tabbed view: the tabs choose the upper view's page and whether the
// constituents view shows below, the drop-down menus, the split ratio and its settings.
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_tabbed_view.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "tests/app/pages/page_world.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <boost/property_tree/ptree.hpp>

namespace {

namespace ui = qen::winui::testing;

// Opens the split to the test.
class SplitProbe : public CDBMatrixTabbedView {
public:
    using CHSplitterView::m_trackPoint;
};

// Each test gets its own tabbed view filling a 1000 by 700 frame, over a quote installation
// written under the world's tree. The helpers drive it as a user would, through the tab strip and
// its drop-down notification, and the tests then read the view's state.
class DBMatrixTabbedTest : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        quote_fixture::write_installation(tree.path(), quote_fixture::three_markets());
        ASSERT_TRUE(QuoApi::Initialize(tree.path()));
        RegisterDBMatrixViews();
        frame = MakeFrame(CSize(1000, 700));
        view = CreateViewOf<SplitProbe>(frame, CRect(0, 0, 1000, 700));
        ASSERT_NE(view, nullptr);
        ui::Pump();
    }
    void TearDown() override
    {
        // The futures menu's answer captures a local variable of its test by reference. That
        // variable is gone by now, so the answer is removed before the window is destroyed.
        ui::AnswerPopupMenus(nullptr);
        // TearDown also runs when an assertion in SetUp failed, and the view may then still be
        // null. The window goes while QuoApi is still initialised.
        if (view) view->DestroyWindow();
        PageWorld::TearDown();
        QuoApi::Uninitialize();
    }
    void ChooseTab(UINT id)
    {
        view->GetStrip().SetSelectedIndex(view->GetStrip().FindButtonIndex(static_cast<UINT>(id)));
        ui::Pump();
    }
    // Stands in for a click on a tab's arrow by sending the view the strip's TPN_POPUP
    // notification. The note can live on the stack because SendMessage returns only after the view
    // has handled it. A menu answer must be installed first.
    void DropDown(UINT id)
    {
        tagTPPOPUPNOTIFY note{};
        note.hdr.idFrom = CDBMatrixTabbedView::kStripId;
        note.hdr.code = TPN_POPUP;
        note.nIndex = view->GetStrip().FindButtonIndex(static_cast<UINT>(id));
        note.info = MakeTabInfo(static_cast<UINT>(id), L"");
        view->SendMessage(WM_NOTIFY, CDBMatrixTabbedView::kStripId, reinterpret_cast<LPARAM>(&note));
        ui::Pump();
    }

    page_test::TestFrame* frame = nullptr;
    SplitProbe* view = nullptr;
};

TEST_F(DBMatrixTabbedTest, tabs_choose_the_upper_page_and_whether_the_constituents_show)
{
    ASSERT_NE(view->GetMatrixList(), nullptr);
    ASSERT_NE(view->GetMemberList(), nullptr);
    EXPECT_TRUE(view->GetMemberList()->IsMemberListMode());
    EXPECT_EQ(view->GetCurrentTab(), 1u);
    EXPECT_EQ(view->GetMatrixList()->GetPageId(), 1231u);
    EXPECT_TRUE(view->IsLowerShown());
    EXPECT_TRUE(view->GetMemberList()->IsWindowVisible());

    struct Step {
        UINT tab;
        uint32_t page;
        bool lower;
    };
    // The steps run on one view, each from the state the last one left: lower view hidden, shown,
    // still shown when the same tab is chosen again, hidden.
    const Step steps[] = {{2, 1204, false}, {8, 1211, true}, {8, 1211, true}, {4, 1210, false}};
    for (const Step& s : steps) {
        ChooseTab(s.tab);
        EXPECT_EQ(view->GetCurrentTab(), s.tab);
        EXPECT_EQ(view->GetMatrixList()->GetPageId(), s.page) << s.tab;
        EXPECT_EQ(view->IsLowerShown(), s.lower) << s.tab;
        EXPECT_EQ(view->GetMemberList()->IsWindowVisible() != FALSE, s.lower) << s.tab;
        EXPECT_EQ(view->GetMemberList()->GetPageId(), 0u) << "the constituents view ignores commands";
    }

    // The futures menu: a closed menu changes nothing, a choice selects the tab.
    UINT answer = 0;
    // The answer is the command picked in the menu, 0 for a menu closed without a choice.
    // Capturing by reference lets a later assignment set what the next menu returns.
    ui::AnswerPopupMenus([&](HMENU, UINT, POINT) { return answer; });
    ChooseTab(8);
    DropDown(12);
    EXPECT_EQ(view->GetCurrentTab(), 8u);
    EXPECT_TRUE(view->IsLowerShown());
    answer = 1222;
    DropDown(12);
    EXPECT_EQ(view->GetCurrentTab(), 12u);
    EXPECT_FALSE(view->IsLowerShown());
    EXPECT_EQ(view->GetMatrixList()->GetPageId(), 1222u);
    // The industry menu lists indexes: its choice brings the constituents back.
    answer = 1248;
    DropDown(CDBMatrixTabbedView::kIndustryTab);
    EXPECT_EQ(view->GetCurrentTab(), CDBMatrixTabbedView::kIndustryTab);
    EXPECT_TRUE(view->IsLowerShown());
    EXPECT_EQ(view->GetMatrixList()->GetPageId(), 1248u);
}

TEST_F(DBMatrixTabbedTest, the_split_keeps_ratios_between_a_tenth_and_nine_tenths)
{
    const auto& panes = view->GetPaneRects();
    ASSERT_EQ(panes.size(), 2u);
    const int top = panes[0].top, height = panes[1].bottom - panes[0].top;
    struct Case {
        double at;
        double stored;
    };
    const double before = view->GetSplitRatio();
    // The cases build on each other: 0.05 is refused and the starting ratio stays, 0.5 is stored,
    // and 0.95 is refused too, so 0.5 remains instead of being cut to 0.9.
    const Case cases[] = {{0.05, before}, {0.5, 0.5}, {0.95, 0.5}};
    for (const Case& c : cases) {
        view->StartTracking(1);
        view->m_trackPoint.y = top + static_cast<int>(height * c.at);
        view->StopTracking(true);
        EXPECT_DOUBLE_EQ(view->GetSplitRatio(), c.stored) << c.at;
    }
}

TEST_F(DBMatrixTabbedTest, settings_need_their_own_view_type_and_default_the_ratio)
{
    boost::property_tree::ptree other;
    other.put("<xmlattr>.ViewType", 49);
    EXPECT_FALSE(view->LoadSettings(other));
    boost::property_tree::ptree plain;
    plain.put("<xmlattr>.ViewType", 50);
    ASSERT_TRUE(view->LoadSettings(plain));
    EXPECT_DOUBLE_EQ(view->GetSplitRatio(), 0.6);
    plain.put("<xmlattr>.HRatio", 0.25);
    plain.put("MatrixListView.<xmlattr>.ViewType", 49);
    plain.put("MatrixListView.<xmlattr>.ColCycle1", 101);
    plain.put("MatrixListView.<xmlattr>.RowCycle1", 5);
    ASSERT_TRUE(view->LoadSettings(plain));
    EXPECT_DOUBLE_EQ(view->GetSplitRatio(), 0.25);
    // Of the stored pair 101 and 5, the second period reads back as 0, while ColCycle1 is still
    // saved as 101 below.
    EXPECT_EQ(view->GetMatrixList()->GetPeriods()[1], 0);
    boost::property_tree::ptree saved;
    ASSERT_TRUE(view->SaveSettings(saved));
    EXPECT_EQ(saved.get<int>("<xmlattr>.ViewType"), 50);
    // An exact comparison works because 0.25 has an exact binary form.
    EXPECT_EQ(saved.get<double>("<xmlattr>.HRatio"), 0.25);
    EXPECT_EQ(saved.get<int>("MatrixListView.<xmlattr>.ColCycle1"), 101);
    EXPECT_TRUE(saved.get_child_optional("MemberListView"));
}

}  // namespace
