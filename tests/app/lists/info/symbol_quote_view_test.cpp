// The symbol quote tabs: the built-in catalogue, the first tab shown at the first activation,
// a click on the selected tab, full-screen tabs, a tab whose view the program lacks, loaded
// catalogues (duplicates, none at all) and the children's settings handed back, the panel's
// height change laid out, and messages passed on to the panel and the lower view.
#include "app/lists/info/quote_info_view.h"
#include "app/lists/info/symbol_quote_view.h"
#include "app/shell/xmessage.h"
#include "tests/app/lists/info/info_world.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace info_test {

IMPLEMENT_DYNCREATE(TickStandIn, CBaseView)
IMPLEMENT_DYNCREATE(PriceStandIn, CBaseView)

namespace {

using qen::winui::testing::Pump;
namespace pt = boost::property_tree;

class SymbolQuoteViewTest : public InfoWorld {
protected:
    void SetUp() override
    {
        InfoWorld::SetUp();
        WriteLayouts("", PanelLayout({{"现价", 103}}));
        WriteLayouts("_I", PanelLayout({{"现价", 103}, {"总量", 211}, {"金额", 214}}));
        WriteLayouts("_CHF", PanelLayout({{"现价", 103}}));
        auto& views = single<CViewManager>();
        views.RegisterViewClass(10, RUNTIME_CLASS(TickStandIn));
        views.RegisterViewClass(12, RUNTIME_CLASS(PriceStandIn));
        frame = MakeFrame(CSize(400, 600));
        ASSERT_NE(frame, nullptr);
    }

    void TearDown() override
    {
        auto& views = single<CViewManager>();
        views.RegisterViewClass(10, RUNTIME_CLASS(CBaseView));
        views.RegisterViewClass(12, RUNTIME_CLASS(CBaseView));
        InfoWorld::TearDown();
    }

    // A tab view, with settings read from the VIEW text when given, activated.
    CSymbolQuoteView* MakeTabs(const std::string& settings = "")
    {
        auto* view = CreateViewOf<CSymbolQuoteView>(frame, CRect(0, 0, 300, 500));
        if (!view) return nullptr;
        if (!settings.empty()) {
            std::istringstream in(settings);
            pt::ptree doc;
            pt::read_xml(in, doc);
            EXPECT_TRUE(view->LoadSettings(doc.get_child("VIEW")));
        }
        view->Activate();
        Pump();
        return view;
    }

    // Clicks the strip's button of the tab as the user would.
    static void Click(CSymbolQuoteView& view, int tab)
    {
        view.GetStrip().SetSelectedIndex(view.GetStrip().FindButtonIndex(static_cast<UINT>(tab)));
        Pump();
    }

    static uint16_t TypeOf(CWnd* wnd)
    {
        auto* view = dynamic_cast<CBaseView*>(wnd);
        return view ? view->GetViewType() : 0;
    }

    static CRect RectOf(CWnd* wnd, CWnd* parent)
    {
        CRect rect;
        wnd->GetWindowRect(&rect);
        parent->ScreenToClient(&rect);
        return rect;
    }

    page_test::TestFrame* frame = nullptr;
};

TEST_F(SymbolQuoteViewTest, BuiltInTabsAndTheFirstShownAtTheFirstActivation)
{
    CSymbolQuoteView* view = MakeTabs();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> tabs;
    for (const SymbolQuoteTab& tab : view->GetTabs())
        tabs.push_back(std::to_string(tab.id) + XStr::GBK2UTF8(tab.title) + std::to_string(tab.viewType) + (tab.fullScreen ? "F" : ""));
    EXPECT_EQ(tabs, (std::vector<std::string>{"1笔10", "2价12", "3势14", "4联21", "7值45", "6云39"}));
    EXPECT_EQ(view->GetStrip().GetButtonCount(), 6);
    EXPECT_EQ(TypeOf(view->GetInfoPanel()), 5);
    EXPECT_EQ(view->GetCurrentTabId(), 1);
    EXPECT_EQ(TypeOf(view->GetLowerView()), 10);

    // The panel on top at its preferred height plus 2, the lower view down to the strip.
    const int panel_height = dynamic_cast<CBaseView*>(view->GetInfoPanel())->GetPreferredHeight() + 2;
    EXPECT_EQ(RectOf(view->GetInfoPanel(), view), CRect(0, 0, 300, panel_height));
    EXPECT_EQ(RectOf(view->GetLowerView(), view), CRect(0, panel_height, 300, 500 - 22));
    EXPECT_EQ(RectOf(&view->GetStrip(), view), CRect(0, 500 - 22, 300, 500));
}

TEST_F(SymbolQuoteViewTest, TabClicksSwitchTheLowerView)
{
    CSymbolQuoteView* view = MakeTabs();
    ASSERT_NE(view, nullptr);
    auto* ticks = dynamic_cast<LowerView*>(view->GetLowerView());
    ASSERT_NE(ticks, nullptr);
    const int activations = ticks->activations;

    Click(*view, 1);  // the selected tab: nothing
    EXPECT_EQ(ticks->activations, activations);

    Click(*view, 2);
    EXPECT_EQ(TypeOf(view->GetLowerView()), 12);
    EXPECT_FALSE(ticks->IsWindowVisible());

    Click(*view, 6);  // the cloud panel is not in the program yet: the price table stays
    EXPECT_EQ(TypeOf(view->GetLowerView()), 12);
    EXPECT_EQ(view->GetCurrentTabId(), 2);

    Click(*view, 1);  // made once, kept
    EXPECT_EQ(view->GetLowerView(), ticks);
    EXPECT_TRUE(ticks->IsWindowVisible());
    EXPECT_EQ(view->GetChildViews().size(), 3u);
}

TEST_F(SymbolQuoteViewTest, AFullScreenTabHidesThePanelAndTheNextShowsIt)
{
    CSymbolQuoteView* view = MakeTabs("<VIEW ViewType=\"19\"><TAB TabID=\"1\" Title=\"笔\" ViewType=\"10\"/>"
                                      "<TAB TabID=\"9\" Title=\"全\" ViewType=\"12\" FullScreen=\"1\"/></VIEW>");
    ASSERT_NE(view, nullptr);
    Click(*view, 9);
    EXPECT_FALSE(view->GetInfoPanel()->IsWindowVisible());
    EXPECT_EQ(RectOf(view->GetLowerView(), view), CRect(0, 0, 300, 478));
    Click(*view, 1);
    EXPECT_TRUE(view->GetInfoPanel()->IsWindowVisible());
    const int panel_height = dynamic_cast<CBaseView*>(view->GetInfoPanel())->GetPreferredHeight() + 2;
    EXPECT_EQ(RectOf(view->GetLowerView(), view).top, panel_height);
}

TEST_F(SymbolQuoteViewTest, LoadedCataloguesKeepTheFirstOfAnIdAndMayBeEmpty)
{
    CSymbolQuoteView* view = MakeTabs("<VIEW ViewType=\"19\"><TAB TabID=\"5\" Title=\"价\" ViewType=\"12\"/>"
                                      "<TAB TabID=\"5\" Title=\"笔\" ViewType=\"10\"/><TAB TabID=\"2\" Title=\"笔\" ViewType=\"10\"/></VIEW>");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetTabs().size(), 2u);
    EXPECT_EQ(view->GetTabs()[0].viewType, 12);
    EXPECT_EQ(TypeOf(view->GetLowerView()), 12);

    CSymbolQuoteView* bare = MakeTabs("<VIEW ViewType=\"19\" GroupID=\"0\"/>");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetStrip().GetButtonCount(), 0);
    EXPECT_EQ(bare->GetLowerView(), nullptr);
    EXPECT_EQ(bare->GetCurrentTabId(), -1);
}

TEST_F(SymbolQuoteViewTest, TheChildrensSettingsAreSavedAndHandedBack)
{
    CSymbolQuoteView* view = MakeTabs();
    ASSERT_NE(view, nullptr);
    Click(*view, 2);
    pt::ptree saved;
    ASSERT_TRUE(view->SaveSettings(saved));
    // The children in creation order: the panel, the ticks, the price table; set a group on the last.
    std::vector<pt::ptree*> children;
    for (auto& [name, element] : saved)
        if (name == "VIEW") children.push_back(&element);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->get<int>("<xmlattr>.ViewType"), 5);
    EXPECT_EQ(children[2]->get<int>("<xmlattr>.ViewType"), 12);
    children[2]->put("<xmlattr>.GroupID", 4);
    int tabs = 0;
    for (auto& [name, element] : saved) tabs += name == "TAB";
    EXPECT_EQ(tabs, 6);

    auto* copy = CreateViewOf<CSymbolQuoteView>(frame, CRect(0, 0, 300, 500));
    ASSERT_NE(copy, nullptr);
    saved.put("<xmlattr>.ViewType", 19);
    ASSERT_TRUE(copy->LoadSettings(saved));
    ASSERT_EQ(copy->GetChildViews().size(), 3u);
    EXPECT_EQ(dynamic_cast<CBaseView*>(copy->GetChildViews()[2])->GetGroupId(), 4);
    EXPECT_EQ(copy->GetTabs().size(), 6u);
}

TEST_F(SymbolQuoteViewTest, MessagesReachPanelAndLowerViewAndAHeightChangeIsLaidOut)
{
    CSymbolQuoteView* view = MakeTabs();
    ASSERT_NE(view, nullptr);
    auto* panel = dynamic_cast<CQuoteInfoPanel*>(view->GetInfoPanel());
    auto* lower = dynamic_cast<LowerView*>(view->GetLowerView());
    ASSERT_TRUE(panel && lower);

    XMsgSender(view).PostSymbol({1, "000001"}, 0);
    Pump();
    const int stock_height = panel->GetPreferredHeight() + 2;
    EXPECT_EQ(panel->GetCurrentSymbol().code, "000001");
    EXPECT_EQ(lower->GetCurrentSymbol().code, "000001");
    EXPECT_EQ(RectOf(panel, view).Height(), stock_height);

    // The index table is taller: the panel tells its host, which lays itself out again.
    lower->codes.clear();
    XMsgSender(view).PostSymbol({1, "399001"}, 0);
    Pump();
    EXPECT_EQ(panel->GetTableKind(), 1);
    EXPECT_GT(panel->GetPreferredHeight() + 2, stock_height);
    EXPECT_EQ(RectOf(panel, view).Height(), panel->GetPreferredHeight() + 2);
    EXPECT_EQ(RectOf(lower, view).top, panel->GetPreferredHeight() + 2);
    EXPECT_EQ(lower->codes, std::vector<int>{3});  // code 17 stays with the host
}

}  // namespace
}  // namespace info_test
