// The tabbed reports from the view factory: which tab a page highlights, which child shows it,
// failed children, the bottom bar, the tab menus and their check marks, the lent scroll bars,
// messages, and the children's settings.
#include "app/blocks/dialogs/self_select_symbol_dlg.h"
#include "app/config/config_xml.h"
#include "controls/sheet/sheet_wnd.h"
#include "dmc/BlockApi.h"
#include "tests/app/lists/reports/quote_report_world.h"

#include <boost/property_tree/ptree.hpp>

using namespace quote_report_test;
using namespace qen::winui::testing;

namespace quote_report_test {
// RUNTIME_CLASS and creation by runtime class need the definitions these macros give. They must
// stand in the namespace of the classes and in just one source file, or the link fails on missing
// or duplicate definitions.
IMPLEMENT_DYNCREATE(ComboStandIn, CBaseView)
IMPLEMENT_DYNCREATE(BlockIndexStandIn, CBaseView)
IMPLEMENT_DYNCREATE(FailingView, CBaseView)
}  // namespace quote_report_test

namespace {

class QuoteReportTest : public QuoteReportWorld {};

class QuoteReportWithoutMarket2Test : public QuoteReportWorld {
protected:
    void SetUp() override
    {
        // The flag is cleared before the base SetUp runs, because the world is set up there and a
        // later change would come after it.
        withMarket2 = false;
        QuoteReportWorld::SetUp();
    }
};

// An entry of a shown menu by its id, searched in the pop-ups too.
const ShownEntry* EntryOf(const std::vector<ShownEntry>& entries, UINT id)
{
    // Searches depth first in menu order and returns the first match. An entry that opens a pop-up
    // is never a match itself, whatever its id. The result points into the given vector, so it is
    // valid only while that vector is unchanged.
    for (const ShownEntry& e : entries) {
        if (e.popup.empty() && e.id == id) return &e;
        if (const ShownEntry* inner = EntryOf(e.popup, id)) return inner;
    }
    return nullptr;
}

// Collects the ids in the order a user reads them, with those of a pop-up at the place of its
// entry. An unchecked menu gives an empty list, which is how the tests express that nothing is
// marked.
std::vector<UINT> CheckedIds(const std::vector<ShownEntry>& entries)
{
    std::vector<UINT> ids;
    for (const ShownEntry& e : entries) {
        if (e.popup.empty() && (e.state & MF_CHECKED)) ids.push_back(e.id);
        const std::vector<UINT> inner = CheckedIds(e.popup);
        ids.insert(ids.end(), inner.begin(), inner.end());
    }
    return ids;
}

TEST_F(QuoteReportTest, TheMarketReportStartsOnTheAShareListWithItsTabsInOrder)
{
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    std::vector<std::string> captions;
    // The captions are held in GBK while the literals here are compared as UTF-8, so they are
    // converted first.
    for (const QuoteTab& tab : report->GetTabs()) captions.push_back(XStr::GBK2UTF8(tab.caption));
    EXPECT_EQ(captions, (std::vector<std::string>{"分类▼", "沪深A股", "沪深B股", "沪深京A股", "沪深指数", "中小板", "创业",
                                                  "科创板", "ETF", "可转债", "板块指数", "板块轮动", "风险", "板块▼",
                                                  "自选股▼", "自定▼", "组合商品"}));
    EXPECT_EQ(report->GetStrip().GetButtonCount(), 17);
    // Buttons and tabs share their indexes: 0 is a menu tab and 1 a plain one, so both kinds are
    // checked on the strip.
    EXPECT_TRUE(report->GetStrip().IsPopupButton(0));
    EXPECT_FALSE(report->GetStrip().IsPopupButton(1));
    // Tab 10 is the block index tab. Its page is compared with a value kept by the world instead
    // of a written number.
    EXPECT_EQ(report->GetTabs()[10].page, blockIndexPage);

    EXPECT_EQ(report->GetCurrentPage(), 1204);
    EXPECT_EQ(Highlighted(*report), gbk("沪深A股"));
    auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    // The report knows its page at once, but messages to the child may still be queued, so they
    // are dispatched before the list's own page is read.
    Pump();
    EXPECT_EQ(list->GetCurrentPage(), 1204) << "the list is sent the page";
    EXPECT_TRUE(list->IsWindowVisible());
}

TEST_F(QuoteReportTest, APageHighlightsTheFirstTabOfThatPageElseTheFirstMenuHoldingIt)
{
    // MakeBlock gives the page number of the block, which is how a block is selected in a report
    // below.
    const int industry = MakeBlock(block_info(gbk("行业"), gbk("银行")));
    const int watch = MakeBlock(block_info(gbk("自选股"), gbk("自选股")));
    const int screened = MakeBlock(block_info(gbk("云盯盘筛选"), gbk("云盯盘筛选")));
    const int house = MakeBlock(block_info(gbk("云策略"), gbk("策略一")));
    // The category is a static setting, so it must be set before the report is made and is emptied
    // straight afterwards to keep it from later reports. The report still leaves the block out
    // after that, so the decision falls while the report is being built.
    CQuoteTabbedView::SetCloudScreeningCategory(gbk("云策略"));
    auto* report = MakeReport<CQuoteReportView>(4);
    CQuoteTabbedView::SetCloudScreeningCategory("");
    ASSERT_NE(report, nullptr);
    const struct {
        int page;
        const char* tab;  // empty: none highlighted
    } cases[] = {
        {1231, ""},              // a page no tab holds
        {house, ""},             // the house cloud-screening category is left out
        {screened, "分类▼"},     // a user list of the market menu, not of the category menu
        {industry, "板块▼"},     // a block of the category menu
        {1206, "ETF"},
        {1215, "分类▼"},         // only in the market menu
        {1205, "沪深B股"},       // also in the market menu: the tabs' own pages come first
        {watch, "自选股▼"},
        {1237, "组合商品"},
        {1204, "沪深A股"},
    };
    // One report goes through all the cases, so each highlight has to replace the one before. The
    // first case follows the start page 1204 and expects nothing highlighted, which shows that the
    // old highlight is taken away too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        report->SelectPage(c.page);
        EXPECT_EQ(report->GetCurrentPage(), c.page);
        EXPECT_EQ(Highlighted(*report), gbk(c.tab));
        EXPECT_EQ(report->FindTabOfPage(c.page), TabIndex(*report, c.tab));
    }
}

TEST_F(QuoteReportWithoutMarket2Test, WithoutMarket2TheReportStartsOnPageZeroUnderTheOwnListTab)
{
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->GetTabs().size(), 3u);
    // Without that market the A share page is not the start. The report falls back to page 0,
    // which the quote list shows and the own list tab stands for.
    EXPECT_EQ(report->GetCurrentPage(), 0);
    EXPECT_EQ(Highlighted(*report), gbk("自选股▼"));
    auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCurrentPage(), 0);
}

TEST_F(QuoteReportTest, EachPageGoesToTheChildOfItsTypeMadeOncePerType)
{
    const int block_indexes = blockIndexPage;
    const int other_section = SectionPage(0x0102);
    const struct {
        // Pages 1237, 1249 and the block index page have types of their own. A section page, a
        // fixed list, 10001 and page 0 all go to type 3, the quote list.
        int page;
        uint16_t type;
    } types[] = {{1237, 47}, {1249, 59}, {block_indexes, 23}, {other_section, 3}, {1204, 3}, {10001, 3}, {0, 3}};
    for (const auto& t : types) EXPECT_EQ(CQuoteTabbedView::ChildTypeOfPage(t.page), t.type) << t.page;

    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    CBaseView* list = report->GetCurrentChild();
    // The order visits every child and comes back: 1237 makes the second child, 1205 returns to
    // the list made at the start, the block index page makes the third, the second 1237 reuses its
    // child and 1210 ends on the list. That gives three children from six selections, counting the
    // first.
    for (int page : {1237, 1205, block_indexes, 1237, 1210}) report->SelectPage(page);
    Pump();
    ASSERT_EQ(report->GetChildViews().size(), 3u) << "one child per type";
    EXPECT_EQ(report->GetCurrentChild(), list);
    // Children are kept in the order they were made, so the one for 1237 is at index 1, after the
    // list.
    auto* combo = dynamic_cast<ComboStandIn*>(report->GetChildViews()[1]);
    ASSERT_NE(combo, nullptr);
    // The reused child is told its page again on each visit, although the number has not changed.
    EXPECT_EQ(combo->pages, (std::vector<UINT>{1237, 1237}));
    // A child that is not current is disabled as well as hidden, so it can take no input behind
    // the one shown.
    EXPECT_FALSE(combo->IsWindowVisible());
    EXPECT_FALSE(combo->IsWindowEnabled());
    EXPECT_TRUE(list->IsWindowVisible());
    // GetWindowRect gives screen coordinates, so the rectangle is moved into the report's client
    // area before it can equal GetChildRect.
    CRect at;
    list->GetWindowRect(&at);
    report->ScreenToClient(&at);
    EXPECT_EQ(at, report->GetChildRect());
}

TEST_F(QuoteReportTest, AClosedReportHandsItsChildrenBackToTheFactory)
{
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    report->SelectPage(1237);
    // The list is copied because the report is destroyed next. The child windows outlive it: they
    // are parked with the view manager, so the pointers may still be used for the lookup.
    const std::vector<CBaseView*> children = report->GetChildViews();
    ASSERT_EQ(children.size(), 2u);
    report->DestroyWindow();
    Pump();
    for (CBaseView* child : children) EXPECT_TRUE(single<CViewManager>().IsParked(child));
}

TEST_F(QuoteReportTest, AChildTheFactoryCannotMakeChangesNothing)
{
    // Type 59 now leads to a class that fails on creation, so the tab clicked below cannot get its
    // child. The registration comes before the report is made.
    single<CViewManager>().RegisterViewClass(59, RUNTIME_CLASS(FailingView));
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    report->SelectPage(1237);
    Pump();
    auto* combo = dynamic_cast<ComboStandIn*>(report->GetCurrentChild());
    ASSERT_NE(combo, nullptr);
    // Boxes shown so far are dropped, so the single one expected at the end comes from the failed
    // click.
    boxes.clear();

    Click(*report, TabIndex(*report, "板块轮动"));
    Pump();
    EXPECT_EQ(report->GetCurrentPage(), 1237);
    EXPECT_EQ(report->GetCurrentChild(), combo);
    EXPECT_EQ(report->GetChildViews().size(), 2u);
    // The current child is not sent its page a second time, so the failed switch is not undone by
    // selecting the old page again; nothing is changed before the new child exists.
    EXPECT_EQ(combo->pages, (std::vector<UINT>{1237}));
    EXPECT_EQ(Highlighted(*report), gbk("组合商品"));
    EXPECT_EQ(BoxTexts().size(), 1u) << "the factory says so";
}

TEST_F(QuoteReportTest, TheBottomBarIsTwentyTwoPixelsWhileTheStripOrTheHorizontalBarShows)
{
    auto* report = MakeReport<CQuoteTabbedView>(2);
    ASSERT_NE(report, nullptr);
    CRect client;
    report->GetClientRect(&client);
    const struct {
        bool strip, hbar, vbar;
        int bottom_bar;
    } cases[] = {{true, false, false, 22}, {false, true, false, 22}, {true, true, true, 22}, {false, false, true, 0}, {false, false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.strip << c.hbar << c.vbar);
        // The layout follows the visibility of the three windows, so showing or hiding them takes
        // effect only at RecalcLayout.
        report->GetStrip().ShowWindow(c.strip ? SW_SHOW : SW_HIDE);
        report->GetHBar().ShowWindow(c.hbar ? SW_SHOW : SW_HIDE);
        report->GetVBar().ShowWindow(c.vbar ? SW_SHOW : SW_HIDE);
        report->RecalcLayout();
        // With all three shown, the strip ends 200 pixels before the right edge, the horizontal
        // bar fills from there to 14 pixels before it, and the vertical bar stops 22 above the
        // bottom. The corner left over is 14 by 22.
        const int v = c.vbar ? 14 : 0;
        EXPECT_EQ(report->GetChildRect(), CRect(0, 0, client.right - v, client.bottom - c.bottom_bar));
        // The corner rectangle is defined in every case, but has no width without the vertical bar
        // and no height without the bottom bar.
        EXPECT_EQ(report->GetCornerRect(), CRect(client.right - v, client.bottom - c.bottom_bar, client.right, client.bottom));
        CRect r;
        if (c.strip) {
            report->GetStrip().GetWindowRect(&r);
            report->ScreenToClient(&r);
            EXPECT_EQ(r, CRect(0, client.bottom - 22, client.right - (c.hbar ? 200 : 0), client.bottom));
        }
        if (c.hbar) {
            report->GetHBar().GetWindowRect(&r);
            report->ScreenToClient(&r);
            EXPECT_EQ(r, CRect(c.strip ? client.right - 200 : 0, client.bottom - 22, client.right - v, client.bottom));
        }
        if (c.vbar) {
            report->GetVBar().GetWindowRect(&r);
            report->ScreenToClient(&r);
            EXPECT_EQ(r, CRect(client.right - 14, 0, client.right, client.bottom - c.bottom_bar));
        }
    }
}

TEST_F(QuoteReportTest, EachMenuKindListsItsPagesAndChecksTheCurrentOneWhereItBelongs)
{
    const int watch = MakeBlock(block_info(gbk("自选股"), gbk("自选股")));
    const int own = MakeBlock(block_info(gbk("自选板块"), gbk("我的")));
    const int industry = MakeBlock(block_info(gbk("行业"), gbk("银行")));
    MakeBlock(block_info(gbk("云选股"), gbk("云选股")));
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    // The menu is opened while the page in current is selected, which may lie outside that menu;
    // checked then lists the marks expected in the menu.
    const struct {
        const char* tab;
        int current;
        UINT listed;           // an entry the menu holds
        std::vector<UINT> checked;
    } cases[] = {
        {"分类▼", 1204, 1240, {1204}},
        {"分类▼", watch, static_cast<UINT>(watch), {static_cast<UINT>(watch)}},
        {"自选股▼", watch, static_cast<UINT>(watch), {static_cast<UINT>(watch)}},
        {"自选股▼", own, static_cast<UINT>(watch), {}},
        {"自定▼", own, CQuoteTabbedView::kBlockManagerCmd, {static_cast<UINT>(own)}},
        {"自定▼", industry, static_cast<UINT>(own), {}},
        {"板块▼", industry, static_cast<UINT>(industry), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tab << " " << c.current);
        report->SelectPage(c.current);
        // Shown menus are collected, so the list is emptied to make index 0 the menu opened in
        // this round.
        shownMenus.clear();
        DropDown(*report, TabIndex(*report, c.tab));
        ASSERT_EQ(shownMenus.size(), 1u);
        EXPECT_NE(EntryOf(shownMenus[0], c.listed), nullptr);
        // A mark needs a page that the menu holds: the watch list menu marks nothing for a block
        // of the custom category. The category menu is different and marks nothing even for the
        // bank block it lists.
        EXPECT_EQ(CheckedIds(shownMenus[0]), c.checked);
        EXPECT_EQ(report->GetCurrentPage(), c.current) << "no choice changes nothing";
    }
    // The market menu leaves out the user lists whose blocks do not exist.
    report->SelectPage(1204);
    shownMenus.clear();
    DropDown(*report, TabIndex(*report, "分类▼"));
    ASSERT_EQ(shownMenus.size(), 1u);
    // Only the first of these two lists had its block made above, so it is the only one the menu
    // may offer.
    EXPECT_NE(FindEntry(shownMenus[0], L"云选股"), nullptr);
    EXPECT_EQ(FindEntry(shownMenus[0], L"临时选股"), nullptr);
    // Plain tabs and indexes outside the catalogue show nothing.
    shownMenus.clear();
    // None of these has a menu to open: a plain tab, an index below the first and 17, one past the
    // last of the 17 tabs.
    DropDown(*report, TabIndex(*report, "ETF"));
    DropDown(*report, -1);
    DropDown(*report, 17);
    EXPECT_TRUE(shownMenus.empty());
}

TEST_F(QuoteReportTest, AChoiceSelectsItsPageAndTheBlockManagerEntryOpensTheManager)
{
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    // Stands for the user's choice: whatever id this returns is taken as the entry picked. For
    // page entries the id is the page number itself.
    menuAnswer = [](const std::vector<ShownEntry>&) { return 1206u; };
    DropDown(*report, TabIndex(*report, "分类▼"));
    EXPECT_EQ(report->GetCurrentPage(), 1206);
    EXPECT_EQ(Highlighted(*report), "ETF");
    // Choosing a page also makes the child that shows it the active view of the frame.
    EXPECT_EQ(frame->GetActiveView(), report->GetCurrentChild());

    // The manager opens over the report and tells the report's frame of a member change.
    const block_info mine(gbk("自选板块"), gbk("我的"));
    MakeBlock(mine);
    // Messages recorded so far are forgotten, so a code 14 found below must come from the manager.
    frame->Forget();
    int opened = 0;
    CWnd* owner = nullptr;
    // Runs while DropDown is still inside the dialog's modal loop. It has to be in place before
    // the menu entry is chosen, and it must end the dialog, since DropDown does not return until
    // then.
    OnModalLoop([&](CWnd* dialog) {
        auto* manager = dynamic_cast<CSelfSelectSymbolDlg*>(dialog);
        // A failed assertion leaves just this lambda, not the test, so the opened counter is
        // checked outside to show that the code got through.
        ASSERT_NE(manager, nullptr);
        ++opened;
        owner = CWnd::FromHandle(::GetWindow(manager->GetSafeHwnd(), GW_OWNER));
        manager->AddSymbolsToBlock({symbol_info{1, "000001"}});
        manager->SendMessage(WM_COMMAND, IDOK, 0);
    });
    menuAnswer = [](const std::vector<ShownEntry>&) { return CQuoteTabbedView::kBlockManagerCmd; };
    DropDown(*report, TabIndex(*report, "自定▼"));
    // The hook refers to local variables of this test, so it is removed as soon as the dialog is
    // closed.
    OnModalLoop(nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(owner, report->GetTopLevelParent()) << "modal over the report's window";
    EXPECT_TRUE(BlockApi::IsBlockMember(mine, symbol_info{1, "000001"}));
    Pump();
    const std::vector<int> codes = frame->Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), 14), codes.end()) << "the report's frame gets the block message";
    // The id of the manager entry is a command and not a page, so the report stays where the
    // earlier choice put it.
    EXPECT_EQ(report->GetCurrentPage(), 1206);
}

TEST_F(QuoteReportTest, ABlockAddedToTheCustomBlocksLaterIsListedAndHighlightsItsTab)
{
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    // The block is made after the report, whose tab has by then gathered its pages. Selecting the
    // page works all the same, but no tab is found for it.
    const int later = MakeBlock(block_info(gbk("自选板块"), gbk("后来")));
    report->SelectPage(later);
    EXPECT_EQ(Highlighted(*report), "") << "not in the tab's list before its menu opens";

    // Opening the menu gathers the blocks afresh, so the entry is checked here, at the moment the
    // menu is shown. The choice then selects a page that the tab has come to hold, and the
    // highlight follows.
    menuAnswer = [later](const std::vector<ShownEntry>& entries) {
        EXPECT_NE(EntryOf(entries, static_cast<UINT>(later)), nullptr);
        return static_cast<UINT>(later);
    };
    DropDown(*report, TabIndex(*report, "自定▼"));
    EXPECT_EQ(report->GetCurrentPage(), later);
    EXPECT_EQ(Highlighted(*report), gbk("自定▼"));
}

TEST_F(QuoteReportTest, TheChildBorrowsTheContainersBarsAndGetsTheirScrolls)
{
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    report->SelectPage(1237);
    auto* combo = dynamic_cast<ComboStandIn*>(report->GetCurrentChild());
    ASSERT_NE(combo, nullptr);
    // Sends the request a child uses to borrow a bar. The report writes its reply into the
    // structure, so the copy returned holds the bar in pScrollBar and the outcome in nValue.
    const auto ask = [&](BYTE operation, int bar, int value) {
        tagSCROLLBARREQSTR request{operation, nullptr, nullptr, value, 0};
        const LRESULT result = report->SendMessage(SWRM_SCROLLBARCTRL, static_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(&request));
        EXPECT_EQ(result, 0);
        return request;
    };
    EXPECT_EQ(ask(SSBR_GETCONTROL, SB_HORZ, 0).pScrollBar, &report->GetHBar());
    EXPECT_EQ(ask(SSBR_GETCONTROL, SB_VERT, 0).pScrollBar, &report->GetVBar());
    CRect client;
    report->GetClientRect(&client);
    // The value says whether to show or hide. Either way the report lays itself out again at once,
    // and the child loses or regains the 14 pixels of the vertical bar.
    ask(SSBR_SHOW, SB_VERT, 1);
    EXPECT_TRUE(report->GetVBar().IsWindowVisible());
    EXPECT_EQ(report->GetChildRect().right, client.right - 14) << "laid out again";
    ask(SSBR_SHOW, SB_VERT, 0);
    EXPECT_FALSE(report->GetVBar().IsWindowVisible());
    EXPECT_EQ(report->GetChildRect().right, client.right);
    // The value goes in as 1 and must come back as 0, so the report has written its reply over it.
    EXPECT_EQ(ask(SSBR_SETINFO, SB_VERT, 1).nValue, 0);

    // The bars belong to the report, so their scroll messages arrive there and have to be passed
    // on to the current child with the same message and WPARAM. The 7 in the high word is the
    // thumb position and must survive the trip.
    report->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(report->GetVBar().m_hWnd));
    report->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), reinterpret_cast<LPARAM>(report->GetHBar().m_hWnd));
    EXPECT_EQ(combo->scrolls, (std::vector<std::pair<UINT, WPARAM>>{{WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0)},
                                                                     {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7)}}));
}

TEST_F(QuoteReportTest, TheQuoteListsSheetScrollsWithTheLentBar)
{
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    report->MoveWindow(0, 0, 300, 400);  // narrower than the list's 400 pixels of columns
    report->SelectPage(SectionPage(0x0102));
    Pump();
    EXPECT_TRUE(report->GetHBar().IsWindowVisible()) << "the sheet shows the container's bar";
    // The window is 400 pixels high, so the horizontal bar's 22 leave the child ending at 378.
    EXPECT_EQ(report->GetChildRect().bottom, 400 - 22);
    const int before = list->GetSheet().GetHScrollPos();
    report->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), reinterpret_cast<LPARAM>(report->GetHBar().m_hWnd));
    // One line to the right moves the sheet by a single position. The message went to the report
    // with the handle of the report's bar, so the whole way through to the list's sheet is
    // covered.
    EXPECT_EQ(list->GetSheet().GetHScrollPos(), before + 1);
}

TEST_F(QuoteReportTest, PageCommandsSelectThePageAndOtherMessagesGoOnToTheChild)
{
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    report->SelectPage(1237);
    auto* combo = dynamic_cast<ComboStandIn*>(report->GetCurrentChild());
    ASSERT_NE(combo, nullptr);
    Pump();
    // Clears the page 1237 received when the child was selected, so that the list holds just what
    // the commands below bring.
    combo->pages.clear();
    // The order matters: 4403 is handled while this child is current and so goes to it. Page 1205
    // then switches to the quote list, and had it been posted first, the other command would have
    // gone there instead.
    XMsgSender(report).PostCommand(4403);  // not a page: the child's
    XMsgSender(report).PostCommand(1205);
    Pump();
    // The page command itself must not be passed to the old child, so 1205 is absent here.
    EXPECT_EQ(combo->pages, (std::vector<UINT>{4403}));
    EXPECT_EQ(report->GetCurrentPage(), 1205);
    EXPECT_NE(report->GetCurrentChild(), combo);
}

TEST_F(QuoteReportTest, TheOwnListReport)
{
    const int watch = MakeBlock(block_info(gbk("自选股"), gbk("自选股")));
    const int picked = MakeBlock(block_info(gbk("临时选股"), gbk("临时选股")));
    auto* own = MakeReport<CSelfSymbolReportView>(22);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->GetTabs().size(), 3u);
    // The last of the three tabs leads to the block of picked symbols, and its page is the number
    // that block was given above. Both blocks are made before the report, which looks up their
    // pages as it is built.
    EXPECT_EQ(own->GetTabs()[2].page, picked);
    EXPECT_EQ(own->GetCurrentPage(), watch);
    EXPECT_EQ(Highlighted(*own), gbk("自选股▼"));
}

TEST_F(QuoteReportTest, EachChildsSettingsAreSavedAndHandedBackToTheChildOfTheirType)
{
    auto* report = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(report, nullptr);
    // Visits one page of each type so that all three children exist, then goes back to the list.
    // The saved entries follow the order in which the children were made, not the order of last
    // use.
    report->SelectPage(1237);
    report->SelectPage(blockIndexPage);
    report->SelectPage(1204);
    CBaseView::SettingsNode saved;
    report->SaveSettings(saved);
    std::vector<uint16_t> types;
    for (const auto& [tag, subtree] : saved)
        if (tag == "VIEW") types.push_back(config_xml::number_attribute<uint16_t>(subtree, "ViewType", 0));
    EXPECT_EQ(types, (std::vector<uint16_t>{3, 47, 23}));
    // The report's own type is an attribute of the root, beside the VIEW entries of its children.
    EXPECT_EQ(config_xml::number_attribute<uint16_t>(saved, "ViewType", 0), 4);

    // A list in work mode 2, a composite list in mode 3: each gets its own back, whether it
    // exists at load time (the list) or is made later (the composite list).
    for (auto& [tag, subtree] : saved) {
        if (tag != "VIEW") continue;
        const auto type = config_xml::number_attribute<uint16_t>(subtree, "ViewType", 0);
        // The two modes are written into the saved tree by hand and differ from each other, so
        // settings given to the wrong child would be noticed.
        if (type == 3) config_xml::set_attribute(subtree, "WorkMode", "2");
        if (type == 47) config_xml::set_attribute(subtree, "WorkMode", "3");
    }
    auto* again = MakeReport<CQuoteReportView>(4);
    ASSERT_NE(again, nullptr);
    // The new report has just its quote list at this point, which takes its settings at once. The
    // entry for type 47 is held until page 1237 makes that child, and is handed over then.
    again->LoadSettings(saved);
    EXPECT_EQ(again->GetCurrentChild()->GetWorkMode(), 2);
    again->SelectPage(1237);
    EXPECT_EQ(again->GetCurrentChild()->GetWorkMode(), 3);

    // Two children exist now, for types 3 and 47. The third entry is the loaded one for type 23,
    // which has to be written out again unused, or saving would lose the settings of a child that
    // was not opened.
    CBaseView::SettingsNode resaved;
    again->SaveSettings(resaved);
    EXPECT_EQ(resaved.count("VIEW"), 3u) << "the block index list's settings stay though it was not made";
}

}  // namespace
