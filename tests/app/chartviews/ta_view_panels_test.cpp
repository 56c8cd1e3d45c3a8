// The K-line view's bottom panels (the related symbols and the fund flow, one at a time below the
// chart), the formula bar's page commands and template refresh, the pinned symbol's mark and what
// a refresh passes on.
#include "app/charts/chart_title.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/formulas/templates/template_manager.h"
#include "app/pages/view_manager.h"
#include "app/shell/xmessage.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <boost/make_shared.hpp>
#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ta_view_test {

// Stands for the panel views: records the symbol, data requests and appearance refreshes it gets.
class PanelProbe : public CBaseView {
    // The view manager is given a run-time class and creates the panel from it, which requires
    // MFC's dynamic creation support.
    DECLARE_DYNCREATE(PanelProbe)

public:
    std::vector<std::string> calls;

    // The calls are kept as text in the order they arrive, and the base class is not called, so
    // the probe needs no data of its own.
    void ChangeSymbol(const symbol_info& symbol) override { calls.push_back("symbol " + symbol.code); }
    void RequestData(bool force) override { calls.push_back(force ? "force" : "data"); }
    void OnSkinChanged() override { calls.push_back("skin"); }
};

IMPLEMENT_DYNCREATE(PanelProbe, CBaseView)

namespace {

namespace t = qen::winui::testing;

bool HasEntry(const XWQuickBar& bar, int id)
{
    const auto& items = bar.GetItems();
    return std::any_of(items.begin(), items.end(), [id](const XQuickBarItem& i) { return i.id == id; });
}

class TAViewPanels : public TAViewWorld {
protected:
    void SetUp() override
    {
        TAViewWorld::SetUp();
        // While these two view types stand for the probe, the panels the view opens are probes
        // whose calls the tests can read.
        for (const uint16_t type : {43, 52}) page_test::single<CViewManager>().RegisterViewClass(type, RUNTIME_CLASS(PanelProbe));
    }
    void TearDown() override
    {
        // The manager is shared between tests, so the probe's class is taken out again.
        for (const uint16_t type : {43, 52}) page_test::single<CViewManager>().RegisterViewClass(type, nullptr);
        TAViewWorld::TearDown();
    }
    // The lowest pane is the last of the window count, so its bottom edge tells how much height
    // the chart has.
    int ChartBottom() const { return view->GetPane(view->GetWindowCount() - 1)->GetRect()->bottom; }
    // Gives null for a panel that is missing or of another class, which the tests check before
    // use.
    static PanelProbe* Probe(CBaseView* panel) { return dynamic_cast<PanelProbe*>(panel); }
};

TEST_F(TAViewPanels, EntriesNineAndTenShowOneBottomPanelAtATimeInTheLowestQuarter)
{
    ASSERT_TRUE(MakeView(200));
    view->ChangeSymbol({1, "600000"});
    // Measured before a panel opens; the chart must return to exactly this once both are closed.
    const int full = ChartBottom();

    view->OnQuickBarCommand(9);
    t::Pump();
    ASSERT_TRUE(view->IsPanel1Shown());
    PanelProbe* related = Probe(view->GetPanel1());
    ASSERT_NE(related, nullptr);
    CRect at;
    related->GetWindowRect(&at);
    // GetWindowRect gives screen coordinates, while the expected place is in the view's client
    // area.
    view->ScreenToClient(&at);
    // The client is 600 high, so a quarter is 150 and the panel starts at 450.
    EXPECT_EQ(at, CRect(0, 450, 800, 600)) << "a quarter of the view's height";
    EXPECT_TRUE(related->IsWindowVisible());
    EXPECT_LT(ChartBottom(), 450);
    // The list is searched and not compared as a whole, since the order and number of the calls
    // are not what is tested.
    EXPECT_NE(std::find(related->calls.begin(), related->calls.end(), "symbol 600000"), related->calls.end());
    EXPECT_NE(std::find(related->calls.begin(), related->calls.end(), "force"), related->calls.end());

    // The fund flow takes the related symbols' place.
    view->OnQuickBarCommand(10);
    t::Pump();
    EXPECT_FALSE(view->IsPanel1Shown());
    EXPECT_FALSE(related->IsWindowVisible()) << "kept, hidden, for the next showing";
    ASSERT_TRUE(view->IsPanel2Shown());
    ASSERT_NE(Probe(view->GetPanel2()), nullptr);
    EXPECT_TRUE(view->GetPanel2()->IsWindowVisible());

    // A symbol and a refresh reach the panel shown.
    PanelProbe* flow = Probe(view->GetPanel2());
    // The calls made while the panel was being shown are dropped, so what is found next comes from
    // the new symbol and the refresh.
    flow->calls.clear();
    view->ChangeSymbol({1, "600001"});
    view->Refresh();
    t::Pump();
    EXPECT_NE(std::find(flow->calls.begin(), flow->calls.end(), "symbol 600001"), flow->calls.end());
    EXPECT_NE(std::find(flow->calls.begin(), flow->calls.end(), "skin"), flow->calls.end());

    // The same entry again closes its panel, and no other panel takes its place.
    view->OnQuickBarCommand(10);
    t::Pump();
    EXPECT_FALSE(view->IsPanel2Shown());
    EXPECT_FALSE(flow->IsWindowVisible());
    EXPECT_EQ(ChartBottom(), full) << "the chart has the whole height again";
    view->OnQuickBarCommand(9);
    // The pointer is the one from the first showing: closing only hides the panel, and a second
    // showing must not create another.
    EXPECT_EQ(view->GetPanel1(), related) << "made once";
}

TEST_F(TAViewPanels, Command1130OpensTheFormulaBarsThirdPageAndTemplatesRefreshTheirPage)
{
    ASSERT_TRUE(MakeView(200));
    view->SendMessage(WM_COMMAND, 1130, 0);
    // Pages count from 0, so 2 is the third.
    EXPECT_EQ(view->GetQuickBarPage(), 2);

    TAF_TemplateManager& templates = boost::serialization::singleton<TAF_TemplateManager>::get_mutable_instance();
    std::vector<TAF_TemplatePtr> before;
    templates.GetTemplates(before);
    view->OnQuickBarCommand(3);  // the templates' page
    // Template entries are numbered from 39001 in list order. With 4 templates held, for instance,
    // they end at 39004 and the new one must get 39005.
    const int first = 39001 + static_cast<int>(before.size());
    ASSERT_FALSE(HasEntry(*view->GetFormulaBar(), first));
    auto added = boost::make_shared<TAF_Template>();
    added->name = "T";
    templates.AddTemplate(added);
    // The notice is posted, not sent, so the bar changes only once the messages are pumped.
    XMsgSender(view).PostTemplatesChanged();
    t::Pump();
    EXPECT_TRUE(HasEntry(*view->GetFormulaBar(), first)) << "the new template's entry";
    // The template manager is a singleton that outlives the test.
    templates.RemoveTemplate("T");
}

TEST_F(TAViewPanels, APinnedSymbolShowsTheThumbtackUntilItIsUnpinned)
{
    ASSERT_TRUE(MakeView(200));
    view->ChangeSymbol({1, "600000"});
    // An image item in the main pane's title counts as the mark. The check before pinning makes
    // sure that no other image is there to be mistaken for it.
    auto pinned = [&] {
        const auto& items = view->GetPane(0)->GetTitle()->GetItems();
        return std::any_of(items.begin(), items.end(), [](const XTitleItem& i) { return i.kind == XTitleItem::kImage; });
    };
    ASSERT_FALSE(pinned());
    view->OnCommand(6130);  // pin the symbol shown
    EXPECT_TRUE(pinned());
    // A new symbol sent to a pinned chart must leave the mark alone; only the unpin command below
    // takes it away.
    view->ChangeSymbol({1, "600001"});
    EXPECT_TRUE(pinned()) << "the pinned chart stays on its symbol with its mark";
    view->OnCommand(6129);
    EXPECT_FALSE(pinned());
}

}  // namespace
}  // namespace ta_view_test
