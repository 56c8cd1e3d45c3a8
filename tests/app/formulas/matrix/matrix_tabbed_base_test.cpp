// The tabbed matrix container over two recording lists: layout and split ratio, tab selection and
// drop-downs, activation and message passing, and its page-layout subtree.
#include "app/formulas/matrix/matrix_tabbed_base.h"
#include "tests/app/pages/page_world.h"

#include <boost/property_tree/ptree.hpp>

namespace matrix_test {
namespace {

using page_test::single;
// The lists and the container have different type numbers. SetUp registers RecordingList under 36
// and ListViewType() hands 36 to the container, so the lists it makes are recorders instead of
// real matrix lists. The layout test also uses 36 as a type that the container must refuse.
constexpr uint16_t kListType = 36;

// A list that records what the container asks of it.
class RecordingList : public CBaseView {
    // The class is registered by its RUNTIME_CLASS and created from it, which needs this macro,
    // the IMPLEMENT_DYNCREATE below and a default constructor.
    DECLARE_DYNCREATE(RecordingList)

public:
    std::vector<UINT> commands;
    std::vector<int> codes;  // every message code received
    int activations = 0, deactivations = 0;
    bool memberMode = false;

    uint16_t GetViewType() override { return kListType; }
    void Activate() override { ++activations; }
    void Deactivate() override { ++deactivations; }
    void OnMessage(XMessage* msg) override
    {
        // The code is noted before the base class handles the message, so recording does not
        // replace the normal handling.
        codes.push_back(msg->GetCode());
        CBaseView::OnMessage(msg);
    }
    int OnCommand(UINT id) override
    {
        // Nothing is loaded here. Page loads arrive as command ids, so the vector is the history
        // of pages asked for, for example {1231, 1204} after the first tab and then tab 2.
        commands.push_back(id);
        return 1;
    }
};
IMPLEMENT_DYNCREATE(RecordingList, CBaseView)

// A container of three tabs: indexes (with members), shares (without) and the futures drop-down.
class TestTabbedView : public CMatrixTabbedBase {
public:
    static constexpr uint16_t kType = 37;
    uint16_t GetViewType() override { return kType; }
    std::vector<UINT> chosen;

    // The cast gives null when the list does not exist or is of another class. SetUp asserts both
    // lists once, so the tests use the pointers without checking.
    RecordingList* Upper() const { return dynamic_cast<RecordingList*>(m_upper); }
    RecordingList* Lower() const { return dynamic_cast<RecordingList*>(m_lower); }
    // A drag of the split line to the client y, released.
    void DragSplitTo(int y)
    {
        // No mouse is involved: tracking is started, the tracked point is overwritten and the
        // release is accepted. The order matters, because the stop takes the split from
        // m_trackPoint. RecalcLayout then moves the lists, so their rectangles can be compared at
        // once.
        StartTracking(1);
        m_trackPoint.y = y;
        StopTracking(true);
        RecalcLayout();
    }

protected:
    uint16_t ListViewType() const override { return kListType; }
    void PrepareLists(CBaseView*, CBaseView* lower) override
    {
        // Marks the lower list alone, which lets a test see that the container passes its lists in
        // the order upper, lower.
        if (auto* list = dynamic_cast<RecordingList*>(lower)) list->memberMode = true;
    }
    std::vector<MatrixTab> MakeTabs() const override
    {
        // Each entry holds the tab's code, its label, the page command for the upper list, whether
        // members are shown below, and whether it is a drop-down. The futures tab has page 0
        // because its page comes from the menu pick.
        return {{1, L"重要指数", 1231, true, false}, {2, L"沪深A股", 1204, false, false}, {kFuturesTab, L"期货▼", 0, false, true}};
    }
    void OnTabChosen(UINT code) override { chosen.push_back(code); }
};

class MatrixTabbedBaseTest : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        // Must come before the view is created, since the container makes its lists from the class
        // registered for kListType.
        single<CViewManager>().RegisterViewClass(kListType, RUNTIME_CLASS(RecordingList));
        // The height is 522 so that the numbers stay round: 22 pixels go to the tab strip and 500
        // are left for the lists.
        frame = MakeFrame(CSize(600, 522));
        ASSERT_NE(frame, nullptr);
        view = CreateViewOf<TestTabbedView>(frame, CRect(0, 0, 600, 522));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->Upper(), nullptr);
        ASSERT_NE(view->Lower(), nullptr);
        qen::winui::testing::Pump();
    }
    void TearDown() override
    {
        PageWorld::TearDown();
        // The view manager is shared by the whole process, so the recorder is taken out again,
        // after the base class has finished its own tear-down.
        single<CViewManager>().RegisterViewClass(kListType, nullptr);
    }

    static CRect RectIn(CWnd* window, CWnd* in)
    {
        CRect r;
        // GetWindowRect answers in screen coordinates. Converting them to the client area of `in`
        // makes the expected rectangles independent of where the frame stands.
        window->GetWindowRect(&r);
        in->ScreenToClient(&r);
        return r;
    }
    void Select(UINT code)
    {
        // The strip selects by position, so the tab code is translated first. TRUE lets the
        // container hear of the change; the pump then delivers what it posted.
        view->GetStrip().SetSelectedIndex(view->GetStrip().FindButtonIndex(code), TRUE);
        qen::winui::testing::Pump();
    }
    // A click on the drop-down tab whose menu answers `pick` (0: closed without a choice).
    std::vector<std::wstring> DropDown(UINT code, UINT pick)
    {
        std::vector<std::wstring> offered;
        qen::winui::testing::AnswerPopupMenus([&](HMENU menu, UINT, POINT) {
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                // The buffer starts zeroed, so a separator, which has no text, is recorded as an
                // empty string and keeps its place in the list.
                wchar_t text[64] = {};
                ::GetMenuString(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                offered.push_back(text);
            }
            return pick;
        });
        // The notification that the strip would send is built by hand. The header names the strip
        // as sender, while nIndex and info tell which tab was opened. SendMessage returns after
        // the container has handled it, so the menu has been answered by then.
        tagTPPOPUPNOTIFY note{};
        note.hdr.hwndFrom = view->GetStrip().m_hWnd;
        note.hdr.idFrom = CMatrixTabbedBase::kStripId;
        note.hdr.code = TPN_POPUP;
        note.nIndex = view->GetStrip().FindButtonIndex(code);
        note.info = MakeTabInfo(code, L"");
        view->SendMessage(WM_NOTIFY, CMatrixTabbedBase::kStripId, reinterpret_cast<LPARAM>(&note));
        qen::winui::testing::Pump();
        return offered;
    }

    page_test::TestFrame* frame = nullptr;
    TestTabbedView* view = nullptr;
};

TEST_F(MatrixTabbedBaseTest, TheFirstTabLoadsItsPageAndShowsTheMembersUnderTheSplit)
{
    EXPECT_EQ(view->GetCurrentTab(), 1u);
    // Creating the view is enough to load the first tab's page, and that command goes to the upper
    // list alone.
    EXPECT_EQ(view->Upper()->commands, std::vector<UINT>{1231});
    EXPECT_TRUE(view->Lower()->commands.empty());
    EXPECT_TRUE(view->Lower()->memberMode);
    EXPECT_TRUE(view->IsLowerShown());
    EXPECT_EQ(view->Lower()->activations, 1);
    // 0.6 of the 500 pixels above the strip.
    EXPECT_EQ(RectIn(view->Upper(), view), CRect(0, 0, 600, 300));
    EXPECT_EQ(RectIn(view->Lower(), view), CRect(0, 300, 600, 500));
    EXPECT_EQ(RectIn(&view->GetStrip(), view), CRect(0, 500, 600, 522));
}

TEST_F(MatrixTabbedBaseTest, ATabWithoutMembersHidesAndDeactivatesTheLowerListAndTheSameTabAgainDoesNothing)
{
    Select(2);
    // The first entry comes from the view's creation, the second from this selection.
    EXPECT_EQ(view->Upper()->commands, (std::vector<UINT>{1231, 1204}));
    EXPECT_FALSE(view->IsLowerShown());
    EXPECT_FALSE(view->Lower()->IsWindowVisible());
    EXPECT_EQ(view->Lower()->deactivations, 1);
    EXPECT_EQ(RectIn(view->Upper(), view), CRect(0, 0, 600, 500));
    EXPECT_EQ(view->GetShownViews(), std::vector<CBaseView*>{view->Upper()});

    // Clears the strip's selection without telling the container. Selecting tab 2 is then a change
    // for the strip but not for the container, which must not load page 1204 again.
    view->GetStrip().SetSelectedIndex(-1, FALSE);
    Select(2);
    EXPECT_EQ(view->Upper()->commands.size(), 2u) << "the current tab again";

    Select(1);
    EXPECT_TRUE(view->IsLowerShown());
    EXPECT_TRUE(view->Lower()->IsWindowVisible());
    // One activation dates from the creation of the view, the second from the list being shown
    // again.
    EXPECT_EQ(view->Lower()->activations, 2);
    // Tab 1 was chosen at creation. The repeated selection of tab 2 adds no entry.
    EXPECT_EQ(view->chosen, (std::vector<UINT>{1, 2, 1}));
}

TEST_F(MatrixTabbedBaseTest, APickFromTheFuturesMenuMarksItsTabAndLoadsThePickedPage)
{
    const auto offered = DropDown(CMatrixTabbedBase::kFuturesTab, 0);
    // Six exchanges, a separator and three contract lists, in menu order.
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"上海期货", L"大商所", L"郑商所", L"中金所", L"能源中心", L"广州期货", L"",
                                                  L"期货连续", L"主力合约", L"期货指数"}));
    EXPECT_EQ(view->GetCurrentTab(), 1u) << "closed without a choice";
    EXPECT_TRUE(view->IsLowerShown());
    EXPECT_EQ(view->Upper()->commands, std::vector<UINT>{1231});

    DropDown(CMatrixTabbedBase::kFuturesTab, 1229);
    EXPECT_EQ(view->GetCurrentTab(), CMatrixTabbedBase::kFuturesTab);
    // The strip marks the third tab although the loaded page came from the menu.
    EXPECT_EQ(view->GetStrip().GetSelectedIndex(), 2);
    EXPECT_FALSE(view->IsLowerShown());
    EXPECT_EQ(view->Upper()->commands, (std::vector<UINT>{1231, 1229}));
}

TEST_F(MatrixTabbedBaseTest, ADraggedSplitKeepsARatioOnlyBetweenATenthAndNineTenths)
{
    struct Case {
        int y;
        double ratio;
        int upperBottom;
    };
    // 5 % of 500 stays 0.6; the middle stores 0.5; 95 % stays 0.5 (the last stored).
    const Case cases[] = {{25, 0.6, 300}, {250, 0.5, 250}, {475, 0.5, 250}, {100, 0.2, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        view->DragSplitTo(c.y);
        EXPECT_DOUBLE_EQ(view->GetSplitRatio(), c.ratio);
        EXPECT_EQ(RectIn(view->Upper(), view).bottom, c.upperBottom);
        EXPECT_EQ(RectIn(view->Lower(), view).top, c.upperBottom);
    }
}

TEST_F(MatrixTabbedBaseTest, MessagesAndActivationReachOnlyTheShownLists)
{
    XMsgSender(view).PostCommand(4201);
    qen::winui::testing::Pump();
    EXPECT_EQ(view->Upper()->commands.back(), 4201u);
    // With tab 1 current both lists are shown, so a command posted to the container reaches both.
    EXPECT_EQ(view->Lower()->commands, std::vector<UINT>{4201});

    Select(2);
    // The list was already activated when the view was created, so the test compares with a
    // snapshot instead of zero.
    const int lower_activations = view->Lower()->activations;
    view->Activate();
    qen::winui::testing::Pump();
    EXPECT_EQ(view->Lower()->activations, lower_activations) << "the hidden member list";
    XMsgSender(view).PostCommand(4202);
    qen::winui::testing::Pump();
    EXPECT_EQ(view->Upper()->commands.back(), 4202u);
    // Still the one command from before: 4202 did not reach the hidden list.
    EXPECT_EQ(view->Lower()->commands, std::vector<UINT>{4201});
    // Activation posts a refresh that the upper list receives too.
    EXPECT_NE(std::find(view->Upper()->codes.begin(), view->Upper()->codes.end(), 23), view->Upper()->codes.end());
}

TEST_F(MatrixTabbedBaseTest, TheLayoutSubtreeKeepsTheRatioAndRefusesAnotherViewType)
{
    boost::property_tree::ptree empty;
    // A tree without a ViewType is accepted; the type is refused when it is present and different.
    EXPECT_TRUE(view->LoadSettings(empty));

    view->SetSplitRatio(0.35);
    boost::property_tree::ptree saved;
    ASSERT_TRUE(view->SaveSettings(saved));
    EXPECT_EQ(saved.get<int>("<xmlattr>.ViewType"), 37);
    EXPECT_EQ(saved.count("MatrixListView"), 1u);
    EXPECT_EQ(saved.count("MemberListView"), 1u);

    view->SetSplitRatio(0.5);
    ASSERT_TRUE(view->LoadSettings(saved));
    EXPECT_DOUBLE_EQ(view->GetSplitRatio(), 0.35);

    // A subtree without a ratio brings back the default 0.6 instead of keeping the current 0.35.
    saved.get_child("<xmlattr>").erase("HRatio");
    ASSERT_TRUE(view->LoadSettings(saved));
    EXPECT_DOUBLE_EQ(view->GetSplitRatio(), 0.6);

    // 0.35 differs from both the default 0.6 and the 0.8 in the refused trees, so the check below
    // would notice either of them being taken over.
    view->SetSplitRatio(0.35);
    // The list's own type, another number and a text that is no number: each must be refused
    // before the ratio is touched.
    for (const char* type : {"36", "50", "x"}) {
        boost::property_tree::ptree other = saved;
        other.put("<xmlattr>.ViewType", type);
        other.put("<xmlattr>.HRatio", "0.8");
        EXPECT_FALSE(view->LoadSettings(other)) << type;
        EXPECT_DOUBLE_EQ(view->GetSplitRatio(), 0.35) << type;
    }
}

}  // namespace
}  // namespace matrix_test
