// The screening and value reports: the tabs of the two market reports with and without market 2
// and without a section; the fixed-block reports; the strategy report's block setting, its
// activation and "加入自选"; the ranking report reopening its block; the block sub-menu's columns.
#include "app/alerts/views/alert_views.h"
#include "app/alerts/views/report_views.h"
#include "app/alerts/yun_sel_report_bar.h"
#include "app/shell/block_menus.h"
#include "app/shell/cmd_ids.h"
#include "dmc/BlockApi.h"
#include "tests/app/blocks/dialogs/block_choice_answers.h"
#include "tests/app/lists/reports/quote_report_world.h"

#include "app/alerts/views/ta_yun_info_view.h"
#include "app/alerts/views/tactics_select_view.h"
#include "app/pages/page_frame.h"

#include <boost/property_tree/ptree.hpp>

#include <fstream>
#include <list>
#include <sstream>

namespace quote_report_test {
// The macro defines a class's static runtime-class data and its CreateObject. It has to stand in
// the namespace that declares the class and may appear only once in the program.
IMPLEMENT_DYNCREATE(ComboStandIn, CBaseView)
IMPLEMENT_DYNCREATE(BlockIndexStandIn, CBaseView)
IMPLEMENT_DYNCREATE(FailingView, CBaseView)
}  // namespace quote_report_test

namespace report_views_test {
namespace {

using namespace quote_report_test;
using qen::winui::testing::Pump;

// Captions are held in GBK and converted here, so that tests can compare them, in tab order, with
// this file's UTF-8 literals.
std::vector<std::string> Captions(CQuoteTabbedView& view)
{
    std::vector<std::string> captions;
    for (const QuoteTab& tab : view.GetTabs()) captions.push_back(XStr::GBK2UTF8(tab.caption));
    return captions;
}

// Sets up the sections, views and blocks the reports look for before a test makes one. The derived
// fixtures take one condition away each, by changing a field before this SetUp runs.
class ReportViewsTest : public QuoteReportWorld {
protected:
    void SetUp() override
    {
        QuoteReportWorld::SetUp();
        // The sections of the board tabs get their pages, but the missing one.
        for (const uint16_t section : {261, 272, 527})
            if (section != missing) SectionPage(section);
        // Done before any test asks MakeReport for a view by its type number.
        RegisterAlertViews();
        // 云选股 and 云盯盘筛选 appear as tabs of market report 40. 战法初选 and 阶段排行 are the blocks the
        // strategy and ranking tests open.
        for (const char* name : {"云选股", "战法初选", "阶段排行"}) MakeBlock(CloudBlock(name));
        MakeBlock(block_info(gbk("云盯盘筛选"), gbk("云盯盘筛选")));
    }
    void TearDown() override
    {
        QuoteReportWorld::TearDown();
    }
    // Section number to leave without a page. The default 0 matches none of the three, so they all
    // get one.
    uint16_t missing = 0;
};

class ReportViewsWithoutMarket2Test : public ReportViewsTest {
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp, which builds the world this flag describes.
        withMarket2 = false;
        ReportViewsTest::SetUp();
    }
};

// The star-market section (527) has no page.
class ReportViewsWithoutASectionTest : public ReportViewsTest {
protected:
    void SetUp() override
    {
        // Set first, because the loop over the sections in the base SetUp reads it.
        missing = 527;
        ReportViewsTest::SetUp();
    }
};

TEST_F(ReportViewsTest, TheMarketReportsBuildTheirTabsAndOpenOnTheAShareListInTheirColumnSets)
{
    // Report 62 differs from 40 by one more tab, 沪深京A股, and by six fewer: ETF, 可转债, 板块指数, 板块▼, 云选股
    // and 云盯盘筛选. That makes 16 - 6 + 1 = 11 tabs.
    const struct {
        uint16_t type;
        int workMode;
        std::vector<std::string> tabs;
    } cases[] = {
        {40, 1, {"分类▼", "沪深A股", "沪深B股", "沪深指数", "中小板", "创业", "科创板", "ETF", "可转债", "板块指数", "风险",
                 "板块▼", "自选股▼", "自定▼", "云选股", "云盯盘筛选"}},
        {62, 3, {"分类▼", "沪深A股", "沪深B股", "沪深京A股", "沪深指数", "中小板", "创业", "科创板", "风险", "自选股▼",
                 "自定▼"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto* report = MakeReport<CQuoteTabbedView>(c.type);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->GetViewType(), c.type);
        EXPECT_EQ(Captions(*report), c.tabs);
        // Both reports open on the same page, so the work mode checked below is what tells their
        // column sets apart.
        EXPECT_EQ(report->GetCurrentPage(), 1204);
        ASSERT_NE(report->GetCurrentChild(), nullptr);
        EXPECT_EQ(report->GetCurrentChild()->GetWorkMode(), c.workMode);
        report->DestroyWindow();
    }
}

TEST_F(ReportViewsWithoutMarket2Test, WithoutMarket2OnlyTheListTabsAreBuiltAndNoPageOpens)
{
    // What remains are the tabs for a user's own lists and, in report 40, the two cloud blocks.
    // The board menu 板块▼ goes together with the section tabs.
    const struct {
        uint16_t type;
        std::vector<std::string> tabs;
    } cases[] = {{40, {"自选股▼", "自定▼", "云选股", "云盯盘筛选"}}, {62, {"自选股▼", "自定▼"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto* report = MakeReport<CQuoteTabbedView>(c.type);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(Captions(*report), c.tabs);
        // 0 is the value of a report that has opened no page.
        EXPECT_EQ(report->GetCurrentPage(), 0);
        report->DestroyWindow();
    }
}

TEST_F(ReportViewsWithoutASectionTest, ASectionTheMarketLacksDropsOnlyItsTab)
{
    auto* report = MakeReport<CQuoteTabbedView>(40);
    ASSERT_NE(report, nullptr);
    // The list of report 40 without 科创板: 15 of the 16 tabs, with the others in unchanged order.
    EXPECT_EQ(Captions(*report), (std::vector<std::string>{"分类▼", "沪深A股", "沪深B股", "沪深指数", "中小板", "创业", "ETF",
                                                           "可转债", "板块指数", "风险", "板块▼", "自选股▼", "自定▼", "云选股",
                                                           "云盯盘筛选"}));
}

TEST_F(ReportViewsTest, TheFixedBlockReportsOpenOnTheirBlockAndThePoolShowsItsNotice)
{
    // MakeBlock returns the page number of the new block, which is what the report is expected to
    // open on.
    const int pool = MakeBlock(block_info(gbk("QEN实战"), "daze"));
    const int giants = MakeBlock(block_info(gbk("QEN实战"), gbk("行业龙头")));
    // Report 53 shows a caption that differs from its block's name, "daze", and has a band of 24
    // above the list. Report 61 opens a fixed page and has no tab, marked here by a null pointer.
    const struct {
        uint16_t type;
        int page;
        const char* tab;
        int band;
    } cases[] = {{53, pool, "实战股票池", 24}, {65, giants, "行业龙头", 0}, {61, 1250, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto* report = MakeReport<CQuoteTabbedView>(c.type);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->GetCurrentPage(), c.page);
        // The else below belongs to this if: googletest writes its macros so that an else after
        // them does not attach to the if inside them.
        if (c.tab) EXPECT_EQ(Captions(*report), std::vector<std::string>{c.tab});
        else EXPECT_FALSE(report->GetStrip().IsWindowVisible());
        EXPECT_EQ(report->GetHeaderRect().Height(), c.band);
        // The list starts right under the band, at 24 for report 53 and at 0 for the other two.
        EXPECT_EQ(report->GetChildRect().top, c.band);
        report->DestroyWindow();
    }
}

TEST_F(ReportViewsTest, TheSignalScreeningReportReservesItsBarsHeightOnceTheBarHasAWindow)
{
    // Constructed but without a window, so its bar has none to measure either and the height must
    // come out as 0.
    CYunSelReportView unmade;
    EXPECT_EQ(unmade.GetHeaderHeight(), 0);

    // Made before the report, which is expected to open on this block as soon as it exists.
    const int results = MakeBlock(block_info(gbk("信号云选股"), gbk("信号云选股")));
    auto* report = MakeReport<CYunSelReportView>(55);
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report->GetBar(), nullptr);
    ASSERT_TRUE(::IsWindow(report->GetBar()->GetSafeHwnd()));
    CRect bar;
    report->GetBar()->GetWindowRect(&bar);
    // Without this check a bar of height 0 would satisfy the two comparisons below. GetWindowRect
    // gives screen coordinates, which does not matter as only the height is used.
    EXPECT_GT(bar.Height(), 0);
    EXPECT_EQ(report->GetHeaderRect().Height(), bar.Height());
    EXPECT_EQ(report->GetChildRect().top, bar.Height());
    EXPECT_FALSE(report->GetStrip().IsWindowVisible());
    EXPECT_EQ(report->GetCurrentPage(), results);
    ASSERT_NE(report->GetCurrentChild(), nullptr);
    EXPECT_EQ(report->GetCurrentChild()->GetWorkMode(), 1);
}

TEST_F(ReportViewsTest, TheStrategyReportKeepsItsBlockInTheLayoutAndOpensItAtActivation)
{
    const int chosen = GetBlockCmdId(CloudBlock("战法初选"));
    auto* report = MakeReport<CTacticsSelectReport>(57);
    ASSERT_NE(report, nullptr);
    // Without a block: the header band is there, but activation opens nothing.
    report->Activate();
    EXPECT_EQ(report->GetCurrentPage(), 0);
    EXPECT_EQ(report->GetHeaderRect().Height(), CCloudBlockReport::kHeaderHeight);

    CBaseView::SettingsNode settings;
    // Starting from a node the report has saved itself, the test replaces just the Block attribute
    // and leaves the other settings as the report wrote them.
    ASSERT_TRUE(report->SaveSettings(settings));
    settings.put("<xmlattr>.Block", "战法初选");
    ASSERT_TRUE(report->LoadSettings(settings));
    // The layout holds the name in UTF-8 while the report holds it in GBK, so loading has to
    // convert it and saving has to convert it back.
    EXPECT_EQ(report->GetBlockName(), gbk("战法初选"));
    // The same call that opened nothing before now opens the block. Loading supplies the name and
    // activation opens the page.
    report->Activate();
    EXPECT_EQ(report->GetCurrentPage(), chosen);
    EXPECT_FALSE(report->GetStrip().IsWindowVisible());

    // A new node, so that the value read back comes from the report and not from the put() above.
    CBaseView::SettingsNode saved;
    ASSERT_TRUE(report->SaveSettings(saved));
    EXPECT_EQ(saved.get<std::string>("<xmlattr>.Block", ""), "战法初选");
}

TEST_F(ReportViewsTest, TheRankingReportReopensItsBlockAtEveryActivation)
{
    auto* report = MakeReport<CTacticsSelectRankingReport>(58);
    ASSERT_NE(report, nullptr);
    const int ranking = GetBlockCmdId(CloudBlock("阶段排行"));
    report->Activate();
    EXPECT_EQ(report->GetCurrentPage(), ranking);
    // Moves the report to another page first. Without this the second activation could do nothing
    // and still pass.
    report->SelectPage(1204);
    report->Activate();
    EXPECT_EQ(report->GetCurrentPage(), ranking);
}

TEST_F(ReportViewsTest, AddingToASelfBlockCopiesTheShownBlockAndAnnouncesTheChosenOne)
{
    const block_info results = CloudBlock("战法初选");
    const std::vector<symbol_info> members = MainBoard();
    // Two members are needed below, and both the number and the order of the copied symbols are
    // compared.
    ASSERT_GE(members.size(), 2u);
    // Only the shown block is filled. The user's own block starts empty, so whatever it holds
    // later came from the button.
    BlockApi::AddMembers(results, {members[0], members[1]});
    const block_info own(gbk("自选股"), gbk("自选股"));
    MakeBlock(own);

    auto* report = MakeReport<CTacticsSelectReport>(57);
    ASSERT_NE(report, nullptr);
    CBaseView::SettingsNode settings;
    ASSERT_TRUE(report->SaveSettings(settings));
    settings.put("<xmlattr>.Block", "战法初选");
    ASSERT_TRUE(report->LoadSettings(settings));
    // The view is painted before the button's rectangle is read, and an empty rectangle would
    // leave no point to click.
    report->Invalidate();
    report->UpdateWindow();
    Pump();
    const CRect button = report->GetAddButtonRect();
    ASSERT_FALSE(button.IsRectEmpty());

    // A cancelled choice changes nothing.
    AnswerBlockChoice(block_info());
    report->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    std::vector<symbol_info> got;
    BlockApi::GetMemberList(own, got);
    EXPECT_TRUE(got.empty());

    AnswerBlockChoice(own);
    // Drops what the frame has recorded so far, so the single broadcast expected below can only
    // stem from this second click.
    frame->Forget();
    report->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    Pump();
    BlockApi::GetMemberList(own, got);
    EXPECT_EQ(got, (std::vector<symbol_info>{members[0], members[1]}));
    // Names the block that received the symbols, not the one the report shows.
    EXPECT_EQ(frame->broadcasts, std::vector<std::string>{"block " + own.name});
}

// Reads from the source tree. A file that cannot be opened gives an empty string and no error, so
// the tests notice it through what is then lacking.
std::string Shipped(const std::string& relative)
{
    std::ifstream in(std::string(QEN_SOURCE_DIR) + "/app/install/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ReportViewsTest, TheShippedPagesHoldTheValueStrategyPhaseAndSignalViews)
{
    // Keeps just the catalogue entries of the four pages under test. This counts on an entry
    // standing on one line together with its Cmd attribute.
    std::string lines;
    std::istringstream catalogue(Shipped("Pages/pages.xml"));
    for (std::string line; std::getline(catalogue, line);)
        for (const char* command : {"4433", "4458", "4459", "4462"})
            if (line.find(std::string("Cmd=\"") + command + "\"") != std::string::npos) lines += line + "\n";
    WriteSystemPages(lines);
    for (const char* page : {"Pages/yunbi.xml", "Pages/strategy.xml", "Pages/phase.xml", "Pages/signal.xml"})
        WriteFile(page, Shipped(page));
    MakeBlock(block_info(gbk("信号云选股"), gbk("信号云选股")));
    CPageFrame* pages = MakePages(frame);
    ASSERT_NE(pages, nullptr);
    // Gives an empty list when the page cannot be shown, which then fails the comparison. Child
    // windows that are not CBaseView are skipped, and the types are sorted so that the order in
    // which the page lists its views does not matter.
    const auto types = [&](int command) {
        std::vector<int> out;
        if (!pages->ShowPageByCmd(command)) return out;
        Pump();
        std::list<CWnd*> views;
        pages->GetViews(views);
        for (CWnd* view : views)
            if (auto* base = dynamic_cast<CBaseView*>(view)) out.push_back(base->GetViewType());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(types(4433), (std::vector<int>{39, 40}));
    EXPECT_EQ(types(4458), (std::vector<int>{56, 57, 58}));
    EXPECT_EQ(types(4459), (std::vector<int>{62}));
    EXPECT_EQ(types(4462), (std::vector<int>{55}));
    // The strategy page's report shows the cards' first block.
    pages->ShowPageByCmd(4458);
    Pump();
    std::list<CWnd*> views;
    pages->GetViews(views);
    // This loop would pass without checking anything if the page held no such report. The list for
    // 4458 above, which includes type 57, rules that out.
    for (CWnd* view : views)
        if (auto* report = dynamic_cast<CTacticsSelectReport*>(view)) EXPECT_EQ(report->GetBlockName(), gbk("战法初选"));
}

TEST_F(ReportViewsTest, ABlocksSubMenuBreaksIntoColumnsOfATenthOfItsChildrenAtLeastTwenty)
{
    // A column is a tenth of the children but at least 20. For 250 children that is 25, with
    // breaks at 25, 50 and so on up to 250. For 30 a tenth is 3, raised to 20, so only child 20
    // starts a column.
    const struct {
        int children;
        std::vector<int> breaks;  // child items (from 1) that start a column
    } cases[] = {{250, {25, 50, 75, 100, 125, 150, 175, 200, 225, 250}}, {30, {20}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        // Each case has a parent of its own, P250 or P30, so the children of one do not count in
        // the other.
        const block_info parent(gbk("板块"), "P" + std::to_string(c.children));
        MakeBlock(parent);
        for (int i = 1; i <= c.children; ++i) MakeBlock(block_info(parent.category, parent.name, "C" + std::to_string(i)));
        CMenu menu;
        menu.CreatePopupMenu();
        ASSERT_TRUE(AppendBlockChildrenMenu(parent, &menu));
        const std::vector<ShownEntry> entries = ReadMenu(menu.m_hMenu);
        ASSERT_EQ(entries.size(), static_cast<size_t>(c.children + 2));  // the block itself and a separator first
        EXPECT_EQ(entries[0].id, static_cast<UINT>(GetBlockCmdId(parent)));
        std::vector<int> breaks;
        // Entries 0 and 1 are the block itself and the separator. Child 1 is therefore entry 2,
        // and entry i is child i - 1: a break at entry 26 is recorded as 25.
        for (size_t i = 2; i < entries.size(); ++i)
            if (entries[i].state & MF_MENUBARBREAK) breaks.push_back(static_cast<int>(i - 1));
        EXPECT_EQ(breaks, c.breaks);
    }
    // Children without a page are left out; no menu is a failure.
    const block_info lone(gbk("板块"), "Lone");
    MakeBlock(lone);
    // Created directly in the block module and not through MakeBlock, so this child has no page.
    // Only the block itself and the separator remain in the menu.
    dmc_BM::get_mutable_instance().create_block(lone.category, lone.name, "NoPage");
    CMenu menu;
    menu.CreatePopupMenu();
    ASSERT_TRUE(AppendBlockChildrenMenu(lone, &menu));
    EXPECT_EQ(ReadMenu(menu.m_hMenu).size(), 2u);
    EXPECT_FALSE(AppendBlockChildrenMenu(lone, nullptr));
}

}  // namespace
}  // namespace report_views_test
